// The actions dialog over a real data file: the stored list, the administrator seeding, adding,
// deleting, and the import of a window's main menu.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <tuple>

#include "Quorsec/MenuCaption.h"
#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Actndef/MenuImport.h"
#include "platform/ui/Text8.h"
#include "schema/LostUserList.h"
#include "schema/SecurityRules.h"
#include "tests/support/CountingSecurity.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SecurityFixture.h"

using namespace quorsec;

namespace {

using TEntry = std::tuple<std::string, std::string, std::string>;
using TEntries = std::vector<TEntry>;
using TNames = std::vector<std::string>;

// These are the four entries a seeding writes, in this order: a user count of 1, the user Manager,
// an empty password and DefUser MayManage. The tests append them to the entries they expect.
const TEntries SeededAdministrator = {{"Main", "Users", "1"},
                                      {"Main", "User1", "Manager"},
                                      {"User_Manager", "Password", ""},
                                      {"User_Manager", "DefUser", "MayManage"}};

// Gives the list's texts top to bottom as std::string, so they can be compared directly with
// TNames.
TNames Rows(const QListWidget &List) {
  TNames Texts;
  for (int Row = 0; Row < List.count(); ++Row) Texts.push_back(FromQString(List.item(Row)->text()));
  return Texts;
}

class ActionsDialog : public SecurityFixture {
 protected:
  ActionsDialog() { Form.Security = &Security; }

  // Walks the store's Sections, Keys and Values with one shared index, so the result keeps the
  // file's order of entries.
  TEntries StoredEntries() const {
    TEIniFile Store(DataFile(), "file key");
    TEntries Entries;
    for (std::size_t I = 0; I < Store.Sections().size(); ++I) {
      Entries.emplace_back(Store.Sections()[I], Store.Keys()[I], Store.Values()[I]);
    }
    Store.Release();
    return Entries;
  }
  void Write(const TEntries &Entries) {
    TEIniFile Store(DataFile(), "file key");
    for (const auto &[Section, Key, Value] : Entries) Store.WriteString(Section, Key, Value);
    Store.Release();
  }
  // Reads the Actions master list from section Main, the list the dialog shows and edits.
  TNames StoredActions() const {
    TEIniFile Store(DataFile(), "file key");
    TNames Actions = ReadList(Store, "Main", Lists::Actions);
    Store.Release();
    return Actions;
  }
  std::vector<std::uint8_t> FileBytes() const { return ReadBytes(DataFile()); }

  TMessageRecorder Messages;
  TfrmActions Form;
};

TEST_F(ActionsDialog, ShowingSeedsTheAdministratorIntoAFileWithoutUsersOnce) {
  const TEntries Actions = {{"Main", "Actions", "1"}, {"Main", "Action1", "File_&Open"}};
  struct {
    const char *Name;
    TEntries Before;
    bool Seeds;
  } cases[] = {
      {"no file", {}, true},
      {"actions only", Actions, true},
      {"user count 0", {{"Main", "Users", "0"}}, true},
      {"user count no number", {{"Main", "Users", "none"}}, true},
      {"user count -1", {{"Main", "Users", "-1"}}, false},
      {"one user", {{"Main", "Users", "1"}, {"Main", "User1", "Anna"}}, false},
  };
  // Missing file, actions only, a count of 0 or a count that is not a number must all seed. A
  // count of -1 or a listed user must leave the file byte for byte.
  for (const auto &Case : cases) {
    SCOPED_TRACE(Case.Name);
    // Each case starts without a data file, so entries left by the previous case cannot leak in.
    std::filesystem::remove(DataFile());
    if (!Case.Before.empty()) Write(Case.Before);
    const std::vector<std::uint8_t> Before = FileBytes();

    Form.FormShow();
    TEntries Expected = Case.Before;
    if (Case.Seeds) {
      // An existing count is replaced where it stands; the other writes are appended in order.
      const bool HasCount = !Expected.empty() && std::get<1>(Expected.back()) == "Users";
      if (HasCount) Expected.pop_back();
      Expected.insert(Expected.end(), SeededAdministrator.begin(), SeededAdministrator.end());
      EXPECT_EQ(StoredEntries(), Expected);
      // Logging on as Manager with an empty password shows the seeded user really works.
      EXPECT_TRUE(Security.LogonEx("Manager", ""));
      EXPECT_EQ(Security.UserName(), "Manager");
    } else {
      EXPECT_EQ(FileBytes(), Before);
    }
    // Only the actions-only case stores an action; every other case shows an empty list.
    EXPECT_EQ(Rows(*Form.lbActions), Case.Before == Actions ? TNames{"File_&Open"} : TNames{});
    if (Form.lbActions->count() > 0) {
      EXPECT_EQ(Form.lbActions->sizeHintForRow(0), 16);
    }

    const std::vector<std::uint8_t> AfterFirstShow = FileBytes();
    // Showing again must not write, so the seeding happens only while no users are found.
    Form.FormShow();
    EXPECT_EQ(FileBytes(), AfterFirstShow);
  }
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(ActionsDialog, EveryRefreshThatFindsNoUsersSeedsAgain) {
  // The list is emptied behind the dialog. The refresh that follows adding "Help" finds no users,
  // seeds Manager again, and the count of 1 and User1 show it.
  Form.FormShow();
  {
    // The users were deleted while the dialog is open.
    TEIniFile Store(DataFile(), "file key");
    ASSERT_TRUE(DeleteFromMasterList(Store, Lists::Users, "Manager"));
    Store.Release();
  }
  Form.eActionNAme->setText("Help");
  Form.btnAddActionClick();
  TEIniFile Store(DataFile(), "file key");
  EXPECT_EQ(Store.ReadInteger("Main", "Users", -1), 1);
  EXPECT_EQ(Store.ReadString("Main", "User1", ""), "Manager");
  Store.Release();
}

// A file torn by a crash in an older version's in-place save: its beginning new, without the user
// list, its end old, with the user sections. Seeded, it would gain an administrator "Manager"
// with an empty password.
TEST_F(ActionsDialog, AFileWithUserSectionsButNoUserListIsNeverSeeded) {
  const struct {
    const char *What;
    TEntries Kept;  // the master lists that survived in "Main"
  } Cases[] = {
      {"no user list left", {{"Main", "Actions", "1"}, {"Main", "Action1", "Help"}}},
      {"a count of 0 left", {{"Main", "Users", "0"}}},
      {"nothing of Main but a group list", {{"Main", "Groups", "0"}}},
  };
  // Each case leaves Main without a usable user list while the User_ sections survive.
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    std::filesystem::remove(DataFile());
    Write(Case.Kept);
    Write({{"User_Anna", "Password", "pw"}, {"User_Boss", "DefUser", "MayManage"}});
    const std::vector<std::uint8_t> Before = FileBytes();
    // This recorder is made per case, so it sees only this case's messages.
    TMessageRecorder Recorded;

    // FormShow throws EUserListLost itself. ActionsSetup instead shows one information message
    // naming the data file, and the dialog still opens.
    EXPECT_THROW(Form.FormShow(), EUserListLost);
    TModalScript Script([](QDialog &Dialog) { ModalAs<TfrmActions>(Dialog); });
    Security.ActionsSetup();
    EXPECT_TRUE(Script.Ran());

    EXPECT_EQ(FileBytes(), Before);
    const TMessageRecorder::TMessage Refusal{TMessageKind::Information,
                                             LostUserListMessage(DataFile())};
    EXPECT_EQ(Recorded.Messages(), std::vector<TMessageRecorder::TMessage>{Refusal});
    // No Manager was created, so logging on as Manager must fail.
    EXPECT_FALSE(Security.LogonEx("Manager", ""));
  }
}

TEST_F(ActionsDialog, AddTakesTheNameAsTypedAndIgnoresEmptyAndKnownNames) {
  Write({{"Main", "Actions", "1"}, {"Main", "Action1", "File_&Open"}});
  Form.FormShow();
  struct {
    const char *Typed;
    TNames After;
  } cases[] = {
      {"File_&Open", {"File_&Open"}},
      {"", {"File_&Open"}},
      {"  Save as ", {"File_&Open", "  Save as "}},
      {"file_&open", {"File_&Open", "  Save as ", "file_&open"}},  // names are case-sensitive
  };
  // Each click leaves the typed text in the field. An empty name or one already stored adds
  // nothing, surrounding spaces are kept, and "file_&open" is new because the comparison is
  // case-sensitive.
  for (const auto &Case : cases) {
    SCOPED_TRACE(Case.Typed);
    Form.eActionNAme->setText(Case.Typed);
    QTest::mouseClick(Form.btnAddAction, Qt::LeftButton);
    EXPECT_EQ(StoredActions(), Case.After);
    EXPECT_EQ(Rows(*Form.lbActions), Case.After);
    EXPECT_EQ(Form.eActionNAme->text(), Case.Typed);
  }
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(ActionsDialog, AddRefusesANameTooLongToStoreAndWritesNothing) {
  Form.FormShow();
  const std::vector<std::uint8_t> Before = FileBytes();
  // MaxNameLength + 1 characters is one past the limit: one message mentioning "action name", and
  // the file is untouched.
  Form.eActionNAme->setText(QString(qsizetype(MaxNameLength) + 1, 'x'));
  QTest::mouseClick(Form.btnAddAction, Qt::LeftButton);
  ASSERT_EQ(Messages.Messages().size(), 1u);
  EXPECT_NE(Messages.Messages()[0].Text.find("action name"), std::string::npos);
  EXPECT_EQ(FileBytes(), Before);
}

TEST_F(ActionsDialog, DeleteRemovesTheSelectedActionAndNothingElse) {
  WriteSampleUsers();
  // Action3 "Help" and a count of 3 extend the sample's stored actions. Deleting row 1 must leave
  // "File_&Open" and "Help" with a count of 2 and no Action3 key.
  Write({{"Main", "Action3", "Help"}, {"Main", "Actions", "3"}});
  Form.FormShow();
  const TEntries Before = StoredEntries();
  Form.lbActions->setCurrentRow(1);
  QTest::mouseClick(Form.btnDelAction, Qt::LeftButton);

  EXPECT_EQ(StoredActions(), (TNames{"File_&Open", "Help"}));
  EXPECT_EQ(Rows(*Form.lbActions), (TNames{"File_&Open", "Help"}));
  // Drops every Main key starting with "Action", both the count and the numbered entries, so all
  // remaining entries must match byte for byte.
  const auto OtherThanActions = [](TEntries Entries) {
    std::erase_if(Entries, [](const TEntry &E) {
      return std::get<0>(E) == "Main" && std::get<1>(E).starts_with("Action");
    });
    return Entries;
  };
  EXPECT_EQ(OtherThanActions(StoredEntries()), OtherThanActions(Before));
  TEIniFile Store(DataFile(), "file key");
  std::string Ignored;
  EXPECT_FALSE(Store.ItemExistInSection("Action3", "Main", Ignored));
  EXPECT_EQ(Store.ReadString("Main", "Actions", ""), "2");
  Store.Release();
}

TEST_F(ActionsDialog, DeleteChangesNothingWithoutStoredActionsOrASelection) {
  Write({{"Main", "Actions", "2"}, {"Main", "Action1", "Open"}, {"Main", "Action2", "Help"}});
  Form.FormShow();
  const std::vector<std::uint8_t> Shown = FileBytes();

  // Row 0 becomes current but not selected, and the delete acts on a selection only, so the file
  // and list stay as they were.
  Form.lbActions->setCurrentRow(0, QItemSelectionModel::Deselect);  // current, not selected
  QTest::mouseClick(Form.btnDelAction, Qt::LeftButton);
  EXPECT_EQ(FileBytes(), Shown);
  EXPECT_EQ(StoredActions(), (TNames{"Open", "Help"}));

  // Another writer empties the stored list. Deleting row 1 then finds nothing stored to remove,
  // and the dialog still shows its old two rows.
  Write({{"Main", "Actions", "0"}});  // emptied by someone else since the last refresh
  const std::vector<std::uint8_t> Emptied = FileBytes();
  Form.lbActions->setCurrentRow(1);
  QTest::mouseClick(Form.btnDelAction, Qt::LeftButton);
  EXPECT_EQ(FileBytes(), Emptied);
  EXPECT_EQ(Rows(*Form.lbActions), (TNames{"Open", "Help"}));  // not refreshed
  EXPECT_TRUE(Messages.Messages().empty());
}

// A main window holding the component inside its central widget, as a form holds it.
class MenuImport : public ActionsDialog {
 protected:
  MenuImport() {
    auto *Central = new QWidget(&Window);
    Window.setCentralWidget(Central);
    // The component's parent is the central widget, not the window, so the import has to reach the
    // menu bar of the window above it. Loads counts the component's file loads.
    Component = new TCountingSecurity(Central);
    Component->setPassword("file key");
    Form.Security = Component;
  }

  // Every command of the bar at any depth, in menu order, as the demo enumerates them.
  static void Commands(const QList<QAction *> &Items, QList<QAction *> &Found) {
    for (QAction *Item : Items) {
      if (Item->isSeparator()) continue;
      // A submenu with items is walked into. One without items is a command of its own, matching
      // the rule the import keeps for "Empty" below.
      if (Item->menu() != nullptr && !Item->menu()->actions().isEmpty()) {
        Commands(Item->menu()->actions(), Found);
      } else {
        Found.append(Item);
      }
    }
  }
  // These are the names the commands get through GetCompMenuCaption, the run-time names the import
  // must store.
  TNames RunTimeNames() {
    QList<QAction *> Found;
    Commands(Window.menuBar()->actions(), Found);
    TNames Names;
    for (const QAction *Command : Found) Names.push_back(GetCompMenuCaption(Command));
    return Names;
  }

  QMainWindow Window;
  TCountingSecurity *Component;
};

TEST_F(MenuImport, ImportsEveryCommandInMenuOrderOnceAndKeepsOtherActions) {
  Write({{"Main", "Actions", "1"}, {"Main", "Action1", "Gone_From_Menu"}});
  QMenu *File = Window.menuBar()->addMenu("&File");
  File->addAction("&Open");
  File->addSeparator();
  File->addMenu("Recent")->addAction("Doc1");
  File->addAction("E&xit");
  Window.menuBar()->addAction("Help");

  Form.FormShow();
  Form.btnAddFromMnuClick();
  // Gone_From_Menu stays first. The four commands follow in menu order, with the separator and the
  // Recent submenu itself skipped.
  const TNames Expected = {"Gone_From_Menu", "&File_&Open", "&File_Recent_Doc1", "&File_E&xit",
                           "Help"};
  EXPECT_EQ(StoredActions(), Expected);
  EXPECT_EQ(Rows(*Form.lbActions), Expected);

  const std::vector<std::uint8_t> Imported = FileBytes();
  // A second import finds every name already stored and writes nothing.
  QTest::mouseClick(Form.btnAddFromMnu, Qt::LeftButton);
  EXPECT_EQ(FileBytes(), Imported);
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(MenuImport, TheImportLoadsTheFileOnceForItsAddsAndOnceToShowTheList) {
  QMenu *File = Window.menuBar()->addMenu("&File");
  for (const char *Command : {"&New", "&Open", "&Save", "E&xit"}) File->addAction(Command);
  Form.FormShow();
  // Loads is reset after the show. One load serves all four adds and one more refreshes the list:
  // 2 in all, not one per add.
  Component->Loads = 0;
  Form.btnAddFromMnuClick();
  EXPECT_EQ(Component->Loads, 2);
  EXPECT_EQ(StoredActions(), (TNames{"&File_&New", "&File_&Open", "&File_&Save", "&File_E&xit"}));
}

TEST_F(MenuImport, NamesAreThoseTheCommandsGetAtRunTime) {
  QMenu *File = Window.menuBar()->addMenu("&File");
  QAction *Save = File->addAction("&Save\tCtrl+S");
  QMenu *Export = File->addMenu("E&xport");  // a submenu action, at the second level
  Export->addAction("As &Text...");
  QMenu *Deeper = Export->addMenu("-");  // a '-' with children still names its commands
  Deeper->addAction("Raw");
  Deeper->addSeparator();
  QMenu *Edit = Window.menuBar()->addMenu("Edit_Menu");
  QToolBar *Tools = Window.addToolBar("Tools");
  Tools->addAction(Save);  // shared with a tool bar
  QAction *Cut = new QAction("Cu&t", &Window);
  // Cut joins the tool bar before the menu, yet is still named "Edit_Menu_Cu&t", because a tool
  // bar is not a menu holder.
  Tools->addAction(Cut);  // on the tool bar first, then in the menu
  Edit->addAction(Cut);
  Window.menuBar()->addMenu("Empty");  // a submenu without items is a command of its own

  Form.btnAddFromMnuClick();
  Edit->addAction("&Paste");  // added at run time, after the first import
  Form.btnAddFromMnuClick();

  TNames Stored = StoredActions();
  // Six names: &File_&Save (shortcut hint dropped), &File_E&xport_As &Text...,
  // &File_E&xport_-_Raw, Edit_Menu_Cu&t, Empty, then Edit_Menu_&Paste from the second import.
  ASSERT_EQ(Stored.size(), 6u);
  EXPECT_EQ(Stored[2], "&File_E&xport_-_Raw");
  EXPECT_EQ(Stored[3], "Edit_Menu_Cu&t");
  EXPECT_EQ(Stored[5], "Edit_Menu_&Paste");  // appended by the second import
  TNames AtRunTime = RunTimeNames();
  // Sorting makes the comparison with the run-time names independent of order; the positions that
  // matter are checked above.
  std::sort(Stored.begin(), Stored.end());
  std::sort(AtRunTime.begin(), AtRunTime.end());
  EXPECT_EQ(Stored, AtRunTime);
  EXPECT_TRUE(Messages.Messages().empty());
}

// The guard asks about a command under its "quorsecAction" name and never about one marked
// "quorsecAlwaysAllowed": the import defines exactly what the guard asks about.
TEST_F(MenuImport, NamesAreThoseTheGuardAsksAbout) {
  QMenu *File = Window.menuBar()->addMenu("&File");
  File->addAction("&Open");
  File->addAction("&Print")->setProperty("quorsecAction", "Print");
  File->addAction("&Log On...")->setProperty("quorsecAlwaysAllowed", true);
  QAction *NotExempt = File->addAction("&Close");
  NotExempt->setProperty("quorsecAlwaysAllowed", false);
  QMenu *Tools = Window.menuBar()->addMenu("&Tools");
  Tools->menuAction()->setProperty("quorsecAlwaysAllowed", true);  // a submenu only opens
  Tools->addAction("&Options");

  // Open keeps its path name and Print is asked about as "Print". Log On is left out, Close counts
  // because false does not exempt it, and the Tools exemption does not reach Options.
  EXPECT_EQ(MenuImportNames(*Window.menuBar()),
            (TNames{"&File_&Open", "Print", "&File_&Close", "&Tools_&Options"}));
}

TEST_F(MenuImport, AMenuThatNamesItsEntriesGivesItsNameOnceAlsoWhileEmpty) {
  QMenu *File = Window.menuBar()->addMenu("&File");
  QMenu *Recent = File->addMenu("Recent...");
  Recent->setProperty("quorsecAction", "Recent files");
  for (int Slot = 0; Slot < 3; ++Slot) Recent->addAction("")->setVisible(false);
  QMenu *Documents = Window.menuBar()->addMenu("&Window");
  Documents->setProperty("quorsecAction", "Switch document");
  QMenu *Help = Window.menuBar()->addMenu("&Help");
  Help->setProperty("quorsecAlwaysAllowed", true);
  Help->addAction("&About");
  QMenu *Licences = Help->addMenu("&Licences");
  Licences->setProperty("quorsecAction", "Licences");  // left to the host all the same
  Licences->addAction("&Qt");

  // Each naming menu gives its name once, even with only hidden empty slots or no entries at all.
  // Help's exemption also covers Licences, so "Licences" is left out.
  EXPECT_EQ(MenuImportNames(*Window.menuBar()), (TNames{"Recent files", "Switch document"}));
}

TEST_F(MenuImport, AGuardedWindowAddsToolBarAndContextNamesAfterTheMenuBarsAndNoQtOwn) {
  QMenu *File = Window.menuBar()->addMenu("&File");
  File->addAction("&Open");
  QToolBar *Tools = Window.addToolBar("Tools");
  Tools->addAction("&Save");
  Tools->addAction(File->actions().front());  // on both: its menu name
  Component->GuardActions(&Window);
  auto *Context = new QMenu(Window.centralWidget());  // a context menu shown over the window
  Context->addAction("Cu&t");
  Context->addAction("&Save");      // same name as the tool bar's
  delete Window.createPopupMenu();  // Qt's own tool-bar toggles: the host's

  Form.FormShow();
  Form.btnAddFromMnuClick();
  // The shared Open appears once, under its menu name. The tool bar's and the context menu's
  // "&Save" become one name, and the pop-up's tool-bar toggles add nothing.
  EXPECT_EQ(StoredActions(), (TNames{"&File_&Open", "&Save", "Cu&t"}));
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(MenuImport, LeadingEmptyCaptionsAreDroppedAndSeparatorsSkippedAtEveryDepth) {
  QMenu *Untitled = Window.menuBar()->addMenu("");
  Untitled->addAction("Sub");
  Untitled->addSeparator();
  Window.menuBar()->addAction("");  // a top-level command without caption: no name
  Window.menuBar()->addSeparator();
  QMenu *Help = Window.menuBar()->addMenu("Help");
  Help->addSeparator();
  Help->addMenu("More")->addSeparator();  // holds only a separator: nothing to import

  // The import stores "Sub" without the leading underscore GetCompMenuCaption gives it. The
  // captionless command and the separator-only menus give nothing.
  EXPECT_EQ(MenuImportNames(*Window.menuBar()), (TNames{"Sub"}));
  EXPECT_EQ(GetCompMenuCaption(Untitled->actions().front()), "_Sub");
}

TEST_F(MenuImport, AMenuHeldInsideItselfIsWalkedOnce) {
  QMenu *File = Window.menuBar()->addMenu("File");
  File->addAction("Open");
  QMenu *Again = File->addMenu("Again");
  Again->addAction("Close");
  Again->addMenu(File);

  // Again holds File, which holds Again. Each menu is walked once, so there are only two names and
  // the walk ends.
  EXPECT_EQ(MenuImportNames(*Window.menuBar()), (TNames{"File_Open", "File_Again_Close"}));
}

TEST_F(MenuImport, AWindowWithoutMainMenuImportsNothingAndSaysSo) {
  QWidget PlainForm;
  auto *OnPlainForm = new TQuorSecurity(&PlainForm);
  OnPlainForm->setPassword("file key");
  struct {
    const char *Name;
    TQuorSecurity *Component;
  } cases[] = {{"main window without menu bar", Component}, {"not a main window", OnPlainForm}};
  for (const auto &Case : cases) {
    SCOPED_TRACE(Case.Name);
    const TMessageRecorder CaseMessages;
    Form.Security = Case.Component;
    Form.FormShow();
    const std::vector<std::uint8_t> Before = FileBytes();
    Form.btnAddFromMnuClick();
    EXPECT_EQ(FileBytes(), Before);
    EXPECT_EQ(CaseMessages.Messages(),
              (std::vector<TMessageRecorder::TMessage>{
                  {TMessageKind::Information,
                   "The window of this component has no main menu: nothing was imported."}}));
    // QMainWindow::menuBar() creates an empty bar when none exists, so the import must look
    // without calling it.
    EXPECT_EQ(Window.menuWidget(), nullptr);  // looking did not create one
  }
}

TEST_F(MenuImport, ACaptionTooLongToStoreStopsTheImportBeforeAnyAdd) {
  QMenu *File = Window.menuBar()->addMenu("File");
  File->addAction("Open");
  // Exactly MaxNameLength characters: the "File_" prefix pushes the full name over the limit.
  // Every name is checked before any add, so "File_Open" is not stored either.
  File->addAction(QString(qsizetype(MaxNameLength), 'x'));
  Form.FormShow();
  const std::vector<std::uint8_t> Before = FileBytes();
  QTest::mouseClick(Form.btnAddFromMnu, Qt::LeftButton);
  EXPECT_EQ(FileBytes(), Before);
  ASSERT_EQ(Messages.Messages().size(), 1u);
  EXPECT_NE(Messages.Messages()[0].Text.find("action name"), std::string::npos);
}

TEST_F(ActionsDialog, ActionsSetupShowsTheDialogWithoutALogon) {
  Write({{"Main", "Actions", "1"}, {"Main", "Action1", "Help"}});
  TModalScript Script([this](QDialog &Dialog) {
    TfrmActions &Shown = ModalAs<TfrmActions>(Dialog);
    // frmActions points at the shown form only while it is open and is null after ActionsSetup
    // returns.
    EXPECT_EQ(frmActions, &Shown);
    EXPECT_EQ(Shown.Security, &Security);
    EXPECT_EQ(Rows(*Shown.lbActions), TNames{"Help"});
    QTest::keyClick(&Shown, Qt::Key_Escape);  // only the Close button closes it
    EXPECT_TRUE(Shown.isVisible());
    QTest::mouseClick(Shown.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(Shown.isVisible());
  });
  Security.ActionsSetup();
  EXPECT_TRUE(Script.Ran());
  EXPECT_EQ(frmActions, nullptr);
  // No one is logged on, yet the dialog opened; the show still seeded Manager.
  EXPECT_TRUE(Security.UserName().empty());
  EXPECT_TRUE(Security.UserExist("Manager"));  // seeded when shown
}

}  // namespace
