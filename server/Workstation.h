#pragma once
// Who sits where, for the server's audit of logons and changes.

#include <string>

#include "platform/runtime/SystemAccount.h"

namespace quorsec {

inline std::string WorkstationHostName() {
  return HostName();
}
// The operating-system account of this process.
inline std::string WorkstationUser() {
  return AccountName();
}

}  // namespace quorsec
