// check and repair: records that no save could have written, found and dropped; lists whose
// count claims items they do not hold, found and closed.

#include <filesystem>

#include "schema/LostUserList.h"
#include "schema/NumberedList.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/Escaped.h"
#include "tools/quorsec-admin/OperandChecks.h"
#include "tools/quorsec-admin/RepairBackup.h"

namespace quorsec {

namespace {

void List(const std::vector<TDamagedRecord> &Damaged, std::ostream &Out) {
  for (const TDamagedRecord &Record : Damaged) {
    Out << "record " << Record.Number << ": [" << Escaped(Record.Section) << "] "
        << Escaped(Record.Ident) << ": " << Record.Damage << '\n';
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

// Damage beside the damaged records and the lists, one line each.
std::vector<std::string> FileFaults(const TEIniFile &Store, const std::string &Path) {
  std::vector<std::string> Faults;
  if (UserListLost(Store)) Faults.push_back("the file holds " + LostUserListReason);
  for (const std::string &Partial : PartialRepairBackups(Path)) {
    Faults.push_back("partial repair backup " + Escaped(Partial) +
                     ": a repair was cut short while copying; remove it");
  }
  return Faults;
}

void Check(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  TEIniFile Store = OpenStoreToRead(Line);
  const std::vector<TDamagedRecord> Damaged = Store.DamagedRecords();
  const std::vector<TListGaps> Gapped = ListsWithGaps(Store);
  const std::vector<std::string> Faults = FileFaults(Store, DataFilePath(Line.Operands.front()));
  Store.Release();
  List(Damaged, Out);
  List(Gapped, Out);
  for (const std::string &Fault : Faults) Out << Fault << '\n';
  if (!Damaged.empty()) throw ERefused(Counted(Damaged.size()) + "; repair drops them");
  if (!Gapped.empty()) throw ERefused(CountedLists(Gapped.size()) + "; repair closes them");
  if (!Faults.empty()) throw ERefused("the file is damaged");
}

void Repair(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  TEIniFile Store = OpenStoreToRead(Line);
  const bool ListLost = UserListLost(Store);
  if (Store.DamagedRecords().empty() && !ListLost && ListsWithGaps(Store).empty()) {
    Store.Release();
    Out << "no damaged records\n";
    return;
  }
  List(Store.DamagedRecords(), Out);
  // An absolute name, so that the message says where the backup lies.
  const std::string Path =
      std::filesystem::weakly_canonical(DataFilePath(Line.Operands.front())).string();
  // The backup is complete before the store changes: a store that fails unreleased still saves.
  const std::string Backup = WriteRepairBackup(Path);
  const std::size_t Dropped = Store.DropDamagedRecords();
  const int Listed = RebuildLostMasterLists(Store);
  // The gaps that the sound records leave.
  const std::vector<TListGaps> Gapped = ListsWithGaps(Store);
  List(Gapped, Out);
  CloseListGaps(Store);
  Store.Release();
  Out << "dropped " << Counted(Dropped);
  if (ListLost) Out << "; listed " << Listed << " names found in the sections again";
  if (!Gapped.empty()) Out << "; closed " << CountedLists(Gapped.size());
  Out << "; the file as it was is in " << Backup << '\n';
}

const TCommand Commands[] = {
    {"check", "FILE", 1,
     "list the records no save could have written, the lists whose count claims items they do "
     "not hold, a lost user list and partial repair backups; exit 1 when there are any",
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
