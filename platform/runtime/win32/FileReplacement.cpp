#include "platform/runtime/FileReplacement.h"

#include <windows.h>

#include "platform/runtime/FileLock.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/win32/SystemError.h"
#include "platform/runtime/win32/WideText.h"

// Windows cannot rename a file over one that another process holds open (ReplaceFileW and
// MoveFileExW both fail with access denied), and every reader and waiting writer holds the data
// file open. So a save here always rewrites the file in place, under the exclusive lock, with the
// data file's undo journal for a crash: the file keeps its name, its attributes and its
// permissions, and whoever holds it open keeps seeing the one file the lock is on.

namespace quorsec {

namespace {

// A save on a POSIX system sharing the folder that crashed may have left TARGET.saving-*
// behind; the caller holds the lock, so nobody is writing them.
void RemoveStaleTemporaries(const std::string &Target) {
  const std::string Prefix = TFileReplacement::TemporaryPrefix(Target);
  WIN32_FIND_DATAW Found{};
  const HANDLE Search = ::FindFirstFileW(WideText(Prefix + "*").c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE) return;
  do {
    if ((Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    ::DeleteFileW(WideText(ExtractFilePath(Target) + Utf8Text(Found.cFileName)).c_str());
  } while (::FindNextFileW(Search, &Found));
  ::FindClose(Search);
}

}  // namespace

std::string TFileReplacement::TemporaryPrefix(const std::string &Target) {
  return Target + ".saving-";
}

TFileReplacement::TFileReplacement(const std::string &Path) : FTarget(Path) {
  RemoveStaleTemporaries(FTarget);
  OpenInPlace();
}

TFileReplacement::~TFileReplacement() {
  CloseHandle();
}

void TFileReplacement::OpenInPlace() {
  // Read too: the undo journal of an in-place save copies the old content.
  FHandle = OpenFile(FTarget, TOpenAccess::ReadWrite);
  FWritePath = FTarget;
}

void TFileReplacement::CloseHandle() {
  if (FHandle != NoFileHandle) CloseFileQuietly(FHandle);
  FHandle = NoFileHandle;
}

void TFileReplacement::Commit(std::uint64_t Length, TFileLock *) {
  // The content is on the disk before the truncation drops what lies behind it (the undo
  // journal), and the truncation is on the disk before the save counts as done.
  SyncFile(FHandle, FTarget);
  TruncateFile(FHandle, Length, FTarget);
  SyncFile(FHandle, FTarget);
  const TFileHandle Handle = FHandle;
  FHandle = NoFileHandle;
  CloseFile(Handle, FTarget);
  FCommitted = true;
}

}  // namespace quorsec
