// The window's picture drawn in parts: a large change given too little time is shown from the
// top down over several draws, which together leave the window as one whole draw does.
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

}  // namespace
