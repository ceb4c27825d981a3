#pragma once

#include <string>

namespace quorsec {

// Control bytes and the backslash as \xHH, so that one entry is always one line of text.
std::string Escaped(const std::string &Text);

}  // namespace quorsec
