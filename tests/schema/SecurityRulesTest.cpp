/*
 * Tests logon outcomes and their messages, the recording of access times, action grants, group
 * use, the administrator marker, password changes, adding users and checking name lengths. The
 * fixture fills one store with master lists, per-user sections holding Password and DefUser keys,
 * and action lists for users and groups. Tests then read or change that store. Times are parsed
 * and written with LC_TIME set to "C".
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "EIniFile/RecordFormat.h"
#include "schema/ListedNames.h"
#include "schema/LostUserList.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

using Schema::MainSection;

// Anna (password "pw", groups Staff and Ghost), Bob (no password key), the administrator Manager
// (empty password), Cleo (password equal to the missing-password marker).
class SecurityRules : public ::testing::Test {
 protected:
  // The master lists are written first and the sections after them. The group "Ghost" exists only
  // in one user's group list and in its own section. "Retired" is only in that user's action list,
  // "Edit_Cut" is only in the group's list, and the second user's DefUser differs from "MayManage"
  // only in case.
  void SetUp() override {
    std::setlocale(LC_TIME, "C");
    AppendToList(Store, MainSection, Lists::Users, {"Anna", "Bob", "Manager", "Cleo"});
    AppendToList(Store, MainSection, Lists::Groups, {"Staff"});
    AppendToList(Store, MainSection, Lists::Actions, {"File_&Open", "File_&Save"});
    Store.WriteString("User_Anna", "Password", "pw");
    Store.WriteString("User_Anna", "DefUser", "ThisIsATest");
    AppendToList(Store, "User_Anna", Lists::Actions, {"File_&Open", "Retired"});
    AppendToList(Store, "User_Anna", Lists::Groups, {"Staff", "Ghost"});
    AppendToList(Store, "Group_Staff", Lists::Actions, {"File_&Open", "Edit_Cut"});
    AppendToList(Store, "Group_Ghost", Lists::Actions, {"Ghost_Act"});
    Store.WriteString("User_Bob", "DefUser", "maymanage");
    Store.WriteString("User_Manager", "Password", "");
    Store.WriteString("User_Manager", "DefUser", "MayManage");
    Store.WriteString("User_Cleo", "Password", "NoStoredPwdMarker");
  }

  TTempDir Dir;
  TEIniFile Store{Dir.File("Sec.Dat"), ""};
};

// User names match case-sensitively and passwords match exactly, so "PW" and a trailing space are
// refused. A missing Password key, or a password equal to the marker, gives BadDataFile. Each
// refusal message must match byte for byte, including its final byte, and an accepted logon has an
// empty message.
TEST_F(SecurityRules, LogonOutcomesAndTheirExactMessages) {
  struct {
    const char *User;
    const char *Password;
    TLogonOutcome Outcome;
    std::string Message;
  } Cases[] = {
      {"Anna", "pw", TLogonOutcome::Accepted, ""},
      {"anna", "pw", TLogonOutcome::UserNotFound, "User Not Found.\xFE"},
      {"", "", TLogonOutcome::UserNotFound, "User Not Found.\xFE"},
      {"Anna", "PW", TLogonOutcome::PasswordIncorrect, "Password Incorrect\xFE"},
      {"Anna", "pw ", TLogonOutcome::PasswordIncorrect, "Password Incorrect\xFE"},
      {"Manager", "", TLogonOutcome::Accepted, ""},
      {"Manager", "x", TLogonOutcome::PasswordIncorrect, "Password Incorrect\xFE"},
      {"Bob", "", TLogonOutcome::BadDataFile, "Bad Data File.\xFE"},
      {"Cleo", "NoStoredPwdMarker", TLogonOutcome::BadDataFile, "Bad Data File.\xFE"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.User) + "/" + Case.Password);
    const TLogonResult Result = CheckLogon(Store, Case.User, Case.Password);
    EXPECT_EQ(Result.Outcome, Case.Outcome);
    EXPECT_EQ(LogonRefusalMessage(Result.Outcome), Case.Message);
  }
  EXPECT_EQ(LogonRefusalMessage(TLogonOutcome::NoUsersDefined), "No Users Defined.\xFE");
}

// A count of 0 beside existing user sections means the list was lost, not that no users exist, so
// seeding throws instead of adding an administrator. A negative count finds nobody but does not
// count as "no users", so seeding returns false.
TEST_F(SecurityRules, ACountOfZeroBesideUserSectionsIsALostUserListNotAnEmptyFile) {
  Store.WriteInteger(MainSection, "Users", 0);
  EXPECT_EQ(CheckLogon(Store, "Anna", "pw").Outcome, TLogonOutcome::UserListLost);
  EXPECT_THROW(SeedAdministratorIfNoUsers(Store), EUserListLost);
  Store.WriteInteger(MainSection, "Users", -1);
  EXPECT_EQ(CheckLogon(Store, "Anna", "pw").Outcome, TLogonOutcome::UserNotFound);
  EXPECT_FALSE(SeedAdministratorIfNoUsers(Store));  // a negative count is not "no users"
}

// Release frees the file so that a second store can open it under another key. Every user name,
// including the empty one, then gets WrongFileKey, and the check leaves the store unmodified.
TEST_F(SecurityRules, AFileReadUnderAWrongKeyIsRefusedAsSuchBeforeAnyLookup) {
  Store.Release();
  TEIniFile Other(Dir.File("Sec.Dat"), "another key");
  for (const char *User : {"Anna", "Nobody", ""}) {
    SCOPED_TRACE(User);
    EXPECT_EQ(CheckLogon(Other, User, "pw").Outcome, TLogonOutcome::WrongFileKey);
  }
  EXPECT_FALSE(Other.Modified());
  EXPECT_EQ(LogonRefusalMessage(TLogonOutcome::WrongFileKey),
            "the file key does not open this data file");
  Other.Release();
}

TEST_F(SecurityRules, RefusedLogonRecordsNothing) {
  CheckLogon(Store, "Anna", "wrong");
  EXPECT_EQ(Store.ReadString("User_Anna", "AccessCount", "none"), "none");
  EXPECT_EQ(Store.ReadString("User_Anna", "LastAccess", "none"), "none");
}

// A first logon has no LastAccess, so PreviousAccess is the current time. The tolerance 2.0 /
// 86400 is two seconds in day units. A second logon returns the stored earlier time and then
// overwrites it with now.
TEST_F(SecurityRules, SuccessfulLogonsCountAndReportThePreviousTime) {
  const TDateTime Before = Now();
  const TLogonResult First = CheckLogon(Store, "Anna", "pw");
  EXPECT_EQ(First.AccessCount, 1);
  EXPECT_NEAR(First.PreviousAccess, Before, 2.0 / 86400);

  const TDateTime Earlier = EncodeDateTime(2020, 2, 29, 23, 59, 58);
  Store.WriteString("User_Anna", "LastAccess", DateTimeToStr(Earlier));
  const TLogonResult Second = CheckLogon(Store, "Anna", "pw");
  EXPECT_EQ(Second.AccessCount, 2);
  EXPECT_DOUBLE_EQ(Second.PreviousAccess, Earlier);
  EXPECT_NEAR(StrToDateTime(Store.ReadString("User_Anna", "LastAccess", "")), Now(), 2.0 / 86400);
  EXPECT_EQ(Store.ReadString("User_Anna", "AccessCount", ""), "2");
}

// Text that cannot be parsed is treated like a first logon and is replaced by a time that can be
// parsed.
TEST_F(SecurityRules, UnreadableLastAccessCountsAsAFirstLogon) {
  Store.WriteString("User_Anna", "LastAccess", "11.12.2026 14:05:09 Uhr");
  const TLogonResult Result = CheckLogon(Store, "Anna", "pw");
  EXPECT_EQ(Result.Outcome, TLogonOutcome::Accepted);
  EXPECT_NEAR(Result.PreviousAccess, Now(), 2.0 / 86400);
  EXPECT_NO_THROW(StrToDateTime(Store.ReadString("User_Anna", "LastAccess", "")));
}

// The clock must be read exactly once. PreviousAccess comes either from the stored earlier time or
// from that single reading, and LastAccess is written from the same reading.
TEST_F(SecurityRules, ALogonReadsTheClockOnceForEverythingItRecords) {
  const TDateTime Earlier = EncodeDateTime(2020, 2, 29, 23, 59, 58);
  struct {
    const char *What;
    const char *LastAccess;  // null: none stored
    TDateTime Previous;      // 0: the logon's own reading
  } Cases[] = {
      {"first logon", nullptr, 0},
      {"unreadable time", "11.12.2026 14:05:09 Uhr", 0},
      {"earlier logon", "", Earlier},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    Store.DeleteItem("LastAccess", "User_Anna");
    if (Case.LastAccess != nullptr) {
      // An empty LastAccess in a case means "store the earlier time's text".
      Store.WriteString("User_Anna", "LastAccess",
                        *Case.LastAccess != 0 ? Case.LastAccess : DateTimeToStr(Earlier));
    }
    // Whole seconds a day apart, so that every reading is told apart by its stored text.
    std::vector<TDateTime> Readings;
    const TClock Clock = [&Readings] {
      // Each further reading would be one day later, because a TDateTime unit is one day.
      Readings.push_back(EncodeDateTime(2026, 12, 1, 8, 30, 15) +
                         static_cast<double>(Readings.size()));
      return Readings.back();
    };
    const TLogonResult Result = CheckLogon(Store, "Anna", "pw", {}, Clock);
    ASSERT_EQ(Readings.size(), 1u);
    EXPECT_EQ(Result.Outcome, TLogonOutcome::Accepted);
    EXPECT_DOUBLE_EQ(Result.PreviousAccess, Case.Previous != 0 ? Case.Previous : Readings[0]);
    EXPECT_EQ(Store.ReadString("User_Anna", "LastAccess", ""), DateTimeToStr(Readings[0]));
  }
}

TEST_F(SecurityRules, LogonAsksTheGivenUserLookup) {
  int Asked = 0;
  // The comma operator counts the call and then returns false, so a listed user is reported as not
  // found.
  const auto NobodyListed = [&Asked](const std::string &) { return ++Asked, false; };
  EXPECT_EQ(CheckLogon(Store, "Anna", "pw", NobodyListed).Outcome, TLogonOutcome::UserNotFound);
  EXPECT_EQ(Asked, 1);
}

// Grants come only from the user's own action list and from the lists of the groups named in the
// user's group list. The master action list is not consulted, names are matched case-sensitively,
// and the administrator marker grants nothing.
TEST_F(SecurityRules, AccessComesFromOwnAndGroupListsOnly) {
  struct {
    const char *User;
    const char *Action;
    bool Allowed;
  } Cases[] = {
      {"Anna", "File_&Open", true},   // own list and group
      {"Anna", "Retired", true},      // own list only, not in the master list
      {"Anna", "Edit_Cut", true},     // group only
      {"Anna", "Ghost_Act", true},    // a group section without a master entry still grants
      {"Anna", "File_&Save", false},  // in the catalogue, granted to nobody
      {"Anna", "file_&open", false},    {"Anna", "", false},
      {"Manager", "File_&Open", false},  // the administrator marker grants nothing
      {"Nobody", "File_&Open", false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.User) + "/" + Case.Action);
    EXPECT_EQ(UserMayPerform(Store, Case.User, Case.Action), Case.Allowed);
  }
  using TNames = std::unordered_set<std::string>;
  EXPECT_EQ(GrantedActions(Store, "Anna"),
            (TNames{"File_&Open", "Retired", "Edit_Cut", "Ghost_Act"}));
  EXPECT_EQ(GrantedActions(Store, "Manager"), TNames{});
  EXPECT_EQ(GrantedActions(Store, "Nobody"), TNames{});
  // A counted but missing item reads empty, and so grants the empty name.
  Store.WriteString("User_Anna", "Actions", "3");
  EXPECT_TRUE(UserMayPerform(Store, "Anna", ""));
  EXPECT_EQ(GrantedActions(Store, "Anna").count(""), 1u);
}

// The first user whose group list names the group is returned, matched case-sensitively. Once that
// user withdraws from the group, no member remains.
TEST_F(SecurityRules, AGroupIsInUseWhileAUsersGroupListNamesIt) {
  EXPECT_EQ(FirstMemberOfGroup(Store, "Staff"), "Anna");
  EXPECT_EQ(FirstMemberOfGroup(Store, "staff"), std::nullopt);
  WithdrawFromMemberList(Store, "User_Anna", Lists::Groups, {"Staff"});
  EXPECT_EQ(FirstMemberOfGroup(Store, "Staff"), std::nullopt);
}

// DefUser must equal "MayManage" exactly. A different case, a missing section or a missing key
// does not make a user an administrator.
TEST_F(SecurityRules, AdministratorMarkerMustMatchExactly) {
  EXPECT_TRUE(IsAdministrator(Store, "Manager"));
  EXPECT_FALSE(IsAdministrator(Store, "Anna"));
  EXPECT_FALSE(IsAdministrator(Store, "Bob"));
  EXPECT_FALSE(IsAdministrator(Store, "Nobody"));
}

// Seeding happens only when the Users count reads as 0, and the junk value "none" does read as 0.
// The seeded administrator logs on with an empty password.
TEST_F(SecurityRules, SeedingWritesTheAdministratorOnlyIntoAFileWithoutUsers) {
  EXPECT_FALSE(SeedAdministratorIfNoUsers(Store));
  TTempDir Other;
  TEIniFile Empty(Other.File("Sec.Dat"), "");
  Empty.WriteString(MainSection, "Users", "none");  // junk reads as 0
  EXPECT_TRUE(SeedAdministratorIfNoUsers(Empty));
  EXPECT_EQ(ReadList(Empty, MainSection, Lists::Users), (TStrings{"Manager"}));
  EXPECT_TRUE(IsAdministrator(Empty, "Manager"));
  EXPECT_EQ(CheckLogon(Empty, "Manager", "").Outcome, TLogonOutcome::Accepted);
}

// The old password must match exactly, and the new one may equal the old or be empty. For a
// missing key only the marker string counts as the old password.
TEST_F(SecurityRules, PasswordChangeNeedsTheStoredPasswordExactly) {
  EXPECT_FALSE(ChangeUserPassword(Store, "Anna", "PW", "new"));
  EXPECT_TRUE(ChangeUserPassword(Store, "Anna", "pw", "pw"));
  EXPECT_TRUE(ChangeUserPassword(Store, "Anna", "pw", ""));
  EXPECT_EQ(Store.ReadString("User_Anna", "Password", "?"), "");
  // A lost password key reads as the marker, which is then the only old password that matches.
  EXPECT_FALSE(ChangeUserPassword(Store, "Bob", "", "x"));
  EXPECT_TRUE(ChangeUserPassword(Store, "Bob", "NoStoredPwdMarker", "x"));
  EXPECT_EQ(Store.ReadString("User_Bob", "Password", "?"), "x");
}

// AddUser appends to the master list and writes the password and DefUser, which is the
// administrator marker or "ThisIsATest". A password holding a NUL byte throws EInvalidEntry and
// leaves both the list and the section unwritten.
TEST_F(SecurityRules, AddUserWritesTheUserWholeOrNotAtAll) {
  AddUser(Store, "Dora", "secret", true);
  EXPECT_EQ(ReadList(Store, MainSection, Lists::Users).back(), "Dora");
  EXPECT_TRUE(IsAdministrator(Store, "Dora"));
  EXPECT_EQ(CheckLogon(Store, "Dora", "secret").Outcome, TLogonOutcome::Accepted);
  AddUser(Store, "Emil", "", false);
  EXPECT_EQ(Store.ReadString("User_Emil", "DefUser", ""), "ThisIsATest");

  const TStrings Before = ReadList(Store, MainSection, Lists::Users);
  // The length argument keeps the embedded NUL in the string.
  EXPECT_THROW(AddUser(Store, "Fritz", std::string("a\0b", 3), false), EInvalidEntry);
  EXPECT_EQ(ReadList(Store, MainSection, Lists::Users), Before);
  EXPECT_FALSE(Store.SectionExists("User_Fritz"));
}

// Only the new item key and the Password key are added, the count key being rewritten in place.
// With no DefUser the new user is not an administrator. A password too long for an entry is
// refused with nothing written.
TEST_F(SecurityRules, AddUserWithPasswordWritesTheListEntryAndThePasswordOnly) {
  const std::size_t Before = Store.Keys().size();
  AddUserWithPassword(Store, "Dora", "");
  EXPECT_EQ(Store.Keys().size(), Before + 2);  // "User5" and the password; "Users" is replaced
  EXPECT_EQ(ReadList(Store, MainSection, Lists::Users).back(), "Dora");
  EXPECT_EQ(ListCount(Store, MainSection, Lists::Users), 5);
  TStrings Keys;
  Store.ReadSection("User_Dora", Keys);
  EXPECT_EQ(Keys, TStrings{"Password"});
  EXPECT_EQ(CheckLogon(Store, "Dora", "").Outcome, TLogonOutcome::Accepted);
  EXPECT_FALSE(IsAdministrator(Store, "Dora"));

  EXPECT_THROW(AddUserWithPassword(Store, "Emil", std::string(RecordFormat::EntryCapacity, 'p')),
               EInvalidEntry);
  EXPECT_EQ(ListCount(Store, MainSection, Lists::Users), 5);
  EXPECT_FALSE(Store.SectionExists("User_Emil"));
}

// Setting writes "MayManage" and clearing writes "ThisIsATest". An unlisted name throws
// ENoLongerListed without creating a section.
TEST_F(SecurityRules, SetAdministratorWritesTheMarkerOrItsClearedForm) {
  struct {
    const char *User;
    bool Administrator;
    const char *Marker;
    bool IsAdmin;
  } Cases[] = {
      {"Anna", true, "MayManage", true},
      {"Manager", false, "ThisIsATest", false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.User);
    SetAdministrator(Store, Case.User, Case.Administrator);
    EXPECT_EQ(Store.ReadString(std::string("User_") + Case.User, "DefUser", "?"), Case.Marker);
    EXPECT_EQ(IsAdministrator(Store, Case.User), Case.IsAdmin);
  }
  // A name that is no user gets no section: the marker would wait there for a user added later.
  EXPECT_THROW(SetAdministrator(Store, "Typed", true), ENoLongerListed);
  EXPECT_FALSE(Store.SectionExists("User_Typed"));
}

// A name of MaxNameLength bytes passes, and one byte more throws ENameTooLong, whose message gives
// both the actual and the allowed length.
TEST(NameLength, LongNamesAreRefusedWithTheirLength) {
  EXPECT_NO_THROW(CheckNameLength("user name", std::string(MaxNameLength, 'n')));
  try {
    CheckNameLength("user name", std::string(MaxNameLength + 1, 'n'));
    ADD_FAILURE() << "no error";
  } catch (const ENameTooLong &Error) {
    EXPECT_EQ(std::string(Error.what()), "user name is 201 bytes long; at most 200 are allowed");
  }
}

}  // namespace
