/*
 * Carries out TFileSystem's handle operations with Win32 calls. Reads and writes pass their offset
 * in an OVERLAPPED built by At, so each call names its own position instead of relying on the
 * handle's current one. Failures become EInOutError naming the path the caller passes, through
 * ThrowLastError or, in OpenFile, through ErrnoOf.
 */
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/win32/SystemError.h"
#include "platform/runtime/win32/WideText.h"

namespace quorsec {

namespace {

// One call moves at most this much: the system's byte counts are 32 bits wide.
constexpr std::size_t LargestTransfer = std::size_t{1} << 30;

// Splits the 64-bit offset into two 32-bit halves: 0x1'0000'0010 gives Offset 0x10 and OffsetHigh
// 1.
OVERLAPPED At(std::uint64_t Offset) {
  OVERLAPPED Position{};
  Position.Offset = static_cast<DWORD>(Offset);
  Position.OffsetHigh = static_cast<DWORD>(Offset >> 32);
  return Position;
}

}  // namespace

// Other processes may read, write, rename and delete the file while we hold it open: the lock,
// not the sharing mode, is what keeps them in turn.
TFileHandle TFileSystem::OpenFile(const std::string &Path, TOpenAccess Access) {
  // Read gives read access, ReadWrite gives both, and the two create modes give write access only.
  const DWORD Rights = Access == TOpenAccess::Read        ? GENERIC_READ
                       : Access == TOpenAccess::ReadWrite ? GENERIC_READ | GENERIC_WRITE
                                                          : GENERIC_WRITE;
  // CreateOrTruncate replaces any existing file, CreateNew fails on an existing name, and the read
  // modes need an existing file.
  const DWORD Disposition = Access == TOpenAccess::CreateOrTruncate ? CREATE_ALWAYS
                            : Access == TOpenAccess::CreateNew      ? CREATE_NEW
                                                                    : OPEN_EXISTING;
  const HANDLE Handle = ::CreateFileW(WideText(Path).c_str(), Rights,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, Disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) {
    const DWORD Error = ::GetLastError();
    // Windows refuses a directory as access denied; POSIX names the cause.
    const DWORD Attributes = ::GetFileAttributesW(WideText(Path).c_str());
    // Only access denied on a name that is an existing directory becomes EISDIR; every other
    // failure goes through ErrnoOf.
    if (Error == ERROR_ACCESS_DENIED && Attributes != INVALID_FILE_ATTRIBUTES &&
        (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      throw EInOutError(EISDIR, Path, "cannot open");
    }
    throw EInOutError(ErrnoOf(Error), Path,
                      Access == TOpenAccess::CreateNew ? "cannot create" : "cannot open");
  }
  return Handle;
}

std::uint64_t TFileSystem::FileSizeOf(TFileHandle Handle, const std::string &Path) {
  LARGE_INTEGER Size{};
  if (!::GetFileSizeEx(Handle, &Size)) ThrowLastError(Path, "cannot read");
  return static_cast<std::uint64_t>(Size.QuadPart);
}

std::size_t TFileSystem::ReadAt(TFileHandle Handle, std::uint8_t *Data, std::size_t Size,
                                std::uint64_t Offset, const std::string &Path) {
  OVERLAPPED Position = At(Offset);
  DWORD Got = 0;
  // One call reads at most 1 GiB and may return fewer bytes than asked, so callers loop until it
  // returns 0.
  const auto Want = static_cast<DWORD>(std::min(Size, LargestTransfer));
  if (!::ReadFile(Handle, Data, Want, &Got, &Position)) {
    // A read at or beyond the end of the file reports the end as 0 bytes rather than an error.
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    ThrowLastError(Path, "cannot read");
  }
  return Got;
}

void TFileSystem::WriteAt(TFileHandle Handle, const std::uint8_t *Data, std::size_t Size,
                          std::uint64_t Offset, const std::string &Path) {
  // Loops until every byte is written, advancing by what each call wrote: 3 GiB takes at least
  // three calls.
  while (Size > 0) {
    OVERLAPPED Position = At(Offset);
    DWORD Put = 0;
    const auto Want = static_cast<DWORD>(std::min(Size, LargestTransfer));
    if (!::WriteFile(Handle, Data, Want, &Put, &Position)) ThrowLastError(Path, "cannot write");
    Data += Put;
    Size -= Put;
    Offset += Put;
  }
}

void TFileSystem::SyncFile(TFileHandle Handle, const std::string &Path) {
  if (!::FlushFileBuffers(Handle)) ThrowLastError(Path, "cannot write");
}

void TFileSystem::TruncateFile(TFileHandle Handle, std::uint64_t Length, const std::string &Path) {
  FILE_END_OF_FILE_INFO End{};
  End.EndOfFile.QuadPart = static_cast<LONGLONG>(Length);
  // Setting the end of the file both shortens it and extends it.
  if (!::SetFileInformationByHandle(Handle, FileEndOfFileInfo, &End, sizeof End)) {
    ThrowLastError(Path, "cannot write");
  }
}

TFileHandle TFileSystem::DuplicateFile(TFileHandle Handle, const std::string &Path) {
  HANDLE Copy = nullptr;
  // The copy has the same access, is not inherited by child processes, and belongs to the caller
  // to close.
  if (!::DuplicateHandle(::GetCurrentProcess(), Handle, ::GetCurrentProcess(), &Copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    ThrowLastError(Path, "cannot write");
  }
  return Copy;
}

void TFileSystem::CloseFile(TFileHandle Handle, const std::string &Path) {
  if (!::CloseHandle(Handle)) ThrowLastError(Path, "cannot close");
}

void TFileSystem::RenameFile(const std::string &From, const std::string &To) {
  // REPLACE_EXISTING overwrites To; WRITE_THROUGH returns only once the move has been flushed to
  // the disk.
  if (!::MoveFileExW(WideText(From).c_str(), WideText(To).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowLastError(To, "cannot replace");
  }
}

// The result is ignored, for cleanup paths such as THandle's destructor that must not throw.
void CloseFileQuietly(TFileHandle Handle) noexcept {
  ::CloseHandle(Handle);
}

}  // namespace quorsec
