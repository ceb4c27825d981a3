#pragma once
// The actions dialog: the catalogue of action names in the data file. An administrator adds a
// name, deletes the selected one, or imports one per command of the window's main menu. Showing
// it seeds the administrator "Manager" into a file without users, so a new file can be used.

#include <QDialog>

#include "ui_Actndef.h"

namespace quorsec {

class TQuorSecurity;

class TfrmActions : public QDialog, public Ui::TfrmActions {
  Q_OBJECT

 public:
  explicit TfrmActions(QWidget *Owner = nullptr);

  TQuorSecurity *Security = nullptr;  // not owned

  // Shows the stored list; every handler that changes it calls this again as its refresh.
  void FormShow();
  void btnAddActionClick();
  void btnDelActionClick();
  void btnAddFromMnuClick();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent *Event) override;
  // Enter and Escape mean nothing here: the Close button is the way out.
  void keyPressEvent(QKeyEvent *Event) override;
};

// The actions dialog while it is shown.
extern TfrmActions *frmActions;

}  // namespace quorsec
