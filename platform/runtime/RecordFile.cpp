#include "platform/runtime/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/runtime/InOutError.h"
#include "platform/runtime/RegularFile.h"

namespace quorsec {

namespace {
constexpr std::size_t BufferSize = 256 * 1024;
}  // namespace

TRecordFile::TRecordFile(std::size_t RecordSize) : FRecordSize(RecordSize) {}

TRecordFile::~TRecordFile() {
  if (FHandle >= 0 && FOwnsHandle) ::close(FHandle);
}

bool TRecordFile::Exists(const std::string &Path) {
  struct stat Info {};
  return ::stat(Path.c_str(), &Info) == 0;
}

void TRecordFile::CreateEmpty(const std::string &Path) {
  CreateNewFile(Path);
}

void TRecordFile::Open(const std::string &Path, int Flags) {
  if (FHandle >= 0) Close();
  const int Handle = ::open(Path.c_str(), Flags | O_CLOEXEC, 0660);
  if (Handle < 0) throw EInOutError(errno, Path, "cannot open");
  struct stat Info {};
  if (::fstat(Handle, &Info) != 0) {
    const int Error = errno;
    ::close(Handle);
    throw EInOutError(Error, Path, "cannot open");
  }
  Attach(Handle, Path, static_cast<std::uint64_t>(Info.st_size), true);
}

void TRecordFile::Attach(int Handle, const std::string &Path, std::uint64_t Size, bool Owns) {
  FHandle = Handle;
  FOwnsHandle = Owns;
  FPath = Path;
  FPosition = 0;
  FSize = Size;
  FReadOffset = 0;
  FReadAhead.clear();
  FReadStart = 0;
  FUnwritten.clear();
}

void TRecordFile::AttachForWriting(int Handle, const std::string &Path) {
  if (FHandle >= 0) Close();
  Attach(Handle, Path, 0, false);
}

void TRecordFile::AttachForReading(int Handle, const std::string &Path, std::uint64_t Offset,
                                   std::uint64_t Length) {
  if (FHandle >= 0) Close();
  Attach(Handle, Path, Length, false);
  FReadOffset = Offset;
}

void TRecordFile::OpenReadWrite(const std::string &Path) {
  Open(Path, O_RDWR);
}

void TRecordFile::CreateOrTruncate(const std::string &Path) {
  Open(Path, O_WRONLY | O_CREAT | O_TRUNC);
}

void TRecordFile::CheckOpen(std::size_t Size) const {
  if (Size != FRecordSize) throw std::invalid_argument("record buffer of the wrong size");
  if (FHandle < 0) throw EInOutError(EBADF, FPath, "file not open:");
}

bool TRecordFile::FillReadAhead() {
  if (FReadStart < FReadAhead.size()) return true;
  // Whole records per read, so that a record rarely straddles two reads.
  // Never past the size as opened: a range of a file ends where the caller said.
  const std::uint64_t Left = FSize > FPosition ? FSize - FPosition : 0;
  FReadAhead.resize(static_cast<std::size_t>(
      std::min<std::uint64_t>(BufferSize / FRecordSize * FRecordSize, Left)));
  FReadStart = 0;
  ssize_t Got = 0;
  if (!FReadAhead.empty()) {
    do
      Got = ::pread(FHandle, FReadAhead.data(), FReadAhead.size(), static_cast<off_t>(FReadOffset));
    while (Got < 0 && errno == EINTR);
  }
  if (Got < 0) {
    const int Error = errno;
    FReadAhead.clear();
    throw EInOutError(Error, FPath, "cannot read");
  }
  FReadAhead.resize(static_cast<std::size_t>(Got));
  FReadOffset += static_cast<std::uint64_t>(Got);
  if (Got == 0) {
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
  if (FReadAhead.size() - FReadStart >= FRecordSize) {
    const std::uint8_t *Record = FReadAhead.data() + FReadStart;
    FReadStart += FRecordSize;
    FPosition += FRecordSize;
    return Record;
  }
  FStraddling.resize(FRecordSize);
  return Read(FStraddling) ? FStraddling.data() : nullptr;
}

void TRecordFile::Write(std::span<const std::uint8_t> Record) {
  CheckOpen(Record.size());
  FUnwritten.insert(FUnwritten.end(), Record.begin(), Record.end());
  FPosition += FRecordSize;
  FSize = std::max(FSize, FPosition);
  if (FUnwritten.size() >= BufferSize) Flush();
}

void TRecordFile::Flush() {
  std::size_t Done = 0;
  while (Done < FUnwritten.size()) {
    const ssize_t Put = ::write(FHandle, FUnwritten.data() + Done, FUnwritten.size() - Done);
    if (Put < 0) {
      if (errno == EINTR) continue;
      const int Error = errno;
      FUnwritten.clear();
      throw EInOutError(Error, FPath, "cannot write");
    }
    Done += static_cast<std::size_t>(Put);
  }
  FUnwritten.clear();
}

bool TRecordFile::EndOfFile() const {
  CheckOpen(FRecordSize);
  return FPosition >= FSize;
}

void TRecordFile::Sync() {
  CheckOpen(FRecordSize);
  Flush();
  if (::fsync(FHandle) != 0) throw EInOutError(errno, FPath, "cannot write");
}

void TRecordFile::Close() {
  if (FHandle < 0) return;
  const int Handle = FHandle;
  try {
    Flush();
  } catch (...) {
    FHandle = -1;
    if (FOwnsHandle) ::close(Handle);
    throw;
  }
  FHandle = -1;
  if (FOwnsHandle && ::close(Handle) != 0) throw EInOutError(errno, FPath, "cannot close");
}

}  // namespace quorsec
