#include "schema/DataFile.h"

#include <algorithm>

#include "schema/SchemaNames.h"

namespace quorsec {

bool ReadUnderWrongKey(const TEIniFile &Store) {
  const TStrings &Sections = Store.Sections();
  return !Sections.empty() &&
         std::find(Sections.begin(), Sections.end(), Schema::MainSection) == Sections.end();
}

TEIniFile OpenDataFile(const std::string &Path, const std::string &Key) {
  TEIniFile Store(Path, Key);
  if (ReadUnderWrongKey(Store)) Store.RefuseSaves(WrongFileKeyMessage);
  return Store;
}

}  // namespace quorsec
