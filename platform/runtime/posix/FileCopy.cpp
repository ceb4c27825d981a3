/*
 * Copies a file so that the final name shows either the complete copy or nothing. The data go to a
 * fresh partial file with the source's permission bits. That file is synced, closed and renamed
 * over the final name, and then its directory is synced. A descriptor wrapper closes on every
 * path, and failures throw with errno.
 */
#include "platform/runtime/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/runtime/InOutError.h"

namespace quorsec {

namespace {

// Closes a descriptor on every path.
class TDescriptor {
 public:
  explicit TDescriptor(int Handle) : FHandle(Handle) {}
  ~TDescriptor() {
    if (FHandle >= 0) ::close(FHandle);
  }
  TDescriptor(const TDescriptor &) = delete;
  TDescriptor &operator=(const TDescriptor &) = delete;
  int Get() const { return FHandle; }
  // Closes now, reporting the failure a delayed write may only show here.
  bool Close() {
    const int Handle = FHandle;
    // Cleared first, so the destructor does not close again, whatever close returned.
    FHandle = -1;
    return ::close(Handle) == 0;
  }

 private:
  int FHandle;
};

[[noreturn]] void Fail(const std::string &Path, const std::string &Operation) {
  throw EInOutError(errno, Path, Operation);
}

bool WriteAll(int Handle, const char *Bytes, std::size_t Count) {
  while (Count > 0) {
    const ssize_t Put = ::write(Handle, Bytes, Count);
    // An interrupted write is retried; a write of zero bytes counts as failure, so the loop cannot
    // spin.
    if (Put < 0 && errno == EINTR) continue;
    if (Put <= 0) return false;
    Bytes += Put;
    Count -= static_cast<std::size_t>(Put);
  }
  return true;
}

void CopyInto(int From, const std::string &FromPath, int To, const std::string &ToPath) {
  char Buffer[1 << 16];
  for (;;) {
    const ssize_t Got = ::read(From, Buffer, sizeof Buffer);
    if (Got == 0) return;
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) Fail(FromPath, "cannot read");
    if (!WriteAll(To, Buffer, static_cast<std::size_t>(Got))) Fail(ToPath, "cannot write");
  }
}

void SyncDirectoryOf(const std::string &Path) {
  const std::string Directory = std::filesystem::path(Path).parent_path().string();
  TDescriptor Handle(
      ::open(Directory.empty() ? "." : Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename lasts only once the directory holding the entry is synced. A bare name means the
  // current directory.
  if (Handle.Get() < 0 || ::fsync(Handle.Get()) != 0) Fail(Directory, "cannot sync");
}

}  // namespace

void CopyFileDurably(const std::string &Path, const std::string &Partial,
                     const std::string &Final) {
  // A partial file left by an earlier failure is removed first, since O_EXCL below refuses any
  // existing name.
  if (::unlink(Partial.c_str()) != 0 && errno != ENOENT) Fail(Partial, "cannot remove");
  TDescriptor Source(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat Status {};
  if (Source.Get() < 0 || ::fstat(Source.Get(), &Status) != 0) Fail(Path, "cannot open");
  TDescriptor Copy(::open(Partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          Status.st_mode & 0777));
  if (Copy.Get() < 0) Fail(Partial, "cannot create");
  try {
    // Set again, because the mode given to open is reduced by the umask.
    if (::fchmod(Copy.Get(), Status.st_mode & 0777) != 0) Fail(Partial, "cannot set the mode of");
    CopyInto(Source.Get(), Path, Copy.Get(), Partial);
    if (::fsync(Copy.Get()) != 0) Fail(Partial, "cannot sync");
    // Close can report a delayed write failure, so it is checked before the rename puts the copy
    // in place.
    if (!Copy.Close()) Fail(Partial, "cannot write");
    if (::rename(Partial.c_str(), Final.c_str()) != 0) Fail(Final, "cannot create");
  } catch (...) {
    ::unlink(Partial.c_str());
    throw;
  }
  SyncDirectoryOf(Final);
}

}  // namespace quorsec
