/*
 * Drives the group setup dialog. The name box picks the group, and cbGroupListChange shows its
 * actions beside the master list's other actions. Each button or drop writes one change and then
 * reads the group again. Leaving the name box offers to add a group under the trimmed name, and a
 * delete that the store refuses as in use is reported.
 */
#include "dialogs/grpdef/grpdef.h"

#include "Quorsec/Quorsec.h"
#include "dialogs/MemberLists.h"
#include "dialogs/StaleWrites.h"
#include "platform/runtime/TextConvert.h"
#include "platform/ui/Click.h"
#include "platform/ui/CloseButton.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FormSetup.h"
#include "platform/ui/ListDragDrop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Text8.h"
#include "schema/ListedNames.h"
#include "schema/SecurityRules.h"

namespace quorsec {

TfrmDefineGroups *frmDefineGroups = nullptr;

TfrmDefineGroups::TfrmDefineGroups(QWidget *Owner) : TDialogForm(Owner) {
  setupUi(this);
  PrepareDialog(this, 397, 224, 13);
  MakeCloseButton(BitBtn1);
  OnChange(cbGroupList, [this] { cbGroupListChange(); });
  OnExit(cbGroupList, [this] { cbGroupListExit(); });
  OnClick(btnAddGroup, [this] { btnAddUserClick(); });
  OnClick(btnDelUser, [this] { btnDelUserClick(); });
  OnClick(BitBtn1, [this] { BitBtn1Click(); });
  OnListDragDrop(
      lbActions, [this](QObject *Source, bool &Accept) { lbActionsDragOver(Source, Accept); },
      [this](QObject *Source) { lbActionsDragDrop(Source); });
  OnListDragDrop(
      lbNotSelectedActions,
      [this](QObject *Source, bool &Accept) { lbNotSelectedActionsDragOver(Source, Accept); },
      [this](QObject *Source) { lbNotSelectedActionsDragDrop(Source); });
}

std::string TfrmDefineGroups::GroupName() const {
  return ComboBoxText(cbGroupList);
}

void TfrmDefineGroups::FormShow() {
  SetComboBoxItems(cbGroupList, Security->SecurityStore()->Names(TNameKind::Group));
}

void TfrmDefineGroups::cbGroupListChange() {
  const std::string Group = GroupName();
  if (Group.empty()) return;  // the lists go on showing the last group
  // The group's actions are read afresh on each change of name, so another administrator's changes
  // show on the next selection.
  ShowMemberList(Security->SecurityStore()->MemberView(TMembership::GroupActions, Group), lbActions,
                 lbNotSelectedActions);
}

void TfrmDefineGroups::cbGroupListExit() {
  cbGroupList->setEditText(ToQString(Trim(GroupName())));
  btnAddUserClick();
}

void TfrmDefineGroups::btnAddUserClick() {
  const std::string Group = GroupName();
  // An empty name or an existing group is never offered for adding, so leaving the box on a known
  // group does nothing more.
  if (Group.empty() || Security->GroupExist(Group)) return;
  CheckNameLength("group name", Group);
  // Declining shows the first listed group instead of the typed name.
  if (!MessageDlgYesNo("Add Group \"" + Group + "\" to Group list?")) {
    SelectFirstComboBoxItem(cbGroupList);
    cbGroupListChange();
    return;
  }
  Security->SecurityStore()->AddName(TNameKind::Group, Group);
  FormShow();
}

void TfrmDefineGroups::btnDelUserClick() {
  const std::string Group = GroupName();
  bool InUse = false;
  // No confirmation is asked here; an in-use refusal is only noted, and the message comes after
  // the try block.
  try {
    Security->SecurityStore()->DeleteName(TNameKind::Group, Group);
  } catch (const EGroupInUse &) {
    InUse = true;
  } catch (const ENoLongerListed &) {
    return;  // no such group: nothing to delete
  }
  // Said once the file is free again: a message box can stay up for a long time.
  if (InUse) ShowMessage("Group Is In Use.\xFE");
  // With the name box emptied, cbGroupListChange returns at once, so the lists keep the last
  // group's actions shown.
  cbGroupList->setEditText("");
  cbGroupListChange();
  FormShow();
}

void TfrmDefineGroups::MoveForNamedGroup(TMemberMove Move, const QListWidget *From) {
  const std::string Group = GroupName();
  if (Group.empty()) return;  // no section "Group_" for a name nobody typed
  // On a refusal the reload only relists group names; the cbGroupListChange that follows reads the
  // group itself again.
  WriteUnlessStale(
      [&] { Move(*Security->SecurityStore(), TMembership::GroupActions, Group, From); },
      [this] { FormShow(); });
  cbGroupListChange();
}

void TfrmDefineGroups::btnAddActionClick() {
  MoveForNamedGroup(GrantSelected, lbNotSelectedActions);
}

void TfrmDefineGroups::btnDelActionClick() {
  MoveForNamedGroup(WithdrawSelected, lbActions);
}

void TfrmDefineGroups::lbActionsDragOver(QObject *Source, bool &Accept) {
  // Each action list accepts drops only from its partner, and a drop runs the matching button's
  // move on the partner's selection.
  Accept = Source == lbNotSelectedActions;
}

void TfrmDefineGroups::lbNotSelectedActionsDragOver(QObject *Source, bool &Accept) {
  Accept = Source == lbActions;
}

void TfrmDefineGroups::lbActionsDragDrop(QObject *) {
  btnAddActionClick();
}

void TfrmDefineGroups::lbNotSelectedActionsDragDrop(QObject *) {
  btnDelActionClick();
}

}  // namespace quorsec
