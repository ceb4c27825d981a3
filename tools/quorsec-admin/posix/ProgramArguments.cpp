#include "tools/quorsec-admin/ProgramArguments.h"

namespace quorsec {

// The bytes as the shell passed them.
std::vector<std::string> ProgramArguments(int Count, char **Arguments) {
  return std::vector<std::string>(Arguments + 1, Arguments + Count);
}

}  // namespace quorsec
