#include "platform/runtime/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/runtime/FileLock.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/Paths.h"

namespace quorsec {

namespace {

std::string ResolvedPath(const std::string &Path) {
  char *Resolved = ::realpath(Path.c_str(), nullptr);
  if (Resolved == nullptr) throw EInOutError(errno, Path, "cannot open");
  std::string Result = Resolved;
  std::free(Resolved);
  return Result;
}

std::string DirectoryOf(const std::string &ResolvedTarget) {
  const std::size_t Slash = ResolvedTarget.rfind('/');
  return Slash == 0 ? "/" : ResolvedTarget.substr(0, Slash);
}

// Sixteen hex digits from the system's random source: nobody can plant a link at the name first.
std::string UnpredictableSuffix() {
  unsigned char Bytes[8];
  if (::getrandom(Bytes, sizeof Bytes, 0) != static_cast<ssize_t>(sizeof Bytes)) {
    throw EInOutError(errno, "getrandom", "cannot read");
  }
  std::string Suffix;
  for (const unsigned char Byte : Bytes) {
    char Hex[3];
    std::snprintf(Hex, sizeof Hex, "%02x", Byte);
    Suffix += Hex;
  }
  return Suffix;
}

// Only a save holding the file's lock calls this, so no other save is using such a file.
void RemoveStaleTemporaries(const std::string &Target) {
  const std::string Prefix = ExtractFileName(TFileReplacement::TemporaryPrefix(Target));
  DIR *Directory = ::opendir(DirectoryOf(Target).c_str());
  if (Directory == nullptr) return;
  while (const dirent *Entry = ::readdir(Directory)) {
    if (std::string_view(Entry->d_name).starts_with(Prefix)) {
      ::unlinkat(::dirfd(Directory), Entry->d_name, 0);  // a link is removed, never followed
    }
  }
  ::closedir(Directory);
}

// The directory refuses a new file: the save can still rewrite the file itself.
bool DirectoryRefuses(int Error) {
  return Error == EACCES || Error == EPERM || Error == EROFS;
}

}  // namespace

std::string TFileReplacement::TemporaryPrefix(const std::string &Target) {
  return Target + ".saving-";
}

TFileReplacement::TFileReplacement(const std::string &Path) : FTarget(ResolvedPath(Path)) {
  struct stat Info {};
  if (::stat(FTarget.c_str(), &Info) != 0) throw EInOutError(errno, FTarget, "cannot open");
  FMode = Info.st_mode & 07777;
  FOwner = Info.st_uid;
  FGroup = Info.st_gid;
  RemoveStaleTemporaries(FTarget);
  OpenTemporary();
  if (FHandle >= 0 && KeepIdentity()) return;
  CloseHandle();
  if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
  FTemporary.clear();
  OpenInPlace();
}

TFileReplacement::~TFileReplacement() {
  CloseHandle();
  if (!FCommitted && !FTemporary.empty()) ::unlink(FTemporary.c_str());
}

void TFileReplacement::OpenTemporary() {
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    const std::string Name = TemporaryPrefix(FTarget) + UnpredictableSuffix();
    try {
      FHandle = OpenFile(Name, TOpenAccess::CreateNew);
      FTemporary = Name;
      FWritePath = Name;
      return;
    } catch (const EInOutError &Error) {
      if (DirectoryRefuses(Error.ErrorCode())) return;
      if (Error.ErrorCode() != EEXIST) throw;
    }
  }
  throw EInOutError(EEXIST, FTarget, "cannot create a temporary file beside");
}

// Owner and group first: changing the owner clears set-user-ID bits that the mode then restores.
bool TFileReplacement::KeepIdentity() {
  if (FOwner != ::geteuid() || FGroup != ::getegid()) {
    if (::fchown(FHandle, FOwner, FGroup) != 0) {
      if (errno == EPERM) return false;
      throw EInOutError(errno, FTemporary, "cannot write");
    }
  }
  if (::fchmod(FHandle, FMode) != 0) throw EInOutError(errno, FTemporary, "cannot write");
  return true;
}

void TFileReplacement::OpenInPlace() {
  // Read too: the undo journal of an in-place save copies the old content.
  const int Handle = ::open(FTarget.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (Handle < 0) throw EInOutError(errno, FTarget, "cannot open");
  FHandle = Handle;
  FWritePath = FTarget;
}

void TFileReplacement::CloseHandle() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
}

void TFileReplacement::Commit(std::uint64_t Length, TFileLock *Lock) {
  if (InPlace()) {
    // The content is on the disk before the truncation drops what lies behind it (an undo
    // journal), and the truncation is on the disk before the save counts as done.
    SyncFile(FHandle, FTarget);
    TruncateFile(FHandle, Length, FTarget);
    SyncFile(FHandle, FTarget);
    const int Handle = FHandle;
    FHandle = -1;
    CloseFile(Handle, FTarget);
    FCommitted = true;
    return;
  }

  SyncFile(FHandle, FTemporary);
  if (Lock != nullptr) Lock->LockSuccessor(FHandle);
  const int Handle = FHandle;
  FHandle = -1;
  try {
    CloseFile(Handle, FTemporary);
    RenameFile(FTemporary, FTarget);
  } catch (const EInOutError &Error) {
    if (Lock != nullptr) Lock->DropSuccessor();
    throw EInOutError(Error.ErrorCode(), FTarget, "cannot replace");
  }
  FCommitted = true;
  if (Lock != nullptr) Lock->AdoptSuccessor();

  // The rename reaches the disk only with the directory.
  const std::string Directory = DirectoryOf(FTarget);
  const int DirectoryHandle = ::open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirectoryHandle < 0) throw EInOutError(errno, Directory, "saved, but cannot sync");
  try {
    SyncFile(DirectoryHandle, Directory);
  } catch (const EInOutError &Error) {
    ::close(DirectoryHandle);
    throw EInOutError(Error.ErrorCode(), Directory, "saved, but cannot sync");
  }
  ::close(DirectoryHandle);
}

}  // namespace quorsec
