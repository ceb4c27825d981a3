// check and repair: records that no save could have written, found and dropped; lists whose
// count claims items they do not hold, found and closed.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/RecordScan.h"
#include "schema/DataFile.h"
#include "schema/LostUserList.h"
#include "schema/NumberedList.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/Escaped.h"
#include "tools/quorsec-admin/OperandChecks.h"
#include "tools/quorsec-admin/RepairBackup.h"

namespace quorsec {

namespace {

void Print(std::int32_t Number, std::string_view Section, std::string_view Ident,
           const char *Damage, std::ostream &Out) {
  Out << "record " << Number << ": [" << Escaped(std::string(Section)) << "] "
      << Escaped(std::string(Ident)) << ": " << Damage << '\n';
}

void List(const std::vector<TDamagedRecord> &Damaged, std::ostream &Out) {
  for (const TDamagedRecord &Record : Damaged) {
    Print(Record.Number, Record.Section, Record.Ident, Record.Damage.c_str(), Out);
  }
}

void List(const std::vector<TListGaps> &Gapped, std::ostream &Out) {
  for (const TListGaps &List : Gapped) {
    Out << "list [" << Escaped(List.Section) << "] " << List.Kind->CountKey << ": count "
        << List.Count << ", " << List.Present << (List.Present == 1 ? " item" : " items")
        << " present\n";
  }
}

std::string Counted(std::size_t Count) {
  return std::to_string(Count) + (Count == 1 ? " damaged record" : " damaged records");
}

std::string CountedLists(std::size_t Count) {
  return std::to_string(Count) + (Count == 1 ? " list" : " lists") + " with gaps";
}

// Damage a sound record can hold: lists whose count claims items they do not hold, and a lost user
// list.
std::vector<std::string> ListFaults(const TCommandLine &Line, std::ostream &Out) {
  bool ListLost = false;
  const std::vector<TListGaps> Gapped = ReadStore(Line, [&](const TEIniFile &Store) {
    ListLost = UserListLost(Store);
    return ListsWithGaps(Store);
  });
  List(Gapped, Out);
  std::vector<std::string> Found;
  if (ListLost) {
    Out << "the file holds " << LostUserListReason << '\n';
    Found.push_back("the file is damaged: its user list is lost; repair lists the users again");
  }
  if (!Gapped.empty()) Found.push_back(CountedLists(Gapped.size()) + "; repair closes them");
  return Found;
}

const char *const ZeroFilledMessage =
    "the file holds nothing but zero bytes: it is damaged (as a crash of its file system may "
    "leave it), not read under another key; restore it from a backup";

// Whether every byte of the file is 0, read a chunk at a time. A file system that lost a file's
// blocks in a crash may leave it so; under a wrong key it would be garbage, not zeros.
bool HoldsOnlyZeroBytes(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  std::vector<char> Chunk(1 << 16);
  while (In.read(Chunk.data(), static_cast<std::streamsize>(Chunk.size())) || In.gcount() > 0) {
    const auto End = Chunk.begin() + In.gcount();
    if (std::any_of(Chunk.begin(), End, [](char Byte) { return Byte != 0; })) return false;
  }
  return !In.bad();
}

// Record by record, keeping nothing: a file of any size, junk included, is checked in little
// memory. The first pass only looks for the proof that the key opens the file. Returns what was
// found, for the closing line; Damaged counts the damaged records.
std::vector<std::string> RecordFaults(const TCommandLine &Line, const std::string &Path,
                                      std::size_t &Damaged, std::ostream &Out) {
  const TRecordScan Scan(Path, Line.FileKey, Line.LockWait);
  bool AnyRecord = false, KeyProved = false;
  Scan.Run([&](const TScannedRecord &Record) {
    AnyRecord = true;
    KeyProved = ProvesFileKey(Record.Section, Record.Damage != nullptr);
    return !KeyProved;
  });
  if (AnyRecord && !KeyProved) {
    if (HoldsOnlyZeroBytes(Path)) throw ERefused(ZeroFilledMessage);
    throw EFileError(WrongFileKeyMessage + " (wrong --key?)");
  }
  Damaged = 0;
  Scan.Run([&](const TScannedRecord &Record) {
    if (Record.Damage != nullptr) {
      Print(Record.Number, Record.Section, Record.Ident, Record.Damage, Out);
      ++Damaged;
    }
    return true;
  });
  std::vector<std::string> Found;
  if (Damaged > 0) Found.push_back(Counted(Damaged) + "; repair drops them");
  if (Scan.CutShortBytes() > 0) {
    Out << "record " << Scan.CutShortNumber() << ": cut short: " << Scan.CutShortBytes() << " of "
        << RecordFormat::RecordSize << " bytes\n";
    Found.push_back("the last record is cut short, and the next save drops it");
  }
  return Found;
}

// The lists are checked on the loaded file only when no record is damaged: a load keeps every
// damaged record, so junk would cost memory in its size, and repair mends the lists anyway once
// it has dropped the damaged records.
void Check(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  const std::string Path = ExistingDataFile(Line);
  std::size_t Damaged = 0;
  std::vector<std::string> Found = RecordFaults(Line, Path, Damaged, Out);
  if (Damaged == 0) {
    for (std::string &Fault : ListFaults(Line, Out)) Found.push_back(std::move(Fault));
  }
  for (const std::string &Partial : PartialRepairBackups(Path)) {
    Out << "partial repair backup " << Escaped(Partial)
        << ": a repair was cut short while copying; remove it\n";
    Found.push_back("a partial repair backup lies beside the file");
  }
  if (Found.empty()) return;
  std::string Summary = Found.front();
  for (std::size_t I = 1; I < Found.size(); ++I) Summary += "; " + Found[I];
  throw ERefused(Summary);
}

struct TRepaired {
  std::size_t Dropped;
  bool ListLost;
  int Listed;
  std::size_t GappedLists;
  std::string Backup;
};

// Drops, lists again and closes, showing on Out what it drops and closes; empty when the file
// needs no repair.
std::optional<TRepaired> RepairStore(TEIniFile &Store, const TCommandLine &Line,
                                     std::ostream &Out) {
  const bool ListLost = UserListLost(Store);
  if (Store.DamagedRecords().empty() && !ListLost && ListsWithGaps(Store).empty()) {
    return std::nullopt;
  }
  List(Store.DamagedRecords(), Out);
  // An absolute name, so that the message says where the backup lies.
  const std::string Path =
      std::filesystem::weakly_canonical(DataFilePath(Line.Operands.front())).string();
  // The backup is complete before the store changes.
  std::string Backup = WriteRepairBackup(Path);
  const std::size_t Dropped = Store.DropDamagedRecords();
  const int Listed = RebuildLostMasterLists(Store);
  // The gaps that the sound records leave.
  const std::vector<TListGaps> Gapped = ListsWithGaps(Store);
  List(Gapped, Out);
  CloseListGaps(Store);
  return TRepaired{Dropped, ListLost, Listed, Gapped.size(), std::move(Backup)};
}

void Repair(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  const std::optional<TRepaired> Repaired =
      ModifyExistingStore(Line, [&](TEIniFile &Store) { return RepairStore(Store, Line, Out); });
  if (!Repaired) {
    Out << "no damaged records\n";
    return;
  }
  Out << "dropped " << Counted(Repaired->Dropped);
  if (Repaired->ListLost) {
    Out << "; listed " << Repaired->Listed << " names found in the sections again";
  }
  if (Repaired->GappedLists != 0) Out << "; closed " << CountedLists(Repaired->GappedLists);
  Out << "; the file as it was is in " << Repaired->Backup << '\n';
}

const TCommand Commands[] = {
    {"check", "FILE", 1,
     "list the records no save could have written, a last record cut short, the lists whose "
     "count claims items they do not hold, a lost user list and partial repair backups; exit 1 "
     "when there are any",
     Check},
    {"repair", "FILE", 1,
     "copy the file to its backup name (FILE without extension .0, .1, ...), then drop its "
     "damaged records, rewrite each list with gaps as its items present (lowering its count) "
     "and list again the users, groups and actions of a lost user list",
     Repair},
};

}  // namespace

std::span<const TCommand> RepairCommands() {
  return Commands;
}

}  // namespace quorsec
