/*
 * Copies a file under a new name durably: the bytes go into a fresh partial file, which is flushed
 * to the disk and then moved over the final name with write-through. CopyFileDurably first removes
 * any partial left behind by an earlier attempt, and removes the partial again if any step fails.
 */
#include "platform/runtime/FileCopy.h"

#include <windows.h>

#include <vector>

#include "platform/runtime/FileHandle.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/win32/SystemError.h"
#include "platform/runtime/win32/WideText.h"

namespace quorsec {

namespace {

// Closes a handle on every path.
class THandle {
 public:
  explicit THandle(TFileHandle Handle) : FHandle(Handle) {}
  ~THandle() { CloseFileQuietly(FHandle); }
  THandle(const THandle &) = delete;
  THandle &operator=(const THandle &) = delete;
  TFileHandle Get() const { return FHandle; }

 private:
  TFileHandle FHandle;
};

void Copy(const std::string &Path, const std::string &Partial) {
  const THandle Source(OpenFile(Path, TOpenAccess::Read));
  // The copy takes the folder's inherited permissions, as the data file did when it was made.
  const HANDLE Created = ::CreateFileW(WideText(Partial).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CREATE_NEW fails on an existing name, which is why the caller removes the partial first.
  if (Created == INVALID_HANDLE_VALUE) ThrowLastError(Partial, "cannot create");
  const THandle Target(Created);
  // Copies in 64 KiB pieces until a read returns 0, so an empty source gives an empty copy.
  std::vector<std::uint8_t> Buffer(1 << 16);
  for (std::uint64_t Offset = 0;;) {
    const std::size_t Got = ReadAt(Source.Get(), Buffer.data(), Buffer.size(), Offset, Path);
    if (Got == 0) break;
    WriteAt(Target.Get(), Buffer.data(), Got, Offset, Partial);
    Offset += Got;
  }
  // The content reaches the disk before the move makes it visible under the final name.
  if (!::FlushFileBuffers(Target.Get())) ThrowLastError(Partial, "cannot sync");
}

}  // namespace

void CopyFileDurably(const std::string &Path, const std::string &Partial,
                     const std::string &Final) {
  // A missing partial is expected; any other failure stops before anything is written.
  if (!::DeleteFileW(WideText(Partial).c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    ThrowLastError(Partial, "cannot remove");
  }
  try {
    Copy(Path, Partial);
    if (!::MoveFileExW(WideText(Partial).c_str(), WideText(Final).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      ThrowLastError(Final, "cannot create");
    }
  } catch (...) {
    ::DeleteFileW(WideText(Partial).c_str());
    throw;
  }
}

}  // namespace quorsec
