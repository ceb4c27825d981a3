#pragma once
// The server home of the component's data, where this build has server mode.

#include <memory>
#include <string>

#include "schema/SecurityStore.h"

namespace quorsec {

// Connects to the server Uri names; throws EStoreUnavailable naming the server when it cannot,
// and in a build without server mode.
std::shared_ptr<TSecurityStore> OpenServerHome(const std::string &Uri);

}  // namespace quorsec
