#include "platform/runtime/NameComparison.h"

namespace quorsec {

std::string FoldAsciiCase(std::string_view Name) {
  std::string Folded(Name);
  for (char &C : Folded) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  }
  return Folded;
}

}  // namespace quorsec
