// check and repair: records that no save could have written, found and dropped.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/runtime/InOutError.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/Escaped.h"
#include "tools/quorsec-admin/OperandChecks.h"

namespace quorsec {

namespace {

void List(const std::vector<TDamagedRecord> &Damaged, std::ostream &Out) {
  for (const TDamagedRecord &Record : Damaged) {
    Out << "record " << Record.Number << ": [" << Escaped(Record.Section) << "] "
        << Escaped(Record.Ident) << ": " << Record.Damage << '\n';
  }
}

std::string Counted(std::size_t Count) {
  return std::to_string(Count) + (Count == 1 ? " damaged record" : " damaged records");
}

void Check(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  TEIniFile Store = OpenStoreToRead(Line);
  const std::vector<TDamagedRecord> Damaged = Store.DamagedRecords();
  Store.Release();
  List(Damaged, Out);
  if (!Damaged.empty()) throw ERefused(Counted(Damaged.size()) + "; repair drops them");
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
    {"check", "FILE", 1, "list the records no save could have written; exit 1 when there are any",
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
