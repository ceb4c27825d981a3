#include "platform/runtime/NameComparison.h"

namespace quorsec {

std::string FoldAsciiCase(std::string_view Text) {
  std::string Folded(Text);
  for (char &C : Folded) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  }
  return Folded;
}

bool SameIgnoringCase(std::string_view A, std::string_view B, TCaseFold Fold) {
  // Equal texts fold alike, and saying so costs no fold. Texts of other lengths may still fold
  // alike under a Unicode fold (the Kelvin sign is three bytes, its k one).
  return SameBytes(A, B) || Fold(A) == Fold(B);
}

}  // namespace quorsec
