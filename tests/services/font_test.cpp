#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/font.h"

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 14;

bool lit(const GlyphRows& glyph, int x, int y) {
    return (glyph[y] >> (7 - x)) & 1;
}

bool blank(const GlyphRows& glyph) {
    for (const std::uint8_t row : glyph) {
        if (row != 0) return false;
    }
    return true;
}

// The rows holding lit pixels: first and last, or {-1, -1} for a blank glyph.
std::pair<int, int> litRows(const GlyphRows& glyph) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < kHeight; ++y) {
        if (glyph[y] == 0) continue;
        if (first < 0) first = y;
        last = y;
    }
    return {first, last};
}

// Separate runs of lit pixels in row y.
int runsInRow(const GlyphRows& glyph, int y) {
    int runs = 0;
    for (int x = 0; x < kWidth; ++x) {
        if (lit(glyph, x, y) && (x == 0 || !lit(glyph, x - 1, y))) ++runs;
    }
    return runs;
}

// Row y mirrored within the seven letter columns 0-6.
std::uint8_t mirroredInSevenColumns(std::uint8_t row) {
    std::uint8_t mirrored = 0;
    for (int x = 0; x < 7; ++x) {
        if ((row >> (7 - x)) & 1) mirrored |= static_cast<std::uint8_t>(0x80u >> (6 - x));
    }
    return mirrored;
}

// The arch closed the way the game closes it: the glyph plus a line across pixel columns 0-6
// on row 12, in a field with a one-pixel margin all round so a leak has somewhere to go.
class ClosedArch {
  public:
    explicit ClosedArch(const GlyphRows& glyph) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (lit(glyph, x, y)) field_[y + 1][x + 1] = Cell::Wall;
            }
        }
        for (int x = 0; x <= 6; ++x) field_[13][x + 1] = Cell::Wall;
    }

    // Scanline fill, 4-connected, from glyph pixel (x, y); true if it stayed inside the
    // glyph's 7 x 13 area (columns 0-6, rows 0-12) and painted at least its seed.
    bool fillStaysInside(int x, int y) {
        std::vector<std::pair<int, int>> seeds{{x + 1, y + 1}};
        bool painted = false;
        while (!seeds.empty()) {
            auto [sx, sy] = seeds.back();
            seeds.pop_back();
            if (field_[sy][sx] != Cell::Open) continue;
            int left = sx;
            while (left > 0 && field_[sy][left - 1] == Cell::Open) --left;
            int right = sx;
            while (right < kFieldWidth - 1 && field_[sy][right + 1] == Cell::Open) ++right;
            for (int fx = left; fx <= right; ++fx) {
                field_[sy][fx] = Cell::Painted;
                painted = true;
                if (sy > 0) seeds.emplace_back(fx, sy - 1);
                if (sy < kFieldHeight - 1) seeds.emplace_back(fx, sy + 1);
            }
        }
        for (int fy = 0; fy < kFieldHeight; ++fy) {
            for (int fx = 0; fx < kFieldWidth; ++fx) {
                const bool inside = fx >= 1 && fx <= 7 && fy >= 1 && fy <= 13;
                if (field_[fy][fx] == Cell::Painted && !inside) return false;
            }
        }
        return painted;
    }

  private:
    enum class Cell { Open, Wall, Painted };
    static constexpr int kFieldWidth = kWidth + 2;
    static constexpr int kFieldHeight = kHeight + 2;

    std::array<std::array<Cell, kFieldWidth>, kFieldHeight> field_{};
};

// Where the controls screen and the rooms flood-fill a closed "∩" into a tombstone.
constexpr std::array<std::pair<int, int>, 4> kArchFillPoints{{{2, 9}, {2, 10}, {2, 11}, {4, 11}}};

TEST(FontArch, ClosedOnRowTwelveItEnclosesEveryFillPoint) {
    const GlyphRows& arch = glyphFor(239);
    EXPECT_EQ(arch[12], 0);
    EXPECT_EQ(arch[13], 0);
    // Both legs reach row 11, and the inside is open there.
    for (const int x : {0, 1, 5, 6}) EXPECT_TRUE(lit(arch, x, 11)) << x;
    for (const auto& [x, y] : kArchFillPoints) {
        EXPECT_FALSE(lit(arch, x, y)) << x << "," << y;
        ClosedArch closed(arch);
        EXPECT_TRUE(closed.fillStaysInside(x, y)) << "fill from " << x << "," << y;
    }
}

TEST(FontArch, AnArchWithShortLegsLetsTheFillOut) {
    // The same check on the arch with its row 11 taken away: the fill must be seen leaking.
    GlyphRows shortLegs = glyphFor(239);
    shortLegs[11] = 0;
    ClosedArch closed(shortLegs);
    EXPECT_FALSE(closed.fillStaysInside(2, 10));
}

TEST(Font, OnlyTheBlanksAreEmptyAndNoTwoGlyphsLookAlike) {
    for (const int code : {0, 32, 255})
        EXPECT_TRUE(blank(glyphFor(static_cast<std::uint8_t>(code))));
    // Reading a screen back matches glyphs: every other character must be drawn and unique.
    for (int a = 0; a < 256; ++a) {
        if (a == 0 || a == 32 || a == 255) continue;
        const GlyphRows& glyph = glyphFor(static_cast<std::uint8_t>(a));
        EXPECT_FALSE(blank(glyph)) << a;
        for (int b = a + 1; b < 256; ++b) {
            EXPECT_NE(glyph, glyphFor(static_cast<std::uint8_t>(b))) << a << " and " << b;
        }
    }
}

TEST(Font, PrintableAsciiKeepsTheGapColumnAndTheLastRowFree) {
    for (int code = 33; code <= 126; ++code) {
        if (code == '_') continue;  // the underscore runs across the cell to join its neighbours
        const GlyphRows& glyph = glyphFor(static_cast<std::uint8_t>(code));
        EXPECT_EQ(glyph[13], 0) << static_cast<char>(code);
        for (int y = 0; y < kHeight; ++y) EXPECT_FALSE(lit(glyph, 7, y)) << static_cast<char>(code);
    }
    EXPECT_EQ(glyphFor('_')[12], 0xFF);
}

struct LetterRows {
    std::string letters;
    int top, bottom;
};

TEST(Font, LettersAndDigitsShareTheirLines) {
    const LetterRows cases[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 1, 10},  // capitals and digits
        {"bdfhkl", 1, 10},                               // ascenders
        {"acemnorsuvwxz", 4, 10},                        // x-height on the baseline
        {"gpqy", 4, 12},                                 // descenders
        {"ij", 2, -1},                                   // dots above, checked for the top only
    };
    for (const LetterRows& c : cases) {
        for (const char letter : c.letters) {
            const auto [top, bottom] = litRows(glyphFor(static_cast<std::uint8_t>(letter)));
            EXPECT_EQ(top, c.top) << letter;
            if (c.bottom >= 0) {
                EXPECT_EQ(bottom, c.bottom) << letter;
            }
        }
    }
    EXPECT_EQ(litRows(glyphFor('i')).second, 10);
    EXPECT_EQ(litRows(glyphFor('j')).second, 12);
}

struct Umlaut {
    std::uint8_t code, base;
};

TEST(Font, UmlautsAreTheirLetterWithTwoDotsAbove) {
    // Lower case: the letter itself unchanged, two dots on a row above it.
    const Umlaut lower[] = {{0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'}};
    for (const Umlaut& u : lower) {
        const GlyphRows& glyph = glyphFor(u.code);
        const GlyphRows& base = glyphFor(u.base);
        for (int y = 3; y < kHeight; ++y) EXPECT_EQ(glyph[y], base[y]) << u.code << " row " << y;
        const int dotsRow = litRows(glyph).first;
        EXPECT_LT(dotsRow, 3) << u.code;
        EXPECT_EQ(runsInRow(glyph, dotsRow), 2) << u.code;
    }
    // Capitals: shortened to fit the dots in, standing on the same baseline as their letter.
    const Umlaut upper[] = {{0x8E, 'A'}, {0x99, 'O'}, {0x9A, 'U'}};
    for (const Umlaut& u : upper) {
        const GlyphRows& glyph = glyphFor(u.code);
        const auto [top, bottom] = litRows(glyph);
        EXPECT_GE(top, 1) << u.code;
        EXPECT_EQ(bottom, litRows(glyphFor(u.base)).second) << u.code;
        EXPECT_EQ(runsInRow(glyph, top), 2) << u.code;
        EXPECT_EQ(glyph[top + 1], 0) << u.code << ": the dots stand apart from the letter";
        EXPECT_EQ(glyph[bottom], glyphFor(u.base)[bottom]) << u.code;
    }
}

// How a box-drawing character leaves its cell on each side: none, single or double line.
enum class Arm { None, Single, Double };
struct BoxCase {
    std::uint8_t code;
    Arm up, down, left, right;
};

constexpr Arm N = Arm::None;
constexpr Arm S = Arm::Single;
constexpr Arm D = Arm::Double;

constexpr BoxCase kBoxCases[] = {
    {179, S, S, N, N}, {180, S, S, S, N}, {181, S, S, D, N}, {182, D, D, S, N}, {183, N, D, S, N},
    {184, N, S, D, N}, {185, D, D, D, N}, {186, D, D, N, N}, {187, N, D, D, N}, {188, D, N, D, N},
    {189, D, N, S, N}, {190, S, N, D, N}, {191, N, S, S, N}, {192, S, N, N, S}, {193, S, N, S, S},
    {194, N, S, S, S}, {195, S, S, N, S}, {196, N, N, S, S}, {197, S, S, S, S}, {198, S, S, N, D},
    {199, D, D, N, S}, {200, D, N, N, D}, {201, N, D, N, D}, {202, D, N, D, D}, {203, N, D, D, D},
    {204, D, D, N, D}, {205, N, N, D, D}, {206, D, D, D, D}, {207, S, N, D, D}, {208, D, N, S, S},
    {209, N, S, D, D}, {210, N, D, S, S}, {211, D, N, N, S}, {212, S, N, N, D}, {213, N, S, N, D},
    {214, N, D, N, S}, {215, D, D, S, S}, {216, S, S, D, D}, {217, S, N, S, N}, {218, N, S, N, S},
};

// The pixels an arm lights on its edge: single lines on column 3 / row 6, double lines on
// columns 2 and 4 / rows 5 and 7.
std::vector<int> edgePixels(Arm arm, bool vertical) {
    switch (arm) {
        case Arm::None:
            return {};
        case Arm::Single:
            return {vertical ? 3 : 6};
        case Arm::Double:
            return vertical ? std::vector<int>{2, 4} : std::vector<int>{5, 7};
    }
    return {};
}

std::vector<int> litAlongRow(const GlyphRows& glyph, int y) {
    std::vector<int> xs;
    for (int x = 0; x < kWidth; ++x) {
        if (lit(glyph, x, y)) xs.push_back(x);
    }
    return xs;
}

std::vector<int> litAlongColumn(const GlyphRows& glyph, int x) {
    std::vector<int> ys;
    for (int y = 0; y < kHeight; ++y) {
        if (lit(glyph, x, y)) ys.push_back(y);
    }
    return ys;
}

TEST(FontBoxDrawing, LinesMeetTheCellEdgesWhereNeighboursJoin) {
    for (const BoxCase& c : kBoxCases) {
        const GlyphRows& glyph = glyphFor(c.code);
        EXPECT_EQ(litAlongRow(glyph, 0), edgePixels(c.up, true)) << int{c.code} << " top";
        EXPECT_EQ(litAlongRow(glyph, 13), edgePixels(c.down, true)) << int{c.code} << " bottom";
        EXPECT_EQ(litAlongColumn(glyph, 0), edgePixels(c.left, false)) << int{c.code} << " left";
        EXPECT_EQ(litAlongColumn(glyph, 7), edgePixels(c.right, false)) << int{c.code} << " right";
    }
    // A run of "─" is one unbroken line on the middle row, and nothing else.
    const GlyphRows& line = glyphFor(196);
    for (int y = 0; y < kHeight; ++y) EXPECT_EQ(line[y], y == 6 ? 0xFF : 0) << y;
}

TEST(FontBoxDrawing, BlocksFillTheirPartOfTheCell) {
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_EQ(glyphFor(219)[y], 0xFF) << y;
        EXPECT_EQ(glyphFor(220)[y], y >= 7 ? 0xFF : 0) << y;
        EXPECT_EQ(glyphFor(223)[y], y < 7 ? 0xFF : 0) << y;
        EXPECT_EQ(glyphFor(221)[y], 0xF0) << y;
        EXPECT_EQ(glyphFor(222)[y], 0x0F) << y;
        // The dark shade is the light one inverted; the medium one a checkerboard.
        EXPECT_EQ(glyphFor(178)[y], static_cast<std::uint8_t>(~glyphFor(176)[y])) << y;
        EXPECT_EQ(glyphFor(177)[y], y % 2 == 0 ? 0xAA : 0x55) << y;
    }
}

TEST(Font, PointingTrianglesAreMirrorImagesWithTheirFlatSideOnTheCellEdge) {
    const GlyphRows& right = glyphFor(16);
    const GlyphRows& left = glyphFor(17);
    const auto [top, bottom] = litRows(right);
    const int middle = (top + bottom) / 2;
    int previousWidth = 0;
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_EQ(left[y], mirroredInSevenColumns(right[y])) << y;
        if (right[y] == 0) continue;
        // A solid run from column 0, widening down to the middle row and narrowing below it.
        const int width = static_cast<int>(litAlongRow(right, y).size());
        EXPECT_EQ(runsInRow(right, y), 1) << y;
        EXPECT_TRUE(lit(right, 0, y)) << y;
        if (y <= middle) {
            EXPECT_GT(width, previousWidth) << y;
        } else {
            EXPECT_LT(width, previousWidth) << y;
        }
        previousWidth = width;
    }
    EXPECT_EQ(right[middle], 0xFE);
}

TEST(Font, SymmetricShapesAreDrawnSymmetric) {
    // A stray pixel shows as a broken symmetry; the figure "Ω" and the arch "∩" above all.
    const std::uint8_t codes[] = {'A', 'H', 'M', 'O', 'U', 'V', 'W', 'X',  'o',  'v', 'w',
                                  'x', 3,   4,   30,  31,  234, 239, 0x8E, 0x99, 0x9A};
    for (const std::uint8_t code : codes) {
        const GlyphRows& glyph = glyphFor(code);
        for (int y = 0; y < kHeight; ++y) {
            EXPECT_EQ(glyph[y], mirroredInSevenColumns(glyph[y])) << int{code} << " row " << y;
        }
    }
}

}  // namespace
