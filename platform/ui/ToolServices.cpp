/*
 * Holds the single process-wide pointer to the design environment's services, and the fallbacks
 * for an environment that cannot tell forms apart or show placeholders.
 */
#include "platform/ui/ToolServices.h"

namespace quorsec {

namespace {

// Not owned here; SetToolServices stores whatever it is handed, including null.
TToolServices *CurrentServices = nullptr;

}  // namespace

TToolServices::~TToolServices() = default;

std::string TToolServices::FormFileName(const QObject *) const {
  return ProjectFileName();
}

bool TToolServices::IsDesignPlaceholder(const QAction *) const {
  return false;
}

TToolServices *ToolServices() {
  return CurrentServices;
}

void SetToolServices(TToolServices *Services) {
  CurrentServices = Services;
}

}  // namespace quorsec
