#pragma once

#include <string>
#include <string_view>

// Windows' system calls take UTF-16; the programs keep every text and path in UTF-8 and turn
// it wide only at the call. Invalid sequences become U+FFFD either way.
std::wstring widened(std::string_view utf8);
std::string narrowed(std::wstring_view utf16);
