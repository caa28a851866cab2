// The window's picture drawn in parts: a large change given too little time is shown from the
// top down over several draws, which together leave the window as one whole draw does; and
// drawn change by change, only the cells that changed, it ends as one whole draw of the last.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "backends/sdl/window_picture.h"
#include "services/framebuffer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;

class WindowPictureParts : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL's window without a display: its pixels are plain memory.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        for (SDL_Window*& window : windows_) {
            window = SDL_CreateWindow("parts", 0, 0, kWidth, kHeight, 0);
            ASSERT_NE(window, nullptr) << SDL_GetError();
        }
    }
    void TearDown() override {
        for (SDL_Window* window : windows_) {
            if (window != nullptr) SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The window's pixels, row by row.
    static std::vector<std::uint32_t> pixelsOf(SDL_Window* window) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(surface->pixels) +
                static_cast<std::ptrdiff_t>(y) * surface->pitch);
            pixels.insert(pixels.end(), row, row + surface->w);
        }
        return pixels;
    }
    static std::uint32_t pixelAt(SDL_Window* window, int x, int y) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        return reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) +
            static_cast<std::ptrdiff_t>(y) * surface->pitch)[x];
    }

    SDL_Window* windows_[2] = {nullptr, nullptr};
};

TEST_F(WindowPictureParts, ALargeChangeIsDrawnFromTheTopInPartsThatAddUpToTheWhole) {
    WindowPicture parts(windows_[0]);
    WindowPicture whole(windows_[1]);
    Framebuffer before{};
    Framebuffer after{};
    // Bands of colours above, index 0 below: with the background turning blue those rows
    // change colour although their indices stay the same.
    for (int y = 0; y < 300; ++y) {
        const auto colour = static_cast<std::uint8_t>(1 + y % 15);
        std::memset(&after.pixels[static_cast<std::size_t>(y) * kScreenWidth], colour,
                    kScreenWidth);
    }
    ASSERT_EQ(parts.draw(before, 0), WindowPicture::Drawn::Whole);
    ASSERT_EQ(whole.draw(before, 0), WindowPicture::Drawn::Whole);
    const std::uint32_t black = pixelAt(windows_[0], kWidth / 2, kHeight - 1);

    ASSERT_EQ(parts.draw(after, 1, 0.0), WindowPicture::Drawn::Part);
    // The top shows the new picture, the bottom still the old one.
    EXPECT_NE(pixelAt(windows_[0], kWidth / 2, 1), black);
    EXPECT_EQ(pixelAt(windows_[0], kWidth / 2, kHeight - 1), black);
    int count = 1;
    while (parts.draw(after, 1, 0.0) == WindowPicture::Drawn::Part) ++count;
    // Eight rows of the screen a part at the least, so within some 44 draws.
    EXPECT_GT(count, 10);
    EXPECT_LE(count, 44);
    ASSERT_EQ(whole.draw(after, 1), WindowPicture::Drawn::Whole);
    EXPECT_NE(pixelAt(windows_[0], kWidth / 2, kHeight - 1), black);
    EXPECT_TRUE(pixelsOf(windows_[0]) == pixelsOf(windows_[1]));
    EXPECT_EQ(parts.draw(after, 1, 0.0), WindowPicture::Drawn::Nothing);

    // A small change within the time given is drawn whole at once.
    after.pixels[10] = 14;
    EXPECT_EQ(parts.draw(after, 1, 0.5), WindowPicture::Drawn::Whole);
}

// Each case draws a run of changes one after the other, some in parts, into one window and
// only the last picture into the other: the pixels must be the same, while the change kept is
// the few rectangles that changed (a box's outline is its sides, not the screen).
TEST_F(WindowPictureParts, ChangesDrawnOneByOneLeaveTheWholeLastPicture) {
    struct Case {
        const char* name;
        void (*change)(Framebuffer& screen, int step);
        int mostFirstArea;  // the most screen pixels the first change may be kept as
    };
    const auto box = [](Framebuffer& screen, int x1, int y1, int x2, int y2, std::uint8_t c) {
        for (int x = x1; x <= x2; ++x) {
            screen.pixels[static_cast<std::size_t>(y1) * kScreenWidth + x] = c;
            screen.pixels[static_cast<std::size_t>(y2) * kScreenWidth + x] = c;
        }
        for (int y = y1; y <= y2; ++y) {
            screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + x1] = c;
            screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + x2] = c;
        }
    };
    static const auto kBox = box;
    const Case cases[] = {
        {"box outlines, as the title's frame builds up",
         [](Framebuffer& screen, int step) {
             kBox(screen, 1 + step, 1 + step, 629 - step, 299 - step,
                  static_cast<std::uint8_t>(1 + step % 15));
         },
         kScreenWidth * kScreenHeight / 8},
        {"pixels scattered wider than the rectangles kept",
         [](Framebuffer& screen, int step) {
             for (int i = 0; i < 60; ++i) {
                 const int x = (i * 97 + step * 31) % kScreenWidth;
                 const int y = (i * 53 + step * 17) % kScreenHeight;
                 screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + x] =
                     static_cast<std::uint8_t>((i + step) % 16);
             }
         },
         kScreenWidth * kScreenHeight},
        {"a cell moving along a row, a step a draw",
         [](Framebuffer& screen, int step) {
             for (int y = 294; y < 308; ++y) {
                 for (int x = 0; x < kScreenWidth; ++x) {
                     const bool lit = x / 8 == 10 + step && (x + y) % 3 == 0;
                     screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + x] =
                         lit ? std::uint8_t{15} : std::uint8_t{0};
                 }
             }
         },
         3 * kCellWidth * kCellHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPicture steps(windows_[0]);
        WindowPicture last(windows_[1]);
        Framebuffer screen{};
        ASSERT_EQ(steps.draw(screen, 0), WindowPicture::Drawn::Whole);
        for (int step = 0; step < 15; ++step) {
            c.change(screen, step);
            if (step == 0) {
                const WindowPicture::Change change = steps.changed(screen, 0);
                int area = 0;
                for (int i = 0; i < change.count; ++i) {
                    area += change.rects[static_cast<std::size_t>(i)].width *
                            change.rects[static_cast<std::size_t>(i)].height;
                }
                EXPECT_LE(area, c.mostFirstArea);
            }
            // Every third change drawn in parts, as when a tone is due.
            if (step % 3 == 2) {
                while (steps.draw(screen, 0, 0.0) == WindowPicture::Drawn::Part) {
                }
            } else {
                ASSERT_EQ(steps.draw(screen, 0), WindowPicture::Drawn::Whole);
            }
        }
        ASSERT_EQ(last.draw(screen, 0), WindowPicture::Drawn::Whole);
        EXPECT_TRUE(pixelsOf(windows_[0]) == pixelsOf(windows_[1]));
        EXPECT_EQ(steps.draw(screen, 0), WindowPicture::Drawn::Nothing);
    }
}

}  // namespace
