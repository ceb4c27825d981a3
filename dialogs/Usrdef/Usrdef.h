#pragma once
// The user setup dialog: every account in one window. The name box names the user every handler
// works on; each change is written when it is made, and the controls then show the file again.

#include <QPoint>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/DialogForm.h"
#include "dialogs/MemberLists.h"
#include "ui_Usrdef.h"

namespace quorsec {

class TQuorSecurity;

class TfrmDefineUser : public TDialogForm, public Ui::TfrmDefineUser {
  Q_OBJECT

 public:
  explicit TfrmDefineUser(QWidget *Owner = nullptr);

  TQuorSecurity *Security = nullptr;  // not owned

  void cbUserListChange();
  void FormShow() override;
  void btnChangePasswordClick();
  void btnAddUserClick();
  void btnDelUserClick();
  // The moves between the paired lists; the drop handlers run them.
  void btnAddGroupClick();
  void btnDelGroupClick();
  void btnAddActionClick();
  void btnDelActionClick();
  void lbGroupsDragOver(QObject *Source, bool &Accept);
  void lbGroupsDragDrop(QObject *Source);
  void lbNotSelectedGroupsDragOver(QObject *Source, bool &Accept);
  void lbNotSelectedGroupsDragDrop(QObject *Source);
  void lbNotSelectedActionsDragOver(QObject *Source, bool &Accept);
  void lbActionsDragOver(QObject *Source, bool &Accept);
  void lbActionsDragDrop(QObject *Source);
  void lbNotSelectedActionsDragDrop(QObject *Source);
  // A right click shows the actions of the list's current group.
  void lbNotSelectedGroupsMouseDown(Qt::MouseButton Button, QPoint Position);
  void lbGroupsMouseDown(Qt::MouseButton Button, QPoint Position);
  void cbIsAdminClick();
  void cbIsAdminKeyPress(char &Key);
  void btnGroupDefClick();
  void cbUserListExit();

  // What the empty password box says while the user's password is stored hashed.
  inline static const QString HashedPasswordHint = QStringLiteral("(hashed: type a new one)");

 private:
  // Shows the user's stored password, or an empty box marked as hashed for a hash.
  void ShowStoredPassword(const std::optional<std::string> &Stored);
  // The text of the name box: the user every handler works on.
  std::string UserName() const;
  // The name for a handler that writes under it; throws ENameTooLong for a long one.
  std::string UserNameToWrite() const;
  // Runs Write, which writes under the named user; when the user, or a name the write adds, is
  // no longer listed, says so and shows the file again.
  void WriteForListedUser(const std::function<void()> &Write);
  // Runs Move on the named user's member list of Kind, then shows the user again; nothing for an
  // empty name.
  void MoveForNamedUser(TMembership Membership, TMemberMove Move, const QListWidget *From);
  void ShowGroupActions(Qt::MouseButton Button, const QListWidget *Groups);

  bool FShowsHash = false;  // the shown user's password is stored hashed
};

// The user setup dialog while it is shown.
extern TfrmDefineUser *frmDefineUser;

}  // namespace quorsec
