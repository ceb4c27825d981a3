#pragma once
// An advisory lock on a data file, held from a store's load to its release: shared by readers,
// exclusive for a writer, so that readers never wait for each other and processes that change
// one file take turns instead of saving over each other's changes.
//
// On POSIX these are open-file-description locks: the kernel drops them when their holder dies,
// closing some other descriptor of the file does not drop them (as it would a process's POSIX
// lock), and a network file system that supports POSIX locks passes them to its server. On
// Windows they are LockFileEx locks on one byte far past any content, so that they never stand in
// the way of the holder's own reads and writes through other handles; the system drops them when
// the holder's handle closes or its process dies.
//
// Stores of one process on one file share one lock: an operation that opens a second store while
// it holds the first (a logon asking whether the user exists) must not wait for itself. A reader
// shares a writer's lock; a writer cannot share a reader's (the descriptor cannot write) and is
// refused with EDEADLK rather than waiting for its own process. A child
// made by fork() shares none of its parent's locks: it waits for them like any other process, and
// an inherited lock object it destroys leaves the parent's lock alone.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/runtime/FileHandle.h"

namespace quorsec {

enum class TLockMode : unsigned char { Shared, Exclusive };

class TFileLock {
 public:
  // Opens the existing file at Path, for reading only (Shared) or for reading and writing
  // (Exclusive), and waits up to Timeout for its lock. Only a regular file is opened: a FIFO, a
  // device, a directory or a socket is refused (EINVAL, EISDIR) before anything reads it. A file
  // replaced while we waited is locked anew, so the lock is always on the file the path names.
  // Throws EInOutError: ETIMEDOUT when the lock was not had in time, naming the file and saying
  // that another process holds it.
  static std::shared_ptr<TFileLock> Acquire(const std::string &Path, TLockMode Mode,
                                            std::chrono::milliseconds Timeout);
  ~TFileLock();  // releases the lock
  TFileLock(const TFileLock &) = delete;
  TFileLock &operator=(const TFileLock &) = delete;

  // A save that renames a new file over the locked one keeps the lock across the rename: the
  // new file (Handle, its open descriptor) is locked before it becomes visible, then
  // AdoptSuccessor() after the rename makes that lock the lock and releases the old file.
  // DropSuccessor() undoes LockSuccessor() when the rename failed.
  void LockSuccessor(TFileHandle Handle);
  void AdoptSuccessor();
  void DropSuccessor() noexcept;

  // The locked file's handle: read-only under a shared lock. Loads read through it, so what
  // they read is the file the lock holds.
  TFileHandle Handle() const noexcept { return FHandle; }
  TLockMode Mode() const noexcept { return FMode; }

 private:
  using TIdentity = std::pair<std::uint64_t, std::uint64_t>;  // volume, file
  TFileLock(TFileHandle Handle, TLockMode Mode, TIdentity Identity, std::string Path);

  TFileHandle FHandle;
  TLockMode FMode;
  std::int64_t FOwner;  // the process that took the lock
  TIdentity FIdentity;  // of the locked file, the key of the process's registry
  std::string FPath;
  TFileHandle FSuccessor = NoFileHandle;
};

}  // namespace quorsec
