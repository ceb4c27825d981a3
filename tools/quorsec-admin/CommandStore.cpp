/*
 * Resolves and opens the first operand's data file for one command, checking that it exists when
 * asked and refusing a store read under a wrong key before any work sees it.
 */
#include "tools/quorsec-admin/CommandStore.h"

#include "platform/runtime/RecordFile.h"
#include "schema/DataFile.h"

namespace quorsec {

std::string ExistingDataFile(const TCommandLine &Line) {
  std::string Path = DataFilePath(Line.Operands.front());
  if (!TRecordFile::Exists(Path)) throw EFileError("no such data file");
  return Path;
}

void RefuseWrongKey(const TEIniFile &Store) {
  if (ReadUnderWrongKey(Store)) throw EFileError(WrongFileKeyMessage + " (wrong --key?)");
}

TEIniFile OpenCommandStore(const TCommandLine &Line, TStoreAccess Access) {
  // Access and LockWait pass straight through to OpenDataFile.
  TEIniFile Store = OpenDataFile(DataFilePath(Line.Operands.front()), Line.FileKey,
                                 {.Access = Access, .LockWait = Line.LockWait});
  RefuseWrongKey(Store);
  return Store;
}

}  // namespace quorsec
