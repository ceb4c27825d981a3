#pragma once
// A data file read record by record, keeping nothing: what checking a file of any size needs,
// junk of a gigabyte included. The file is held under a shared lock for the scan's lifetime and
// read as a store reads it (an interrupted in-place save shows its old content), so every pass
// sees the same records. It is never created.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quorsec {

class TFileLock;

struct TScannedRecord {
  std::int32_t Number;  // from 1, in file order
  std::string_view Section, Ident, Value;
  const char *Damage;  // why no save could have written it (RecordDamage), or null
};

class TRecordScan {
 public:
  // Throws EInOutError as a store opened for reading does; a missing file is ENOENT.
  TRecordScan(const std::string &Path, const std::string &Key, std::chrono::milliseconds LockWait);
  ~TRecordScan();
  TRecordScan(const TRecordScan &) = delete;
  TRecordScan &operator=(const TRecordScan &) = delete;

  // Hands every whole record to Each, in order, until Each returns false. Throws EInOutError.
  void Run(const std::function<bool(const TScannedRecord &)> &Each) const;

  // After a Run() to the end: the bytes of a last record cut short (0 when the content is whole
  // records), and its number, one past the last whole record.
  std::uint64_t CutShortBytes() const noexcept { return FCutShort; }
  std::int32_t CutShortNumber() const noexcept;

 private:
  std::string FPath;
  std::string FKey;
  std::shared_ptr<TFileLock> FLock;
  std::uint64_t FOffset = 0;
  std::uint64_t FLength = 0;
  mutable std::uint64_t FCutShort = 0;
};

}  // namespace quorsec
