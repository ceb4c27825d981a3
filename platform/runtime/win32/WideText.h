#pragma once
// Names are UTF-8 inside the library and UTF-16 at the Win32 boundary.

#include <string>

namespace quorsec {

// Throws EInOutError (EILSEQ) naming Text when it is no UTF-8.
std::wstring WideText(const std::string &Text);
std::string Utf8Text(const std::wstring &Text);

}  // namespace quorsec
