#pragma once
// An open file of the system, and the few operations on it that the store's code shares between
// platforms: positioned reads and writes, size, truncation, sync. Each throws EInOutError with
// the system's error code (as an errno value) and the path. Each goes through the file system in
// use (FileSystem.h), which tests may replace.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorsec {

#ifdef _WIN32
using TFileHandle = void *;  // a HANDLE
inline const TFileHandle NoFileHandle = reinterpret_cast<void *>(static_cast<std::intptr_t>(-1));
#else
using TFileHandle = int;  // a descriptor
inline constexpr TFileHandle NoFileHandle = -1;
#endif

// CreateNew: a file under a name nobody holds yet, never made through a symbolic link, that only
// its creator may use (mode 0600) until it is given its final mode; EEXIST when the name is taken.
enum class TOpenAccess : unsigned char { Read, ReadWrite, CreateOrTruncate, CreateNew };

// Opens Path; a file created by CreateOrTruncate gets mode 0660 under the umask. Throws "cannot
// open" ("cannot create" for CreateNew).
TFileHandle OpenFile(const std::string &Path, TOpenAccess Access);
// Throws "cannot read".
std::uint64_t FileSizeOf(TFileHandle Handle, const std::string &Path);
// Up to Size bytes from Offset; fewer only at the end of the file. Throws "cannot read".
std::size_t ReadAt(TFileHandle Handle, std::uint8_t *Data, std::size_t Size, std::uint64_t Offset,
                   const std::string &Path);
// All Size bytes at Offset; the handle's own position is left alone. Throws "cannot write".
void WriteAt(TFileHandle Handle, const std::uint8_t *Data, std::size_t Size, std::uint64_t Offset,
             const std::string &Path);
// Pushes what was written to the storage device. Throws "cannot write".
void SyncFile(TFileHandle Handle, const std::string &Path);
// Throws "cannot write".
void TruncateFile(TFileHandle Handle, std::uint64_t Length, const std::string &Path);
// A second handle of the same open file, closed on its own. Throws "cannot write".
TFileHandle DuplicateFile(TFileHandle Handle, const std::string &Path);
// Throws "cannot close".
void CloseFile(TFileHandle Handle, const std::string &Path);
// Renames From over To in one step. Throws "cannot replace", naming To.
void RenameFile(const std::string &From, const std::string &To);
void CloseFileQuietly(TFileHandle Handle) noexcept;

}  // namespace quorsec
