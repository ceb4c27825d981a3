#pragma once
// A file of fixed-size records over a system file handle. Every failure throws EInOutError with the
// system's error code and the path; nothing is reported by return codes except a short last record.
//
// Reads and writes go through a buffer, since a data file is read or written whole and one system
// call per record would dominate. An opened file is either read or written, never both.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/FileHandle.h"

namespace quorsec {

class TRecordFile {
 public:
  explicit TRecordFile(std::size_t RecordSize);
  ~TRecordFile();  // closes quietly, dropping unwritten records; Close() reports failures
  TRecordFile(const TRecordFile &) = delete;
  TRecordFile &operator=(const TRecordFile &) = delete;

  static bool Exists(const std::string &Path);
  // Creates an empty file and closes it at once; an existing file is left alone. A new file gets
  // mode 0660 under the umask and is never created through a symbolic link (CreateNewFile).
  static void CreateEmpty(const std::string &Path);

  void OpenReadWrite(const std::string &Path);
  void CreateOrTruncate(const std::string &Path);
  // Writes through a handle opened elsewhere, from offset 0. The owner of
  // Handle syncs and closes it; Close() here only writes out buffered records.
  void AttachForWriting(TFileHandle Handle, const std::string &Path);
  // Reads Length bytes from Offset of a handle opened elsewhere, which stays open and whose
  // file position is left alone (a lock's handle, read only).
  void AttachForReading(TFileHandle Handle, const std::string &Path, std::uint64_t Offset,
                        std::uint64_t Length);

  // Reads the next whole record. Returns false, consuming the rest of the file, when fewer bytes
  // than a record remain: an incomplete last record is not an error of the file's reader.
  bool Read(std::span<std::uint8_t> Record);
  // The same without a copy: the next whole record where the buffer holds it, valid until the
  // next read. Null, consuming the rest of the file, when fewer bytes than a record remain.
  const std::uint8_t *ReadInPlace();
  void Write(std::span<const std::uint8_t> Record);
  bool EndOfFile() const;
  // Writes out buffered records and pushes them to the storage device.
  void Sync();
  // Writes out buffered records and closes.
  void Close();
  bool OwnsHandle() const noexcept { return FOwnsHandle; }

  const std::string &Path() const noexcept { return FPath; }
  // In bytes: as opened, grown by writes.
  std::uint64_t Size() const noexcept { return FSize; }

 private:
  void Open(const std::string &Path, TOpenAccess Access);
  void Attach(TFileHandle Handle, const std::string &Path, std::uint64_t Size, bool Owns);
  void CheckOpen(std::size_t BufferSize) const;
  void Flush();
  // Refills the read-ahead buffer when it is used up; false at the end of the file.
  bool FillReadAhead();

  std::size_t FRecordSize;
  TFileHandle FHandle = NoFileHandle;
  bool FOwnsHandle = true;
  std::string FPath;
  std::uint64_t FPosition = 0;  // of the caller, in bytes
  std::uint64_t FSize = 0;
  std::uint64_t FReadOffset = 0;   // in the file, of the next read-ahead
  std::uint64_t FWriteOffset = 0;  // in the file, of the next buffered write
  std::vector<std::uint8_t> FReadAhead;
  std::size_t FReadStart = 0;  // first byte of FReadAhead not yet handed out
  std::vector<std::uint8_t> FUnwritten;
  std::vector<std::uint8_t> FStraddling;  // a record that two reads of the buffer split
};

}  // namespace quorsec
