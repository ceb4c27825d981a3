#pragma once
// A DatFile or a tool operand that begins with postgresql:// or postgres:// names a server, also in
// a build without server mode, which must refuse it rather than open it as a file name.

#include <string>

namespace quorsec {

inline bool IsServerUri(const std::string &Text) {
  return Text.starts_with("postgresql://") || Text.starts_with("postgres://");
}

}  // namespace quorsec
