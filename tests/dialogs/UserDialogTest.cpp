// The user setup dialog: who may open it, loading a user, the user operations, the membership
// moves and the right-click display. Handlers are driven on a constructed form; the entry
// operation and the event wiring through the modal dialog.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <functional>

#include "dialogs/Usrdef/Usrdef.h"
#include "dialogs/grpdef/grpdef.h"
#include "schema/SecurityRules.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SetupDialogFixture.h"
#include "tests/support/UserFormShown.h"

using namespace quorsec;

namespace {

// Fixture for every case in this file. Each case gets a fresh data file and a non-modal form whose
// handlers are called directly. SetUp has already shown the form, so the name box starts filled.
class UserDialog : public SetupDialogFixture {
 protected:
  // The sample users Anna (password "pw", own action File_&Open, member of Staff, which allows
  // Edit_Cut) and the administrator Manager, then Bob with the password "b"; the groups Staff,
  // Sales, Team; the actions File_&Open, Edit_Cut, Print, Save.
  void SetUp() override {
    // Bob and the extra groups and actions are appended after the sample data. Bob therefore
    // becomes the third listed user, and the later expectations rely on that, such as Users=3
    // growing to Users=4 with User4=Carol.
    WriteSampleUsers();
    Write([](TEIniFile &Store) {
      AddUserWithPassword(Store, "Bob", "b");
      AppendToList(Store, "Main", Lists::Groups, {"Sales", "Team"});
      AppendToList(Store, "Main", Lists::Actions, {"Print", "Save"});
      // Sales allows Print and Save. The right-click cases expect "Print\rSave\r" for it, and a
      // member of Sales reaches Print through it.
      AppendToList(Store, "Group_Sales", Lists::Actions, {"Print", "Save"});
    });
    // The form is given its security object before FormShow. The name box read right after
    // FormShow then already holds Anna, Manager and Bob.
    Form.Security = &Security;
    Form.FormShow();
  }

  // Stands in for typing. It sets the edit text without key events and calls the change handler
  // directly, so the named user is loaded as if each keystroke had produced this text.
  void Change(const char *Text) {
    Form.cbUserList->setEditText(Text);
    Form.cbUserListChange();
  }

  using TShown = TUserFormShown;
  // Snapshot compared as a whole with a TShown literal. The fields are, in order: password, the
  // administrator tick, member groups, own actions, offered groups and offered actions.
  TShown Shown() const { return ShownBy(Form); }

  // Constructed per case and never run modally; the cases that need the modal path go through
  // Setup and TModalScript instead.
  TfrmDefineUser Form;
};

// Only a logged-on user whose DefUser value matches MayManage exactly gets the modal dialog. The
// match is case-sensitive, so mayManage fails. An empty, cleared or missing marker also fails, and
// every refusal is silent.
TEST_F(UserDialog, OnlyALoggedOnAdministratorGetsTheDialog) {
  struct {
    const char *What;
    const char *Marker;  // for Anna; null: no DefUser key at all
    bool LogOn;
    bool Shown;
  } Cases[] = {
      {"nobody logged on", "MayManage", false, false},
      {"marker in other letter case", "mayManage", true, false},
      {"marker cleared", "ThisIsATest", true, false},
      {"empty marker", "", true, false},
      {"no marker", nullptr, true, false},
      {"administrator", "MayManage", true, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // A separate security object per case, so a logon or marker from one case cannot carry into
    // the next.
    TQuorSecurity Other;
    PrepareAnna(Other, Case.Marker, Case.LogOn);
    // The file bytes are captured before Setup, so both opening and refusing can be shown to leave
    // the file untouched.
    const auto Bytes = ReadBytes(DataFile());
    QStringList Users;
    // Runs only if the modal dialog opens. It checks that the global points at the open dialog,
    // that the dialog is bound to this case's object, and that no name is preselected.
    TModalScript Script([&](QDialog &Dialog) {
      const TfrmDefineUser &Opened = ModalAs<TfrmDefineUser>(Dialog);
      EXPECT_EQ(frmDefineUser, &Opened);
      EXPECT_EQ(Opened.Security, &Other);
      EXPECT_EQ(Opened.cbUserList->currentText(), "");
      Users = Items(Opened.cbUserList);
    });
    Other.Setup();
    // Processes pending events briefly before the checks, so the outcome of Setup is complete when
    // Ran is read.
    QTest::qWait(20);
    EXPECT_EQ(Script.Ran(), Case.Shown);
    // The global is null again once Setup returns, whether or not the dialog was shown.
    EXPECT_EQ(frmDefineUser, nullptr);
    // Names come in file order: the two sample users, then Bob appended in SetUp.
    EXPECT_EQ(Users, Case.Shown ? (QStringList{"Anna", "Manager", "Bob"}) : QStringList());
    EXPECT_EQ(ReadBytes(DataFile()), Bytes);
  }
  EXPECT_TRUE(Messages.Messages().empty());
}

// Loading a name fills the panels and never writes. Case variants of existing names are added to
// the master lists. For Anna, STAFF is not offered because she is in Staff, and file_&open is not
// offered because she owns File_&Open. Manager owns nothing, so all five of each are offered.
TEST_F(UserDialog, LoadingShowsTheUserAndNeverWrites) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"STAFF"});
    AppendToList(Store, "Main", Lists::Actions, {"file_&open"});
  });
  const auto Bytes = ReadBytes(DataFile());
  struct {
    const char *Typed;
    TShown Expected;
  } Cases[] = {
      {"Anna",
       {"pw", false, {"Staff"}, {"File_&Open"}, {"Sales", "Team"}, {"Edit_Cut", "Print", "Save"}}},
      {"Manager",
       {"",
        true,
        {},
        {},
        {"Staff", "Sales", "Team", "STAFF"},
        {"File_&Open", "Edit_Cut", "Print", "Save", "file_&open"}}},
      // No user of that name: letter case counts for names, so nothing of Anna's shows.
      {"anna",
       {"",
        false,
        {},
        {},
        {"Staff", "Sales", "Team", "STAFF"},
        {"File_&Open", "Edit_Cut", "Print", "Save", "file_&open"}}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    // Anna is loaded before each case, so the case proves the second load replaces her data. For
    // "anna" the password box ends empty instead of keeping pw.
    Change("Anna");
    Change(Case.Typed);
    EXPECT_EQ(Shown(), Case.Expected);
  }
  const TShown Before = Shown();
  // The last case left the "anna" view. An empty text makes the handler return without loading, so
  // the snapshot stays as it was.
  Change("");  // an empty box leaves everything as it was
  EXPECT_EQ(Shown(), Before);
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

// Every count key present in Main and in Anna's section is rewritten to a value far beyond the
// entries stored. Loading must still yield exactly the entries present and must not write the
// counts back.
TEST_F(UserDialog, HugeCountsLoadTheItemsPresent) {
  Write([](TEIniFile &Store) {
    std::string Count;
    for (const char *Section : {"Main", "User_Anna"}) {
      for (const char *CountKey : {"Users", "Groups", "Actions"}) {
        // Only existing count keys are overwritten; a count that is absent stays absent instead of
        // being created.
        if (Store.ItemExistInSection(CountKey, Section, Count))
          Store.WriteString(Section, CountKey, "2147483647");
      }
    }
  });
  const auto Bytes = ReadBytes(DataFile());
  // Shown again because the FormShow in SetUp ran before the counts were changed.
  Form.FormShow();
  EXPECT_EQ(Items(Form.cbUserList), (QStringList{"Anna", "Manager", "Bob"}));
  Change("Anna");
  EXPECT_EQ(Shown(), (TShown{"pw",
                             false,
                             {"Staff"},
                             {"File_&Open"},
                             {"Sales", "Team"},
                             {"Edit_Cut", "Print", "Save"}}));
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

// Real keystrokes through the modal dialog. "Ann" names nobody, so no groups show. The fourth key
// completes "Anna" and loads her, which shows that the change handler runs on every key.
TEST_F(UserDialog, EveryKeystrokeLoadsThroughTheRealNameBox) {
  TModalScript Script([this](QDialog &Dialog) {
    TfrmDefineUser &Shown = ModalAs<TfrmDefineUser>(Dialog);
    QApplication::setActiveWindow(&Shown);
    Shown.cbUserList->setFocus();
    QTest::keyClicks(Shown.cbUserList, "Ann");
    EXPECT_EQ(Items(Shown.lbGroups), QStringList{});
    QTest::keyClick(Shown.cbUserList, Qt::Key_A);
    EXPECT_EQ(Items(Shown.lbGroups), QStringList{"Staff"});
    EXPECT_EQ(Shown.ePassword->text(), "pw");
    // Moving focus out of the name box triggers its exit handling. For an existing name no
    // question may appear.
    Shown.ePassword->setFocus(Qt::TabFocusReason);  // an existing user: nothing asked
    EXPECT_TRUE(Messages.Messages().empty());
  });
  // Manager is the sample administrator with an empty password, so Setup opens the dialog.
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  Security.Setup();
  EXPECT_TRUE(Script.Ran());
}

// On leaving the box, the text is trimmed and an unknown name leads to a question. Yes appends the
// name as User4, raises the count from 3 to 4, and stores the password box as that user's
// password. No reloads the first user, Anna, with pw.
TEST_F(UserDialog, LeavingTheBoxTrimsAndAsksToAddANewUser) {
  Change("Anna");
  // Entries are taken after Anna is loaded; each case compares against them after sorting, so the
  // order of keys in the file does not matter.
  const TStrings Before = Entries();
  struct {
    const char *What;
    bool Answer;
    QString Box;
    QString Password;
    TStrings Added;  // the entries that are new afterwards
  } Cases[] = {
      {"Yes writes the name and the typed password",
       true,
       "Carol",
       "secret",
       {"Main/User4=Carol", "User_Carol/Password=secret"}},
      {"No shows the first user", false, "Anna", "pw", {}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // This recorder gives each case its own answer and records only that case's question.
    TMessageRecorder Asked(Case.Answer);
    // A fresh form per case starts from a plain FormShow, not from the fixture form's earlier
    // loads.
    TfrmDefineUser Fresh;
    Fresh.Security = &Security;
    Fresh.FormShow();
    Fresh.cbUserList->setEditText("  Carol \t");
    Fresh.ePassword->setText("secret");
    Fresh.cbUserListExit();
    EXPECT_EQ(Asked.Messages(),
              (TMessages{{TMessageKind::Confirmation, "Add user \"Carol\" to user list?"}}));
    EXPECT_EQ(Fresh.cbUserList->currentText(), Case.Box);
    EXPECT_EQ(Fresh.ePassword->text(), Case.Password);
    TStrings Expected = Before;
    for (std::string &Entry : Expected) {
      if (Entry == "Main/Users=3" && Case.Answer) Entry = "Main/Users=4";
    }
    Expected.insert(Expected.end(), Case.Added.begin(), Case.Added.end());
    TStrings After = Entries();
    std::sort(Expected.begin(), Expected.end());
    std::sort(After.begin(), After.end());
    EXPECT_EQ(After, Expected);
    EXPECT_EQ(Items(Fresh.cbUserList).contains("Carol"), Case.Answer);
    // Carol is taken off the master list so the No case starts from the same three users as
    // Before.
    Write([](TEIniFile &Store) { DeleteFromMasterList(Store, Lists::Users, "Carol"); });
  }
}

// An existing name, or a name that is only whitespace, gets no question. The box is left trimmed:
// "  Bob " becomes "Bob" and " \r\n " becomes "". A name costs one file load to look it up; a
// blank needs none.
TEST_F(UserDialog, LeavingTheBoxAsksNothingForAUserOrNothing) {
  const auto Bytes = ReadBytes(DataFile());
  struct {
    const char *Typed;
    int Loads;  // a name is looked up; nothing typed needs no file
  } Cases[] = {{"Anna", 1}, {"  Bob ", 1}, {"", 0}, {" \r\n ", 0}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    Form.cbUserList->setEditText(Case.Typed);
    // Reset per case so the counter covers only the exit handler.
    Security.Loads = 0;
    Form.cbUserListExit();
    EXPECT_EQ(Form.cbUserList->currentText(), QString(Case.Typed).trimmed());
    EXPECT_EQ(Security.Loads, Case.Loads);
  }
  EXPECT_TRUE(Messages.Messages().empty());
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

// Long is one character over MaxNameLength, the shortest length refused. Every handler that would
// write a typed name or password must throw ENameTooLong before it asks anything or touches the
// file.
TEST_F(UserDialog, OverLongNamesAndPasswordsAreRefusedBeforeTheyReachTheFile) {
  const std::string Long(MaxNameLength + 1, 'x');
  const auto Bytes = ReadBytes(DataFile());
  struct {
    const char *What;
    std::string Name, Password;
    std::function<void(TfrmDefineUser &)> Act;
  } Cases[] = {
      {"new user's name", Long, "", [](TfrmDefineUser &F) { F.btnAddUserClick(); }},
      {"new user's password", "Carol", Long, [](TfrmDefineUser &F) { F.btnAddUserClick(); }},
      {"stored password", "Bob", Long, [](TfrmDefineUser &F) { F.btnChangePasswordClick(); }},
      {"marker of a typed name", Long, "", [](TfrmDefineUser &F) { F.cbIsAdminClick(); }},
      {"grant to a typed name", Long, "", [](TfrmDefineUser &F) { F.btnAddGroupClick(); }},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    Form.cbUserList->setEditText(ToQString(Case.Name));
    Form.ePassword->setText(ToQString(Case.Password));
    EXPECT_THROW(Case.Act(Form), ENameTooLong);  // the handler boundary shows its text
  }
  EXPECT_TRUE(Messages.Messages().empty());  // nothing was asked either
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

// Deleting Manager, the middle one of three users. The first press is declined and changes
// nothing. The second is accepted, so each press asks once, and the master list is renumbered so
// that Bob moves from User3 to User2.
TEST_F(UserDialog, DeletingTheSecondOfThreeUsers) {
  Change("Manager");
  const TShown Before = Shown();
  const TStrings Entries0 = Entries();
  Messages.SetAnswer(false);
  Form.btnDelUserClick();
  EXPECT_EQ(Entries(), Entries0);  // declined

  Messages.SetAnswer(true);
  Form.btnDelUserClick();
  EXPECT_EQ(Messages.Messages(), (TMessages{{TMessageKind::Confirmation, "Are you soure?"},
                                            {TMessageKind::Confirmation, "Are you soure?"}}));
  TStrings Expected;
  for (const std::string &Entry : Entries0) {
    // Builds the expectation by dropping Manager's section and every Main key starting with "User"
    // (the count included), then adding the renumbered list. rfind with position 0 acts as a
    // prefix test.
    if (Entry.rfind("User_Manager/", 0) == 0 || Entry.rfind("Main/User", 0) == 0) continue;
    Expected.push_back(Entry);
  }
  Expected.insert(Expected.end(), {"Main/Users=2", "Main/User1=Anna", "Main/User2=Bob"});
  TStrings After = Entries();
  std::sort(Expected.begin(), Expected.end());
  std::sort(After.begin(), After.end());
  EXPECT_EQ(After, Expected);
  // The box is emptied and the user list refilled, but the panels keep Manager's data until
  // another name is loaded.
  EXPECT_EQ(Form.cbUserList->currentText(), "");
  EXPECT_EQ(Items(Form.cbUserList), (QStringList{"Anna", "Bob"}));
  EXPECT_EQ(Shown(), Before);  // the deleted user's data until another name is chosen

  Change("Nobody");
  // Nobody is not a user, so there is no question; the count of recorded messages stays at the two
  // from before.
  Form.btnDelUserClick();  // not a user: not even asked
  EXPECT_EQ(Messages.Messages().size(), 2u);
}

// With Anna appended a second time she is both User1 and User4. Deleting her must remove both
// copies and her section, leaving Manager and Bob renumbered from 1.
TEST_F(UserDialog, DeletingAUserListedTwiceRemovesEveryCopy) {
  Write([](TEIniFile &Store) { AppendToList(Store, "Main", Lists::Users, {"Anna"}); });
  Change("Anna");
  Messages.SetAnswer(true);

  Form.btnDelUserClick();

  EXPECT_EQ(MainEntries("User"), (TStrings{"Users=2", "User1=Manager", "User2=Bob"}));
  EXPECT_EQ(Section("User_Anna"), TStrings{});
  EXPECT_FALSE(Security.UserExist("Anna"));
  EXPECT_EQ(Items(Form.cbUserList), (QStringList{"Manager", "Bob"}));
}

// A password is stored only for an existing user. An empty typed password is stored as empty. For
// Nobody no section is created and an information message names the user.
TEST_F(UserDialog, StoringAPasswordOnlyForAUser) {
  struct {
    const char *Name;
    const char *Typed;
    const char *Stored;  // null: no section at all
  } Cases[] = {{"Bob", "new", "new"}, {"Bob", "", ""}, {"Nobody", "x", nullptr}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + "/" + Case.Typed);
    Form.cbUserList->setEditText(Case.Name);
    Form.ePassword->setText(Case.Typed);
    // Reset before each press. For an existing user, the lookup and the write must share a single
    // load.
    Security.Loads = 0;
    Form.btnChangePasswordClick();
    const TStrings Stored = Section(std::string("User_") + Case.Name);
    EXPECT_EQ(Stored, Case.Stored == nullptr ? TStrings{}
                                             : TStrings{std::string("Password=") + Case.Stored});
    if (Case.Stored != nullptr) {
      EXPECT_EQ(Security.Loads, 1);  // the lookup and the write in one load
    }
  }
  EXPECT_EQ(Messages.Messages(),
            (TMessages{{TMessageKind::Information, "User \"Nobody\" no longer exists."}}));
}

// Clicking the box writes DefUser=MayManage when ticked and DefUser=ThisIsATest when cleared. For
// a name that is not a user nothing is written, a message is shown and the box is unticked again.
TEST_F(UserDialog, TheMarkerFollowsTheBoxForAUserOnly) {
  struct {
    const char *Name;
    bool Ticked;
    TStrings Section;  // of "User_" + Name afterwards
  } Cases[] = {
      {"Bob", true, {"Password=b", "DefUser=MayManage"}},
      {"Bob", false, {"Password=b", "DefUser=ThisIsATest"}},
      {"Typed", true, {}},  // no user: a marker there would wait for a user added later
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + (Case.Ticked ? " ticked" : " cleared"));
    Form.cbUserList->setEditText(Case.Name);
    Form.cbIsAdmin->setChecked(Case.Ticked);
    Form.cbIsAdminClick();
    EXPECT_EQ(Section(std::string("User_") + Case.Name), Case.Section);
  }
  EXPECT_EQ(Messages.Messages(),
            (TMessages{{TMessageKind::Information, "User \"Typed\" no longer exists."}}));
  EXPECT_FALSE(Form.cbIsAdmin->isChecked());  // shows the file again
  const auto Bytes = ReadBytes(DataFile());
  // With an empty box the click writes nothing; only the file bytes prove it.
  Form.cbUserList->setEditText("");
  Form.cbIsAdminClick();
  Change("Manager");  // loading ticks the box and writes nothing
  EXPECT_TRUE(Form.cbIsAdmin->isChecked());
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

// Real events on the modal dialog. A mouse click toggles the box and writes, any key writes the
// current state, and the space bar toggles and writes the new state.
TEST_F(UserDialog, TheCheckBoxWritesOnAClickAndOnEveryKey) {
  TModalScript Script([this](QDialog &Dialog) {
    TfrmDefineUser &Shown = ModalAs<TfrmDefineUser>(Dialog);
    QApplication::setActiveWindow(&Shown);
    Shown.cbUserList->setEditText("Bob");
    Shown.cbUserListChange();
    QTest::mouseClick(Shown.cbIsAdmin, Qt::LeftButton);
    // Bob's section held only Password=b, so the marker written by the click is its last entry.
    EXPECT_EQ(Section("User_Bob").back(), "DefUser=MayManage");
    // The marker is deleted so that the key press has to add it again to pass the next check.
    Write([](TEIniFile &Store) { Store.DeleteItem("DefUser", "User_Bob"); });
    Shown.cbIsAdmin->setFocus();
    QTest::keyClick(Shown.cbIsAdmin, Qt::Key_A);  // any key writes the state as it is
    EXPECT_EQ(Section("User_Bob").back(), "DefUser=MayManage");
    QTest::keyClick(Shown.cbIsAdmin, Qt::Key_Space);  // and the toggle writes the new state
    EXPECT_FALSE(Shown.cbIsAdmin->isChecked());
    EXPECT_EQ(Section("User_Bob").back(), "DefUser=ThisIsATest");
  });
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  Security.Setup();
  EXPECT_TRUE(Script.Ran());
}

// Bob already holds Staff and Sales, so Team, G1 and G2 are offered. Rows are selected in the
// order 2, 0, 1, yet they are appended in list order: Team, G1, G2 as Group3 to Group5.
TEST_F(UserDialog, GrantingAppendsTheSelectionInListOrder) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"G1", "G2"});
    AppendToList(Store, "User_Bob", Lists::Groups, {"Staff", "Sales"});
  });
  Change("Bob");
  ASSERT_EQ(Items(Form.lbNotSelectedGroups), (QStringList{"Team", "G1", "G2"}));
  Select(Form.lbNotSelectedGroups, {2, 0, 1});
  Form.lbGroupsDragDrop(Form.lbNotSelectedGroups);
  EXPECT_EQ(Section("User_Bob"), (TStrings{"Password=b", "Groups=5", "Group1=Staff", "Group2=Sales",
                                           "Group3=Team", "Group4=G1", "Group5=G2"}));
  EXPECT_EQ(Items(Form.lbGroups), (QStringList{"Staff", "Sales", "Team", "G1", "G2"}));
  EXPECT_EQ(Items(Form.lbNotSelectedGroups), QStringList{});

  // Bob owns no actions yet, so the offered actions are File_&Open, Edit_Cut, Print and Save.
  Select(Form.lbNotSelectedActions, {1, 3});  // Edit_Cut, Save
  Form.lbActionsDragDrop(Form.lbNotSelectedActions);
  EXPECT_EQ(Items(Form.lbActions), (QStringList{"Edit_Cut", "Save"}));
  // A second security object opens the same file and logs on as Bob, so access is checked from
  // what was written. Edit_Cut comes through Staff as well as directly, Print only through Sales,
  // and File_&Open is only Anna's own.
  TQuorSecurity Bob;
  // The same key the data file is opened with, as TEIniFile in a later case also uses.
  Bob.setPassword("file key");
  ASSERT_TRUE(Bob.LogonEx("Bob", "b"));
  for (const char *Action : {"Edit_Cut", "Save", "Print"}) {  // Print: through Sales
    EXPECT_TRUE(Bob.TestAccess(Action)) << Action;
  }
  EXPECT_FALSE(Bob.TestAccess("File_&Open"));
}

// Withdrawing rewrites the remaining rows from index 1 and lowers the count. Removing B from A, B,
// C writes Group1=A, Group2=C and Groups=2, while the earlier Group3=C stays beyond the count.
// Removing rows 0 and 2 of the actions works the same way, leaving Action3 and Action4.
TEST_F(UserDialog, WithdrawingRewritesTheUnselectedRowsAndLeavesKeysAbove) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"A", "B", "C"});
    AppendToList(Store, "Main", Lists::Actions, {"D"});
    AppendToList(Store, "User_Bob", Lists::Groups, {"A", "B", "C"});
    AppendToList(Store, "User_Bob", Lists::Actions, {"Print", "Save", "Edit_Cut", "D"});
  });
  Change("Bob");
  Select(Form.lbGroups, {1});
  Form.lbNotSelectedGroupsDragDrop(Form.lbGroups);
  Select(Form.lbActions, {0, 2});
  Form.lbNotSelectedActionsDragDrop(Form.lbActions);
  EXPECT_EQ(Section("User_Bob"),
            (TStrings{"Password=b", "Groups=2", "Group1=A", "Group2=C", "Group3=C", "Actions=2",
                      "Action1=Save", "Action2=D", "Action3=Edit_Cut", "Action4=D"}));
  EXPECT_EQ(Items(Form.lbGroups), (QStringList{"A", "C"}));
  EXPECT_EQ(Items(Form.lbActions), (QStringList{"Save", "D"}));
}

// Names from a file written in a Windows code page (0xFC is ü there, 0xFD ý, 0xE9 é): no UTF-8,
// and two of them look alike once shown.
TEST_F(UserDialog, NamesThatAreNotUtf8AreShownAsWellAsCanBeAndMovedByteForByte) {
  // Two groups that differ only in a non-UTF-8 byte display as the same text. Every move must
  // therefore pick the stored bytes by row, not by the displayed string.
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"M\xFCller", "M\xFDller"});
    AppendToList(Store, "Main", Lists::Actions, {"Z\xE9ro"});
  });
  // Bob holds nothing yet, so the look-alikes sit at rows 3 and 4 of the offered groups, and the
  // odd action is the fifth offered action, at row 4.
  Change("Bob");  // member of nothing yet
  EXPECT_EQ(Items(Form.lbNotSelectedGroups),
            (QStringList{"Staff", "Sales", "Team", "M\uFFFDller", "M\uFFFDller"}));
  EXPECT_EQ(Items(Form.lbNotSelectedActions).back(), "Z\uFFFDro");

  using TDrop = void (TfrmDefineUser::*)(QObject *);
  struct {
    const char *What;
    TStrings Groups, Actions;  // Bob's before
    QListWidget *From;
    int Row;
    TDrop Drop;
    TStrings Section;  // Bob's afterwards
  } Cases[] = {
      {"withdrawing the second of two look-alike groups",
       {"M\xFCller", "M\xFDller"},
       {},
       Form.lbGroups,
       1,
       &TfrmDefineUser::lbNotSelectedGroupsDragDrop,
       {"Password=b", "Groups=1", "Group1=M\xFCller", "Group2=M\xFDller"}},
      {"granting the second of two look-alike groups",
       {},
       {},
       Form.lbNotSelectedGroups,
       4,
       &TfrmDefineUser::lbGroupsDragDrop,
       {"Password=b", "Groups=1", "Group1=M\xFDller"}},
      {"granting an action",
       {},
       {},
       Form.lbNotSelectedActions,
       4,
       &TfrmDefineUser::lbActionsDragDrop,
       {"Password=b", "Actions=1", "Action1=Z\xE9ro"}},
      {"withdrawing an action",
       {},
       {"Z\xE9ro", "Print"},
       Form.lbActions,
       0,
       &TfrmDefineUser::lbNotSelectedActionsDragDrop,
       {"Password=b", "Actions=1", "Action1=Print", "Action2=Print"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Bob's section is rebuilt per case so that each move starts from only that case's
    // memberships.
    Write([&](TEIniFile &Store) {
      Store.EraseSection("User_Bob");
      Store.WriteString("User_Bob", "Password", "b");
      AppendToList(Store, "User_Bob", Lists::Groups, Case.Groups);
      AppendToList(Store, "User_Bob", Lists::Actions, Case.Actions);
    });
    Change("Bob");
    Select(Case.From, {Case.Row});

    (Form.*Case.Drop)(Case.From);

    EXPECT_EQ(Section("User_Bob"), Case.Section);
  }
}

// Two users whose names display identically are told apart by box index. Entries 3 and 4 follow
// Anna, Manager and Bob. The distinct passwords u and y, and the Sales membership, show which
// stored name was loaded.
TEST_F(UserDialog, AUserWhoseNameIsNotUtf8IsChosenByItsOwnBytes) {
  Write([](TEIniFile &Store) {
    AddUserWithPassword(Store, "M\xFCller", "u");
    AddUserWithPassword(Store, "M\xFDller", "y");
    AppendToList(Store, "User_M\xFDller", Lists::Groups, {"Sales"});
  });
  // Shown again so the name box picks up the two users just written.
  Form.FormShow();
  ASSERT_EQ(Items(Form.cbUserList).mid(3), (QStringList{"M\uFFFDller", "M\uFFFDller"}));
  struct {
    int Entry;
    QString Password;
    QStringList Groups;
    const char *Section;
  } Cases[] = {{3, "u", {}, "User_M\xFCller"}, {4, "y", {"Sales"}, "User_M\xFDller"}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Section);
    Form.cbUserList->setCurrentIndex(Case.Entry);  // as the drop-down chooses
    Form.cbUserListChange();
    EXPECT_EQ(Form.ePassword->text(), Case.Password);
    EXPECT_EQ(Items(Form.lbGroups), Case.Groups);

    // Leaving the box with such a name must still count as an existing user, so no question is
    // asked.
    Form.cbUserListExit();  // a user: nothing asked
    EXPECT_TRUE(Messages.Messages().empty());
    // The user owns no actions, so the offered list begins File_&Open, Edit_Cut, Print, and row 2
    // is Print.
    Select(Form.lbNotSelectedActions, {2});  // Print
    Form.lbActionsDragDrop(Form.lbNotSelectedActions);
    EXPECT_EQ(Section(Case.Section).back(), "Action1=Print");
  }
}

// A right click on a group with a non-UTF-8 name must look up its actions by the stored bytes and
// show them byte for byte, each followed by \r.
TEST_F(UserDialog, ARightClickShowsTheActionsOfAGroupWhoseNameIsNotUtf8) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"M\xFCller"});
    AppendToList(Store, "Group_M\xFCller", Lists::Actions, {"Z\xE9ro", "Print"});
  });
  Form.show();
  Change("Bob");  // member of nothing: M\xFCller is the fourth of the other groups
  // NoUpdate makes the row current without selecting it, since the display goes by the current
  // entry.
  Form.lbNotSelectedGroups->setCurrentRow(3, QItemSelectionModel::NoUpdate);

  QTest::mouseClick(
      Form.lbNotSelectedGroups->viewport(), Qt::RightButton, {},
      Form.lbNotSelectedGroups->visualItemRect(Form.lbNotSelectedGroups->item(3)).center());

  EXPECT_EQ(Messages.Messages(), (TMessages{{TMessageKind::Information, "Z\xE9ro\rPrint\r"}}));
}

// Membership is compared without regard to case, beyond ASCII too. Bob holds Ärzte, so ärzte and
// ÄRZTE are not offered but Ärztin is; he holds σοφία, so both Σοφία spellings are hidden but
// Σοφός is offered.
TEST_F(UserDialog, NamesBeyondAsciiThatDifferOnlyInCaseAreNotOfferedNorGrantedAgain) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"ärzte", "ÄRZTE", "Ärztin"});
    AppendToList(Store, "Main", Lists::Actions, {"ΣΟΦΊΑ", "Σοφία", "Σοφός"});
    AppendToList(Store, "User_Bob", Lists::Groups, {"Ärzte"});
    AppendToList(Store, "User_Bob", Lists::Actions, {"σοφία"});
  });
  Change("Bob");
  EXPECT_EQ(Items(Form.lbNotSelectedGroups), (QStringList{"Staff", "Sales", "Team", "Ärztin"}));
  EXPECT_EQ(Items(Form.lbNotSelectedActions),
            (QStringList{"File_&Open", "Edit_Cut", "Print", "Save", "Σοφός"}));

  // Everything offered, granted: what Bob holds in another case is not among it.
  Form.lbNotSelectedGroups->selectAll();
  Form.lbGroupsDragDrop(Form.lbNotSelectedGroups);
  Form.lbNotSelectedActions->selectAll();
  Form.lbActionsDragDrop(Form.lbNotSelectedActions);

  // The file is read directly with its key to see what the grant appended, then released.
  TEIniFile Store(DataFile(), "file key");
  EXPECT_EQ(ReadList(Store, "User_Bob", Lists::Groups),
            (TStrings{"Ärzte", "Staff", "Sales", "Team", "Ärztin"}));
  EXPECT_EQ(ReadList(Store, "User_Bob", Lists::Actions),
            (TStrings{"σοφία", "File_&Open", "Edit_Cut", "Print", "Save", "Σοφός"}));
  Store.Release();
}

// Anna is loaded first so each list has a row to select. The text is then cleared, so all four
// button moves must write nothing despite the selections.
TEST_F(UserDialog, MovesWithAnEmptyBoxWriteNothing) {
  Change("Anna");
  Form.cbUserList->setEditText("");
  Select(Form.lbNotSelectedGroups, {0});
  Select(Form.lbGroups, {0});
  Select(Form.lbNotSelectedActions, {0});
  Select(Form.lbActions, {0});
  const auto Bytes = ReadBytes(DataFile());
  Form.btnAddGroupClick();
  Form.btnDelGroupClick();
  Form.btnAddActionClick();
  Form.btnDelActionClick();
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

// Each list accepts drags only from its partner. The other lists, the name box and a null source,
// which stands for a drag from outside, must all be refused.
TEST_F(UserDialog, EachListTakesDragsFromItsPartnerOnly) {
  using TDragOver = void (TfrmDefineUser::*)(QObject *, bool &);
  QListWidget *const Lists[] = {Form.lbGroups, Form.lbNotSelectedGroups, Form.lbActions,
                                Form.lbNotSelectedActions};
  struct {
    TDragOver DragOver;
    QListWidget *Target;
    QListWidget *Partner;
  } Cases[] = {
      {&TfrmDefineUser::lbGroupsDragOver, Form.lbGroups, Form.lbNotSelectedGroups},
      {&TfrmDefineUser::lbNotSelectedGroupsDragOver, Form.lbNotSelectedGroups, Form.lbGroups},
      {&TfrmDefineUser::lbActionsDragOver, Form.lbActions, Form.lbNotSelectedActions},
      {&TfrmDefineUser::lbNotSelectedActionsDragOver, Form.lbNotSelectedActions, Form.lbActions},
  };
  for (const auto &Case : Cases) {
    std::vector<QObject *> Sources(std::begin(Lists), std::end(Lists));
    Sources.insert(Sources.end(), {Form.cbUserList, nullptr});
    for (QObject *Source : Sources) {
      SCOPED_TRACE(Case.Target->objectName().toStdString() + " from " +
                   (Source == nullptr ? "another program" : Source->objectName().toStdString()));
      // It starts true, so a refusal shows that the handler actively cleared it.
      bool Accept = true;
      (Form.*Case.DragOver)(Source, Accept);
      EXPECT_EQ(Accept, Source == Case.Partner);
    }
  }
}

// A right click shows the actions of the list's current group, whichever row was pressed. Left and
// middle clicks show nothing, and neither action list reacts to a right click.
TEST_F(UserDialog, ARightClickShowsTheCurrentGroupsActions) {
  Change("Anna");  // member of Staff; Sales and Team not
  Form.show();
  Form.lbNotSelectedGroups->setCurrentRow(0);  // Sales: Print and Save
  const auto RowCentre = [](QListWidget *List, int Row) {
    return List->visualItemRect(List->item(Row)).center();
  };
  struct {
    const char *What;
    QListWidget *List;
    Qt::MouseButton Button;
    int Row;  // pressed on; the display goes by the current entry
    TMessages Shown;
  } Cases[] = {
      {"right on the current group",
       Form.lbNotSelectedGroups,
       Qt::RightButton,
       0,
       {{TMessageKind::Information, "Print\rSave\r"}}},
      {"right on another group",
       Form.lbNotSelectedGroups,
       Qt::RightButton,
       1,
       {{TMessageKind::Information, "Print\rSave\r"}}},
      {"left", Form.lbGroups, Qt::LeftButton, 0, {}},
      {"right on a group without actions list",
       Form.lbGroups,
       Qt::RightButton,
       0,
       {{TMessageKind::Information, "Edit_Cut\r"}}},
      {"middle", Form.lbNotSelectedGroups, Qt::MiddleButton, 0, {}},
      {"right in an action list", Form.lbActions, Qt::RightButton, 0, {}},
      {"right in the other action list", Form.lbNotSelectedActions, Qt::RightButton, 0, {}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TMessageRecorder Recorder;
    // Captured before the click, to prove that a right click leaves the current row where it was.
    const int Current = Case.List->currentRow();
    QTest::mouseClick(Case.List->viewport(), Case.Button, {}, RowCentre(Case.List, Case.Row));
    EXPECT_EQ(Recorder.Messages(), Case.Shown);
    if (Case.Button == Qt::RightButton && !Case.Shown.empty()) {
      EXPECT_EQ(Case.List->currentRow(), Current);  // a right click moves nothing
    }
  }
}

// Right after a load, the current row of each group list is its first row, with nothing selected.
// A right press on another row therefore still shows the first row's group: Staff's Edit_Cut among
// the offered groups, and Sales' Print and Save among Bob's groups.
TEST_F(UserDialog, ARightPressJustAfterLoadingShowsTheFirstGroupsActions) {
  // Shown before any click so the rows have on-screen rectangles to press on.
  Form.show();
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"G1"});
    AppendToList(Store, "User_Bob", Lists::Groups, {"Sales", "Team"});
  });
  struct {
    const char *What;
    QListWidget *List;
    int Row;  // pressed on
    std::string Shown;
  } Cases[] = {
      {"on the first row of the other groups", Form.lbNotSelectedGroups, 0, "Edit_Cut\r"},
      {"on the second row of the other groups", Form.lbNotSelectedGroups, 1, "Edit_Cut\r"},
      {"on the second row of the member groups", Form.lbGroups, 1, "Print\rSave\r"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    Change("Anna");
    // Loading Anna first makes each case load Bob afresh, resetting the current rows.
    Change("Bob");  // member of Sales and Team, not of Staff and G1
    TMessageRecorder Recorder;

    QTest::mousePress(Case.List->viewport(), Qt::RightButton, {},
                      Case.List->visualItemRect(Case.List->item(Case.Row)).center());

    EXPECT_EQ(Recorder.Messages(), (TMessages{{TMessageKind::Information, Case.Shown}}));
    EXPECT_EQ(Case.List->currentRow(), 0);
    EXPECT_TRUE(Case.List->selectedItems().isEmpty());  // nothing chosen for a drag
  }
}

// The box itself is inspected: it has no icon, the plain action text and a single button.
TEST_F(UserDialog, AGroupsActionsShowInAPlainBox) {
  Form.show();
  Change("Anna");  // member of Staff, which allows Edit_Cut
  QListWidget *const Groups = Form.lbGroups;
  const auto Shown = ShownBox([&] {
    QTest::mouseClick(Groups->viewport(), Qt::RightButton, {},
                      Groups->visualItemRect(Groups->item(0)).center());
  });
  ASSERT_TRUE(Shown.has_value());
  EXPECT_EQ(Shown->Icon, QMessageBox::NoIcon);
  EXPECT_EQ(Shown->Text, "Edit_Cut\r");
  EXPECT_EQ(Shown->Buttons, 1);  // OK
}

// Manager is in no group, so his member list is empty, and the offered list has no current entry
// after it is cleared. A right click on either list shows nothing.
TEST_F(UserDialog, ARightClickInAnEmptyListOrOneWithoutCurrentEntryShowsNothing) {
  Change("Manager");  // a member of nothing
  Form.show();
  Form.lbNotSelectedGroups->setCurrentItem(nullptr);
  for (QListWidget *List : {Form.lbGroups, Form.lbNotSelectedGroups}) {
    SCOPED_TRACE(List->objectName().toStdString());
    QTest::mouseClick(List->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  }
  EXPECT_TRUE(Messages.Messages().empty());
}

// The group button opens the group dialog only for a logged-on administrator, and the user panels
// are reloaded either way. First Writers is added through the dialog and appears as offered to
// Anna. After Manager clears his own marker, the dialog no longer opens, but the group written
// directly to the file still appears.
TEST_F(UserDialog, GroupSetupButtonOpensTheGroupDialogForAnAdministratorAndReloads) {
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  Change("Anna");
  // Answers the group dialog's question about adding the typed group.
  Messages.SetAnswer(true);
  TModalScript AddGroup([](QDialog &Dialog) {
    TfrmDefineGroups &Groups = ModalAs<TfrmDefineGroups>(Dialog);
    Groups.cbGroupList->setEditText("Writers");
    Groups.cbGroupListExit();
  });
  Form.btnGroupDefClick();
  EXPECT_TRUE(AddGroup.Ran());
  EXPECT_EQ(Items(Form.lbNotSelectedGroups), (QStringList{"Sales", "Team", "Writers"}));

  Change("Manager");
  Form.cbIsAdmin->setChecked(false);
  Form.cbIsAdminClick();  // the administrator clears the own marker
  Change("Anna");
  TModalScript NoMore([](QDialog &) {});
  Write([](TEIniFile &Store) { AppendToList(Store, "Main", Lists::Groups, {"Late"}); });
  Form.btnGroupDefClick();
  // Processes pending events so a late opening would be caught by Ran.
  QTest::qWait(20);
  EXPECT_FALSE(NoMore.Ran());
  EXPECT_EQ(Items(Form.lbNotSelectedGroups), (QStringList{"Sales", "Team", "Writers", "Late"}));
}

}  // namespace
