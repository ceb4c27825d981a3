#pragma once
// The change-password dialog: the logged-on user's old password and the new one twice.

#include "dialogs/DialogForm.h"
#include "ui_Chngpsw.h"

namespace quorsec {

class TQuorSecurity;

class TfrmChangePasswd : public TDialogForm, public Ui::TfrmChangePasswd {
  Q_OBJECT

 public:
  explicit TfrmChangePasswd(QWidget *Owner = nullptr);

  TQuorSecurity *Security = nullptr;  // not owned
  bool PasswordChanged = false;

  void btnOkClick();
  void btnCancelClick();
};

// The change-password dialog while it is shown.
extern TfrmChangePasswd *frmChangePasswd;

}  // namespace quorsec
