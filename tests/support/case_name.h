#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A gtest name for case `index` of a table, readable from `text` (a key text, a melody, a
// command line): letters and digits kept, every other run of characters one underscore. The
// index keeps names unique where two texts differ only in punctuation.
std::string caseName(std::size_t index, std::string_view text);
