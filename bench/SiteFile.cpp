/*
 * Builds a smaller site file through the schema's own rules rather than raw entries. Ten groups,
 * Group0 to Group9, each get 20 actions. Then users user0 onward, all with password "pw", each get
 * two own actions and three groups. Numbering starts at 0 here, and every list grows through
 * AppendToList.
 */
#include "bench/SiteFile.h"

#include <filesystem>

#include "EIniFile/TEIniFile.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"

namespace quorsec {

std::string WriteSiteFile(const std::string &Directory, int Users) {
  const auto Path =
      std::filesystem::path(Directory) / ("quorsec-site-" + std::to_string(Users) + ".dat");
  std::filesystem::remove(Path);
  TEIniFile Store(Path.string(), SiteFileKey);
  for (int G = 0; G < 10; ++G) {
    const std::string Group = "Group" + std::to_string(G);
    AppendToList(Store, Schema::MainSection, Lists::Groups, {Group});
    for (int A = 0; A < 20; ++A) {
      AppendToList(Store, Schema::GroupSection(Group), Lists::Actions,
                   {"Menu_Item" + std::to_string(G * 20 + A)});
    }
  }
  for (int U = 0; U < Users; ++U) {
    const std::string User = "user" + std::to_string(U);
    AddUser(Store, User, "pw", false);
    AppendToList(Store, Schema::UserSection(User), Lists::Actions, {"Own_A", "Own_B"});
    // User 4 is in Group4, Group7 and Group1, since (4 + 7) % 10 = 1.
    AppendToList(Store, Schema::UserSection(User), Lists::Groups,
                 {"Group" + std::to_string(U % 10), "Group" + std::to_string((U + 3) % 10),
                  "Group" + std::to_string((U + 7) % 10)});
  }
  Store.Release();
  return Path.string();
}

}  // namespace quorsec
