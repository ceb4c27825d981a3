/*
 * Converts names between the library's UTF-8 and the UTF-16 of Win32 calls, each in two passes:
 * one measures the result, one fills it.
 */
#include "platform/runtime/win32/WideText.h"

#include <windows.h>

#include <cerrno>

#include "platform/runtime/InOutError.h"

namespace quorsec {

std::wstring WideText(const std::string &Text) {
  if (Text.empty()) return {};
  const int Size = static_cast<int>(Text.size());
  const int Length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), Size, nullptr, 0);
  // MB_ERR_INVALID_CHARS makes a bad byte sequence fail with zero, so such a name is refused
  // rather than altered.
  if (Length <= 0) throw EInOutError(EILSEQ, Text, "cannot open", "the name is not UTF-8");
  std::wstring Wide(static_cast<std::size_t>(Length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), Size, Wide.data(), Length);
  return Wide;
}

std::string Utf8Text(const std::wstring &Text) {
  if (Text.empty()) return {};
  const int Size = static_cast<int>(Text.size());
  const int Length =
      ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, nullptr, 0, nullptr, nullptr);
  // A failed measure yields an empty text, not a negative size.
  std::string Narrow(static_cast<std::size_t>(Length > 0 ? Length : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, Narrow.data(), Length, nullptr, nullptr);
  return Narrow;
}

}  // namespace quorsec
