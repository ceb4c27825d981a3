#include "dialogs/CaseFold.h"

#include <QByteArrayView>
#include <QString>

#include "platform/runtime/NameComparison.h"

namespace quorsec {

std::string FoldCase(std::string_view Name) {
  const QByteArrayView Bytes(Name.data(), qsizetype(Name.size()));
  // Decoding would turn every byte that is not UTF-8 into the same U+FFFD, making different
  // names alike.
  if (!Bytes.isValidUtf8()) return FoldAsciiCase(Name);
  return QString::fromUtf8(Bytes).toCaseFolded().toStdString();
}

}  // namespace quorsec
