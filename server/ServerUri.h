#pragma once
// A DatFile or a tool operand that begins with postgresql:// or postgres:// names a server.

#include <string>

namespace quorsec {

bool IsServerUri(const std::string &Text);

// "server HOST:PORT/DATABASE" for messages: what the URI names, never its password. Parts the
// URI leaves out are libpq's defaults and environment.
std::string ServerDescription(const std::string &Uri);

}  // namespace quorsec
