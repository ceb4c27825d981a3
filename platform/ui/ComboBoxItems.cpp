#include "platform/ui/ComboBoxItems.h"

#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>

#include "platform/ui/Text8.h"

namespace quorsec {

void SetComboBoxItems(QComboBox *Box, const std::vector<std::string> &Items) {
  const QString Text = Box->currentText();
  const int Cursor = Box->lineEdit() != nullptr ? Box->lineEdit()->cursorPosition() : 0;
  Box->clear();
  for (const std::string &Item : Items) {
    Box->addItem(ToQString(Item), QByteArray(Item.data(), qsizetype(Item.size())));
  }
  // An empty box that gets entries shows the first one; the box's text is not the list's.
  Box->setEditText(Text);
  if (Box->lineEdit() != nullptr) Box->lineEdit()->setCursorPosition(Cursor);
}

std::string ComboBoxText(const QComboBox *Box) {
  const QString Text = Box->currentText();
  const int Chosen = Box->currentIndex();
  if (Chosen >= 0 && Box->itemText(Chosen) == Text) {
    return Box->itemData(Chosen).toByteArray().toStdString();
  }
  return FromQString(Text);
}

void SelectFirstComboBoxItem(QComboBox *Box) {
  Box->setCurrentIndex(Box->count() > 0 ? 0 : -1);
  // Selecting the entry that is already current leaves a typed text in the box.
  Box->setEditText(Box->count() > 0 ? Box->itemText(0) : QString());
}

}  // namespace quorsec
