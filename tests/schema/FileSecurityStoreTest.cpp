// The data file behind the one interface: refusals write nothing, changes land in the file as
// the schema's rules write them.

#include <gtest/gtest.h>

#include <functional>

#include "schema/DataFile.h"
#include "schema/FileSecurityStore.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "tests/support/TempDir.h"

namespace quorsec {
namespace {

// Each test starts from a file that holds the seeded administrator, user ann, group staff and
// action print. Ann is a member of staff.
class FileSecurityStoreTest : public ::testing::Test {
 protected:
  // Seeding runs first, so the seeded administrator stands ahead of ann in the user list, as
  // ChangesAreTheSchemasEntries expects with {"Manager", "ann"}.
  void SetUp() override {
    FStore.SeedAdministratorIfNoUsers();
    FStore.AddUser("ann", "pw", false);
    FStore.AddName(TNameKind::Group, "staff");
    FStore.AddName(TNameKind::Action, "print");
    FStore.AddMember(TMembership::UserGroups, "ann", "staff");
  }

  // Declared before FPath and FStore because members are initialised in declaration order, and
  // both of those use the directory.
  TTempDir FScratch;
  std::string FPath = FScratch.File("site.dat");
  TFileSecurityStore FStore{FPath, "key"};
};

TEST_F(FileSecurityStoreTest, ARefusedChangeLeavesTheFileByteForByte) {
  using K = TNameKind;
  using M = TMembership;
  // Each case breaks one rule against the fixture's data. Ann already exists, staff has ann as a
  // member, bob and fly were never added, and ann holds print only through staff, never directly.
  const struct {
    const char *What;
    std::function<void(TSecurityStore &)> Change;
  } Cases[] = {
      {"user taken", [](TSecurityStore &S) { S.AddUser("ann", "x", true); }},
      {"empty action", [](TSecurityStore &S) { S.AddName(K::Action, ""); }},
      {"group in use", [](TSecurityStore &S) { S.DeleteName(K::Group, "staff"); }},
      {"no such action", [](TSecurityStore &S) { S.DeleteName(K::Action, "fly"); }},
      {"grant to nobody", [](TSecurityStore &S) { S.AddMember(M::UserActions, "bob", "print"); }},
      {"joined already", [](TSecurityStore &S) { S.AddMember(M::UserGroups, "ann", "staff"); }},
      {"not granted", [](TSecurityStore &S) { S.RemoveMember(M::UserActions, "ann", "print"); }},
      {"reset nobody", [](TSecurityStore &S) { S.SetPassword("bob", "x"); }},
      {"promote nobody", [](TSecurityStore &S) { S.SetAdministrator("bob", true); }},
  };
  // One baseline serves every case: a refused change writes nothing, so the bytes and the serial
  // must still match after each failure in turn.
  const std::vector<std::uint8_t> Before = ReadBytes(FPath);
  // The optional is compared as a whole, so a refusal may neither change the serial nor make it
  // appear or vanish.
  const std::optional<std::int64_t> Serial = FStore.ChangeSerial();
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_THROW(Case.Change(FStore), ESecurityRefused);
    EXPECT_EQ(ReadBytes(FPath), Before);
    EXPECT_EQ(FStore.ChangeSerial(), Serial);
  }
}

TEST_F(FileSecurityStoreTest, ChangesAreTheSchemasEntries) {
  FStore.AddMember(TMembership::GroupActions, "staff", "print");
  FStore.SetAdministrator("ann", true);
  TEIniFile Store = OpenDataFile(FPath, "key");
  // Manager comes from the seeding in SetUp and ann from AddUser, in that order.
  EXPECT_EQ(ReadList(Store, Schema::MainSection, Lists::Users), (TStrings{"Manager", "ann"}));
  EXPECT_EQ(ReadList(Store, Schema::GroupSection("staff"), Lists::Actions), TStrings{"print"});
  EXPECT_EQ(Store.ReadString(Schema::UserSection("ann"), Schema::DefUserKey, ""),
            Schema::AdministratorMarker);
  // Ann holds print only through the grant of print to staff made above, so this checks that the
  // membership and the grant work together.
  EXPECT_TRUE(UserMayPerform(Store, "ann", "print"));
  Store.Release();
}

// Entries left under names the master lists no longer hold, as a hand edit leaves them: the
// store refuses to work on them and writes nothing.
TEST_F(FileSecurityStoreTest, LeftoversOfUnlistedNamesAreRefusedAndLeftAlone) {
  // The hand edit goes through a second store while FStore stays open. User_ghost gets entries
  // without ghost being listed, and a group count of 0 unlists staff, while ann's own group list
  // still names it.
  TEIniFile Edit = OpenDataFile(FPath, "key");
  Edit.WriteString(Schema::UserSection("ghost"), "Actions", "1");
  Edit.WriteString(Schema::UserSection("ghost"), "Action1", "print");
  Edit.WriteString(Schema::MainSection, Lists::Groups.CountKey, "0");  // ann still names staff
  Edit.Release();
  const struct {
    const char *What;
    std::function<void(TSecurityStore &)> Change;
    std::string Says;
  } Cases[] = {
      {"withdraw from an unlisted user",
       [](TSecurityStore &S) { S.RemoveMember(TMembership::UserActions, "ghost", "print"); },
       "User \"ghost\" no longer exists."},
      {"delete an unlisted group a user names",
       [](TSecurityStore &S) { S.DeleteName(TNameKind::Group, "staff"); },
       "group staff is in use: user ann is in it"},
  };
  // The snapshot is taken after the hand edit, so only the refused changes are being tested.
  const std::vector<std::uint8_t> Before = ReadBytes(FPath);
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    try {
      Case.Change(FStore);
      ADD_FAILURE() << "not refused";
    } catch (const ESecurityRefused &Error) {
      // The group message names ann, which shows that the in-use check still runs for a group that
      // is no longer listed.
      EXPECT_EQ(Error.what(), Case.Says);
    }
    EXPECT_EQ(ReadBytes(FPath), Before);
  }
}

// The user setup dialog adds a user without the marker; quorsec-admin has always written it.
TEST_F(FileSecurityStoreTest, MarkNewUsersWritesTheNoAdministratorMarker) {
  // An administrator always gets the administrator marker. A non-administrator gets the "not
  // administrator" marker only when MarkNewUsers is set, and otherwise no DefUser entry at all.
  const struct {
    bool MarkNewUsers;
    bool Administrator;
    std::string Marker;
  } Cases[] = {
      {false, false, ""},
      {false, true, Schema::AdministratorMarker},
      {true, false, Schema::NotAdministratorMarker},
      {true, true, Schema::AdministratorMarker},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.MarkNewUsers) + std::to_string(Case.Administrator));
    // A second store on the same file, built with its own options for this case, while the
    // fixture's FStore stays open.
    TFileSecurityStore Store(FPath, "key", {.Policy = {}, .MarkNewUsers = Case.MarkNewUsers});
    Store.AddUser("new", "pw", Case.Administrator);
    TEIniFile Read = OpenDataFile(FPath, "key", {.Access = TStoreAccess::Read});
    std::string Marker;
    // ItemExistInSection takes the key first and the section second, and fills Marker only when
    // the entry is found.
    const bool Written =
        Read.ItemExistInSection(Schema::DefUserKey, Schema::UserSection("new"), Marker);
    EXPECT_EQ(Written, !Case.Marker.empty());
    EXPECT_EQ(Marker, Case.Marker);
    Read.Release();
    // Deleting "new" lets the next case add it again; the first test shows that adding a taken
    // name is refused.
    Store.DeleteName(TNameKind::User, "new");
  }
}

}  // namespace
}  // namespace quorsec
