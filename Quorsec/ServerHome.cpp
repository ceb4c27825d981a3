/*
 * Server mode: each call connects a new TServerStore to Uri.
 */
#include "Quorsec/ServerHome.h"

#include "server/ServerStore.h"

namespace quorsec {

std::shared_ptr<TSecurityStore> OpenServerHome(const std::string &Uri) {
  return std::make_shared<TServerStore>(Uri);
}

}  // namespace quorsec
