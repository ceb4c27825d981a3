#pragma once
// An exclusive advisory lock on a data file, held from a store's load to its release, so that
// processes that work on one file take turns instead of saving over each other's changes.
//
// These are open-file-description locks: the kernel drops them when their holder dies, closing
// some other descriptor of the file does not drop them (as it would a process's POSIX lock), and
// a network file system that supports POSIX locks passes them to its server.
//
// Stores of one process on one file share one lock: an operation that opens a second store while
// it holds the first (a logon asking whether the user exists) must not wait for itself. A child
// made by fork() shares none of its parent's locks: it waits for them like any other process, and
// an inherited lock object it destroys leaves the parent's lock alone.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace quorsec {

class TFileLock {
 public:
  // Opens the existing file at Path for reading and writing and waits up to Timeout for its
  // lock. A file replaced while we waited is locked anew, so the lock is always on the file
  // the path names. Throws EInOutError: ETIMEDOUT when the lock was not had in time.
  static std::shared_ptr<TFileLock> Acquire(const std::string &Path,
                                            std::chrono::milliseconds Timeout);
  ~TFileLock();  // releases the lock
  TFileLock(const TFileLock &) = delete;
  TFileLock &operator=(const TFileLock &) = delete;

  // A save that renames a new file over the locked one keeps the lock across the rename: the
  // new file (Handle, its open descriptor) is locked before it becomes visible, then
  // AdoptSuccessor() after the rename makes that lock the lock and releases the old file.
  // DropSuccessor() undoes LockSuccessor() when the rename failed.
  void LockSuccessor(int Handle);
  void AdoptSuccessor();
  void DropSuccessor() noexcept;

 private:
  using TIdentity = std::pair<dev_t, ino_t>;
  TFileLock(int Handle, TIdentity Identity, std::string Path);

  int FHandle;
  pid_t FOwner;         // the process that took the lock
  TIdentity FIdentity;  // of the locked file, the key of the process's registry
  std::string FPath;
  int FSuccessor = -1;
};

}  // namespace quorsec
