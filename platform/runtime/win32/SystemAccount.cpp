#include "platform/runtime/SystemAccount.h"

#include <windows.h>

#include <cwchar>

#include "platform/runtime/win32/WideText.h"

namespace quorsec {

namespace {

// Asks Get for the name twice: once for its size in UTF-16 units, once for the name.
template <typename TGet>
std::string SystemName(TGet Get) {
  DWORD Size = 0;
  Get(nullptr, &Size);
  if (Size == 0) return "";
  std::wstring Name(Size, L'\0');
  if (!Get(Name.data(), &Size)) return "";
  Name.resize(wcsnlen(Name.c_str(), Name.size()));
  return Utf8Text(Name);
}

}  // namespace

std::string HostName() {
  return SystemName([](wchar_t *Name, DWORD *Size) {
    return ::GetComputerNameExW(ComputerNameDnsHostname, Name, Size);
  });
}

std::string AccountName() {
  return SystemName([](wchar_t *Name, DWORD *Size) { return ::GetUserNameW(Name, Size); });
}

}  // namespace quorsec
