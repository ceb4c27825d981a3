/*
 * Shared dialog checks. OpenStoreToShow throws EDataFileRefused, naming the file, when the file
 * key cannot read the store. WriteUnlessStale turns an ENoLongerListed refusal into a message and
 * a reload.
 */
#include "dialogs/DataFileChecks.h"

#include "Quorsec/DataFileMessages.h"
#include "Quorsec/Quorsec.h"
#include "platform/ui/Messages.h"
#include "schema/DataFile.h"
#include "schema/ListedNames.h"

namespace quorsec {

TEIniFile OpenStoreToShow(const TQuorSecurity &Security, TStoreAccess Access) {
  TEIniFile Store = Security.OpenStoreFor(Access);
  if (ReadUnderWrongKey(Store)) throw EDataFileRefused(WrongFileKeyText(Security.GetIniName()));
  return Store;
}

void WriteUnlessStale(const std::function<void()> &Write, const std::function<void()> &Reload) {
  try {
    Write();
  } catch (const ENoLongerListed &Refusal) {
    ShowMessage(Refusal.what());
    Reload();
  }
}

}  // namespace quorsec
