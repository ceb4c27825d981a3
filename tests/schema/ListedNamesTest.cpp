// Writes under a name that another process deleted meanwhile write nothing, and a name added again
// starts empty.

#include <gtest/gtest.h>

#include <functional>

#include "schema/ListedNames.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// Users Anna and Manager, groups Staff and Admins, actions Print and Save.
class ListedNames : public ::testing::Test {
 protected:
  // Only Anna gets a user section. Manager is listed but has no section of its own.
  void SetUp() override {
    AppendToList(Store, "Main", Lists::Users, {"Anna", "Manager"});
    AppendToList(Store, "Main", Lists::Groups, {"Staff", "Admins"});
    AppendToList(Store, "Main", Lists::Actions, {"Print", "Save"});
    Store.WriteString("User_Anna", "Password", "pw");
  }

  // Every entry, "Section/Key=Value", to compare before and after a refused write.
  TStrings Entries() const {
    TStrings Out;
    for (std::size_t I = 0; I < Store.EntryCount(); ++I) {
      Out.push_back(std::string(Store.EntrySection(I)) + "/" + std::string(Store.EntryIdent(I)) +
                    "=" + std::string(Store.EntryValue(I)));
    }
    return Out;
  }

  TTempDir Dir;
  TEIniFile Store{Dir.File("Sec.Dat"), ""};
};

// Each case names one name that is not listed, and the message names that name. "anna" is refused
// because the listed name is "Anna".
TEST_F(ListedNames, AWriteNamingANameNoLongerListedWritesNothingAndSaysWhichName) {
  struct {
    const char *What;
    std::function<void(TEIniFile &)> Write;
    std::string Message;
  } Cases[] = {
      {"administrator tick", [](TEIniFile &S) { SetAdministrator(S, "eve", true); },
       "User \"eve\" no longer exists."},
      {"password reset", [](TEIniFile &S) { SetUserPassword(S, "eve", "x"); },
       "User \"eve\" no longer exists."},
      {"user in other case", [](TEIniFile &S) { SetAdministrator(S, "anna", true); },
       "User \"anna\" no longer exists."},
      {"join for a dead user",
       [](TEIniFile &S) {
         GrantToListed(S, {Lists::Users, "eve", Lists::Groups}, {"Admins"});
       },
       "User \"eve\" no longer exists."},
      {"join a dead group",
       [](TEIniFile &S) {
         // Staff is listed but Ops is not. The whole write is refused, so Staff is not joined
         // either, as the entry comparison checks.
         GrantToListed(S, {Lists::Users, "Anna", Lists::Groups}, {"Staff", "Ops"});
       },
       "Group \"Ops\" no longer exists."},
      {"grant a dead action",
       [](TEIniFile &S) {
         GrantToListed(S, {Lists::Users, "Anna", Lists::Actions}, {"Fly"});
       },
       "Action \"Fly\" no longer exists."},
      {"allow for a dead group",
       [](TEIniFile &S) {
         GrantToListed(S, {Lists::Groups, "Ops", Lists::Actions}, {"Print"});
       },
       "Group \"Ops\" no longer exists."},
      {"withdraw for a dead user",
       [](TEIniFile &S) {
         WithdrawPositionsFromListed(S, {Lists::Users, "eve", Lists::Groups}, {1}, {"Staff"});
       },
       "User \"eve\" no longer exists."},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    const TStrings Before = Entries();
    try {
      Case.Write(Store);
      ADD_FAILURE() << "written";
    } catch (const ENoLongerListed &Error) {
      EXPECT_EQ(std::string(Error.what()), Case.Message);
    }
    // Comparing every entry shows that a refusal also leaves the sections of listed names
    // untouched.
    EXPECT_EQ(Entries(), Before);
  }
}

TEST_F(ListedNames, WritesForListedNamesGoThrough) {
  SetAdministrator(Store, "Anna", true);
  GrantToListed(Store, {Lists::Users, "Anna", Lists::Groups}, {"Admins", "Staff"});
  GrantToListed(Store, {Lists::Groups, "Staff", Lists::Actions}, {"Print"});
  // Position 1 holds Admins, the first name granted. Withdrawing it leaves Staff, and the call
  // reports one removal.
  EXPECT_EQ(WithdrawPositionsFromListed(Store, {Lists::Users, "Anna", Lists::Groups}, {1},
                                        {"Admins", "Staff"}),
            1);
  EXPECT_TRUE(IsAdministrator(Store, "Anna"));
  EXPECT_EQ(ReadList(Store, "User_Anna", Lists::Groups), TStrings{"Staff"});
  EXPECT_EQ(ReadList(Store, "Group_Staff", Lists::Actions), TStrings{"Print"});
}

TEST_F(ListedNames, ANameAddedAgainStartsWithAnEmptySection) {
  // What a stale dialog could leave before: a dead user's marker and groups, a dead group's grant.
  Store.WriteString("User_eve", "DefUser", "MayManage");
  AppendToList(Store, "User_eve", Lists::Groups, {"Admins"});
  AppendToList(Store, "Group_Ops", Lists::Actions, {"Print"});

  // Adding eve erases the old User_eve entries, so only the new password remains and the old
  // marker no longer makes eve an administrator.
  AddUserWithPassword(Store, "eve", "new");
  // Adding Ops erases the old Group_Ops section entirely, so the stale grant of Print is gone.
  AddToMasterList(Store, Lists::Groups, "Ops");
  TStrings Keys;
  Store.ReadSection("User_eve", Keys);
  EXPECT_EQ(Keys, TStrings{"Password"});
  EXPECT_FALSE(IsAdministrator(Store, "eve"));
  EXPECT_FALSE(Store.SectionExists("Group_Ops"));
  // Ops is appended after the names already listed.
  EXPECT_EQ(ReadList(Store, "Main", Lists::Groups), (TStrings{"Staff", "Admins", "Ops"}));

  AddUser(Store, "Admin2", "", true);  // the tool's way: the marker is written after the erase
  EXPECT_TRUE(IsAdministrator(Store, "Admin2"));
}

}  // namespace
