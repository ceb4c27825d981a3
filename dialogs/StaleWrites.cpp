/*
 * Runs one store write and, on a stale-name refusal, shows its text and reloads the caller's view.
 */
#include "dialogs/StaleWrites.h"

#include "platform/ui/Messages.h"
#include "schema/ListedNames.h"

namespace quorsec {

void WriteUnlessStale(const std::function<void()> &Write, const std::function<void()> &Reload) {
  try {
    Write();
  } catch (const ENoLongerListed &Refusal) {
    ShowMessage(Refusal.what());
    Reload();
  }
}

}  // namespace quorsec
