// The password prompt's echo guard on a console of the test's own, and its hands-off rule for
// input that is no console.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"
#include "tools/quorsec-admin/TerminalEcho.h"

using namespace quorsec;

namespace {

// Standard input is Handle while this lives; the test's own comes back after.
class TStandardInput {
 public:
  explicit TStandardInput(HANDLE Handle) : FSaved(::GetStdHandle(STD_INPUT_HANDLE)) {
    ::SetStdHandle(STD_INPUT_HANDLE, Handle);
  }
  ~TStandardInput() { ::SetStdHandle(STD_INPUT_HANDLE, FSaved); }
  TStandardInput(const TStandardInput &) = delete;
  TStandardInput &operator=(const TStandardInput &) = delete;

 private:
  HANDLE FSaved;
};

DWORD ConsoleMode(HANDLE Console) {
  DWORD Mode = 0;
  if (!::GetConsoleMode(Console, &Mode)) throw std::runtime_error("GetConsoleMode");
  return Mode;
}

TEST(TerminalEcho, EchoIsOffWhileTheGuardLivesAndTheConsoleIsPutBackAfter) {
  ::AllocConsole();  // fails harmlessly where the test has a console already
  const HANDLE Console =
      ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD Mode = 0;
  if (Console == INVALID_HANDLE_VALUE || !::GetConsoleMode(Console, &Mode)) {
    // Wine makes a console only of a terminal: the run that gives it one says so.
    const std::string Why = "no console input (error " + std::to_string(::GetLastError()) + ")";
    if (std::getenv("QUORSEC_TEST_CONSOLE") != nullptr) FAIL() << Why;
    GTEST_SKIP() << Why;
  }
  const TStandardInput Input(Console);
  const DWORD Before = ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
  ASSERT_TRUE(::SetConsoleMode(Console, Before));
  EXPECT_TRUE(InputIsTerminal());
  try {
    const TEchoOff Guard;
    EXPECT_EQ(ConsoleMode(Console), Before & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    throw std::runtime_error("the command failed while the password was typed");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(ConsoleMode(Console), Before);
  ::CloseHandle(Console);
}

TEST(TerminalEcho, InputThatIsNoConsoleIsLeftAlone) {
  TTempDir Dir;
  WriteBytes(Dir.File("password"), {'p', 'w', '\r', '\n'});
  HANDLE Read = nullptr, Write = nullptr;
  ASSERT_TRUE(::CreatePipe(&Read, &Write, nullptr, 0));
  const HANDLE File =
      ::CreateFileW(std::filesystem::path(Dir.File("password")).c_str(), GENERIC_READ,
                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE Nul =
      ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  const struct {
    const char *Name;
    HANDLE Handle;
  } Cases[] = {{"pipe", Read}, {"regular file", File}, {"NUL", Nul}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_NE(Case.Handle, INVALID_HANDLE_VALUE);
    const TStandardInput Input(Case.Handle);
    EXPECT_FALSE(InputIsTerminal());
    const TEchoOff Guard;  // finds no console mode to change, and so changes nothing
    ::CloseHandle(Case.Handle);
  }
  ::CloseHandle(Write);
}

}  // namespace
