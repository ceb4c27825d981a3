#pragma once
// The file and lock calls that a data file's load, save, undo journal and lock make, behind one
// small interface. The class itself is the system's implementation and the one
// in use by default; a test derives from it, makes a chosen call fail, and puts it in place for a
// scope with TFileSystemScope, so that the saves of the component and the dialogs can be walked
// through their failures inside the test's own process.
//
// FileHandle.h's functions and the lock and the save (FileLock.h, FileReplacement.h) go through
// FileSystem(); each call throws EInOutError as its FileHandle.h counterpart says.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/FileHandle.h"
#include "platform/runtime/FileLock.h"

namespace quorsec {

class TFileSystem {
 public:
  TFileSystem() = default;
  virtual ~TFileSystem() = default;
  TFileSystem(const TFileSystem &) = delete;
  TFileSystem &operator=(const TFileSystem &) = delete;

  virtual TFileHandle OpenFile(const std::string &Path, TOpenAccess Access);
  virtual std::uint64_t FileSizeOf(TFileHandle Handle, const std::string &Path);
  virtual std::size_t ReadAt(TFileHandle Handle, std::uint8_t *Data, std::size_t Size,
                             std::uint64_t Offset, const std::string &Path);
  virtual void WriteAt(TFileHandle Handle, const std::uint8_t *Data, std::size_t Size,
                       std::uint64_t Offset, const std::string &Path);
  virtual void SyncFile(TFileHandle Handle, const std::string &Path);
  virtual void TruncateFile(TFileHandle Handle, std::uint64_t Length, const std::string &Path);
  virtual TFileHandle DuplicateFile(TFileHandle Handle, const std::string &Path);
  virtual void CloseFile(TFileHandle Handle, const std::string &Path);
  // Renames From over To in one step: To names either its old file or From's. Throws "cannot
  // replace", naming To.
  virtual void RenameFile(const std::string &From, const std::string &To);
  // One attempt at the lock of a data file (FileLock.h); false while another holder has it.
  // Throws "cannot lock".
  virtual bool TryLock(TFileHandle Handle, TLockMode Mode, const std::string &Path);
};

// The file system in use: the system's unless a TFileSystemScope put another in place.
TFileSystem &FileSystem() noexcept;

// While it lives, Replacement is the file system of the whole process; the one before comes back
// when it ends. Scopes nest; each ends before the one it replaced.
class TFileSystemScope {
 public:
  explicit TFileSystemScope(TFileSystem &Replacement) noexcept;
  ~TFileSystemScope();
  TFileSystemScope(const TFileSystemScope &) = delete;
  TFileSystemScope &operator=(const TFileSystemScope &) = delete;

 private:
  TFileSystem *FPrevious;
};

}  // namespace quorsec
