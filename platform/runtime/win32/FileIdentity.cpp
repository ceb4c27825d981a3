#include "platform/runtime/FileIdentity.h"

#include <windows.h>

#include "platform/runtime/win32/WideText.h"

namespace quorsec {

namespace {

// FILETIME counts 100 ns from 1601; the identity counts nanoseconds from 1970.
std::int64_t Nanoseconds(LARGE_INTEGER Time) {
  constexpr std::int64_t From1601To1970 = 116'444'736'000'000'000;
  return (Time.QuadPart - From1601To1970) * 100;
}

}  // namespace

TFileIdentity FileIdentity(const std::string &Path) {
  std::wstring Name;
  try {
    Name = WideText(Path);
  } catch (...) {
    return {};
  }
  // No access right is asked for: the attributes can be read even while another process holds
  // the file without sharing it.
  const HANDLE Handle =
      ::CreateFileW(Name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (Handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION Info{};
  FILE_BASIC_INFO Times{};
  const bool Read = ::GetFileInformationByHandle(Handle, &Info) &&
                    ::GetFileInformationByHandleEx(Handle, FileBasicInfo, &Times, sizeof Times);
  ::CloseHandle(Handle);
  if (!Read) return {};
  TFileIdentity Identity;
  Identity.Exists = true;
  Identity.Device = Info.dwVolumeSerialNumber;
  Identity.Inode = (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow;
  Identity.Size = static_cast<std::int64_t>((static_cast<std::uint64_t>(Info.nFileSizeHigh) << 32) |
                                            Info.nFileSizeLow);
  Identity.Modified = Nanoseconds(Times.LastWriteTime);
  // As on POSIX, a modification time put back by hand still shows in the change time.
  Identity.Changed = Nanoseconds(Times.ChangeTime);
  return Identity;
}

}  // namespace quorsec
