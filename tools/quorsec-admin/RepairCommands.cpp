// check and repair: records that no save could have written, found and dropped.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/RecordScan.h"
#include "platform/runtime/InOutError.h"
#include "schema/DataFile.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/Escaped.h"
#include "tools/quorsec-admin/OperandChecks.h"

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

std::string Counted(std::size_t Count) {
  return std::to_string(Count) + (Count == 1 ? " damaged record" : " damaged records");
}

// Record by record, keeping nothing: a file of any size, junk included, is checked in little
// memory. The first pass only looks for the proof that the key opens the file.
void Check(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  const TRecordScan Scan(ExistingDataFile(Line), Line.FileKey, Line.LockWait);
  bool AnyRecord = false, KeyProved = false;
  Scan.Run([&](const TScannedRecord &Record) {
    AnyRecord = true;
    KeyProved = ProvesFileKey(Record.Section, Record.Damage != nullptr);
    return !KeyProved;
  });
  if (AnyRecord && !KeyProved) throw EFileError(WrongFileKeyMessage + " (wrong --key?)");
  std::size_t Damaged = 0;
  Scan.Run([&](const TScannedRecord &Record) {
    if (Record.Damage != nullptr) {
      Print(Record.Number, Record.Section, Record.Ident, Record.Damage, Out);
      ++Damaged;
    }
    return true;
  });
  std::string Found = Damaged > 0 ? Counted(Damaged) + "; repair drops them" : "";
  if (Scan.CutShortBytes() > 0) {
    Out << "record " << Scan.CutShortNumber() << ": cut short: " << Scan.CutShortBytes() << " of "
        << RecordFormat::RecordSize << " bytes\n";
    Found += (Found.empty() ? "" : "; ") +
             std::string("the last record is cut short, and the next save drops it");
  }
  if (!Found.empty()) throw ERefused(Found);
}

// The copy must be on the disk before the file loses the records.
void CopyDurably(const std::string &From, const std::string &To) {
  std::error_code Error;
  std::filesystem::copy_file(From, To, std::filesystem::copy_options::none, Error);
  if (Error) throw EInOutError(Error.value(), To, "cannot create");
  const int Handle = ::open(To.c_str(), O_RDONLY | O_CLOEXEC);
  if (Handle < 0 || ::fsync(Handle) != 0) {
    const int Code = errno;
    if (Handle >= 0) ::close(Handle);
    throw EInOutError(Code, To, "cannot write");
  }
  ::close(Handle);
}

void Repair(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  TEIniFile Store = OpenExistingStore(Line);
  if (Store.DamagedRecords().empty()) {
    Store.Release();
    Out << "no damaged records\n";
    return;
  }
  List(Store.DamagedRecords(), Out);
  // An absolute name, so that the message says where the backup lies.
  const std::string Path =
      std::filesystem::weakly_canonical(DataFilePath(Line.Operands.front())).string();
  const std::string Backup = TEIniFile::GetBackupPathBeside(Path);
  CopyDurably(Path, Backup);
  const std::size_t Dropped = Store.DropDamagedRecords();
  Store.Release();
  Out << "dropped " << Counted(Dropped) << "; the file as it was is in " << Backup << '\n';
}

const TCommand Commands[] = {
    {"check", "FILE", 1,
     "list the records no save could have written and a last record cut short; exit 1 when there "
     "are any",
     Check},
    {"repair", "FILE", 1,
     "copy the file to its backup name (FILE without extension .0, .1, ...), then drop its "
     "damaged records",
     Repair},
};

}  // namespace

std::span<const TCommand> RepairCommands() {
  return Commands;
}

}  // namespace quorsec
