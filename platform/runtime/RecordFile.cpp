/*
 * Reads and writes fixed-size records through two buffers over positioned calls. Reads fill a
 * read-ahead of whole records from FReadOffset. Writes gather in FUnwritten and go out at
 * FWriteOffset once the buffer is full, or on Sync and Close. FPosition counts the bytes exchanged
 * with the caller, and FSize the bytes the caller may reach. A handle is either opened and owned
 * here, or attached from elsewhere and left open.
 */
#include "platform/runtime/RecordFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/RegularFile.h"

namespace quorsec {

namespace {
constexpr std::size_t BufferSize = 256 * 1024;
}  // namespace

TRecordFile::TRecordFile(std::size_t RecordSize) : FRecordSize(RecordSize) {}

TRecordFile::~TRecordFile() {
  // Only an owned handle is closed, and buffered records are not written out.
  if (FHandle != NoFileHandle && FOwnsHandle) CloseFileQuietly(FHandle);
}

bool TRecordFile::Exists(const std::string &Path) {
  return FileIdentity(Path).Exists;
}

void TRecordFile::CreateEmpty(const std::string &Path) {
  CreateNewFile(Path);
}

void TRecordFile::Open(const std::string &Path, TOpenAccess Access) {
  if (FHandle != NoFileHandle) Close();
  const TFileHandle Handle = OpenFile(Path, Access);
  std::uint64_t Size = 0;
  try {
    // The handle is not yet attached, so without this close a failure here would leak it.
    Size = FileSizeOf(Handle, Path);
  } catch (...) {
    CloseFileQuietly(Handle);
    throw;
  }
  Attach(Handle, Path, Size, true);
}

void TRecordFile::Attach(TFileHandle Handle, const std::string &Path, std::uint64_t Size,
                         bool Owns) {
  FHandle = Handle;
  FOwnsHandle = Owns;
  FPath = Path;
  FPosition = 0;
  FSize = Size;
  FReadOffset = 0;
  FWriteOffset = 0;
  FReadAhead.clear();
  FReadStart = 0;
  FUnwritten.clear();
}

void TRecordFile::AttachForWriting(TFileHandle Handle, const std::string &Path) {
  if (FHandle != NoFileHandle) Close();
  Attach(Handle, Path, 0, false);
}

void TRecordFile::AttachForReading(TFileHandle Handle, const std::string &Path,
                                   std::uint64_t Offset, std::uint64_t Length) {
  if (FHandle != NoFileHandle) Close();
  Attach(Handle, Path, Length, false);
  // Attach zeroed the read offset; reads start at Offset, while FPosition counts from 0 up to
  // Length.
  FReadOffset = Offset;
}

void TRecordFile::OpenReadWrite(const std::string &Path) {
  Open(Path, TOpenAccess::ReadWrite);
}

void TRecordFile::CreateOrTruncate(const std::string &Path) {
  Open(Path, TOpenAccess::CreateOrTruncate);
}

void TRecordFile::CheckOpen(std::size_t Size) const {
  if (Size != FRecordSize) throw std::invalid_argument("record buffer of the wrong size");
  if (FHandle == NoFileHandle) throw EInOutError(EBADF, FPath, "file not open:");
}

bool TRecordFile::FillReadAhead() {
  if (FReadStart < FReadAhead.size()) return true;
  // Whole records per read, so that a record rarely straddles two reads.
  // Never past the size as opened: a range of a file ends where the caller said.
  const std::uint64_t Left = FSize > FPosition ? FSize - FPosition : 0;
  // Whole records, capped at what remains: with 100-byte records, 262144 / 100 * 100 gives 262100
  // bytes, or fewer near the end.
  FReadAhead.resize(static_cast<std::size_t>(
      std::min<std::uint64_t>(BufferSize / FRecordSize * FRecordSize, Left)));
  FReadStart = 0;
  std::size_t Got = 0;
  if (!FReadAhead.empty()) {
    try {
      Got = ReadAt(FHandle, FReadAhead.data(), FReadAhead.size(), FReadOffset, FPath);
    } catch (...) {
      FReadAhead.clear();
      throw;
    }
  }
  FReadAhead.resize(Got);
  FReadOffset += Got;
  if (Got == 0) {
    // Nothing came back, so the position moves to the end and EndOfFile turns true, even when the
    // file holds less than FSize.
    FPosition = std::max(FPosition, FSize);
    return false;
  }
  return true;
}

bool TRecordFile::Read(std::span<std::uint8_t> Record) {
  CheckOpen(Record.size());
  std::size_t Done = 0;
  while (Done < FRecordSize) {
    if (!FillReadAhead()) return false;
    const std::size_t Take = std::min(FRecordSize - Done, FReadAhead.size() - FReadStart);
    std::memcpy(Record.data() + Done, FReadAhead.data() + FReadStart, Take);
    Done += Take;
    FReadStart += Take;
    FPosition += Take;
  }
  return true;
}

const std::uint8_t *TRecordFile::ReadInPlace() {
  CheckOpen(FRecordSize);
  if (!FillReadAhead()) return nullptr;
  // A record wholly inside the buffer is handed out as a pointer into it. The next fill may
  // reallocate, so the pointer holds only until the next read.
  if (FReadAhead.size() - FReadStart >= FRecordSize) {
    const std::uint8_t *Record = FReadAhead.data() + FReadStart;
    FReadStart += FRecordSize;
    FPosition += FRecordSize;
    return Record;
  }
  // A record split across the buffer's end is gathered by Read into a separate buffer.
  FStraddling.resize(FRecordSize);
  return Read(FStraddling) ? FStraddling.data() : nullptr;
}

void TRecordFile::Write(std::span<const std::uint8_t> Record) {
  CheckOpen(Record.size());
  FUnwritten.insert(FUnwritten.end(), Record.begin(), Record.end());
  FPosition += FRecordSize;
  FSize = std::max(FSize, FPosition);
  // Writes reach the file only in batches, though FSize counts them at once.
  if (FUnwritten.size() >= BufferSize) Flush();
}

void TRecordFile::Flush() {
  try {
    WriteAt(FHandle, FUnwritten.data(), FUnwritten.size(), FWriteOffset, FPath);
  } catch (...) {
    // A failed batch is dropped, so a later Close does not write it again.
    FUnwritten.clear();
    throw;
  }
  FWriteOffset += FUnwritten.size();
  FUnwritten.clear();
}

bool TRecordFile::EndOfFile() const {
  CheckOpen(FRecordSize);
  return FPosition >= FSize;
}

void TRecordFile::Sync() {
  CheckOpen(FRecordSize);
  Flush();
  SyncFile(FHandle, FPath);
}

void TRecordFile::Close() {
  if (FHandle == NoFileHandle) return;
  const TFileHandle Handle = FHandle;
  try {
    Flush();
  } catch (...) {
    // Marked closed first, so the destructor never closes the handle a second time.
    FHandle = NoFileHandle;
    if (FOwnsHandle) CloseFileQuietly(Handle);
    throw;
  }
  FHandle = NoFileHandle;
  // An owned handle's close failure is reported; an attached handle stays open for its owner.
  if (FOwnsHandle) CloseFile(Handle, FPath);
}

}  // namespace quorsec
