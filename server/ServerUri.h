#pragma once
// How a server URI is told in messages.

#include <string>

#include "schema/ServerUriPrefix.h"

namespace quorsec {

// "server HOST:PORT/DATABASE" for messages: what the URI names, never its password. Parts the
// URI leaves out are libpq's defaults and environment.
std::string ServerDescription(const std::string &Uri);

}  // namespace quorsec
