// The data file's lock: other processes wait for it and give up after the timeout, readers share
// it, holders in one process share it, it dies with its holder, it survives a rename over the
// file, and it is only ever taken on a regular file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/runtime/FileLock.h"
#include "platform/runtime/InOutError.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// This is the timeout for every acquisition here; the timeout-message test expects the text
// "waited 200 ms", so it is tied to this value.
constexpr std::chrono::milliseconds Short{200};

// In a child process: 0 when the lock is had within Short, 1 when it times out, 2 otherwise.
int TryInChild(const std::string &Path, TLockMode Mode = TLockMode::Exclusive) {
  // The child leaves through _exit, so its copy of the test process runs no atexit handlers and
  // flushes no inherited stdio buffers.
  const pid_t Child = ::fork();
  if (Child == 0) {
    try {
      TFileLock::Acquire(Path, Mode, Short);
      ::_exit(0);
    } catch (const EInOutError &Error) {
      ::_exit(Error.ErrorCode() == ETIMEDOUT ? 1 : 2);
    }
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  // A child that did not exit normally, for example one killed by a signal, yields 3, which never
  // matches 0 or 1.
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 3;
}

// Dir is declared before Path because Path's initializer calls Dir.File, and members are built in
// declaration order. The constructor body then writes the one-byte file.
class FileLockTest : public ::testing::Test {
 protected:
  FileLockTest() { WriteBytes(Path, {'x'}); }
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
};

TEST_F(FileLockTest, AnotherProcessWaitsAndGivesUpThenGetsItOnceReleased) {
  auto Lock = TFileLock::Acquire(Path, TLockMode::Exclusive, Short);
  EXPECT_EQ(TryInChild(Path), 1);
  // Dropping the only holder releases the lock, which is why the second child gets it.
  Lock.reset();
  EXPECT_EQ(TryInChild(Path), 0);
}

TEST_F(FileLockTest, HoldersInOneProcessShareOneLock) {
  const auto First = TFileLock::Acquire(Path, TLockMode::Exclusive, Short);
  const auto Second = TFileLock::Acquire(Path, TLockMode::Exclusive, Short);
  // A second acquisition in the same process returns the holder it already has, so it does not
  // wait on its own lock.
  EXPECT_EQ(First, Second);
}

TEST_F(FileLockTest, TheKernelReleasesTheLockOfAKilledHolder) {
  int Ready[2];
  ASSERT_EQ(::pipe(Ready), 0);
  // The pipe makes the parent wait until the child really holds the lock; without it the first
  // TryInChild could run before the child locks.
  const pid_t Holder = ::fork();
  if (Holder == 0) {
    const auto Lock = TFileLock::Acquire(Path, TLockMode::Exclusive, Short);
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
  auto Lock = TFileLock::Acquire(Path, TLockMode::Exclusive, Short);
  const std::string Successor = Dir.File("new");
  const int Handle = ::open(Successor.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(Handle, 0);
  // The new file is locked through its handle before the rename, so the path never names an
  // unlocked file. AdoptSuccessor then switches the holder over to it.
  Lock->LockSuccessor(Handle);
  ::close(Handle);
  ASSERT_EQ(std::rename(Successor.c_str(), Path.c_str()), 0);
  Lock->AdoptSuccessor();

  EXPECT_EQ(TryInChild(Path), 1);
  EXPECT_EQ(TFileLock::Acquire(Path, TLockMode::Exclusive, Short),
            Lock);  // still shared in this process
  Lock.reset();
  EXPECT_EQ(TryInChild(Path), 0);
}

TEST_F(FileLockTest, ReadersShareTheLockAndAWriterWaitsForThem) {
  const auto Reader = TFileLock::Acquire(Path, TLockMode::Shared, Short);
  EXPECT_EQ(TryInChild(Path, TLockMode::Shared), 0);
  EXPECT_EQ(TryInChild(Path, TLockMode::Exclusive), 1);
  // A shared lock opens the file read-only.
  EXPECT_EQ(::fcntl(Reader->Handle(), F_GETFL) & O_ACCMODE, O_RDONLY);
}

TEST_F(FileLockTest, AReaderNeedsOnlyTheRightToRead) {
  ASSERT_EQ(::chmod(Path.c_str(), 0444), 0);
  const pid_t Child = ::fork();
  if (Child == 0) {
    // Root would bypass the 0444 mode, so a root child first switches to an unprivileged group and
    // user id, exiting with 99 if it cannot.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    try {
      TFileLock::Acquire(Path, TLockMode::Shared, Short);
    } catch (const EInOutError &) {
      ::_exit(1);
    }
    try {
      TFileLock::Acquire(Path, TLockMode::Exclusive, Short);
      ::_exit(2);
    } catch (const EInOutError &Error) {
      ::_exit(Error.ErrorCode() == EACCES ? 0 : 3);
    }
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  EXPECT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
}

TEST_F(FileLockTest, AReaderSharesAWritersLockInOneProcessButAWriterCannotShareAReaders) {
  {
    const auto Writer = TFileLock::Acquire(Path, TLockMode::Exclusive, Short);
    EXPECT_EQ(TFileLock::Acquire(Path, TLockMode::Shared, Short), Writer);
  }
  const auto Reader = TFileLock::Acquire(Path, TLockMode::Shared, Short);
  try {
    // Asking for exclusive while this process holds the lock shared fails at once with EDEADLK
    // instead of waiting on itself.
    TFileLock::Acquire(Path, TLockMode::Exclusive, Short);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError &Error) {
    EXPECT_EQ(Error.ErrorCode(), EDEADLK);
  }
}

TEST_F(FileLockTest, TheTimeoutNamesTheFileAndSaysAnotherProcessHoldsIt) {
  // The parent holds the lock exclusively, so the child's shared request times out and must
  // produce the exact message.
  const auto Reader = TFileLock::Acquire(Path, TLockMode::Exclusive, Short);
  const pid_t Child = ::fork();
  if (Child == 0) {
    try {
      TFileLock::Acquire(Path, TLockMode::Shared, Short);
    } catch (const EInOutError &Error) {
      ::_exit(std::string(Error.what()) ==
                      "cannot lock " + Path + ": another process holds it (waited 200 ms)"
                  ? 0
                  : 1);
    }
    ::_exit(2);
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  EXPECT_EQ(WEXITSTATUS(Status), 0);
}

TEST(FileLock, OnlyARegularFileIsOpenedAndAFifoIsNeverWaitedFor) {
  TTempDir Dir;
  const std::string Fifo = Dir.File("fifo"), Socket = Dir.File("socket");
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0666), 0);
  const int Listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  std::strncpy(Address.sun_path, Socket.c_str(), sizeof Address.sun_path - 1);
  ASSERT_EQ(::bind(Listener, reinterpret_cast<sockaddr *>(&Address), sizeof Address), 0);
  struct {
    const char *Name;
    std::string Path;
    int Errno;
    const char *Says;
  } Cases[] = {
      {"FIFO", Fifo, EINVAL, "it is a FIFO, not a data file"},
      {"device", "/dev/null", EINVAL, "it is a character device, not a data file"},
      {"directory", Dir.Path().string(), EISDIR, "it is a directory, not a data file"},
      {"socket", Socket, EINVAL, "it is a socket, not a data file"},
  };
  // Every non-regular kind is refused at open in both modes. A directory gives EISDIR and the rest
  // give EINVAL, so the FIFO is turned down instead of blocking on an open with no writer.
  for (const auto &Case : Cases) {
    for (const TLockMode Mode : {TLockMode::Shared, TLockMode::Exclusive}) {
      SCOPED_TRACE(std::string(Case.Name) + (Mode == TLockMode::Shared ? " read" : " write"));
      try {
        TFileLock::Acquire(Case.Path, Mode, Short);
        ADD_FAILURE() << "no error";
      } catch (const EInOutError &Error) {
        EXPECT_EQ(Error.ErrorCode(), Case.Errno);
        EXPECT_EQ(std::string(Error.what()), "cannot open " + Case.Path + ": " + Case.Says);
      }
    }
  }
  ::close(Listener);
}

}  // namespace
