#include "tools/quorsec-admin/ProgramArguments.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/runtime/win32/WideText.h"

namespace quorsec {

// The narrow arguments are in the system's code page, which cannot hold every name: the wide
// command line is read instead.
std::vector<std::string> ProgramArguments(int, char **) {
  int Count = 0;
  wchar_t **Wide = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
  std::vector<std::string> Arguments;
  for (int I = 1; Wide != nullptr && I < Count; ++I) Arguments.push_back(Utf8Text(Wide[I]));
  ::LocalFree(Wide);
  return Arguments;
}

}  // namespace quorsec
