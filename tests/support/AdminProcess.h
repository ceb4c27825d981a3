#pragma once
// Windows: quorsec-admin.exe, from beside the test program, running as a process of its own that a
// test can watch and end.

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Paths.h"

namespace quorsec {

class TAdminProcess {
 public:
  static constexpr UINT KilledExitCode = 99;

  explicit TAdminProcess(const std::vector<std::string> &Arguments) {
    std::wstring CommandLine =
        L'"' +
        std::filesystem::path(ExtractFilePath(ExecutablePath()) + "quorsec-admin.exe").wstring() +
        L'"';
    for (const std::string &Argument : Arguments) {
      CommandLine += L" \"" + std::filesystem::path(Argument).wstring() + L'"';
    }
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    if (!::CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &Startup, &FProcess)) {
      throw std::runtime_error("cannot start quorsec-admin.exe");
    }
    ::CloseHandle(FProcess.hThread);
  }
  ~TAdminProcess() {
    Kill();
    ::CloseHandle(FProcess.hProcess);
  }
  TAdminProcess(const TAdminProcess &) = delete;
  TAdminProcess &operator=(const TAdminProcess &) = delete;

  bool Running() const { return ::WaitForSingleObject(FProcess.hProcess, 0) == WAIT_TIMEOUT; }
  // Ends it at once, as a crash would: none of its code runs any more, and the system drops its
  // lock.
  void Kill() {
    ::TerminateProcess(FProcess.hProcess, KilledExitCode);
    ::WaitForSingleObject(FProcess.hProcess, INFINITE);
  }
  DWORD ExitCode() {
    ::WaitForSingleObject(FProcess.hProcess, INFINITE);
    DWORD Code = 0;
    ::GetExitCodeProcess(FProcess.hProcess, &Code);
    return Code;
  }

 private:
  PROCESS_INFORMATION FProcess{};
};

}  // namespace quorsec
