#pragma once
// The group setup dialog: groups and the actions each allows. Every change is written when it
// is made; the dialog holds nothing but what it last read from the data file.

#include <functional>
#include <string>

#include "dialogs/DialogForm.h"
#include "dialogs/MemberLists.h"
#include "ui_grpdef.h"

namespace quorsec {

class TQuorSecurity;

class TfrmDefineGroups : public TDialogForm, public Ui::TfrmDefineGroups {
  Q_OBJECT

 public:
  explicit TfrmDefineGroups(QWidget *Owner = nullptr);

  TQuorSecurity *Security = nullptr;  // not owned

  void FormShow() override;
  void cbGroupListChange();
  void cbGroupListExit();
  // The add and delete buttons act on the group in the name box.
  void btnAddUserClick();
  void btnDelUserClick();
  void btnAddActionClick();
  void btnDelActionClick();
  void lbActionsDragOver(QObject *Source, bool &Accept);
  void lbNotSelectedActionsDragOver(QObject *Source, bool &Accept);
  void lbActionsDragDrop(QObject *Source);
  void lbNotSelectedActionsDragDrop(QObject *Source);

 private:
  // The text of the name box: the group every handler works on.
  std::string GroupName() const;
  // Runs Move on the named group's actions, then shows the group again; nothing for an empty
  // name. When the group, or an action the move adds, is no longer listed, says so and shows the
  // file again.
  void MoveForNamedGroup(TMemberMove Move, const QListWidget *From);
};

// The group setup dialog while it is shown.
extern TfrmDefineGroups *frmDefineGroups;

}  // namespace quorsec
