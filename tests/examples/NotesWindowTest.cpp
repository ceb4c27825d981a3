// The notes demo's window over the sample data file the build writes: each sample user sees the
// commands the file grants, logging on again switches them, and a cancelled start-up logon ends
// the demo.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <clocale>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "Quorsec/MenuCaption.h"
#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Actndef/MenuImport.h"
#include "dialogs/Lgndlg/Lgndlg.h"
#include "dialogs/Usrdef/Usrdef.h"
#include "dialogs/grpdef/grpdef.h"
#include "examples/notes/NotesWindow.h"
#include "platform/ui/FormCreation.h"
#include "platform/ui/Text8.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "tests/examples/MenuCommands.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SecurityFixture.h"

using namespace quorsec;

namespace {

// What the sample file lets each user do, command by command, in menu order.
struct TCommandRights {
  // The command's name as GetCompMenuCaption gives it: the menu's caption and the item's, joined
  // by an underscore, ampersands kept; ExpectCommands and CommandNamed look commands up by exactly
  // this text.
  const char *Action;
  // One column per sample user; a TSampleUser picks its column through a pointer to member, so a
  // new user needs a new field here and a value in every row.
  bool Alice, Bob, Manager;
};
// Rows must follow the order MenuCommands yields, since one test compares this list to the menu in
// order; the two always-allowed Administration commands are left out.
const TCommandRights Commands[] = {
    {"&File_&New", true, false, false},
    {"&File_&Open...", true, true, true},
    {"&File_&Save", true, false, false},
    {"&File_Save &As...", true, false, false},
    {"&File_&Quit", true, true, true},
    {"&Edit_&Undo", true, false, false},
    {"&Edit_&Redo", true, false, false},
    {"&Edit_Cu&t", true, false, false},
    {"&Edit_&Copy", true, true, false},
    {"&Edit_&Paste", true, false, false},
    {"&Edit_Select &All", true, true, false},
    {"&View_&Word Wrap", true, true, true},
    {"&View_Zoom &In", true, true, false},
    {"&View_Zoom &Out", true, true, false},
    {"&Administration_&Actions...", false, false, true},
    {"&Administration_&Groups...", false, false, true},
    {"&Administration_&Users...", false, false, true},
    {"&Help_&About", true, true, true},
};

struct TSampleUser {
  const char *Name;
  const char *Password;
  // Which column of Commands holds this user's rights; ExpectCommands reads it as Row.*Rights.
  bool TCommandRights::*Rights;
  // Whether the editor should accept typing once this user is logged on.
  bool MayType;
  // An earlier logon written into the file, so the status bar has known values to show.
  const char *LastAccess;
  // The logon itself counts, so the status bar shows one more than this.
  int AccessCount;
};
const TSampleUser Alice{"alice", "alice", &TCommandRights::Alice, true, "01/02/2025 03:04:05", 6};
const TSampleUser Bob{"bob", "bob", &TCommandRights::Bob, false, "11/30/2025 22:10:00", 41};
const TSampleUser Manager{"Manager", "", &TCommandRights::Manager, false, "06/07/2024 08:09:10", 2};
// Per-user loops open a fresh window for each, in this order.
const TSampleUser *const SampleUsers[] = {&Alice, &Bob, &Manager};

// Bob, with 41 earlier logons, gives "User: bob | Logons: 42 | Previous logon: " followed by his
// LastAccess text as written to the file.
std::string StatusAfterLogon(const TSampleUser &User) {
  return std::string("User: ") + User.Name + " | Logons: " + std::to_string(User.AccessCount + 1) +
         " | Previous logon: " + User.LastAccess;
}

// For use inside a TModalScript callback whose dialog is the logon form; it presses OK through the
// form's handler rather than by a mouse click.
void LogOnAs(QDialog &Dialog, const TSampleUser &User) {
  TfrmLogon &Form = ModalAs<TfrmLogon>(Dialog);
  Form.eUserName->setText(User.Name);
  Form.ePassword->setText(User.Password);
  Form.btnOkClick();
}

// Finds the label by object name; a missing label yields a marker text, so the comparison fails
// with a readable value instead of dereferencing null.
std::string LogonStatus(const TNotesWindow &Window) {
  const auto *Label = Window.statusbar->findChild<QLabel *>("LogonStatus");
  return Label == nullptr ? "(no logon status)" : FromQString(Label->text());
}

// Rights null: nobody is logged on and every command but the Administration ones is disabled.
void ExpectCommands(const TNotesWindow &Window, bool TCommandRights::*Rights) {
  // Indexed by the same composite name the table uses; if two commands shared a name, the later
  // one would win.
  std::map<std::string, const QAction *> ByName;
  for (const QAction *Command : MenuCommands(*Window.menubar)) {
    ByName[GetCompMenuCaption(Command)] = Command;
  }
  for (const TCommandRights &Row : Commands) {
    SCOPED_TRACE(Row.Action);
    // operator[] yields null for a name the menu lacks, which the assertion then reports under
    // this row's trace.
    const QAction *Command = ByName[Row.Action];
    ASSERT_NE(Command, nullptr);
    // With Rights null, every row is expected disabled.
    EXPECT_EQ(Command->isEnabled(), Rights != nullptr && Row.*Rights);
  }
  // The two always-allowed commands stay enabled whoever, or nobody, is logged on.
  EXPECT_TRUE(Window.AdminChangePassword->isEnabled());
  EXPECT_TRUE(Window.AdminLogOnAgain->isEnabled());
}

class NotesDemo : public ::testing::Test {
 protected:
  // Members are built before this body runs, so Dir exists when the sample file is copied into it,
  // and each test works on its own copy.
  NotesDemo() {
    // Dates are then written and read in the C form, the form the LastAccess texts use.
    std::setlocale(LC_TIME, "C");
    // copy_file throws if the target already exists.
    std::filesystem::copy_file(NOTES_SAMPLE_FILE, Dir.File("Notes.Dat"));
    // The destructor sets this back to null, so no later test is left with a pointer to this
    // fixture's Project.
    SetToolServices(&Project);
  }
  ~NotesDemo() override { SetToolServices(nullptr); }

  // Gives the status bar known values: each sample user's section gets its LastAccess and
  // AccessCount before any test window logs anyone on.
  void WriteEarlierLogons() {
    // A window that was only constructed has logged nobody on; its component knows the file
    // and its key.
    const TNotesWindow Unloaded;
    TEIniFile Store = Unloaded.Security->OpenStore();
    for (const TSampleUser *User : SampleUsers) {
      const std::string Section = Schema::UserSection(User->Name);
      Store.WriteString(Section, Schema::LastAccessKey, User->LastAccess);
      Store.WriteInteger(Section, Schema::AccessCountKey, User->AccessCount);
    }
    // The store is released before the test opens its windows over the same file.
    Store.Release();
  }

  // Opens the window as the demo's main() does, with the start-up logon typed in by User.
  std::unique_ptr<TNotesWindow> OpenAs(const TSampleUser &User) {
    // Armed before the window is created, because the start-up logon dialog comes up during
    // construction; Ran then tells whether it did.
    TModalScript Script([&User](QDialog &Dialog) { LogOnAs(Dialog, User); });
    std::unique_ptr<TNotesWindow> Window(CreateForm<TNotesWindow>());
    EXPECT_TRUE(Script.Ran());
    return Window;
  }

  // Declared before Project, which takes a path inside it, so it is built first and destroyed
  // last.
  TTempDir Dir;
  TTempProject Project{Dir.File("NotesWindow.ui")};
  // Records the message boxes the code under test would show; tests read what was said and can set
  // the answer to confirmations.
  TMessageRecorder Messages;
};

// Every menu command not marked quorsecAlwaysAllowed must be a row of Commands, in menu order, and
// an action the sample file defines; exactly the two Administration commands that stay enabled are
// marked.
TEST_F(NotesDemo, SampleFileNamesEveryCommandOfTheMenusButTheTwoExemptOnes) {
  // Only constructed, so no logon dialog comes up and none needs scripting.
  const TNotesWindow Window;
  std::vector<std::string> MenuNames;
  QList<const QAction *> Exempt;
  for (const QAction *Command : MenuCommands(*Window.menubar)) {
    if (Command->property("quorsecAlwaysAllowed").toBool()) {
      Exempt.append(Command);
    } else {
      MenuNames.push_back(GetCompMenuCaption(Command));
    }
  }
  EXPECT_EQ(Exempt, (QList<const QAction *>{Window.AdminChangePassword, Window.AdminLogOnAgain}));
  std::vector<std::string> TableNames;
  for (const TCommandRights &Row : Commands) {
    TableNames.push_back(Row.Action);
    EXPECT_TRUE(Window.Security->ActionExist(Row.Action)) << Row.Action;
  }
  // Compares order as well as membership.
  EXPECT_EQ(MenuNames, TableNames);
}

TEST_F(NotesDemo, TheEditorsContextMenuFollowsTheUserToo) {
  using TShown = std::vector<std::pair<std::string, bool>>;  // caption, enabled
  const struct {
    const TSampleUser *User;
    TShown Shown;
  } Cases[] = {
      // Redo is off because there is nothing to redo, as Qt decides.
      {&Alice,
       {{"&Undo", true},
        {"&Redo", false},
        {"Cu&t", true},
        {"&Copy", true},
        {"&Paste", true},
        {"Delete", true},
        {"Select All", true}}},
      // A read-only editor offers only these two.
      {&Bob, {{"&Copy", true}, {"Select All", true}}},
      {&Manager, {{"&Copy", false}, {"Select All", false}}},
  };
  // Something on the clipboard, so Paste has content to offer in a writable editor.
  QApplication::clipboard()->setText("pasted");
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.User->Name);
    const std::unique_ptr<TNotesWindow> Window = OpenAs(*Case.User);
    Window->Editor->setPlainText("notes");
    // setPlainText leaves no undo history, so this edit is what gives Alice's Undo something to
    // undo; a read-only editor is left as set.
    if (!Window->Editor->isReadOnly()) Window->Editor->insertPlainText("typed");
    // A selection, so Copy, Cut and Delete have something to act on.
    Window->Editor->selectAll();
    QContextMenuEvent Click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            Window->Editor->mapToGlobal(QPoint(5, 5)));
    // Sent to the viewport, where a plain-text editor takes its mouse events.
    QApplication::sendEvent(Window->Editor->viewport(), &Click);
    // The menu the event left as a child of the editor; owning it here deletes it at the end of
    // the iteration.
    const std::unique_ptr<QMenu> Menu(Window->Editor->findChild<QMenu *>());
    ASSERT_NE(Menu, nullptr);
    TShown Shown;
    for (const QAction *Item : Menu->actions()) {
      if (!Item->isSeparator()) Shown.emplace_back(GetCompMenuCaption(Item), Item->isEnabled());
    }
    EXPECT_EQ(Shown, Case.Shown);
    for (const auto &[Name, Enabled] : Shown) {
      // Each caption the context menu shows must also be an action the file defines.
      EXPECT_TRUE(Window->Security->ActionExist(Name)) << Name;
    }
  }
}

// Each user logs on once in its own window, so each status shows that user's written count plus
// one.
TEST_F(NotesDemo, EachSampleUserSeesTheCommandsTheFileGrants) {
  WriteEarlierLogons();
  for (const TSampleUser *User : SampleUsers) {
    SCOPED_TRACE(User->Name);
    const std::unique_ptr<TNotesWindow> Window = OpenAs(*User);
    EXPECT_EQ(Window->Security->UserName(), User->Name);
    ExpectCommands(*Window, User->Rights);
    EXPECT_EQ(Window->Editor->isReadOnly(), !User->MayType);
    EXPECT_EQ(LogonStatus(*Window), StatusAfterLogon(*User));
    if (User == &Alice) {
      Window->Editor->setPlainText("Shopping\n- bread\n- coffee\n");
      Window->show();
      // Makes the screenshot directory if needed; only Alice's window is shown with sample notes
      // and saved.
      QDir().mkpath(QUORSEC_SCREENSHOT_DIR);
      EXPECT_TRUE(Window->grab().save(QUORSEC_SCREENSHOT_DIR "/demo-alice.png"));
    }
  }
  // No logon raised a message box.
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(NotesDemo, LogOnAgainSwitchesTheCommandsAndACancelLeavesNobody) {
  WriteEarlierLogons();
  const std::unique_ptr<TNotesWindow> Window = OpenAs(Alice);
  // Manager, then a cancel, then Bob: the last step checks that a logon after a cancelled one
  // works again, with Bob's counts untouched by the others.
  const TSampleUser *const NextUsers[] = {&Manager, nullptr, &Bob};  // null: cancelled
  for (const TSampleUser *User : NextUsers) {
    SCOPED_TRACE(User == nullptr ? "cancelled" : User->Name);
    // User is captured by value, so each iteration's script sees its own step.
    TModalScript Script([User](QDialog &Dialog) {
      if (User == nullptr) {
        ModalAs<TfrmLogon>(Dialog).btnCancelClick();
      } else {
        LogOnAs(Dialog, *User);
      }
    });
    Window->AdminLogOnAgain->trigger();
    EXPECT_TRUE(Script.Ran());
    // A cancel leaves every command in the table disabled and the editor read-only.
    ExpectCommands(*Window, User == nullptr ? nullptr : User->Rights);
    EXPECT_EQ(Window->Editor->isReadOnly(), User == nullptr || !User->MayType);
    EXPECT_EQ(LogonStatus(*Window), User == nullptr ? "Nobody logged on" : StatusAfterLogon(*User));
  }
}

// A cancelled start-up logon must make the event loop end by itself with code 0; Guard exits with
// 1 after five seconds and clears LoopEndedByItself, so a demo that never quits fails instead of
// hanging.
TEST_F(NotesDemo, CancelledStartUpLogonEndsTheDemo) {
  TModalScript Script([](QDialog &Dialog) { ModalAs<TfrmLogon>(Dialog).btnCancelClick(); });
  const std::unique_ptr<TNotesWindow> Window(CreateForm<TNotesWindow>());
  ASSERT_TRUE(Script.Ran());
  Window->show();
  bool LoopEndedByItself = true;
  QTimer Guard;  // ends a loop that would otherwise never return, failing the test
  Guard.setSingleShot(true);
  QObject::connect(&Guard, &QTimer::timeout, [&] {
    LoopEndedByItself = false;
    QCoreApplication::exit(1);
  });
  Guard.start(5000);
  // 0 means something other than Guard ended the loop, whose exit code is 1.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(LoopEndedByItself);
  // After the loop the window still exists and shows nobody logged on.
  ExpectCommands(*Window, nullptr);
}

TEST_F(NotesDemo, NotesSurviveSavingAndOpeningAndUnsavedOnesAreNotDroppedUnasked) {
  const std::unique_ptr<TNotesWindow> Window = OpenAs(Alice);
  // Non-ASCII text checks that saving and loading keep the encoding.
  const QString Text = QString::fromUtf8("Grüße\nzweite Zeile");
  const QString File = QString::fromStdString(Dir.File("notes.txt"));
  Window->Editor->setPlainText(Text);
  ASSERT_TRUE(Window->SaveFile(File));
  // windowTitle returns the title as set, Qt's [*] placeholder included; the placeholder shows an
  // asterisk only while the window is modified.
  EXPECT_EQ(Window->windowTitle(), "notes.txt[*] - Quorsec Notes");
  EXPECT_FALSE(Window->isWindowModified());

  // The document is unmodified here, so New clears it without asking: the recorder holds no
  // message until the second New.
  Window->FileNewClick();
  EXPECT_EQ(Window->Editor->toPlainText(), "");
  ASSERT_TRUE(Window->LoadFile(File));
  EXPECT_EQ(Window->Editor->toPlainText(), Text);

  Window->Editor->appendPlainText("not saved");
  // The next confirmation is answered No, so the unsaved text must survive the second New.
  Messages.SetAnswer(false);
  Window->FileNewClick();
  EXPECT_TRUE(Window->Editor->toPlainText().endsWith("not saved"));
  ASSERT_EQ(Messages.Messages().size(), 1u);
  EXPECT_EQ(Messages.Messages()[0].Kind, TMessageKind::Confirmation);

  // Its directory does not exist, so the file cannot be created.
  const std::string Unwritable = Dir.File("missing/notes.txt");
  EXPECT_FALSE(Window->SaveFile(QString::fromStdString(Unwritable)));
  ASSERT_EQ(Messages.Messages().size(), 2u);
  // rfind with position 0 is a prefix test: the message starts with the path and a colon, then
  // whatever reason the system gave.
  EXPECT_EQ(Messages.Messages()[1].Text.rfind("Cannot save " + Unwritable + ": ", 0), 0u);
  // A failed save leaves the document marked modified.
  EXPECT_TRUE(Window->isWindowModified());
}

// The Actions command is asked for by its composite name, like any other; only Manager holds it.
TEST_F(NotesDemo, OnlyTheAdministratorIsGrantedTheActionsDialog) {
  for (const TSampleUser *User : SampleUsers) {
    SCOPED_TRACE(User->Name);
    const std::unique_ptr<TNotesWindow> Window = OpenAs(*User);
    EXPECT_EQ(Window->Security->TestAccess(GetCompMenuCaption(Window->AdminActions)),
              User == &Manager);
  }
}

// After the Actions dialog imports the menus, the defined actions must be those defined before
// plus exactly the names the guard asks about, the always-allowed commands excluded;
// MenuImportNames must give those names in menu order.
TEST_F(NotesDemo, ImportingTheMenusDefinesExactlyTheNamesTheDemoAsksAbout) {
  const std::unique_ptr<TNotesWindow> Window = OpenAs(Manager);
  // Reads the Actions list afresh on each call and releases the store, so it can be called both
  // before the dialog runs and after.
  const auto DefinedActions = [&Window] {
    TEIniFile Store = Window->Security->OpenStore();
    const TStrings Defined = ReadList(Store, Schema::MainSection, Lists::Actions);
    Store.Release();
    return std::set<std::string>(Defined.begin(), Defined.end());
  };
  std::vector<std::string> Asked;  // what the guard hands to the access rules
  for (const QAction *Command : MenuCommands(*Window->menubar)) {
    if (!Command->property("quorsecAlwaysAllowed").toBool()) {
      Asked.push_back(GetCompMenuCaption(Command));
    }
  }
  // Taken before the import, so the later comparison shows what the import added.
  std::set<std::string> Expected = DefinedActions();
  Expected.insert(Asked.begin(), Asked.end());
  TModalScript Script([&](QDialog &Dialog) {
    TfrmActions &Form = ModalAs<TfrmActions>(Dialog);
    Form.btnAddFromMnuClick();
    QDir().mkpath(QUORSEC_SCREENSHOT_DIR);
    EXPECT_TRUE(Form.grab().save(QUORSEC_SCREENSHOT_DIR "/demo-actions-imported.png"));
  });
  Window->AdminActions->trigger();
  ASSERT_TRUE(Script.Ran());

  EXPECT_EQ(MenuImportNames(*Window->menubar), Asked);
  EXPECT_EQ(DefinedActions(), Expected);  // every name asked about, and nothing else, was added
  EXPECT_TRUE(Messages.Messages().empty());
}

// Linear search by composite name; null when no command carries it.
const QAction *CommandNamed(const TNotesWindow &Window, const std::string &Name) {
  for (const QAction *Command : MenuCommands(*Window.menubar)) {
    if (GetCompMenuCaption(Command) == Name) return Command;
  }
  return nullptr;
}

// For users other than Manager the script never runs, so Groups stays empty; the sample file lists
// exactly Editors then Readers.
TEST_F(NotesDemo, GroupsOpensTheGroupSetupForTheAdministratorOnly) {
  for (const TSampleUser *User : SampleUsers) {
    SCOPED_TRACE(User->Name);
    const std::unique_ptr<TNotesWindow> Window = OpenAs(*User);
    EXPECT_EQ(GetCompMenuCaption(Window->AdminGroups), "&Administration_&Groups...");
    EXPECT_EQ(Window->Security->TestAccess("&Administration_&Groups..."), User == &Manager);
    QStringList Groups;
    TModalScript Script([&](QDialog &Dialog) {
      const TfrmDefineGroups &Form = ModalAs<TfrmDefineGroups>(Dialog);
      for (int I = 0; I < Form.cbGroupList->count(); ++I) Groups << Form.cbGroupList->itemText(I);
    });
    Window->AdminGroups->trigger();
    EXPECT_EQ(Script.Ran(), User == &Manager);
    EXPECT_EQ(Groups, User == &Manager ? (QStringList{"Editors", "Readers"}) : QStringList());
  }
}

// Manager defines Writers with two commands, Bob joins it through the file, and on his next logon
// exactly those two are added to what he had.
TEST_F(NotesDemo, AGroupTheAdministratorDefinesGivesItsMembersItsCommands) {
  const std::unique_ptr<TNotesWindow> Window = OpenAs(Manager);
  const char *const Allowed[] = {"&File_&Save", "&Edit_&Paste"};
  TModalScript Script([&](QDialog &Dialog) {
    TfrmDefineGroups &Form = ModalAs<TfrmDefineGroups>(Dialog);
    // Typing a new name and leaving the box, in the order the form's own events would come.
    Form.cbGroupList->setEditText("Writers");
    Form.cbGroupListChange();
    Form.cbGroupListExit();  // asks, and the recorder answers Yes
    // Selects the rows among the actions not yet granted whose text is one of Allowed; the drop
    // handler then moves the selection out of that list.
    for (int Row = 0; Row < Form.lbNotSelectedActions->count(); ++Row) {
      const std::string Action = FromQString(Form.lbNotSelectedActions->item(Row)->text());
      for (const char *Name : Allowed) {
        if (Action == Name) Form.lbNotSelectedActions->item(Row)->setSelected(true);
      }
    }
    Form.lbActionsDragDrop(Form.lbNotSelectedActions);
    Form.BitBtn1Click();
  });
  Window->AdminGroups->trigger();
  ASSERT_TRUE(Script.Ran());
  // What quorsec-admin join does.
  TEIniFile Store = Window->Security->OpenStore();
  // Bob's group list gets Writers directly in the file, outside any dialog.
  AppendToList(Store, Schema::UserSection("bob"), Lists::Groups, {"Writers"});
  Store.Release();

  // Bob must log on again for his new group's commands to show.
  TModalScript LogOn([](QDialog &Dialog) { LogOnAs(Dialog, Bob); });
  Window->AdminLogOnAgain->trigger();
  ASSERT_TRUE(LogOn.Ran());
  for (const char *Name : Allowed) {
    SCOPED_TRACE(Name);
    ASSERT_NE(CommandNamed(*Window, Name), nullptr);
    EXPECT_TRUE(CommandNamed(*Window, Name)->isEnabled());
  }
  // Neither Writers nor Bob's own rights include New.
  EXPECT_FALSE(CommandNamed(*Window, "&File_&New")->isEnabled());  // and nothing more
}

// For users other than Manager the dialog never comes up and Users stays empty; Users must be the
// last item of the Administration menu, and the file lists Manager, alice and bob in that order.
TEST_F(NotesDemo, UsersOpensTheUserSetupForTheAdministratorOnly) {
  for (const TSampleUser *User : SampleUsers) {
    SCOPED_TRACE(User->Name);
    const std::unique_ptr<TNotesWindow> Window = OpenAs(*User);
    EXPECT_EQ(Window->mnuAdministration->actions().back(), Window->AdminUsers);
    EXPECT_EQ(GetCompMenuCaption(Window->AdminUsers), "&Administration_&Users...");
    EXPECT_EQ(Window->Security->TestAccess("&Administration_&Users..."), User == &Manager);
    QStringList Users;
    TModalScript Script([&](QDialog &Dialog) {
      const TfrmDefineUser &Form = ModalAs<TfrmDefineUser>(Dialog);
      for (int I = 0; I < Form.cbUserList->count(); ++I) Users << Form.cbUserList->itemText(I);
    });
    Window->AdminUsers->trigger();
    EXPECT_EQ(Script.Ran(), User == &Manager);
    EXPECT_EQ(Users, User == &Manager ? (QStringList{"Manager", "alice", "bob"}) : QStringList());
  }
}

// Selects the entries of List that carry one of Names.
void SelectNamed(QListWidget *List, const std::vector<std::string> &Names) {
  for (int Row = 0; Row < List->count(); ++Row) {
    const std::string Text = FromQString(List->item(Row)->text());
    // Names the list lacks select nothing.
    if (std::find(Names.begin(), Names.end(), Text) != Names.end()) {
      List->item(Row)->setSelected(true);
    }
  }
}

// Manager creates carol with a password, the Readers group and a direct grant of New; carol's
// logon shows exactly those rights, then Manager deletes her and her logon fails.
TEST_F(NotesDemo, TheAdministratorAddsCarolWithAGroupAndAGrantThenDeletesHer) {
  const std::unique_ptr<TNotesWindow> Window = OpenAs(Manager);
  TModalScript AddCarol([](QDialog &Dialog) {
    TfrmDefineUser &Form = ModalAs<TfrmDefineUser>(Dialog);
    Form.cbUserList->setEditText("carol");
    Form.cbUserListChange();
    Form.ePassword->setText("carol");
    Form.cbUserListExit();  // asks, and the recorder answers Yes
    SelectNamed(Form.lbNotSelectedGroups, {"Readers"});
    Form.lbGroupsDragDrop(Form.lbNotSelectedGroups);
    // The direct grant goes to the user's own action list, apart from the group's.
    SelectNamed(Form.lbNotSelectedActions, {"&File_&New"});
    Form.lbActionsDragDrop(Form.lbNotSelectedActions);
    Form.BitBtn1Click();
  });
  Window->AdminUsers->trigger();
  ASSERT_TRUE(AddCarol.Ran());

  // Carol borrows Bob's column of the table for her group's rights; her LastAccess and AccessCount
  // go unused, since the status bar is not checked here.
  const TSampleUser Carol{"carol", "carol", &TCommandRights::Bob, false, "", 0};
  TModalScript LogOn([&](QDialog &Dialog) { LogOnAs(Dialog, Carol); });
  Window->AdminLogOnAgain->trigger();
  ASSERT_TRUE(LogOn.Ran());
  ASSERT_EQ(Window->Security->UserName(), "carol");
  for (const TCommandRights &Row : Commands) {
    SCOPED_TRACE(Row.Action);
    // Readers' commands, as bob has them, and New granted to her directly.
    const bool Expected = Row.Bob || std::string(Row.Action) == "&File_&New";
    EXPECT_EQ(CommandNamed(*Window, Row.Action)->isEnabled(), Expected);
  }

  // Manager must be logged on again for the Users dialog to come up for the delete below.
  TModalScript LogOnManager([](QDialog &Dialog) { LogOnAs(Dialog, Manager); });
  Window->AdminLogOnAgain->trigger();
  TModalScript DeleteCarol([](QDialog &Dialog) {
    TfrmDefineUser &Form = ModalAs<TfrmDefineUser>(Dialog);
    Form.cbUserList->setEditText("carol");
    Form.btnDelUserClick();
  });
  Window->AdminUsers->trigger();
  ASSERT_TRUE(DeleteCarol.Ran());
  // After the delete, carol's name and password no longer log on; the last recorded message is
  // compared byte for byte, its final byte included.
  EXPECT_FALSE(Window->Security->LogonEx("carol", "carol"));
  EXPECT_EQ(Messages.Messages().back().Text, "User Not Found.\xFE");
}

}  // namespace
