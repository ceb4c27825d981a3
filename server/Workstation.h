#pragma once
// Who sits where, for the server's audit of logons and changes.

#include <string>

namespace quorsec {

std::string WorkstationHostName();
// The operating-system account of this process.
std::string WorkstationUser();

}  // namespace quorsec
