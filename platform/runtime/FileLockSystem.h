#pragma once
// What the data file's lock (FileLock.h) asks of the system, one implementation per platform.
// The attempt at the lock itself is TFileSystem::TryLock (FileSystem.h), where a test can fail it.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/runtime/FileHandle.h"
#include "platform/runtime/FileLock.h"

namespace quorsec::FileLockSystem {

using TIdentity = std::pair<std::uint64_t, std::uint64_t>;  // volume (device), file (inode)

// Opens Path as a lock of Mode needs it (read only for Shared), only when it is a regular file,
// and tells which file it opened. Throws EInOutError.
TFileHandle OpenRegular(const std::string &Path, TLockMode Mode, TIdentity &Opened);
// The identity of an open file; false when it cannot be had.
bool IdentityOf(TFileHandle Handle, TIdentity &Identity);
void Unlock(TFileHandle Handle) noexcept;
std::int64_t CurrentProcess() noexcept;

}  // namespace quorsec::FileLockSystem
