/*
 * Runs the logon dialog. The OK button, or Enter in the password box, hands the typed name and
 * password to the security component. The dialog closes accepted only when the component agrees;
 * Cancel or Escape closes it rejected. LoggedOn keeps the outcome for the caller once the dialog
 * has ended.
 */
#include "dialogs/Lgndlg/Lgndlg.h"

#include "Quorsec/Quorsec.h"
#include "platform/ui/Click.h"
#include "platform/ui/FormSetup.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/Text8.h"

namespace quorsec {

TfrmLogon *frmLogon = nullptr;

namespace {
// The character codes the key handlers compare against; setting Key to 0 swallows the press.
constexpr char EnterKey = 13;
constexpr char EscapeKey = 27;
}  // namespace

TfrmLogon::TfrmLogon(QWidget *Owner) : TDialogForm(Owner) {
  setupUi(this);
  PrepareDialog(this, 236, 107, 13);
  btnOk->setIcon(OkGlyph());
  btnCancel->setIcon(CancelGlyph());
  OnClick(btnOk, [this] { btnOkClick(); });
  OnClick(btnCancel, [this] { btnCancelClick(); });
  OnKeyPress(eUserName, [this](char &Key) { eUserNameKeyPress(Key); });
  OnKeyPress(ePassword, [this](char &Key) { ePasswordKeyPress(Key); });
}

void TfrmLogon::btnOkClick() {
  // Cleared first, so a LogonEx that fails or throws leaves LoggedOn false.
  LoggedOn = false;
  const std::string Password = FromQString(ePassword->text());
  const std::string UserName = FromQString(eUserName->text());
  LoggedOn = Security->LogonEx(UserName, Password);
  // Focus goes back to the name box whether or not the logon succeeded, so a refused pair is
  // retyped from the top.
  eUserName->setFocus();
  if (LoggedOn) accept();
}

void TfrmLogon::btnCancelClick() {
  LoggedOn = false;
  reject();
}

void TfrmLogon::eUserNameKeyPress(char &Key) {
  // Enter moves on to the password box instead of submitting; zeroing Key also stops the Escape
  // test below from matching.
  if (Key == EnterKey) {
    ePassword->setFocus();
    Key = 0;
  }
  if (Key == EscapeKey) btnCancelClick();
}

void TfrmLogon::ePasswordKeyPress(char &Key) {
  if (Key == EnterKey) {
    btnOkClick();
    Key = 0;
  }
  if (Key == EscapeKey) btnCancelClick();
}

void TfrmLogon::FormKeyPress(char &Key) {
  if (Key == EscapeKey) btnCancelClick();
}

}  // namespace quorsec
