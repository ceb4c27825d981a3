// The guard over a host window: menus at any depth, a tool bar sharing an action with a menu, a
// tool-bar-only action, actions added after guarding, and the editor's own context menu, against
// the grants of two users; host code that fights it; the two dynamic properties.

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "Quorsec/ActionGuard.h"
#include "Quorsec/Host.h"
#include "platform/runtime/InOutError.h"
#include "schema/SecurityRules.h"
#include "tests/support/CountingSecurity.h"
#include "tests/support/MenuProbe.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SecurityFixture.h"

using namespace quorsec;

namespace {

// &File (&Open, &Save<tab>Ctrl+S, &Export > As &Text / As &PDF), &Edit (Cu&t<tab>Ctrl+X, also on
// the tool bar), a tool-bar-only Print, and a plain-text editor as the central widget.
class THostWindow : public QMainWindow {
 public:
  // Builds the host whose commands the fixture's grants name by menu path: each caption in the
  // chain is joined with "_", so As &Text under &Export under &File is "&File_&Export_As &Text",
  // and a tool-bar-only action is named by its caption alone.
  THostWindow() {
    QMenu *File = menuBar()->addMenu("&File");
    Open = File->addAction("&Open");
    // The text after the tab is a shortcut hint; the grants list this command as "&File_&Save", so
    // the hint is no part of its name.
    Save = File->addAction("&Save\tCtrl+S");
    // The separator is the third entry of File, index 2, which SeparatorsAreNeverGuarded reads
    // back; adding an entry above it moves that index.
    File->addSeparator();
    QMenu *Export = File->addMenu("&Export");
    AsText = Export->addAction("As &Text");
    AsPdf = Export->addAction("As &PDF");
    Edit = menuBar()->addMenu("&Edit");
    Cut = Edit->addAction("Cu&t\tCtrl+X");
    Tools = addToolBar("Tools");
    // One QAction in two places, so one enabled state covers both the menu entry and the tool-bar
    // button.
    Tools->addAction(Cut);
    // Tool-bar only, so its name is just "Print", which Bob's group grants and Anna's list does
    // not.
    Print = Tools->addAction("Print");
    // The editor's own context menu is built by Qt; its entries are matched against caption-only
    // grants such as "Cu&t" and "&Copy".
    Editor = new QPlainTextEdit("Some notes", this);
    setCentralWidget(Editor);
  }

  // The qualified call reaches the free function that this member hides; the caller owns the
  // returned menu, which every test deletes.
  QMenu *OpenContextMenu() { return quorsec::OpenContextMenu(*Editor); }

  QAction *Open, *Save, *AsText, *AsPdf, *Cut, *Print;
  QMenu *Edit;
  QToolBar *Tools;
  QPlainTextEdit *Editor;
};

// Anna/"pw" and Bob/"bob" with their own grants; the administrator Manager, granted nothing.
class ActionGuard : public SecurityFixture {
 protected:
  // Anna's grants are her own; Bob's come only through the group Printing; Manager, with an empty
  // password, has none. "&Window_1 Notes" names an entry added only after guarding, and the
  // caption-only names serve the context menu.
  ActionGuard() {
    Security.setShowUserInterface(false);
    TEIniFile Store(DataFile(), "file key");
    AppendToList(Store, "Main", Lists::Users, {"Anna", "Bob", "Manager"});
    Store.WriteString("User_Anna", "Password", "pw");
    AppendToList(Store, "User_Anna", Lists::Actions,
                 {"&File_&Open", "&File_&Export_As &Text", "&Edit_Cu&t", "&Window_1 Notes", "Cu&t",
                  "&Copy"});
    Store.WriteString("User_Bob", "Password", "bob");
    AppendToList(Store, "User_Bob", Lists::Groups, {"Printing"});
    AppendToList(Store, "Group_Printing", Lists::Actions, {"&File_&Save", "Print", "Select All"});
    Store.WriteString("User_Manager", "Password", "");
    Store.WriteString("User_Manager", "DefUser", "MayManage");
    Store.Release();
  }

  // ASSERT inside a helper ends only the helper, not the calling test, so a failed logon here lets
  // the test go on with the user before.
  void LogOnAs(const char *User, const char *Password) {
    ASSERT_TRUE(Security.LogonEx(User, Password));
  }

  // Rows: the action, whether Anna and whether Bob may perform it.
  struct TRow {
    const char *What;
    QAction *Action;
    bool Anna, Bob;
  };
  // The member pointer picks Anna's or Bob's column; nullptr expects every row disabled, as for
  // Manager, who is granted nothing.
  void ExpectEnabled(const std::vector<TRow> &Rows, bool TRow::*User) {
    for (const TRow &Row : Rows) {
      SCOPED_TRACE(Row.What);
      EXPECT_EQ(Row.Action->isEnabled(), User != nullptr && Row.*User);
    }
  }

  THostWindow Window;
  // Left null unless a test builds a Window menu at run time.
  QMenu *WindowMenu = nullptr;
};

// Guards first and then adds a menu, its entries and a tool-bar button, so the rows cover actions
// the guard never saw at GuardActions.
TEST_F(ActionGuard, EveryKindOfActionFollowsTheLoggedOnUser) {
  LogOnAs("Anna", "pw");
  Security.GuardActions(&Window);
  // Added after guarding: a Window menu built at run time.
  WindowMenu = Window.menuBar()->addMenu("&Window");
  QAction *Notes = WindowMenu->addAction("1 Notes");
  QAction *Other = WindowMenu->addAction("2 Other");
  // Same caption as Print, so the same name and grant: on for Bob, off for Anna.
  QAction *LateTool = Window.Tools->addAction("Print");  // same name as Print, granted alike
  const std::vector<TRow> Rows = {
      {"menu command", Window.Open, true, false},
      {"caption with a shortcut hint", Window.Save, false, true},
      {"nested submenu", Window.AsText, true, false},
      {"nested submenu, granted to nobody", Window.AsPdf, false, false},
      {"menu and tool bar", Window.Cut, true, false},
      {"tool bar only", Window.Print, false, true},
      {"added later to a new menu", Notes, true, false},
      {"added later, granted to nobody", Other, false, false},
      {"added later to the tool bar", LateTool, false, true},
  };
  ExpectEnabled(Rows, &TRow::Anna);
  LogOnAs("Bob", "bob");
  ExpectEnabled(Rows, &TRow::Bob);
  // Manager holds no grants, so every row must go off; the switch back to Anna then checks that
  // this all-off state is undone.
  LogOnAs("Manager", "");
  ExpectEnabled(Rows, nullptr);
  LogOnAs("Anna", "pw");
  ExpectEnabled(Rows, &TRow::Anna);
  // A submenu itself is never disabled: it only opens.
  EXPECT_TRUE(Window.Edit->menuAction()->isEnabled());
}

// Tool bars and floating docks added after guarding are covered, while actions of a QDialog owned
// by the window are left alone, though "Other" is granted to nobody.
TEST_F(ActionGuard, ToolBarsDocksAndMdiChildrenAddedLaterAreGuardedDialogsAreNot) {
  LogOnAs("Bob", "bob");
  Security.GuardActions(&Window);
  auto *Late = new QToolBar("Late");
  QAction *LatePrint = Late->addAction("Print");
  QAction *LateOther = Late->addAction("Other");
  Window.addToolBar(Late);
  auto *Dock = new QDockWidget("Dock", &Window);
  Window.addDockWidget(Qt::LeftDockWidgetArea, Dock);
  // A floating dock becomes its own top-level window; the assertion makes sure that case is really
  // the one tested.
  Dock->setFloating(true);
  ASSERT_TRUE(Dock->isWindow());
  auto *Inner = new QWidget;
  Dock->setWidget(Inner);
  QAction *DockPrint = new QAction("Print", Inner);
  QAction *DockOther = new QAction("Other", Inner);
  Inner->addActions({DockPrint, DockOther});
  auto *Area = new QMdiArea;
  Dock->setWidget(Area);
  QMdiSubWindow *Child = Area->addSubWindow(new QWidget);
  QDialog Dialog(&Window);
  QAction *InDialog = new QAction("Other", &Dialog);
  Dialog.addAction(InDialog);
  const struct {
    const char *What;
    const QAction *Action;
    // Expected state for Bob: Print is his through Printing, Other belongs to nobody, and Qt's
    // &Close in the MDI system menu stays on.
    bool Enabled;
  } Cases[] = {
      {"late tool bar, granted", LatePrint, true},
      {"late tool bar, not granted", LateOther, false},
      {"floating dock, granted", DockPrint, true},
      {"floating dock, not granted", DockOther, false},
      {"an MDI child's system menu: Qt's own, the host's",
       Captioned(*Child->systemMenu(), "&Close"), true},
      {"a dialog of the window's", InDialog, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Captioned may find nothing; asserting first keeps the next line from dereferencing null.
    ASSERT_NE(Case.Action, nullptr);
    EXPECT_EQ(Case.Action->isEnabled(), Case.Enabled);
  }
}

// The name is read from the current caption, so setText re-evaluates: AsPdf retitled "As &Text"
// becomes "&File_&Export_As &Text", which Anna holds, and "&Open Recent" matches nothing.
TEST_F(ActionGuard, ANewCaptionIsANewName) {
  LogOnAs("Anna", "pw");
  Security.GuardActions(&Window);
  ASSERT_FALSE(Window.AsPdf->isEnabled());
  Window.AsPdf->setText("As &Text");
  EXPECT_TRUE(Window.AsPdf->isEnabled());
  Window.Open->setText("&Open Recent");
  EXPECT_FALSE(Window.Open->isEnabled());
  // A submenu's new caption renames its entries.
  ASSERT_TRUE(Window.AsText->isEnabled());
  // Retitling the submenu to "E&xport" turns AsText's name into "&File_E&xport_As &Text", not
  // granted; the fresh logon below shows the new name sticks.
  qobject_cast<QMenu *>(Window.AsText->parent())->setTitle("E&xport");
  EXPECT_FALSE(Window.AsText->isEnabled());
  LogOnAs("Anna", "pw");
  EXPECT_FALSE(Window.AsText->isEnabled());
}

// Guarded before any logon, and each logon opens a fresh menu. Anna holds "Cu&t" and "&Copy",
// Bob's group holds "Select All", and nobody holds "&Paste".
TEST_F(ActionGuard, TheEditorsContextMenuIsGuardedByCaptionsWithoutShortcutHints) {
  Security.GuardActions(&Window);
  const struct {
    const char *User, *Password;
    bool Cut, Copy, Paste, SelectAll;
  } Cases[] = {
      {"Anna", "pw", true, true, false, false},
      {"Bob", "bob", false, false, false, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.User);
    LogOnAs(Case.User, Case.Password);
    std::unique_ptr<QMenu> Menu(Window.OpenContextMenu());
    ASSERT_NE(Menu, nullptr);
    // Only Cut is checked for null; the other lookups rely on Qt's standard editor menu holding
    // those captions.
    ASSERT_NE(Captioned(*Menu, "Cu&t"), nullptr);
    EXPECT_EQ(Captioned(*Menu, "Cu&t")->isEnabled(), Case.Cut);
    EXPECT_EQ(Captioned(*Menu, "&Copy")->isEnabled(), Case.Copy);
    EXPECT_EQ(Captioned(*Menu, "&Paste")->isEnabled(), Case.Paste);
    EXPECT_EQ(Captioned(*Menu, "Select All")->isEnabled(), Case.SelectAll);
  }
}

// Three menus opened and deleted in turn; a guard keeping any object per menu would show up as a
// growing child count.
TEST_F(ActionGuard, ContextMenusComeAndGoWithoutLeavingAnythingBehind) {
  LogOnAs("Bob", "bob");
  Security.GuardActions(&Window);
  const auto *Guard = Window.findChild<TActionGuard *>();
  ASSERT_NE(Guard, nullptr);
  const qsizetype Before = Guard->findChildren<QObject *>().size();
  for (int Click = 0; Click < 3; ++Click) delete Window.OpenContextMenu();
  EXPECT_EQ(Guard->findChildren<QObject *>().size(), Before);
}

// A menu built with no parent is outside the window and untouched; once reparented under the
// editor it is guarded, "&Copy\tCtrl+C" matching nothing of Bob's while "Select All" matches his
// group's grant.
TEST_F(ActionGuard, AContextMenuBuiltElsewhereIsGuardedOnceItHangsBelowTheWindow) {
  LogOnAs("Bob", "bob");
  Security.GuardActions(&Window);
  auto *Menu = new QMenu;
  QAction *Copy = Menu->addAction("&Copy\tCtrl+C");
  QAction *SelectAll = Menu->addAction("Select All");
  EXPECT_TRUE(Copy->isEnabled());
  Menu->setParent(Window.Editor, Qt::Popup);
  EXPECT_FALSE(Copy->isEnabled());
  EXPECT_TRUE(SelectAll->isEnabled());
}

// Save is denied to Anna, so the host's enable is undone at once, at most an on and an off. The
// guard still records each host wish and applies it once the action is allowed.
TEST_F(ActionGuard, HostCodeCannotEnableADeniedActionButMayDisableAnAllowedOne) {
  LogOnAs("Anna", "pw");
  Security.GuardActions(&Window);
  int Changes = 0;
  QObject::connect(Window.Save, &QAction::enabledChanged, [&Changes] { ++Changes; });
  Window.Save->setEnabled(true);
  EXPECT_FALSE(Window.Save->isEnabled());
  EXPECT_LE(Changes, 2);  // on and straight off again, no more

  // Open is allowed for Anna but the host turns it off; it stays off through Bob and back to Anna.
  Window.Open->setEnabled(false);  // allowed, and the host wants it off
  LogOnAs("Bob", "bob");
  EXPECT_FALSE(Window.Open->isEnabled());
  EXPECT_TRUE(Window.Save->isEnabled());  // the host enabled it while it was denied
  Window.Save->setEnabled(false);
  LogOnAs("Anna", "pw");
  EXPECT_FALSE(Window.Open->isEnabled());
  LogOnAs("Bob", "bob");
  EXPECT_FALSE(Window.Save->isEnabled());
  Window.Open->setEnabled(true);  // denied for Bob, wanted by the host from now on
  EXPECT_FALSE(Window.Open->isEnabled());
  LogOnAs("Anna", "pw");
  EXPECT_TRUE(Window.Open->isEnabled());
}

// Each case starts from Anna with Open enabled by the host, then logs on Bob; whatever the host
// sets while Bob is denied, the last value decides Open for Anna.
TEST_F(ActionGuard, WhatHostCodeSetsWhileAnActionIsDeniedCountsOnceItIsAllowed) {
  LogOnAs("Bob", "bob");
  Security.GuardActions(&Window);
  const struct {
    const char *What;
    std::vector<bool> HostSets;  // in order, while Bob may not open
    bool OpenForAnna;
  } Cases[] = {
      {"nothing set", {}, true},
      {"disabled", {false}, false},
      {"enabled", {true}, true},
      {"enabled, then disabled", {true, false}, false},
      {"disabled, then enabled", {false, true}, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    LogOnAs("Anna", "pw");
    Window.Open->setEnabled(true);
    LogOnAs("Bob", "bob");
    for (const bool Enabled : Case.HostSets) {
      Window.Open->setEnabled(Enabled);
      EXPECT_FALSE(Window.Open->isEnabled());
    }
    LogOnAs("Anna", "pw");
    EXPECT_EQ(Window.Open->isEnabled(), Case.OpenForAnna);
  }
}

// A QAction belongs to at most one QActionGroup, so an action in the host's group is guarded while
// its membership in Formats is kept, as the last two checks show.
TEST_F(ActionGuard, AnActionInAGroupOfTheHostsIsGuardedToo) {
  QActionGroup Formats(&Window);
  Formats.setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  Formats.addAction(Window.Open);
  Formats.addAction(Window.Save);
  LogOnAs("Anna", "pw");
  Security.GuardActions(&Window);
  EXPECT_TRUE(Window.Open->isEnabled());
  EXPECT_FALSE(Window.Save->isEnabled());
  Window.Save->setEnabled(true);
  EXPECT_FALSE(Window.Save->isEnabled());
  // Disabling and re-enabling the whole group re-enables its members in Qt; the guard must still
  // hold Save off for Anna.
  Formats.setEnabled(false);
  Formats.setEnabled(true);
  EXPECT_FALSE(Window.Save->isEnabled());
  Window.Open->setEnabled(false);
  LogOnAs("Bob", "bob");
  EXPECT_TRUE(Window.Save->isEnabled());  // the host enabled it while it was denied
  LogOnAs("Anna", "pw");
  EXPECT_FALSE(Window.Open->isEnabled());
  EXPECT_EQ(Window.Open->actionGroup(), &Formats);
  EXPECT_EQ(Window.Save->actionGroup(), &Formats);
}

// The host's later enable of Save, made while Anna was denied, survives the action leaving the
// group: off for Manager, on for Bob.
TEST_F(ActionGuard, AnActionLeavingAGroupOfTheHostsKeepsWhatTheHostWanted) {
  QActionGroup Formats(&Window);
  Formats.setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  Formats.addAction(Window.Save);
  Window.Save->setEnabled(false);
  LogOnAs("Anna", "pw");
  Security.GuardActions(&Window);
  Window.Save->setEnabled(true);
  Formats.removeAction(Window.Save);
  LogOnAs("Manager", "");
  EXPECT_FALSE(Window.Save->isEnabled());
  LogOnAs("Bob", "bob");
  EXPECT_TRUE(Window.Save->isEnabled());
  EXPECT_EQ(Window.Save->actionGroup(), nullptr);
}

// Joining a host group after being guarded does not lift Bob's denial, and the host's group stays
// the action's group.
TEST_F(ActionGuard, MovingADeniedActionIntoAGroupOfTheHostsDoesNotFreeIt) {
  LogOnAs("Bob", "bob");
  Security.GuardActions(&Window);
  QActionGroup Files(&Window);
  Files.setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  Files.addAction(Window.Open);
  EXPECT_FALSE(Window.Open->isEnabled());
  EXPECT_EQ(Window.Open->actionGroup(), &Files);
  LogOnAs("Anna", "pw");
  EXPECT_TRUE(Window.Open->isEnabled());
}

TEST_F(ActionGuard, HostCodeThatAnswersEveryChangeDoesNotWinOrLoop) {
  // Host code re-enables Open on every disable; Answers below 10 shows the guard does not fight it
  // without end.
  QActionGroup Files(&Window);  // so the guard must disable the action itself
  Files.setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  Files.addAction(Window.Open);
  LogOnAs("Bob", "bob");
  Security.GuardActions(&Window);
  int Answers = 0;
  QObject::connect(Window.Open, &QAction::enabledChanged, [&](bool Enabled) {
    ++Answers;
    if (!Enabled) Window.Open->setEnabled(true);
  });
  Window.Open->setEnabled(false);
  Window.Open->setEnabled(true);
  EXPECT_FALSE(Window.Open->isEnabled());
  EXPECT_GT(Answers, 0);
  EXPECT_LT(Answers, 10);

  // Host code that turns off what the guard turns on gets its way: it is what the host wants.
  QObject::connect(Window.Print, &QAction::enabledChanged, [&](bool Enabled) {
    if (Enabled) Window.Print->setEnabled(false);
  });
  LogOnAs("Anna", "pw");
  LogOnAs("Bob", "bob");
  EXPECT_FALSE(Window.Print->isEnabled());
}

// The host deletes Open when the guard disables it; QPointer sees the deletion, and the other
// actions must still switch with each logon.
TEST_F(ActionGuard, HostCodeThatDeletesAnActionTheGuardDisablesLeavesTheGuardWorking) {
  QActionGroup Files(&Window);  // so the guard disables the action itself, not through a mask
  Files.setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  Files.addAction(Window.Open);
  LogOnAs("Anna", "pw");
  Security.GuardActions(&Window);
  ASSERT_TRUE(Window.Open->isEnabled());
  const QPointer<QAction> Open = Window.Open;
  QObject::connect(Window.Open, &QAction::enabledChanged, [&Open](bool Enabled) {
    if (!Enabled) delete Open.data();
  });
  LogOnAs("Bob", "bob");
  EXPECT_TRUE(Open.isNull());
  EXPECT_TRUE(Window.Save->isEnabled());
  EXPECT_FALSE(Window.Cut->isEnabled());
  LogOnAs("Anna", "pw");
  EXPECT_TRUE(Window.Cut->isEnabled());
  EXPECT_FALSE(Window.Save->isEnabled());
}

// With nobody logged on every guarded action is off, yet the existing separator and one added
// later stay enabled and in no group.
TEST_F(ActionGuard, SeparatorsAreNeverGuarded) {
  Security.GuardActions(&Window);  // nobody logged on: every guarded action is off
  QMenu *File = Window.menuBar()->actions().front()->menu();
  QAction *Later = File->addSeparator();
  QAction *Separators[] = {File->actions().at(2), Later};
  for (QAction *Separator : Separators) {
    ASSERT_TRUE(Separator->isSeparator());
    EXPECT_TRUE(Separator->isEnabled());
    EXPECT_EQ(Separator->actionGroup(), nullptr);
  }
  EXPECT_FALSE(Window.Open->isEnabled());
}

TEST_F(ActionGuard, NobodyLoggedOnDisablesEverythingGuarded) {
  LogOnAs("Anna", "pw");
  Security.GuardActions(&Window);
  ASSERT_TRUE(Window.Open->isEnabled());
  // Rejecting the logon dialog leaves nobody logged on, so actions Anna had must go off too.
  TModalScript Cancel([](QDialog &Dialog) { Dialog.reject(); });
  EXPECT_FALSE(Security.LogOn());
  ASSERT_TRUE(Cancel.Ran());
  for (QAction *Action : {Window.Open, Window.Save, Window.AsText, Window.Cut, Window.Print}) {
    SCOPED_TRACE(Action->text().toStdString());
    EXPECT_FALSE(Action->isEnabled());
  }
}

TEST_F(ActionGuard, AGuardedWindowBeforeAnyLogonHasEverythingDisabled) {
  Security.GuardActions(&Window);
  EXPECT_FALSE(Window.Open->isEnabled());
  LogOnAs("Anna", "pw");
  EXPECT_TRUE(Window.Open->isEnabled());
}

// "quorsecAction" replaces the caption-derived name, here with Bob's "&File_&Save";
// "quorsecAlwaysAllowed" keeps an action on even with nobody logged on. Both are read again when
// set after guarding.
TEST_F(ActionGuard, TheTwoPropertiesNameAnActionAndExemptOne) {
  QAction *Renamed = Window.Edit->addAction("Paste");
  Renamed->setProperty("quorsecAction", "&File_&Save");
  QAction *Exempt = Window.Edit->addAction("&Log On Again...");
  Exempt->setProperty("quorsecAlwaysAllowed", true);
  Security.GuardActions(&Window);
  EXPECT_FALSE(Renamed->isEnabled());
  EXPECT_TRUE(Exempt->isEnabled());  // nobody logged on, and still allowed
  LogOnAs("Bob", "bob");
  EXPECT_TRUE(Renamed->isEnabled());
  // Set after guarding, the properties count at once.
  Renamed->setProperty("quorsecAction", "Nothing granted");
  EXPECT_FALSE(Renamed->isEnabled());
  Window.Open->setProperty("quorsecAlwaysAllowed", true);
  EXPECT_TRUE(Window.Open->isEnabled());
  Exempt->setProperty("quorsecAlwaysAllowed", false);
  EXPECT_FALSE(Exempt->isEnabled());
}

// The counting component counts file loads: none while nobody is logged on, one per
// NotifyGrantsChanged, and none for actions added later, which are judged by the grants already
// read.
TEST_F(ActionGuard, OneLoadOfTheFilePerEvaluation) {
  TCountingSecurity Counting;
  Counting.setPassword("file key");
  Counting.GuardActions(&Window);
  EXPECT_EQ(Counting.Loads, 0);  // nobody logged on: nothing to read
  ASSERT_TRUE(Counting.LogonEx("Anna", "pw"));
  Counting.Loads = 0;
  Counting.NotifyGrantsChanged();
  EXPECT_EQ(Counting.Loads, 1);
  // A guarded window asks nothing more when actions come and go between evaluations.
  WindowMenu = Window.menuBar()->addMenu("&Window");
  EXPECT_TRUE(WindowMenu->addAction("1 Notes")->isEnabled());
  EXPECT_FALSE(WindowMenu->addAction("2 Other")->isEnabled());
  EXPECT_EQ(Counting.Loads, 1);
}

// The file is changed behind the component; nothing moves until NotifyGrantsChanged asks for a
// fresh read.
TEST_F(ActionGuard, ChangedGrantsCountOnceASetupOperationSaysSo) {
  TCountingSecurity Counting;
  Counting.setPassword("file key");
  Counting.GuardActions(&Window);
  ASSERT_TRUE(Counting.LogonEx("Anna", "pw"));
  ASSERT_TRUE(Window.Open->isEnabled());
  TEIniFile Store(DataFile(), "file key");
  WithdrawFromMemberList(Store, "User_Anna", Lists::Actions, {"&File_&Open"});
  AppendToList(Store, "User_Anna", Lists::Actions, {"Print"});
  Store.Release();
  EXPECT_TRUE(Window.Open->isEnabled());  // nobody has said so yet
  Counting.NotifyGrantsChanged();
  EXPECT_FALSE(Window.Open->isEnabled());
  EXPECT_TRUE(Window.Print->isEnabled());
}

// Swapping in a project under a missing directory makes reads fail; at least three loads means the
// first read plus two retries. Only one message is shown, naming the path, and the commands keep
// their previous states.
TEST_F(ActionGuard, AFailedReadIsShownOnceKeepsTheCommandsAndIsRetriedUntilItSucceeds) {
  TCountingSecurity Counting;
  Counting.setPassword("file key");
  ASSERT_TRUE(Counting.LogonEx("Anna", "pw"));
  Counting.GuardActions(&Window);
  ASSERT_TRUE(Window.Open->isEnabled());
  ASSERT_FALSE(Window.Save->isEnabled());
  TTempProject Unreachable("/nonexistent-dir/Project.ui");
  SetToolServices(&Unreachable);
  TMessageRecorder Messages;
  Counting.Loads = 0;
  Counting.NotifyGrantsChanged();
  // Two retries have failed too.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Counting.Loads >= 3; }, 10'000));
  ASSERT_EQ(Messages.Messages().size(), 1u);
  EXPECT_NE(Messages.Messages()[0].Text.find("/nonexistent-dir/"), std::string::npos);
  EXPECT_TRUE(Window.Open->isEnabled());
  EXPECT_TRUE(Window.Cut->isEnabled());
  EXPECT_FALSE(Window.Save->isEnabled());
  // Meanwhile Anna lost Open and got Save; the next retry reads the file again, unprompted.
  TEIniFile Store(DataFile(), "file key");
  WithdrawFromMemberList(Store, "User_Anna", Lists::Actions, {"&File_&Open"});
  AppendToList(Store, "User_Anna", Lists::Actions, {"&File_&Save"});
  Store.Release();
  // Restoring the fixture's project lets the next retry succeed, and it picks up Anna's new grants
  // without another NotifyGrantsChanged.
  SetToolServices(&Project);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Window.Save->isEnabled(); }, 10'000));
  EXPECT_FALSE(Window.Open->isEnabled());
  EXPECT_EQ(Messages.Messages().size(), 1u);
}

// A component whose reads fail while Failing is set, as when another process holds the lock.
class TLockedOutSecurity : public TQuorSecurity {
 public:
  using TQuorSecurity::TQuorSecurity;
  // Only reads fail, and only while Failing is set, so writes and reads before it is set behave as
  // in the base component.
  TEIniFile OpenStoreFor(TStoreAccess Access) const override {
    if (Failing && Access == TStoreAccess::Read) {
      throw std::runtime_error("cannot lock: held by another process");
    }
    return TQuorSecurity::OpenStoreFor(Access);
  }
  bool Failing = false;
};

// Failing is set from UserChanged, after the logon's own read, so the guard's read for Bob fails.
// Nothing of Anna's grants may remain: even Open and Cut go off, and Bob's Print waits for a
// successful retry.
TEST_F(ActionGuard, AReadFailingForANewlyLoggedOnUserKeepsNothingOfTheUserBefore) {
  TLockedOutSecurity Locked;
  Locked.setPassword("file key");
  Locked.setShowUserInterface(false);
  ASSERT_TRUE(Locked.LogonEx("Anna", "pw"));
  // From the next logon on, the guard's read after the logon's fails.
  QObject::connect(&Locked, &TQuorSecurity::UserChanged, [&Locked] { Locked.Failing = true; });
  Locked.GuardActions(&Window);
  ASSERT_TRUE(Window.Open->isEnabled());
  TMessageRecorder Messages;
  ASSERT_TRUE(Locked.LogonEx("Bob", "bob"));
  for (QAction *Action : {Window.Open, Window.Save, Window.Print, Window.Cut}) {
    SCOPED_TRACE(Action->text().toStdString());
    EXPECT_FALSE(Action->isEnabled());
  }
  EXPECT_EQ(Messages.Messages().size(), 1u);
  Locked.Failing = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return Window.Print->isEnabled(); }, 10'000));
  EXPECT_TRUE(Window.Save->isEnabled());
  EXPECT_FALSE(Window.Open->isEnabled());
}

// A second GuardActions on the same window must not add a second guard; the guard is a child of
// the window and dies with it.
TEST_F(ActionGuard, GuardingTwiceIsHarmlessAndTheWindowOwnsItsGuard) {
  LogOnAs("Anna", "pw");
  Security.GuardActions(&Window);
  Security.GuardActions(&Window);
  EXPECT_EQ(Window.findChildren<TActionGuard *>().size(), 1);
  Window.Open->setEnabled(false);
  Window.Open->setEnabled(true);
  EXPECT_TRUE(Window.Open->isEnabled());
  Security.GuardActions(nullptr);
  {
    THostWindow Short;
    Security.GuardActions(&Short);
  }
  // Short's guard has gone with it, and Window's guard still answers: Open goes off for Bob.
  LogOnAs("Bob", "bob");  // no guard of a window gone is left to answer
  EXPECT_FALSE(Window.Open->isEnabled());
}

// Once the component is destroyed the guard acts as if nobody were logged on, for existing actions
// and for ones added afterwards.
TEST_F(ActionGuard, AWindowOutlivingItsComponentHasNobodyLoggedOn) {
  auto Component = std::make_unique<TQuorSecurity>();
  Component->setPassword("file key");
  ASSERT_TRUE(Component->LogonEx("Anna", "pw"));
  Component->GuardActions(&Window);
  ASSERT_TRUE(Window.Open->isEnabled());
  Component.reset();
  EXPECT_FALSE(Window.Open->isEnabled());
  EXPECT_FALSE(Window.Edit->addAction("Late")->isEnabled());
}

}  // namespace
