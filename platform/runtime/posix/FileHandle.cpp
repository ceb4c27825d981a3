/*
 * Implements the system file system over POSIX descriptors. Each method turns a failed call into
 * the file error with errno, the path and a short operation. Reads and writes use pread and pwrite
 * at explicit offsets, so they never move the descriptor's file position.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/InOutError.h"

namespace quorsec {

TFileHandle TFileSystem::OpenFile(const std::string &Path, TOpenAccess Access) {
  // O_EXCL fails on any existing name, a link included; O_NOFOLLOW says so twice.
  const int Flags = Access == TOpenAccess::Read        ? O_RDONLY
                    : Access == TOpenAccess::ReadWrite ? O_RDWR
                    : Access == TOpenAccess::CreateNew ? O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW
                                                       : O_WRONLY | O_CREAT | O_TRUNC;
  // New-only files start at 0600 and others at 0660, both under the umask, and close-on-exec is
  // set on every descriptor.
  const int Handle =
      ::open(Path.c_str(), Flags | O_CLOEXEC, Access == TOpenAccess::CreateNew ? 0600 : 0660);
  if (Handle < 0) {
    throw EInOutError(errno, Path,
                      Access == TOpenAccess::CreateNew ? "cannot create" : "cannot open");
  }
  return Handle;
}

std::uint64_t TFileSystem::FileSizeOf(TFileHandle Handle, const std::string &Path) {
  struct stat Info {};
  if (::fstat(Handle, &Info) != 0) throw EInOutError(errno, Path, "cannot read");
  return static_cast<std::uint64_t>(Info.st_size);
}

std::size_t TFileSystem::ReadAt(TFileHandle Handle, std::uint8_t *Data, std::size_t Size,
                                std::uint64_t Offset, const std::string &Path) {
  ssize_t Got = 0;
  // One pread, retried only when a signal interrupted it; a short count, or 0 at end of file, goes
  // back to the caller.
  do Got = ::pread(Handle, Data, Size, static_cast<off_t>(Offset));
  while (Got < 0 && errno == EINTR);
  if (Got < 0) throw EInOutError(errno, Path, "cannot read");
  return static_cast<std::size_t>(Got);
}

void TFileSystem::WriteAt(TFileHandle Handle, const std::uint8_t *Data, std::size_t Size,
                          std::uint64_t Offset, const std::string &Path) {
  // pwrite may put fewer bytes than asked, so data and offset advance until all are written; EINTR
  // retries.
  while (Size > 0) {
    const ssize_t Put = ::pwrite(Handle, Data, Size, static_cast<off_t>(Offset));
    if (Put < 0 && errno == EINTR) continue;
    if (Put < 0) throw EInOutError(errno, Path, "cannot write");
    Data += Put;
    Size -= static_cast<std::size_t>(Put);
    Offset += static_cast<std::uint64_t>(Put);
  }
}

void TFileSystem::SyncFile(TFileHandle Handle, const std::string &Path) {
  if (::fsync(Handle) != 0) throw EInOutError(errno, Path, "cannot write");
}

void TFileSystem::TruncateFile(TFileHandle Handle, std::uint64_t Length, const std::string &Path) {
  if (::ftruncate(Handle, static_cast<off_t>(Length)) != 0) {
    throw EInOutError(errno, Path, "cannot write");
  }
}

TFileHandle TFileSystem::DuplicateFile(TFileHandle Handle, const std::string &Path) {
  // The lowest free descriptor, with close-on-exec set in the same call.
  const int Copy = ::fcntl(Handle, F_DUPFD_CLOEXEC, 0);
  if (Copy < 0) throw EInOutError(errno, Path, "cannot write");
  return Copy;
}

void TFileSystem::CloseFile(TFileHandle Handle, const std::string &Path) {
  if (::close(Handle) != 0) throw EInOutError(errno, Path, "cannot close");
}

void TFileSystem::RenameFile(const std::string &From, const std::string &To) {
  if (std::rename(From.c_str(), To.c_str()) != 0) throw EInOutError(errno, To, "cannot replace");
}

// Errors of close are ignored, for cleanup paths that are already reporting another failure.
void CloseFileQuietly(TFileHandle Handle) noexcept {
  ::close(Handle);
}

}  // namespace quorsec
