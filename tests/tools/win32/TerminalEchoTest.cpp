// The password prompt's echo guard on a console of the test's own, the tool's prompt on a console
// it shares with the test, and the guard's hands-off rule for input that is no console.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/AdminProcess.h"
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

// The console input the test types at: Wine makes a console only of a terminal, and the run that
// gives it one (QUORSEC_TEST_CONSOLE) makes its absence a failure.
class OnAConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ::AllocConsole();  // fails harmlessly where the test has a console already
    Console = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD Mode = 0;
    if (Console == INVALID_HANDLE_VALUE || !::GetConsoleMode(Console, &Mode)) {
      const std::string Why = "no console input (error " + std::to_string(::GetLastError()) + ")";
      if (std::getenv("QUORSEC_TEST_CONSOLE") != nullptr) FAIL() << Why;
      GTEST_SKIP() << Why;
    }
    Input.emplace(Console);
    ASSERT_TRUE(::SetConsoleMode(Console, Before));
  }
  void TearDown() override {
    Input.reset();
    if (Console != INVALID_HANDLE_VALUE) ::CloseHandle(Console);
  }

  static constexpr DWORD Before = ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
  HANDLE Console = INVALID_HANDLE_VALUE;
  std::optional<TStandardInput> Input;
};

TEST_F(OnAConsole, EchoIsOffWhileTheGuardLivesAndTheConsoleIsPutBackAfter) {
  EXPECT_TRUE(InputIsTerminal());
  try {
    const TEchoOff Guard;
    EXPECT_EQ(ConsoleMode(Console), Before & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    throw std::runtime_error("the command failed while the password was typed");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(ConsoleMode(Console), Before);
}

// Ctrl+C (as Ctrl+Break or a closed console window) while the tool waits for the password: its
// handler gives the console, which the test shares, its echo back before the system ends it.
TEST_F(OnAConsole, ACtrlCAtThePromptGivesTheConsoleItsEchoBackFirst) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  TAdminProcess Admin({"add-user", File, "ann"});
  // The prompt is up once the tool has turned the echo off (a hung tool is given up on).
  for (int Wait = 0; Wait < 3000 && Admin.Running(); ++Wait) {
    if ((ConsoleMode(Console) & ENABLE_ECHO_INPUT) == 0) break;
    ::Sleep(10);
  }
  ASSERT_TRUE(Admin.Running()) << "exit " << Admin.ExitCode();
  ASSERT_EQ(ConsoleMode(Console) & ENABLE_ECHO_INPUT, 0u) << "no prompt without echo";
  // Every process on the console gets the Ctrl+C but this test, which ignores it from here on.
  ASSERT_TRUE(::SetConsoleCtrlHandler(nullptr, TRUE));
  ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << ::GetLastError();
  // Windows ends it with STATUS_CONTROL_C_EXIT, Wine with 0: what counts is that it ended.
  Admin.ExitCode();
  EXPECT_EQ(ConsoleMode(Console), Before);
  EXPECT_FALSE(std::filesystem::exists(File));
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
