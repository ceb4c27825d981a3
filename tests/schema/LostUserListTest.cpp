// A file whose user list is lost (user sections, no user in "Main"): told from a file without
// users, never seeded, refused at logon, and listed again by the rebuild.

#include <gtest/gtest.h>

#include <tuple>

#include "schema/LostUserList.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

using TEntries = std::vector<std::tuple<std::string, std::string, std::string>>;

// One table drives both tests below. No row sets both Lost and NoUser.
struct TLostCase {
  const char *Name;
  TEntries Entries;
  bool Lost;    // user sections or keys, no user list
  bool NoUser;  // may be seeded
};

// A negative count is neither lost nor empty, even with a user section beside it. A count that is
// not a number, or a user key without its count, counts as lost once user entries exist. A group
// section alone is not lost.
const TLostCase LostCases[] = {
    {"a new file", {}, false, true},
    {"actions only", {{"Main", "Actions", "1"}, {"Main", "Action1", "Print"}}, false, true},
    {"a count of 0", {{"Main", "Users", "0"}}, false, true},
    {"a user listed", {{"Main", "Users", "1"}, {"Main", "User1", "Anna"}}, false, false},
    {"a negative count", {{"Main", "Users", "-1"}}, false, false},
    {"a group section only",
     {{"Group_Staff", "Actions", "0"}, {"Main", "Groups", "1"}},
     false,
     true},
    {"a user section, no count",
     {{"Main", "Groups", "0"}, {"User_Anna", "Password", "pw"}},
     true,
     false},
    {"a user section, count 0",
     {{"Main", "Users", "0"}, {"User_Anna", "Password", ""}},
     true,
     false},
    {"a user section, count no number",
     {{"Main", "Users", "torn"}, {"User_Anna", "DefUser", "MayManage"}},
     true,
     false},
    {"a user key without its count", {{"Main", "User1", "Anna"}}, true, false},
    {"a user section, negative count",
     {{"Main", "Users", "-1"}, {"User_Anna", "Password", ""}},
     false,
     false},
};

class LostUserList : public ::testing::Test {
 protected:
  // Writes the entries in the given order and returns the store, so a test can use it at once.
  TEIniFile &Fill(const TEntries &Entries) {
    for (const auto &[Section, Key, Value] : Entries) Store.WriteString(Section, Key, Value);
    return Store;
  }
  TTempDir Dir;
  TEIniFile Store{Dir.File("Sec.Dat"), ""};
};

TEST(LostUserLists, ToldFromAFileWithoutUsers) {
  for (const TLostCase &Case : LostCases) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    TEIniFile Store(Dir.File("Sec.Dat"), "");
    for (const auto &[Section, Key, Value] : Case.Entries) Store.WriteString(Section, Key, Value);
    EXPECT_EQ(UserListLost(Store), Case.Lost);
    EXPECT_EQ(HoldsNoUser(Store), Case.NoUser);
  }
}

TEST(LostUserLists, OnlyAFileWithoutAnyUserIsSeededAndALostListIsRefusedNamingTheFile) {
  for (const TLostCase &Case : LostCases) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    TEIniFile Store(Dir.File("Sec.Dat"), "");
    for (const auto &[Section, Key, Value] : Case.Entries) Store.WriteString(Section, Key, Value);
    // Taken before the seeding attempt, so a refused seed is shown to add no entry.
    const std::size_t Before = Store.EntryCount();
    if (Case.Lost) {
      try {
        SeedAdministratorIfNoUsers(Store);
        ADD_FAILURE() << "seeded a file whose user list is lost";
      } catch (const EUserListLost &Error) {
        // The message must name the same path that the store was opened with.
        EXPECT_EQ(std::string(Error.what()), LostUserListMessage(Dir.File("Sec.Dat")));
      }
      EXPECT_EQ(Store.EntryCount(), Before);
    } else {
      // Only the rows that may be seeded return true and gain Manager. A sound file with users, or
      // a negative count, is left without Manager.
      EXPECT_EQ(SeedAdministratorIfNoUsers(Store), Case.NoUser);
      EXPECT_EQ(MasterListContains(Store, Lists::Users, "Manager"), Case.NoUser);
    }
  }
}

TEST_F(LostUserList, TheMessageNamesTheFileAndTheWayOut) {
  const std::string Message = LostUserListMessage("/srv/app/Sec.Dat");
  EXPECT_NE(Message.find("\"/srv/app/Sec.Dat\""), std::string::npos) << Message;
  EXPECT_NE(Message.find("no user list"), std::string::npos) << Message;
  EXPECT_NE(Message.find("quorsec-admin repair"), std::string::npos) << Message;
}

TEST_F(LostUserList, TheLogonRefusesItWhateverIsTyped) {
  // Main has no user count but a User_Manager section exists, so the list is lost. The logon is
  // refused even for Manager with its stored empty password.
  Fill({{"Main", "Groups", "0"},
        {"User_Manager", "Password", ""},
        {"User_Manager", "DefUser", "MayManage"}});
  for (const char *User : {"Manager", "Anna", ""}) {
    SCOPED_TRACE(User);
    EXPECT_EQ(CheckLogon(Store, User, "").Outcome, TLogonOutcome::UserListLost);
  }
  // A refused logon writes no AccessCount; the default "none" shows that the entry is absent.
  EXPECT_EQ(Store.ReadString("User_Manager", "AccessCount", "none"), "none");
  EXPECT_EQ(LogonRefusalMessage(TLogonOutcome::UserListLost),
            "the file holds " + LostUserListReason);
}

TEST_F(LostUserList, TheRebuildListsTheNamesTheSectionsShowOnceInFileOrder) {
  // Bob's section comes before Anna's, and Group_Staff comes before Bob's Group2. Names are listed
  // in the order they first appear, whether from a section or from a member list, and each only
  // once. Main already lists Print, so its action list is left as it is, even though Edit and Save
  // appear in member lists.
  Fill({{"Main", "Actions", "1"},
        {"Main", "Action1", "Print"},
        {"User_Bob", "Password", "b"},
        {"Group_Staff", "Actions", "2"},
        {"Group_Staff", "Action1", "Edit"},
        {"Group_Staff", "Action2", "Print"},
        {"User_Anna", "Password", "a"},
        {"User_Bob", "Groups", "2"},
        {"User_Bob", "Group1", "Sales"},
        {"User_Bob", "Group2", "Staff"},
        {"User_Anna", "Actions", "1"},
        {"User_Anna", "Action1", "Save"}});
  EXPECT_EQ(RebuildLostMasterLists(Store), 4);  // two users, two groups; the actions were listed
  EXPECT_EQ(ReadList(Store, "Main", Lists::Users), (TStrings{"Bob", "Anna"}));
  EXPECT_EQ(ReadList(Store, "Main", Lists::Groups), (TStrings{"Staff", "Sales"}));
  EXPECT_EQ(ReadList(Store, "Main", Lists::Actions), TStrings{"Print"});
  EXPECT_FALSE(UserListLost(Store));
  // Anna's stored password is accepted once the rebuilt list names her.
  EXPECT_EQ(CheckLogon(Store, "Anna", "a").Outcome, TLogonOutcome::Accepted);
  EXPECT_EQ(RebuildLostMasterLists(Store), 0);  // nothing lost any more
}

TEST_F(LostUserList, TheRebuildListsLostActionsFromEveryMemberListAndLeavesASoundFileAlone) {
  // With no Main at all, the users list gets Anna, the groups list gets Staff, and the actions
  // list gets Save and Print. That makes four names, because Save is counted once even though both
  // lists hold it.
  Fill({{"User_Anna", "Actions", "2"},
        {"User_Anna", "Action1", "Save"},
        {"User_Anna", "Action2", "Print"},
        {"Group_Staff", "Actions", "1"},
        {"Group_Staff", "Action1", "Save"}});
  EXPECT_EQ(RebuildLostMasterLists(Store), 4);
  EXPECT_EQ(ReadList(Store, "Main", Lists::Actions), (TStrings{"Save", "Print"}));

  TTempDir Other;
  TEIniFile Sound(Other.File("Sec.Dat"), "");
  AppendToList(Sound, "Main", Lists::Users, {"Anna"});
  // Bob's section is left behind without a listing, but the user list is not lost, so the rebuild
  // adds nothing and writes nothing.
  Sound.WriteString("User_Bob", "Password", "left behind");
  const std::size_t Before = Sound.EntryCount();
  EXPECT_EQ(RebuildLostMasterLists(Sound), 0);
  EXPECT_EQ(Sound.EntryCount(), Before);
}

}  // namespace
