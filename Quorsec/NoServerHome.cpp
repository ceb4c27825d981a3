// Built instead of ServerHome.cpp where libpq is missing: a server URI is refused as this build's
// limit, never opened as a file name.

#include "Quorsec/ServerHome.h"

namespace quorsec {

std::shared_ptr<TSecurityStore> OpenServerHome(const std::string &) {
  throw EStoreUnavailable(
      "This build of the library has no server mode (built without libpq): DatFile must name a "
      "data file.");
}

}  // namespace quorsec
