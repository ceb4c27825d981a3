#include "platform/ui/ToolServices.h"

namespace quorsec {

namespace {

TToolServices *CurrentServices = nullptr;

}  // namespace

TToolServices::~TToolServices() = default;

TToolServices *ToolServices() {
  return CurrentServices;
}

void SetToolServices(TToolServices *Services) {
  CurrentServices = Services;
}

}  // namespace quorsec
