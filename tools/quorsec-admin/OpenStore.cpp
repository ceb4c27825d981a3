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

void RequireExisting(const TCommandLine &Line) {
  if (!TRecordFile::Exists(DataFilePath(Line.Operands.front()))) {
    throw EFileError("no such data file");
  }
}

}  // namespace

TEIniFile OpenStore(const TCommandLine &Line) {
  return Open(Line, TStoreAccess::Write);
}

TEIniFile OpenStoreToRead(const TCommandLine &Line) {
  RequireExisting(Line);
  return Open(Line, TStoreAccess::Read);
}

TEIniFile OpenExistingStore(const TCommandLine &Line) {
  RequireExisting(Line);
  return Open(Line, TStoreAccess::Write);
}

}  // namespace quorsec
