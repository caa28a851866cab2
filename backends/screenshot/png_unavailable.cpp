// The screenshot library of the browser build, which has no libpng: every PNG output says so.
// The build links this file in place of png.cpp there; the page offers no such output anyway.
#include "backends/screenshot/png.h"

namespace {

constexpr const char* kNoPngWriter = "this build has no PNG writer (the browser edition)";

}  // namespace

std::optional<std::string> encodeScreenPng(const Framebuffer& /*screen*/, int /*background*/,
                                           std::string& error) {
    error = kNoPngWriter;
    return std::nullopt;
}

std::string writeScreenPng(const std::string& path, const Framebuffer& /*screen*/,
                           int /*background*/) {
    return "cannot write " + path + ": " + kNoPngWriter;
}

std::optional<std::string> encodeRgbaPng(int /*width*/, int /*height*/,
                                         const std::vector<std::uint8_t>& /*rgba*/,
                                         std::string& error) {
    error = kNoPngWriter;
    return std::nullopt;
}

std::string writeRgbaPng(const std::string& path, int /*width*/, int /*height*/,
                         const std::vector<std::uint8_t>& /*rgba*/) {
    return "cannot write " + path + ": " + kNoPngWriter;
}

std::optional<RgbImage> readPng(const std::string& /*path*/) {
    return std::nullopt;
}
