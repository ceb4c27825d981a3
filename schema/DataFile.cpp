/*
 * Decides whether a loaded store was read under a wrong file key, and if so leaves it readable but
 * refuses its saves. The scan walks the entries and the store's damaged-record list side by side.
 */
#include "schema/DataFile.h"

#include "schema/SchemaNames.h"

namespace quorsec {

bool ReadUnderWrongKey(const TEIniFile &Store) {
  const std::vector<TDamagedRecord> &Damaged = Store.DamagedRecords();
  // One forward iterator suffices because both run in record order: with damaged records 2 and 5,
  // entries 1 and 4 are the damaged ones.
  auto NextDamaged = Damaged.begin();  // in record order; entry I was read from record I + 1
  for (std::size_t I = 0; I < Store.EntryCount(); ++I) {
    const bool IsDamaged =
        NextDamaged != Damaged.end() && NextDamaged->Number == static_cast<std::int32_t>(I + 1);
    if (IsDamaged) ++NextDamaged;
    if (ProvesFileKey(Store.EntrySection(I), IsDamaged)) return false;
  }
  // An empty store proves nothing either way and is not taken as read under a wrong key.
  return Store.EntryCount() > 0;
}

bool ProvesFileKey(std::string_view Section, bool Damaged) {
  return !Damaged && Section == Schema::MainSection;
}

TEIniFile OpenDataFile(const std::string &Path, const std::string &Key, TStoreOptions Options) {
  TEIniFile Store(Path, Key, Options);
  if (ReadUnderWrongKey(Store)) Store.RefuseSaves(WrongFileKeyMessage);
  return Store;
}

}  // namespace quorsec
