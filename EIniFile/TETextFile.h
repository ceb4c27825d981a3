#pragma once
// Reads or writes the data file one record at a time and does the scrambling. One object serves
// one load or one save.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "EIniFile/EntryTable.h"
#include "EIniFile/RecordFormat.h"
#include "platform/runtime/RecordFile.h"

namespace quorsec {

enum class TTextFileOpenMode : std::uint8_t { oRead = 0, oWrite = 1 };

class TETextFile {
 public:
  // Creates the file empty when it does not exist, then opens it: oRead for reading and writing at
  // the first record, oWrite truncated to length 0. Failures throw EInOutError.
  TETextFile(const std::string &FileName, const std::string &Key, TTextFileOpenMode Mode);
  // oWrite into a file opened elsewhere (Handle, named FileName in errors), which its owner
  // syncs and closes.
  TETextFile(TFileHandle Handle, const std::string &FileName, const std::string &Key);
  // oRead of Length bytes from Offset of a descriptor opened elsewhere, which stays open.
  TETextFile(TFileHandle Handle, const std::string &FileName, const std::string &Key,
             std::uint64_t Offset, std::uint64_t Length);

  // Reads the next record into Section, Ident and Value. Returns false for an incomplete last
  // record, which is consumed and leaves the three texts as they were, and at the first record of
  // an undo journal (UndoJournal), where the content ends: JournalReached() then says so.
  bool ReadLine();
  // Reads the next record the same way, its texts going straight into Table as a new entry
  // rather than into Section, Ident and Value.
  bool ReadLineInto(TEntryTable &Table);
  // Whole records in the file as opened.
  std::size_t RecordCount() const;
  // Writes one record at the current position; an empty section or key writes nothing.
  void WriteLine(const std::string &Section, const std::string &Ident, const std::string &Value);
  void WriteLine(std::string_view Section, std::string_view Ident, std::string_view Value);
  bool EndOfFile() const;
  bool JournalReached() const noexcept { return FJournalReached; }
  // Writes out buffered records, then syncs and closes a file this object opened; throws on
  // failure. The destructor closes quietly.
  void Commit();

  // Only the last 32 key bytes count: earlier ones are shifted out of the 32-bit sum.
  static std::int32_t ComputeKeyHash(const std::string &Key);

  TTextFileOpenMode Mode() const noexcept { return FMode; }
  const std::string &FileName() const noexcept { return FFileName; }
  std::int32_t LineCount() const noexcept { return FLineCount; }
  const std::string &Key() const noexcept { return FKey; }
  std::int32_t KeyHash() const noexcept { return FKeyHash; }
  const std::string &Section() const noexcept { return FSection; }
  const std::string &Ident() const noexcept { return FIdent; }
  const std::string &Value() const noexcept { return FValue; }

 private:
  using TRecord = std::array<std::uint8_t, RecordFormat::RecordSize>;
  void Scramble(TRecord &Record) const;
  std::uint8_t ScrambleByteOf(const std::uint8_t *Record) const;
  // The next record of the content; null at its end.
  const std::uint8_t *NextRecord();

  TRecordFile FFile{RecordFormat::RecordSize};
  TTextFileOpenMode FMode;
  std::string FFileName;
  std::int32_t FLineCount = 0;
  bool FJournalReached = false;
  std::string FKey;
  std::int32_t FKeyHash;
  std::string FSection;
  std::string FIdent;
  std::string FValue;
};

}  // namespace quorsec
