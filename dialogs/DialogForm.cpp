#include "dialogs/DialogForm.h"

#include <QKeyEvent>

#include "platform/ui/HandlerBoundary.h"
#include "platform/ui/KeyPress.h"

namespace quorsec {

TDialogForm::TDialogForm(QWidget *Owner) : QDialog(Owner) {}

void TDialogForm::BitBtn1Click() {
  close();
}

void TDialogForm::showEvent(QShowEvent *Event) {
  QDialog::showEvent(Event);
  RunHandler([this] { FormShow(); });
}

void TDialogForm::keyPressEvent(QKeyEvent *Event) {
  Event->accept();
  const QWidget *Focus = focusWidget();
  if (Focus != nullptr && Focus != this) return;  // came up from a box: the form does not see it
  char Key = KeyPressChar(*Event);
  if (Key != 0) RunHandler([this, &Key] { FormKeyPress(Key); });
}

}  // namespace quorsec
