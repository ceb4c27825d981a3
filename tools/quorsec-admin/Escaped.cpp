/*
 * Escapes text byte by byte so that any entry prints as one line.
 */
#include "tools/quorsec-admin/Escaped.h"

#include <cstdio>

namespace quorsec {

std::string Escaped(const std::string &Text) {
  std::string Out;
  for (const char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    // A newline becomes \x0a; the backslash is escaped too, so a literal \x0a in a name stays
    // distinguishable from an escape.
    if (Byte < 0x20 || Byte == 0x7F || C == '\\') {
      char Code[5];
      std::snprintf(Code, sizeof Code, "\\x%02x", Byte);
      Out += Code;
    } else {
      Out += C;
    }
  }
  return Out;
}

}  // namespace quorsec
