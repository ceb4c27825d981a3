#include "tools/quorsec-admin/Command.h"

namespace quorsec {

TEIniFile OpenStore(const TCommandLine &Line) {
  return TEIniFile(DataFilePath(Line.Operands.front()), Line.FileKey);
}

}  // namespace quorsec
