#pragma once
// Where this process runs and as whom, as the operating system names them.

#include <string>

namespace quorsec {

// The machine's host name; empty when the system does not tell it.
std::string HostName();
// The operating-system account this process runs as. An account without a name is described
// instead ("uid 1000"); empty when the system does not tell it.
std::string AccountName();

}  // namespace quorsec
