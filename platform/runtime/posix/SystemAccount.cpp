/*
 * Reports the host name and the effective user's account name, each falling back to a plain value
 * instead of raising an error.
 */
#include "platform/runtime/SystemAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace quorsec {

std::string HostName() {
  char Name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less keeps the zeroed last byte, so a truncated name still ends in a null.
  if (::gethostname(Name, sizeof Name - 1) != 0) return "";
  return Name;
}

std::string AccountName() {
  std::vector<char> Buffer(16384);
  passwd Entry{};
  passwd *Found = nullptr;
  if (::getpwuid_r(::geteuid(), &Entry, Buffer.data(), Buffer.size(), &Found) == 0 &&
      Found != nullptr) {
    return Found->pw_name;
  }
  return "uid " + std::to_string(::geteuid());
}

}  // namespace quorsec
