#pragma once
// Gives a file a new content without ever leaving it half-written, and keeps what makes it the
// same file to the people and programs that use it: a symbolic link still leads to it (the
// link's target is what gets replaced), and owner, group and mode stay as they were.
//
// The content goes to a new file beside the target: created exclusively, never through a link,
// under a name nobody can predict, and given the target's owner, group and mode before its
// first byte. It is synced, renamed over the target, and the directory is synced. Where that
// cannot keep the file's identity (a process may not give a file away, or the directory takes no
// new file), the target is rewritten in place instead: synced, truncated to the new length and
// synced again. Its handle then reads too, so that the caller can keep undo information inside
// the file (the data file's undo journal) and a crash cannot leave it half-written.
//
// On Windows the target is always rewritten in place: a file that another process holds open
// cannot be renamed over there, and every process that shares the data file holds it open.
//
// Temporary files are named TARGET.saving-RANDOM. The caller holds the file's lock, so any such
// file it finds was left by a save that crashed, and is removed.

#include <cstdint>
#include <string>

#include "platform/runtime/FileHandle.h"

namespace quorsec {

class TFileLock;

class TFileReplacement {
 public:
  // Resolves Path, removes stale temporary files and opens the file the content goes to.
  // Throws EInOutError.
  explicit TFileReplacement(const std::string &Path);
  // Without Commit(): the temporary file is removed and the target stays as it was.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement &) = delete;
  TFileReplacement &operator=(const TFileReplacement &) = delete;

  // Where the content is written, from offset 0.
  TFileHandle Handle() const noexcept { return FHandle; }
  const std::string &WritePath() const noexcept { return FWritePath; }
  bool InPlace() const noexcept { return FTemporary.empty(); }

  // Makes the Length bytes written to Handle() the file's content, durably. Lock, when given,
  // is moved to the new file before the rename. Throws EInOutError; a failure before the
  // rename leaves the target as it was.
  void Commit(std::uint64_t Length, TFileLock *Lock);

  // The prefix of the temporary files of Target ("TARGET.saving-").
  static std::string TemporaryPrefix(const std::string &Target);

 private:
  void OpenTemporary();
  bool KeepIdentity();
  void OpenInPlace();
  void CloseHandle();

  std::string FTarget;     // the path with every link resolved
  std::string FTemporary;  // empty when writing in place
  std::string FWritePath;
  TFileHandle FHandle = NoFileHandle;
  bool FCommitted = false;
  unsigned FMode = 0;
  unsigned FOwner = 0;
  unsigned FGroup = 0;
};

}  // namespace quorsec
