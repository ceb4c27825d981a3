/*
 * Reads a data file's records for checking, without loading them into a store. The constructor
 * takes a shared lock, which fails rather than creating a missing file, and settles the byte range
 * of the content. Where an interrupted in-place save left old content, the scan reads that range,
 * as a reading store does. Run decodes the records with TETextFile, hands each one to the callback
 * with its RecordDamage verdict, and at the end notes a last record cut short.
 */
#include "EIniFile/RecordScan.h"

#include <cerrno>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/TETextFile.h"
#include "EIniFile/UndoJournal.h"
#include "platform/runtime/FileLock.h"
#include "platform/runtime/InOutError.h"

namespace quorsec {

TRecordScan::TRecordScan(const std::string &Path, const std::string &Key,
                         std::chrono::milliseconds LockWait)
    : FPath(Path), FKey(Key), FLock(TFileLock::Acquire(Path, TLockMode::Shared, LockWait)) {
  const std::uint64_t Size = FileSizeOf(FLock->Handle(), Path);
  FLength = UndoJournal::ContentLength(FLock->Handle(), Size, Path);
  // Old content of an interrupted save replaces both offset and length, so no pass ever sees
  // half-written records.
  if (const auto Old = UndoJournal::FindOldContent(FLock->Handle(), Size, Path)) {
    FOffset = Old->Offset;
    FLength = Old->Length;
  }
}

TRecordScan::~TRecordScan() = default;

void TRecordScan::Run(const std::function<bool(const TScannedRecord &)> &Each) const {
  TETextFile File(FLock->Handle(), FPath, FKey, FOffset, FLength);
  while (File.ReadLine()) {
    const TScannedRecord Record{File.LineCount(), File.Section(), File.Ident(), File.Value(),
                                RecordDamage(File.Section(), File.Ident(), File.Value())};
    // Stopping early leaves FCutShort as it was, so CutShortBytes means something only after a
    // full run.
    if (!Each(Record)) return;
  }
  // Content of 1100 bytes is two whole records and 72 bytes cut short, and CutShortNumber then
  // gives 1100 / 514 + 1 = 3. Reaching the journal means the content ends there, so nothing counts
  // as cut short.
  FCutShort = File.JournalReached() ? 0 : FLength % RecordFormat::RecordSize;
}

std::int32_t TRecordScan::CutShortNumber() const noexcept {
  return static_cast<std::int32_t>(FLength / RecordFormat::RecordSize) + 1;
}

}  // namespace quorsec
