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

class FileSecurityStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FStore.SeedAdministratorIfNoUsers();
    FStore.AddUser("ann", "pw", false);
    FStore.AddName(TNameKind::Group, "staff");
    FStore.AddName(TNameKind::Action, "print");
    FStore.AddMember(TMembership::UserGroups, "ann", "staff");
  }

  TTempDir FScratch;
  std::string FPath = FScratch.File("site.dat");
  TFileSecurityStore FStore{FPath, "key"};
};

TEST_F(FileSecurityStoreTest, ARefusedChangeLeavesTheFileByteForByte) {
  using K = TNameKind;
  using M = TMembership;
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
  const std::vector<std::uint8_t> Before = ReadBytes(FPath);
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
  EXPECT_EQ(ReadList(Store, Schema::MainSection, Lists::Users), (TStrings{"Manager", "ann"}));
  EXPECT_EQ(ReadList(Store, Schema::GroupSection("staff"), Lists::Actions), TStrings{"print"});
  EXPECT_EQ(Store.ReadString(Schema::UserSection("ann"), Schema::DefUserKey, ""),
            Schema::AdministratorMarker);
  EXPECT_TRUE(UserMayPerform(Store, "ann", "print"));
  Store.Release();
}

}  // namespace
}  // namespace quorsec
