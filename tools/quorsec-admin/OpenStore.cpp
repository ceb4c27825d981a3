/*
 * Opens the first operand's data file under the command line's key, refusing a file read under a
 * wrong key; the existing variants first refuse a missing file.
 */
#include "platform/runtime/RecordFile.h"
#include "schema/DataFile.h"
#include "tools/quorsec-admin/Command.h"

namespace quorsec {

TEIniFile OpenStore(const TCommandLine &Line) {
  TEIniFile Store = OpenDataFile(DataFilePath(Line.Operands.front()), Line.FileKey);
  if (ReadUnderWrongKey(Store)) throw EFileError(WrongFileKeyMessage + " (wrong --key?)");
  return Store;
}

TEIniFile OpenExistingStore(const TCommandLine &Line) {
  if (!TRecordFile::Exists(DataFilePath(Line.Operands.front()))) {
    throw EFileError("no such data file");
  }
  return OpenStore(Line);
}

// Forwards to OpenExistingStore unchanged.
TEIniFile OpenStoreToRead(const TCommandLine &Line) {
  return OpenExistingStore(Line);
}

}  // namespace quorsec
