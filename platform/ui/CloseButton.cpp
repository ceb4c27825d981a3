/*
 * Gives a push button the Close caption and its style's close icon.
 */
#include "platform/ui/CloseButton.h"

#include <QPushButton>
#include <QStyle>

namespace quorsec {

void MakeCloseButton(QPushButton *Button) {
  Button->setText("Close");
  Button->setIcon(Button->style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, Button));
}

}  // namespace quorsec
