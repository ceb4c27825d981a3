/*
 * Implements the store: the constructor loads through ReadIni, which creates a missing file and
 * takes the lock. ReadIni also settles an interrupted in-place save, and Load decodes the records
 * into FEntries and lists the damaged ones in FDamaged. Lookups scan FEntries linearly in file
 * order. Writers check write access and record fit, change FEntries, then call Changed, which sets
 * FModified and drops the cached whole-file views. Release saves through WriteIni only when
 * FModified is set. WriteIni writes through TFileReplacement, under an undo journal when the file
 * is rewritten in place.
 */
#include "EIniFile/TEIniFile.h"

#include <cerrno>
#include <optional>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/TETextFile.h"
#include "EIniFile/UndoJournal.h"
#include "platform/runtime/FileLock.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/NameComparison.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/RecordFile.h"
#include "platform/runtime/TextConvert.h"

namespace quorsec {

TEIniFile::TEIniFile(const std::string &FileName, const std::string &Key, TStoreOptions Options)
    : FFileName(FileName), FKey(Key), FOptions(Options) {
  // If the load throws, the lock already taken is released as the members are destroyed.
  ReadIni();
}

TEIniFile::TEIniFile(TEIniFile &&Other) noexcept
    : FFileName(std::move(Other.FFileName)),
      FEntries(std::move(Other.FEntries)),
      FKey(std::move(Other.FKey)),
      FOptions(Other.FOptions),
      FModified(Other.FModified),
      FReleased(Other.FReleased),
      FLock(std::move(Other.FLock)),
      FSaveRefusal(std::move(Other.FSaveRefusal)),
      FDamaged(std::move(Other.FDamaged)) {
  // The moved-from store's Release now returns at once, so it never saves. The cached views are
  // not moved; the new store rebuilds them on first use.
  Other.FReleased = true;
}

// Unreleased, the store drops its changes: it is reached so while an operation's exception
// unwinds, and a save there would keep half an operation. Its members release the lock.
TEIniFile::~TEIniFile() = default;

void TEIniFile::Release() {
  if (FReleased) return;
  // Set before the save, so a failed save is not attempted again by a later Release.
  FReleased = true;
  try {
    if (FModified) WriteIni();
  } catch (...) {
    // The lock goes even when the save fails, and the error still reaches the caller.
    FLock.reset();
    throw;
  }
  FLock.reset();
}

void TEIniFile::RefuseSaves(const std::string &Reason) {
  FSaveRefusal = Reason;
}

std::size_t TEIniFile::DropDamagedRecords() {
  RequireWriter();
  std::size_t Dropped = 0;
  // Each damaged record removes the first entry with all three texts equal. Two identical damaged
  // records therefore remove two entries.
  for (const TDamagedRecord &Record : FDamaged) {
    for (std::size_t I = 0; I < FEntries.Size(); ++I) {
      if (FEntries.Section(I) == Record.Section && FEntries.Ident(I) == Record.Ident &&
          FEntries.Value(I) == Record.Value) {
        FEntries.Erase(I);
        Changed();
        ++Dropped;
        // Erasing shifts the later indices, so the search for this record stops here.
        break;
      }
    }
  }
  return Dropped;
}

void TEIniFile::RequireWriter() const {
  if (FOptions.Access == TStoreAccess::Write) return;
  throw std::logic_error("the store of " + GetIniPathName() +
                         " was opened for reading and cannot change");
}

void TEIniFile::Changed() {
  FModified = true;
  // The views are copies of the entry texts and would be stale after any change.
  FWholeFileViews.reset();
}

const TEIniFile::TWholeFileViews &TEIniFile::Views() const {
  // Built lazily under const, hence the mutable member.
  if (!FWholeFileViews) {
    auto Views = std::make_unique<TWholeFileViews>();
    for (std::size_t I = 0; I < FEntries.Size(); ++I) {
      Views->Sections.emplace_back(FEntries.Section(I));
      Views->Keys.emplace_back(FEntries.Ident(I));
      Views->Values.emplace_back(FEntries.Value(I));
    }
    FWholeFileViews = std::move(Views);
  }
  return *FWholeFileViews;
}

std::string TEIniFile::GetIniPathName() const {
  // Any slash or backslash counts as a directory part.
  if (FFileName.find_first_of("\\/") != std::string::npos) return FFileName;
  return SystemDataDirectory() + "/" + FFileName;
}

namespace {

// The backup rule with its "." looked for from DotFrom on.
std::string FirstFreeBackupName(const std::string &Name, std::size_t DotFrom) {
  std::string Stem = Name;
  const std::size_t Dot = Stem.find('.', DotFrom);
  // Removes the dot and up to three characters after it: "data.ini" becomes "data", and the first
  // candidate is "data.0".
  if (Dot != std::string::npos) Stem.erase(Dot, 4);
  // Counts up with no bound until a name is free.
  for (int N = 0;; ++N) {
    std::string Candidate = Stem + "." + IntToStr(N);
    if (!TRecordFile::Exists(Candidate)) return Candidate;
  }
}

}  // namespace

std::string TEIniFile::GetBackupIniPathName(const std::string &Name) {
  return FirstFreeBackupName(Name, 0);
}

std::string TEIniFile::GetBackupPathBeside(const std::string &Path) {
  const std::size_t Slash = Path.rfind('/');
  // Searching from past the last slash keeps a dot in a directory name out of the rule:
  // "/x/.local/data.ini" gives "/x/.local/data.0".
  return FirstFreeBackupName(Path, Slash == std::string::npos ? 0 : Slash + 1);
}

std::ptrdiff_t TEIniFile::IndexOf(const std::string &Section, const std::string &Ident) const {
  for (std::size_t I = 0; I < FEntries.Size(); ++I) {
    // Exact byte comparison, first match in file order.
    if (SameBytes(FEntries.Section(I), Section) && SameBytes(FEntries.Ident(I), Ident)) {
      return static_cast<std::ptrdiff_t>(I);
    }
  }
  return -1;
}

bool TEIniFile::SectionExists(const std::string &Section) const {
  for (std::size_t I = 0; I < FEntries.Size(); ++I) {
    // ASCII case is folded here, unlike in IndexOf.
    if (SameIgnoringCase(FEntries.Section(I), Section, FoldAsciiCase)) return true;
  }
  return false;
}

bool TEIniFile::ItemExistInSection(const std::string &Ident, const std::string &Section,
                                   std::string &Value) const {
  // Value is cleared even when nothing is found.
  Value.clear();
  const std::ptrdiff_t I = IndexOf(Section, Ident);
  if (I < 0) return false;
  Value = FEntries.Value(static_cast<std::size_t>(I));
  return true;
}

bool TEIniFile::ItemExists(const std::string &Ident, std::string &Section,
                           std::string &Value) const {
  for (std::size_t I = 0; I < FEntries.Size(); ++I) {
    // The first entry in file order with this key in any section wins. On a miss, Section and
    // Value keep what they held.
    if (SameIgnoringCase(FEntries.Ident(I), Ident, FoldAsciiCase)) {
      Section = FEntries.Section(I);
      Value = FEntries.Value(I);
      return true;
    }
  }
  return false;
}

void TEIniFile::AddItem(const std::string &Section, const std::string &Ident,
                        const std::string &Value) {
  RequireWriter();
  // Checked before Append, so a failed check changes nothing.
  CheckEntryFits(Section, Ident, Value);
  FEntries.Append(Section, Ident, Value);
  Changed();
}

bool TEIniFile::ReplaceItem(const std::string &Ident, const std::string &Section,
                            const std::string &Value) {
  RequireWriter();
  const std::ptrdiff_t I = IndexOf(Section, Ident);
  // A missing entry returns before the fit check; WriteString then reaches AddItem, which checks.
  if (I < 0) return false;
  CheckEntryFits(Section, Ident, Value);
  // An equal value is left alone: no new text in the buffer and no save needed.
  if (FEntries.Value(static_cast<std::size_t>(I)) != Value) {
    FEntries.SetValue(static_cast<std::size_t>(I), Value);
    Changed();
  }
  return true;
}

bool TEIniFile::DeleteItem(const std::string &Ident, const std::string &Section) {
  RequireWriter();
  const std::ptrdiff_t I = IndexOf(Section, Ident);
  if (I < 0) return false;
  // Only the first of duplicate entries goes.
  FEntries.Erase(static_cast<std::size_t>(I));
  Changed();
  return true;
}

std::string TEIniFile::ReadString(const std::string &Section, const std::string &Ident,
                                  const std::string &Default) const {
  std::string Value;
  return ItemExistInSection(Ident, Section, Value) ? Value : Default;
}

void TEIniFile::WriteString(const std::string &Section, const std::string &Ident,
                            const std::string &Value) {
  if (!ReplaceItem(Ident, Section, Value)) AddItem(Section, Ident, Value);
}

std::int32_t TEIniFile::ReadInteger(const std::string &Section, const std::string &Ident,
                                    std::int32_t Default) const {
  return IntegerValue(ReadString(Section, Ident, ""), Default);
}

std::int32_t TEIniFile::IntegerValue(std::string_view Text, std::int32_t Default) {
  // "0x1F" is handed on as "$1F", the hex form StrToIntDef is given here. At most 255 characters
  // after the prefix are kept.
  if (Text.size() >= 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    return StrToIntDef("$" + std::string(Text.substr(2, 255)), Default);
  }
  return StrToIntDef(std::string(Text), Default);
}

void TEIniFile::WriteInteger(const std::string &Section, const std::string &Ident,
                             std::int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TEIniFile::ReadBool(const std::string &Section, const std::string &Ident, bool Default) const {
  // Any nonzero integer reads as true. Text that does not convert falls back to Default, passed on
  // as 1 or 0.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TEIniFile::WriteBool(const std::string &Section, const std::string &Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TEIniFile::ReadSection(const std::string &Section, TStrings &Strings) const {
  for (std::size_t I = 0; I < FEntries.Size(); ++I) {
    // Exact comparison, unlike SectionExists.
    if (FEntries.Section(I) == Section) Strings.emplace_back(FEntries.Ident(I));
  }
}

void TEIniFile::ReadSectionValues(const std::string &Section, TStrings &Strings) const {
  for (std::size_t I = 0; I < FEntries.Size(); ++I) {
    if (FEntries.Section(I) == Section) Strings.emplace_back(FEntries.Value(I));
  }
}

void TEIniFile::EraseSection(const std::string &Section) {
  RequireWriter();
  TStrings Idents;
  ReadSection(Section, Idents);
  // With a key listed twice, Idents holds it twice, and each DeleteItem removes the first
  // remaining match, so both entries go.
  for (const std::string &Ident : Idents) DeleteItem(Ident, Section);
}

void TEIniFile::ReadIni() {
  const std::string Path = GetIniPathName();
  if (!TRecordFile::Exists(Path)) {
    // Only a name resolved into SystemDataDirectory() needs its directory made.
    if (Path != FFileName) CreateSystemDataDirectory();  // a bare name's home may be new
    TRecordFile::CreateEmpty(Path);
  }
  const bool Writer = FOptions.Access == TStoreAccess::Write;
  // A second ReadIni keeps the lock the store already holds and appends the entries again.
  if (!FLock) {
    FLock = TFileLock::Acquire(Path, Writer ? TLockMode::Exclusive : TLockMode::Shared,
                               FOptions.LockWait);
  }
  const TFileHandle Handle = FLock->Handle();
  const std::uint64_t Size = FileSizeOf(Handle, Path);
  std::uint64_t Offset = 0, Length = UndoJournal::ContentLength(Handle, Size, Path);
  // A writer refuses a file of, say, 100 bytes. An empty file is a fresh store and passes.
  if (Writer && Length > 0 && Length < RecordFormat::RecordSize) {
    throw EInOutError(
        EINVAL, Path, "cannot open for writing",
        "its " + std::to_string(Size) + " bytes hold no whole record, so it is no data file");
  }
  // An interrupted in-place save: the writer undoes it before anybody reads; a reader, which
  // cannot write, reads the old content where the journal keeps it.
  if (const auto Old = UndoJournal::FindOldContent(Handle, Size, Path)) {
    if (Writer) {
      // Offset stays 0: after the rollback the old content is read from the start of the file.
      UndoJournal::RollBack(Handle, *Old, Path);
    } else {
      Offset = Old->Offset;
    }
    Length = Old->Length;
  } else if (Writer && Length != Size) {
    // Bytes past the content, with no interrupted save behind them, are handed to Discard by the
    // writer.
    UndoJournal::Discard(Handle, Length, Path);
  }
  Load(Path, Offset, Length);
}

void TEIniFile::Load(const std::string &Path, std::uint64_t Offset, std::uint64_t Length) {
  TETextFile File(FLock->Handle(), Path, FKey, Offset, Length);
  // Room for the longest texts costs address space only: pages are touched as texts fill them.
  FEntries.Reserve(File.RecordCount(), File.RecordCount() * RecordFormat::SaltOffset);
  FWholeFileViews.reset();
  while (!File.EndOfFile()) {
    // The decoder appends straight into FEntries, with no string per text.
    if (!File.ReadLineInto(FEntries)) break;  // an incomplete last record is dropped
    const std::size_t I = FEntries.Size() - 1;
    const std::string_view Section = FEntries.Section(I), Ident = FEntries.Ident(I),
                           Value = FEntries.Value(I);
    // A damaged entry stays in FEntries and is also recorded with its number, so a save can name
    // it.
    if (const char *Damage = RecordDamage(Section, Ident, Value)) {
      FDamaged.push_back(
          {File.LineCount(), std::string(Section), std::string(Ident), std::string(Value), Damage});
    }
  }
  // A journal cut short before its end record: the save never overwrote anything.
  if (File.JournalReached() && FOptions.Access == TStoreAccess::Write) {
    // The journal starts after LineCount() - 1 whole records: LineCount 4 at offset 0 gives byte
    // 1542.
    UndoJournal::Discard(
        FLock->Handle(),
        Offset + static_cast<std::uint64_t>(File.LineCount() - 1) * RecordFormat::RecordSize, Path);
  }
}

void TEIniFile::ThrowDamaged(const std::string &Path, std::size_t I) const {
  for (const TDamagedRecord &Record : FDamaged) {
    // Matching on all three texts finds the damaged record the entry came from, so the error can
    // give its number.
    if (Record.Section == FEntries.Section(I) && Record.Ident == FEntries.Ident(I) &&
        Record.Value == FEntries.Value(I)) {
      throw EInOutError(EIO, Path, "cannot save",
                        "record " + IntToStr(Record.Number) + " is damaged (" + Record.Damage +
                            "); repair the file");
    }
  }
  throw;  // only reached from the handler of the entry's own error, which stands then
}

std::uint64_t TEIniFile::SavedLength() const {
  std::uint64_t Records = 0;
  for (std::size_t I = 0; I < FEntries.Size(); ++I) {
    // Counts only what a save writes, namely entries with a non-empty section and key.
    if (!FEntries.Section(I).empty() && !FEntries.Ident(I).empty()) ++Records;
  }
  return Records * RecordFormat::RecordSize;
}

void TEIniFile::WriteIni() {
  RequireWriter();
  const std::string Path = GetIniPathName();
  // Refused before anything touches the file.
  if (!FSaveRefusal.empty()) throw ESaveRefused("cannot save " + Path + ": " + FSaveRefusal);
  TFileReplacement Replacement(Path);
  std::optional<UndoJournal::TInPlaceSave> Journal;
  if (Replacement.InPlace()) {
    // An incomplete last record is no content: the load dropped it, and the journal covers it.
    const std::uint64_t Size = FileSizeOf(Replacement.Handle(), Path);
    // Size is rounded down to whole records: 1100 bytes become 1028.
    Journal.emplace(Replacement.Handle(), Size - Size % RecordFormat::RecordSize, SavedLength(),
                    Path);
  }
  TETextFile File(Replacement.Handle(), Replacement.WritePath(), FKey);
  for (std::size_t I = 0; I < FEntries.Size(); ++I) {
    try {
      File.WriteLine(FEntries.Section(I), FEntries.Ident(I), FEntries.Value(I));
    } catch (const EInvalidEntry &) {
      // A write that rejects an entry becomes an error naming the damaged record it came from.
      ThrowDamaged(Path, I);
    }
  }
  // Order matters: the records are committed first, then the replacement with the new length under
  // the held lock, and only then is the journal marked complete.
  File.Commit();
  Replacement.Commit(static_cast<std::uint64_t>(File.LineCount()) * RecordFormat::RecordSize,
                     FLock.get());
  if (Journal) Journal->Completed();
  // Cleared only once every step succeeded, so after a failed save the store still counts as
  // modified.
  FModified = false;
}

}  // namespace quorsec
