#include "dialogs/Actndef/Actndef.h"

#include "Quorsec/Quorsec.h"
#include "dialogs/Actndef/MenuImport.h"
#include "dialogs/StaleWrites.h"
#include "platform/ui/Click.h"
#include "platform/ui/CloseButton.h"
#include "platform/ui/FormSetup.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Text8.h"
#include "schema/ListedNames.h"
#include "schema/SecurityStore.h"

namespace quorsec {

TfrmActions *frmActions = nullptr;

namespace {
constexpr int ActionRowHeight = 16;
}  // namespace

TfrmActions::TfrmActions(QWidget *Owner) : TDialogForm(Owner) {
  setupUi(this);
  PrepareDialog(this, 556, 378, 13);
  MakeCloseButton(BitBtn1);
  OnClick(btnAddAction, [this] { btnAddActionClick(); });
  OnClick(btnDelAction, [this] { btnDelActionClick(); });
  OnClick(btnAddFromMnu, [this] { btnAddFromMnuClick(); });
  OnClick(BitBtn1, [this] { BitBtn1Click(); });
}

void TfrmActions::FormShow() {
  lbActions->clear();
  // A file whose user list is lost is refused here, with a message naming it: seeded, it would
  // have an administrator with an empty password beside its real users.
  SetListBoxItems(lbActions, Security->SecurityStore()->NamesAfterSeeding(TNameKind::Action),
                  ActionRowHeight);
}

void TfrmActions::btnAddActionClick() {
  Security->AddAction(FromQString(eActionNAme->text()));
  FormShow();
}

void TfrmActions::btnDelActionClick() {
  // The stored list is rewritten without the selected name; with no row selected there is no
  // name, and the list stays whole.
  const std::vector<std::string> Selected = SelectedListBoxItems(lbActions);
  if (Selected.empty()) return;
  try {
    Security->SecurityStore()->DeleteName(TNameKind::Action, Selected.front());
  } catch (const ENoLongerListed &) {
    return;  // no longer stored: nothing to delete
  }
  FormShow();
}

void TfrmActions::btnAddFromMnuClick() {
  const QMenuBar *MainMenu = MainMenuOf(Security);
  if (MainMenu == nullptr) {
    ShowMessage("The window of this component has no main menu: nothing was imported.");
    return;
  }
  std::vector<std::string> Names = MenuImportNames(*MainMenu);
  // After the menu bar's, what the guard has met elsewhere: commands only on a tool bar, in a
  // context menu shown so far. AddActions adds each name once.
  const std::vector<std::string> Guarded = Security->GuardedActionNames();
  Names.insert(Names.end(), Guarded.begin(), Guarded.end());
  // A caption too long to store stops the import before anything is added.
  Security->AddActions(Names);
  FormShow();
}

}  // namespace quorsec
