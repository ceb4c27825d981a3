/*
 * Builds the benchmark site file from scratch. It deletes any old file, opens a new store, and
 * writes the Main master lists of users, groups and actions. Then come each user's section
 * (password, administrator marker, last logon, logon count, own actions and groups) and each
 * group's granted actions, before the store is released. Names come from printf patterns fed an
 * index, so the same index always gives the same name in every section that mentions it.
 */
#include "bench/SiteData.h"

#include <cstdio>

#include "EIniFile/TEIniFile.h"
#include "platform/runtime/DateTime.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"

namespace quorsec {

namespace {

// Format takes one integer; snprintf cuts anything past 63 characters, so a longer result would
// come back truncated.
std::string Numbered(const char *Format, int Index) {
  char Text[64];
  std::snprintf(Text, sizeof Text, Format, Index);
  return Text;
}

std::string GroupName(int Index) {
  return Numbered("Department %03d", Index);
}

// Appends a whole list at once: the store is written in file order, not through the append rule,
// whose lookups would make the generator quadratic.
void AddList(TEIniFile &Store, const std::string &Section, const TListKind &Kind,
             const TStrings &Items) {
  Store.AddItem(Section, Kind.CountKey, std::to_string(Items.size()));
  for (std::size_t I = 0; I < Items.size(); ++I) {
    Store.AddItem(Section, ItemKey(Kind, static_cast<int>(I + 1)), Items[I]);
  }
}

}  // namespace

std::string SiteUserName(int Index) {
  return Numbered("user%04d", Index);
}

std::string SiteActionName(int Index) {
  return Numbered("&Menu %03d_Command...", Index);
}

void MakeSiteDataFile(const std::string &Path, const std::string &Key, const TSiteData &Shape) {
  // Deleting first makes the store start empty, so nothing from an earlier run sits beside the
  // entries written here.
  std::remove(Path.c_str());
  TEIniFile Store(Path, Key);
  TStrings Users, Groups, Actions;
  for (int U = 1; U <= Shape.Users; ++U) Users.push_back(SiteUserName(U));
  for (int G = 1; G <= TSiteData::Groups; ++G) Groups.push_back(GroupName(G));
  for (int A = 1; A <= TSiteData::Actions; ++A) Actions.push_back(SiteActionName(A));
  AddList(Store, Schema::MainSection, Lists::Users, Users);
  AddList(Store, Schema::MainSection, Lists::Groups, Groups);
  AddList(Store, Schema::MainSection, Lists::Actions, Actions);

  // Taken once, so every user gets the same last-logon text.
  const std::string LastLogon = DateTimeToStr(Now());
  for (int U = 1; U <= Shape.Users; ++U) {
    const std::string Section = Schema::UserSection(SiteUserName(U));
    Store.AddItem(Section, Schema::PasswordKey, SitePassword);
    Store.AddItem(Section, Schema::DefUserKey,
                  U == 1 ? Schema::AdministratorMarker : Schema::NotAdministratorMarker);
    Store.AddItem(Section, Schema::LastAccessKey, LastLogon);
    // Counts cycle through 0 to 96: user 97 gets 0 and user 98 gets 1.
    Store.AddItem(Section, Schema::AccessCountKey, std::to_string(U % 97));
    TStrings Own, Member;
    for (int A = 0; A < TSiteData::OwnActions; ++A) {
      // Spreads own actions across the catalogue: user 1 with A = 2 gives (7 + 262) % 1000 + 1 =
      // 270, "&Menu 270_Command...".
      Own.push_back(SiteActionName((U * 7 + A * 131) % TSiteData::Actions + 1));
    }
    for (int G = 0; G < TSiteData::GroupsPerUser; ++G) {
      // Steps of 37 give three distinct groups: user 1 is in Department 002, 039 and 076.
      Member.push_back(GroupName((U + G * 37) % TSiteData::Groups + 1));
    }
    AddList(Store, Section, Lists::Actions, Own);
    AddList(Store, Section, Lists::Groups, Member);
  }
  for (int G = 1; G <= TSiteData::Groups; ++G) {
    TStrings Granted;
    for (int A = 0; A < TSiteData::ActionsPerGroup; ++A) {
      Granted.push_back(SiteActionName((G * 11 + A * 29) % TSiteData::Actions + 1));
    }
    AddList(Store, Schema::GroupSection(GroupName(G)), Lists::Actions, Granted);
  }
  Store.Release();
}

}  // namespace quorsec
