#pragma once
// The actions dialog: the catalogue of action names in the data file. An administrator adds a
// name, deletes the selected one, or imports one per command of the window's main menu. Showing
// it seeds the administrator "Manager" into a file without users, so a new file can be used.

#include "dialogs/DialogForm.h"
#include "ui_Actndef.h"

namespace quorsec {

class TQuorSecurity;

class TfrmActions : public TDialogForm, public Ui::TfrmActions {
  Q_OBJECT

 public:
  explicit TfrmActions(QWidget *Owner = nullptr);

  TQuorSecurity *Security = nullptr;  // not owned

  // Shows the stored list; every handler that changes it calls this again as its refresh.
  void FormShow() override;
  void btnAddActionClick();
  void btnDelActionClick();
  void btnAddFromMnuClick();
};

// The actions dialog while it is shown.
extern TfrmActions *frmActions;

}  // namespace quorsec
