#include "platform/ui/ComboBoxItems.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/ui/Text8.h"

namespace quorsec {

void SetComboBoxItems(QComboBox *Box, const std::vector<std::string> &Items) {
  const QString Text = Box->currentText();
  const int Cursor = Box->lineEdit() != nullptr ? Box->lineEdit()->cursorPosition() : 0;
  Box->clear();
  for (const std::string &Item : Items) Box->addItem(ToQString(Item));
  // An empty box that gets entries shows the first one; the box's text is not the list's.
  Box->setEditText(Text);
  if (Box->lineEdit() != nullptr) Box->lineEdit()->setCursorPosition(Cursor);
}

void SelectFirstComboBoxItem(QComboBox *Box) {
  Box->setCurrentIndex(Box->count() > 0 ? 0 : -1);
  // Selecting the entry that is already current leaves a typed text in the box.
  Box->setEditText(Box->count() > 0 ? Box->itemText(0) : QString());
}

}  // namespace quorsec
