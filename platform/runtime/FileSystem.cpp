/*
 * Every free function here forwards to FileSystem(), which reads one process-wide atomic pointer
 * at each call: null selects the system implementation, and a scope object swaps a replacement in
 * and puts the previous pointer back when it is destroyed.
 */
#include "platform/runtime/FileSystem.h"

#include <atomic>

namespace quorsec {

namespace {

// Built on first use; a function-local static is initialised once even when threads race to reach
// it.
TFileSystem &SystemFiles() {
  static TFileSystem System;
  return System;
}

// Set by tests only, yet read by every thread that touches a file.
std::atomic<TFileSystem *> Current{nullptr};

}  // namespace

TFileSystem &FileSystem() noexcept {
  // Acquire pairs with the scope's exchange and store, so the reading thread sees a replacement as
  // it was before it was installed.
  TFileSystem *InUse = Current.load(std::memory_order_acquire);
  return InUse != nullptr ? *InUse : SystemFiles();
}

// The exchange hands back what was current, null while the system's is in use, for the destructor
// to put back.
TFileSystemScope::TFileSystemScope(TFileSystem &Replacement) noexcept
    : FPrevious(Current.exchange(&Replacement, std::memory_order_acq_rel)) {}

TFileSystemScope::~TFileSystemScope() {
  Current.store(FPrevious, std::memory_order_release);
}

TFileHandle OpenFile(const std::string &Path, TOpenAccess Access) {
  return FileSystem().OpenFile(Path, Access);
}

std::uint64_t FileSizeOf(TFileHandle Handle, const std::string &Path) {
  return FileSystem().FileSizeOf(Handle, Path);
}

std::size_t ReadAt(TFileHandle Handle, std::uint8_t *Data, std::size_t Size, std::uint64_t Offset,
                   const std::string &Path) {
  return FileSystem().ReadAt(Handle, Data, Size, Offset, Path);
}

void WriteAt(TFileHandle Handle, const std::uint8_t *Data, std::size_t Size, std::uint64_t Offset,
             const std::string &Path) {
  FileSystem().WriteAt(Handle, Data, Size, Offset, Path);
}

void SyncFile(TFileHandle Handle, const std::string &Path) {
  FileSystem().SyncFile(Handle, Path);
}

void TruncateFile(TFileHandle Handle, std::uint64_t Length, const std::string &Path) {
  FileSystem().TruncateFile(Handle, Length, Path);
}

TFileHandle DuplicateFile(TFileHandle Handle, const std::string &Path) {
  return FileSystem().DuplicateFile(Handle, Path);
}

void CloseFile(TFileHandle Handle, const std::string &Path) {
  FileSystem().CloseFile(Handle, Path);
}

void RenameFile(const std::string &From, const std::string &To) {
  FileSystem().RenameFile(From, To);
}

}  // namespace quorsec
