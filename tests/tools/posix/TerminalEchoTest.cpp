// The password prompt's echo guard on a pseudo-terminal, which stands in for the terminal a person
// types at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "tests/support/TempDir.h"
#include "tools/quorsec-admin/TerminalEcho.h"

using namespace quorsec;

namespace {

// Standard input is Handle while this lives; the test's own comes back after.
class TStandardInput {
 public:
  explicit TStandardInput(int Handle) : FSaved(::dup(STDIN_FILENO)) {
    if (FSaved < 0 || ::dup2(Handle, STDIN_FILENO) < 0) throw std::runtime_error("no dup2");
  }
  ~TStandardInput() {
    ::dup2(FSaved, STDIN_FILENO);
    ::close(FSaved);
  }
  TStandardInput(const TStandardInput &) = delete;
  TStandardInput &operator=(const TStandardInput &) = delete;

 private:
  int FSaved;
};

class TPseudoTerminal {
 public:
  TPseudoTerminal() : FMaster(::posix_openpt(O_RDWR | O_NOCTTY)) {
    if (FMaster < 0 || ::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    FTerminal = ::open(::ptsname(FMaster), O_RDWR | O_NOCTTY);
    if (FTerminal < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  }
  ~TPseudoTerminal() {
    ::close(FTerminal);
    ::close(FMaster);
  }
  TPseudoTerminal(const TPseudoTerminal &) = delete;
  TPseudoTerminal &operator=(const TPseudoTerminal &) = delete;

  int Handle() const { return FTerminal; }
  termios Settings() const {
    termios Now{};
    if (::tcgetattr(FTerminal, &Now) != 0) throw std::runtime_error("tcgetattr");
    return Now;
  }

 private:
  int FMaster;
  int FTerminal = -1;
};

void ExpectSameSettings(const termios &Actual, const termios &Expected) {
  EXPECT_EQ(Actual.c_lflag, Expected.c_lflag);
  EXPECT_EQ(Actual.c_iflag, Expected.c_iflag);
  EXPECT_EQ(Actual.c_oflag, Expected.c_oflag);
  EXPECT_EQ(Actual.c_cflag, Expected.c_cflag);
}

TEST(TerminalEcho, EchoIsOffWhileTheGuardLivesAndTheTerminalIsPutBackAfter) {
  TPseudoTerminal Terminal;
  const TStandardInput Input(Terminal.Handle());
  EXPECT_TRUE(InputIsTerminal());
  const termios Before = Terminal.Settings();
  ASSERT_NE(Before.c_lflag & ECHO, 0u);
  try {
    const TEchoOff Guard;
    const termios During = Terminal.Settings();
    EXPECT_EQ(During.c_lflag & ECHO, 0u);
    EXPECT_NE(During.c_lflag & ECHONL, 0u);  // Enter still ends the prompt's line
    EXPECT_EQ(During.c_lflag & ~(ECHO | ECHONL), Before.c_lflag & ~(ECHO | ECHONL));
    throw std::runtime_error("the command failed while the password was typed");
  } catch (const std::runtime_error &) {
  }
  ExpectSameSettings(Terminal.Settings(), Before);
}

// A signal that ends the program while the password is typed leaves the terminal echoing, and
// still ends the program.
TEST(TerminalEcho, ASignalThatEndsTheProgramPutsTheTerminalBackFirst) {
  for (const int Signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(Signal);
    TPseudoTerminal Terminal;
    const termios Before = Terminal.Settings();
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      ::dup2(Terminal.Handle(), STDIN_FILENO);
      const TEchoOff Guard;
      // Only a guard that did turn echo off may show that the signal turns it back on.
      if ((Terminal.Settings().c_lflag & ECHO) != 0) ::_exit(3);
      ::raise(Signal);
      ::_exit(4);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status)) << "exit " << WEXITSTATUS(Status);
    EXPECT_EQ(WTERMSIG(Status), Signal);
    ExpectSameSettings(Terminal.Settings(), Before);
  }
}

// Input that is no terminal is left alone: no prompt's guard, no signal handler of its own.
TEST(TerminalEcho, InputThatIsNoTerminalIsLeftAlone) {
  TTempDir Dir;
  WriteBytes(Dir.File("password"), {'p', 'w', '\n'});
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  const struct {
    const char *Name;
    int Handle;
  } Cases[] = {
      {"pipe", Pipe[0]},
      {"regular file", ::open(Dir.File("password").c_str(), O_RDONLY)},
      {"/dev/null", ::open("/dev/null", O_RDONLY)},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_GE(Case.Handle, 0);
    const TStandardInput Input(Case.Handle);
    EXPECT_FALSE(InputIsTerminal());
    const TEchoOff Guard;
    struct sigaction Action {};
    ::sigaction(SIGTERM, nullptr, &Action);
    EXPECT_EQ(Action.sa_handler, SIG_DFL);
    ::close(Case.Handle);
  }
  ::close(Pipe[1]);
}

}  // namespace
