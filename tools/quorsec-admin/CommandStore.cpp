#include "platform/runtime/RecordFile.h"
#include "schema/DataFile.h"
#include "tools/quorsec-admin/Command.h"

namespace quorsec {

namespace {

TEIniFile Open(const TCommandLine &Line, TStoreAccess Access) {
  TEIniFile Store = OpenDataFile(DataFilePath(Line.Operands.front()), Line.FileKey,
                                 {.Access = Access, .LockWait = Line.LockWait});
  if (ReadUnderWrongKey(Store)) throw EFileError(WrongFileKeyMessage + " (wrong --key?)");
  return Store;
}

}  // namespace

std::string ExistingDataFile(const TCommandLine &Line) {
  std::string Path = DataFilePath(Line.Operands.front());
  if (!TRecordFile::Exists(Path)) throw EFileError("no such data file");
  return Path;
}

TEIniFile OpenStore(const TCommandLine &Line) {
  return Open(Line, TStoreAccess::Write);
}

TEIniFile OpenStoreToRead(const TCommandLine &Line) {
  ExistingDataFile(Line);
  return Open(Line, TStoreAccess::Read);
}

TEIniFile OpenExistingStore(const TCommandLine &Line) {
  ExistingDataFile(Line);
  return Open(Line, TStoreAccess::Write);
}

}  // namespace quorsec
