// The data file's lock: other processes wait for it and give up after the timeout, holders in
// one process share it, it dies with its holder, and it survives a rename over the file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/runtime/FileLock.h"
#include "platform/runtime/InOutError.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

constexpr std::chrono::milliseconds Short{200};

// In a child process: 0 when the lock is had within Short, 1 when it times out, 2 otherwise.
int TryInChild(const std::string &Path) {
  const pid_t Child = ::fork();
  if (Child == 0) {
    try {
      TFileLock::Acquire(Path, Short);
      ::_exit(0);
    } catch (const EInOutError &Error) {
      ::_exit(Error.ErrorCode() == ETIMEDOUT ? 1 : 2);
    }
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 3;
}

class FileLockTest : public ::testing::Test {
 protected:
  FileLockTest() { WriteBytes(Path, {'x'}); }
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
};

TEST_F(FileLockTest, AnotherProcessWaitsAndGivesUpThenGetsItOnceReleased) {
  auto Lock = TFileLock::Acquire(Path, Short);
  EXPECT_EQ(TryInChild(Path), 1);
  Lock.reset();
  EXPECT_EQ(TryInChild(Path), 0);
}

TEST_F(FileLockTest, HoldersInOneProcessShareOneLock) {
  const auto First = TFileLock::Acquire(Path, Short);
  const auto Second = TFileLock::Acquire(Path, Short);
  EXPECT_EQ(First, Second);
}

TEST_F(FileLockTest, TheKernelReleasesTheLockOfAKilledHolder) {
  int Ready[2];
  ASSERT_EQ(::pipe(Ready), 0);
  const pid_t Holder = ::fork();
  if (Holder == 0) {
    const auto Lock = TFileLock::Acquire(Path, Short);
    (void)!::write(Ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char Byte = 0;
  ASSERT_EQ(::read(Ready[0], &Byte, 1), 1);
  EXPECT_EQ(TryInChild(Path), 1);
  ::kill(Holder, SIGKILL);
  ::waitpid(Holder, nullptr, 0);
  EXPECT_EQ(TryInChild(Path), 0);
  ::close(Ready[0]);
  ::close(Ready[1]);
}

TEST_F(FileLockTest, TheLockSurvivesARenameOverTheLockedFile) {
  auto Lock = TFileLock::Acquire(Path, Short);
  const std::string Successor = Dir.File("new");
  const int Handle = ::open(Successor.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(Handle, 0);
  Lock->LockSuccessor(Handle);
  ::close(Handle);
  ASSERT_EQ(std::rename(Successor.c_str(), Path.c_str()), 0);
  Lock->AdoptSuccessor();

  EXPECT_EQ(TryInChild(Path), 1);
  EXPECT_EQ(TFileLock::Acquire(Path, Short), Lock);  // still shared in this process
  Lock.reset();
  EXPECT_EQ(TryInChild(Path), 0);
}

}  // namespace
