/*
 * Turns a table row into a test name, writing an underscore only before a kept character: 3 and
 * "a--b!" give case3_a_b.
 */
#include "tests/support/case_name.h"

#include <cctype>

std::string caseName(std::size_t index, std::string_view text) {
    std::string name = "case" + std::to_string(index);
    bool gap = true;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}
