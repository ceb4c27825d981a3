#pragma once
// An INI-style store of (section, key, value) entries held in memory for one operation and kept in
// a file of scrambled records. Entries keep file order; duplicates are kept and every lookup that
// returns one entry returns the first.
//
// Use: construct (loads the whole file), read and write, then Release() (saves when something
// changed). Release() is the only save, and where a failed save is reported: a store destroyed
// unreleased, e.g. while an exception unwinds, drops its changes and releases its lock, so an
// operation that fails halfway leaves the file as it found it.
//
// A store is opened for reading or for writing. It holds the data file's lock from its load to
// its release (see TFileLock): readers share it, a writer holds it alone, so processes sharing
// the file take turns. A reader reads through a descriptor opened for reading only and never
// saves. A save replaces the file atomically, keeping its owner, group, mode and links (see
// TFileReplacement); where it has to rewrite the file in place, an undo journal inside the file
// makes a crash leave the old or the new content (see UndoJournal), and the next store opened on
// the file rolls an interrupted save back (a reader reads the old content where it lies).

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "EIniFile/EntryTable.h"

namespace quorsec {

class TFileLock;

using TStrings = std::vector<std::string>;

// A save the store was told to refuse (RefuseSaves()); nothing was written.
class ESaveRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A record of the file as loaded that no save could have written (see RecordDamage()).
struct TDamagedRecord {
  std::int32_t Number;  // from 1, in file order
  std::string Section;
  std::string Ident;
  std::string Value;
  std::string Damage;
};

enum class TStoreAccess : std::uint8_t { Read, Write };

// How long a store waits, by default, for another process's lock before it gives up.
inline constexpr std::chrono::milliseconds DefaultLockWait{5000};

struct TStoreOptions {
  TStoreAccess Access = TStoreAccess::Write;
  std::chrono::milliseconds LockWait = DefaultLockWait;
};

class TEIniFile {
 public:
  // Loads FileName under the file key; a missing file is created empty (mode 0660 under the
  // umask, never through a symbolic link). Throws EInOutError when the file or its directory
  // cannot be created, the name is no regular file, the file cannot be opened as Access needs,
  // its lock is not had within LockWait, or, for writing, it holds bytes but no whole record (it
  // is no data file).
  TEIniFile(const std::string &FileName, const std::string &Key, TStoreOptions Options = {});
  ~TEIniFile();
  TEIniFile(const TEIniFile &) = delete;
  TEIniFile &operator=(const TEIniFile &) = delete;
  // The moved-from store is released: only the new one saves.
  TEIniFile(TEIniFile &&Other) noexcept;

  // Saves when the entries changed since the load, then closes the store and releases the lock.
  // Throws EInOutError when the save fails (the file then still holds what it held before), and
  // ESaveRefused after RefuseSaves().
  void Release();
  bool Modified() const noexcept { return FModified; }
  TStoreAccess Access() const noexcept { return FOptions.Access; }

  // From now on every save throws ESaveRefused, naming the file and Reason, and writes nothing.
  void RefuseSaves(const std::string &Reason);

  // The records of the loaded file that no save could have written. A save that meets an entry
  // read from one that a record cannot hold throws EInOutError naming the file and the record.
  const std::vector<TDamagedRecord> &DamagedRecords() const noexcept { return FDamaged; }
  // Removes the entries read from damaged records; returns how many. Only for writing.
  std::size_t DropDamagedRecords();

  std::string GetFileName() const { return FFileName; }
  // A name with a directory part is used as it is; a bare name lives in SystemDataDirectory().
  std::string GetIniPathName() const;
  // The first of Name-without-extension.0, .1, ... that does not exist yet.
  static std::string GetBackupIniPathName(const std::string &Name);
  // The same rule on the file-name part of Path only, so that the backup lies beside the file
  // also when a directory name holds a "." (~/.local/share).
  static std::string GetBackupPathBeside(const std::string &Path);

  // Section and key comparisons are exact (SameBytes), except SectionExists and ItemExists, which
  // ignore the case of ASCII letters (FoldAsciiCase): the store knows no character set.
  bool SectionExists(const std::string &Section) const;
  bool ItemExistInSection(const std::string &Ident, const std::string &Section,
                          std::string &Value) const;
  bool ItemExists(const std::string &Ident, std::string &Section, std::string &Value) const;

  // Every writer throws EInvalidEntry, changing nothing, for an entry a record cannot hold, and
  // std::logic_error in a store opened for reading.
  void AddItem(const std::string &Section, const std::string &Ident, const std::string &Value);
  bool ReplaceItem(const std::string &Ident, const std::string &Section, const std::string &Value);
  bool DeleteItem(const std::string &Ident, const std::string &Section);

  std::string ReadString(const std::string &Section, const std::string &Ident,
                         const std::string &Default) const;
  void WriteString(const std::string &Section, const std::string &Ident, const std::string &Value);
  // Decimal, or hex after "$", "0x" or "0X"; text that does not convert gives Default.
  std::int32_t ReadInteger(const std::string &Section, const std::string &Ident,
                           std::int32_t Default) const;
  // What ReadInteger gives for a stored Text.
  static std::int32_t IntegerValue(std::string_view Text, std::int32_t Default);
  void WriteInteger(const std::string &Section, const std::string &Ident, std::int32_t Value);
  bool ReadBool(const std::string &Section, const std::string &Ident, bool Default) const;
  void WriteBool(const std::string &Section, const std::string &Ident, bool Value);

  // Both append to Strings without clearing it.
  void ReadSection(const std::string &Section, TStrings &Strings) const;
  void ReadSectionValues(const std::string &Section, TStrings &Strings) const;
  void EraseSection(const std::string &Section);

  // Takes the lock, unless this store holds it already, and appends the file's entries.
  void ReadIni();
  // Writes every entry with a non-empty section and key as the file's new content, atomically
  // where the file's identity allows (TFileReplacement), else in place under an undo journal.
  // Only for writing.
  void WriteIni();

  // The entries in order, for whole-file views such as a dump. Made on first use after a change:
  // readers that go through every entry use the views below, which copy nothing.
  const TStrings &Sections() const { return Views().Sections; }
  const TStrings &Keys() const { return Views().Keys; }
  const TStrings &Values() const { return Views().Values; }

  // Entry I (from 0, in order), valid until the store changes.
  std::size_t EntryCount() const noexcept { return FEntries.Size(); }
  std::string_view EntrySection(std::size_t I) const noexcept { return FEntries.Section(I); }
  std::string_view EntryIdent(std::size_t I) const noexcept { return FEntries.Ident(I); }
  std::string_view EntryValue(std::size_t I) const noexcept { return FEntries.Value(I); }

 private:
  // Index of the first entry with exactly this section and key, or -1.
  std::ptrdiff_t IndexOf(const std::string &Section, const std::string &Ident) const;
  // The error for entry I, which a record cannot hold: it was read from a damaged record.
  [[noreturn]] void ThrowDamaged(const std::string &Path, std::size_t I) const;
  // Throws std::logic_error in a store opened for reading.
  void RequireWriter() const;
  // Appends the entries of Length bytes of content at Offset of the locked file.
  void Load(const std::string &Path, std::uint64_t Offset, std::uint64_t Length);
  // The bytes of whole records the entries will take.
  std::uint64_t SavedLength() const;

  struct TWholeFileViews {
    TStrings Sections, Keys, Values;
  };
  const TWholeFileViews &Views() const;
  // Every change of the entries passes here.
  void Changed();

  std::string FFileName;
  TEntryTable FEntries;
  mutable std::unique_ptr<TWholeFileViews> FWholeFileViews;
  std::string FKey;
  TStoreOptions FOptions;
  bool FModified = false;
  bool FReleased = false;
  std::shared_ptr<TFileLock> FLock;
  std::string FSaveRefusal;
  std::vector<TDamagedRecord> FDamaged;
};

}  // namespace quorsec
