/*
 * The change-password dialog's handlers. Ok requires the two new entries to match, then asks
 * Security to change the password from the old one, and accepts only if that succeeds. Cancel
 * rejects. PasswordChanged is cleared at each click, so it reads true only after an accepted
 * change.
 */
#include "dialogs/Chngpsw/Chngpsw.h"

#include "Quorsec/Quorsec.h"
#include "platform/ui/Click.h"
#include "platform/ui/FormSetup.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Text8.h"

namespace quorsec {

TfrmChangePasswd *frmChangePasswd = nullptr;

TfrmChangePasswd::TfrmChangePasswd(QWidget *Owner) : TDialogForm(Owner) {
  setupUi(this);
  PrepareDialog(this, 253, 143, 13);
  btnOk->setIcon(OkGlyph());
  btnCancel->setIcon(CancelGlyph());
  OnClick(btnOk, [this] { btnOkClick(); });
  OnClick(btnCancel, [this] { btnCancelClick(); });
}

void TfrmChangePasswd::btnOkClick() {
  PasswordChanged = false;
  if (eNewPassword1->text() != eNewPassword2->text()) {
    ShowMessage("Passwords Do Not Match.");
    return;
  }
  if (!Security->ChangePasswordEx(FromQString(eOldPassword->text()),
                                  FromQString(eNewPassword1->text()))) {
    ShowMessage("Password Incorrect\xFE");
    return;
  }
  PasswordChanged = true;
  accept();
}

void TfrmChangePasswd::btnCancelClick() {
  PasswordChanged = false;
  reject();
}

}  // namespace quorsec
