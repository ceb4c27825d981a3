#include "HostNames.h"

#include <Quorsec/Host.h>

std::string Trim(const std::string &Text) {
  const auto First = Text.find_first_not_of(' ');
  if (First == std::string::npos) return {};
  return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}

double Now() {
  return 1.0;  // the host's own clock, deliberately unlike the library's
}
