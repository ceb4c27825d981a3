/*
 * Detects a data file whose master user list reads empty while user sections or numbered user keys
 * remain, and rebuilds its master lists from what the sections still show. UserListLost and
 * HoldsNoUser pair the same user count with the same scan of every entry, so they never both
 * answer true. RebuildLostMasterLists gathers names from section headings first, then from the
 * member lists of those users and groups.
 */
#include "schema/LostUserList.h"

#include <string_view>
#include <unordered_set>

#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"

namespace quorsec {

namespace {

bool StartsWith(std::string_view Text, std::string_view Prefix) {
  return Text.substr(0, Prefix.size()) == Prefix;
}

// A numbered user key of "Main" ("User1", ...), as an older save may have left it without its
// count.
bool IsUserItemKey(std::string_view Ident) {
  const std::string_view Stem = Lists::Users.ItemStem;
  // The digit test keeps the count key out: with stem "User", "User12" passes, while "Users" fails
  // on 's' and "User" alone fails on length.
  return Ident.size() > Stem.size() && StartsWith(Ident, Stem) &&
         Ident.find_first_not_of("0123456789", Stem.size()) == std::string_view::npos;
}

// Stops at the first trace found, so it costs at most one pass over the entries.
bool AnyUserTrace(const TEIniFile &Store) {
  for (std::size_t I = 0; I < Store.EntryCount(); ++I) {
    const std::string_view Section = Store.EntrySection(I);
    if (StartsWith(Section, Schema::UserSectionPrefix)) return true;
    if (Section == Schema::MainSection && IsUserItemKey(Store.EntryIdent(I))) return true;
  }
  return false;
}

// Names in first-seen order, each once.
class TNameCollector {
 public:
  void Add(std::string_view Name) {
    // An empty name, as from a section named just "User_", is dropped; the set decides repeats
    // while the vector keeps first-seen order.
    if (!Name.empty() && FSeen.emplace(Name).second) FNames.emplace_back(Name);
  }
  const TStrings &Names() const { return FNames; }

 private:
  std::unordered_set<std::string> FSeen;
  TStrings FNames;
};

// Appends Names to a master list whose count reads 0; returns how many.
int ListAgain(TEIniFile &Store, const TListKind &Kind, const TStrings &Names) {
  // A list whose count still reads a number other than 0 is left as it is, so only lost lists get
  // names back and nothing is listed twice.
  if (Names.empty() || ListCount(Store, Schema::MainSection, Kind) != 0) return 0;
  AppendToList(Store, Schema::MainSection, Kind, Names);
  return static_cast<int>(Names.size());
}

}  // namespace

std::string LostUserListMessage(const std::string &Path) {
  return "The data file \"" + Path + "\" holds " + LostUserListReason + ".";
}

bool UserListLost(const TEIniFile &Store) {
  return ListCount(Store, Schema::MainSection, Lists::Users) == 0 && AnyUserTrace(Store);
}

bool HoldsNoUser(const TEIniFile &Store) {
  return ListCount(Store, Schema::MainSection, Lists::Users) == 0 && !AnyUserTrace(Store);
}

int RebuildLostMasterLists(TEIniFile &Store) {
  if (!UserListLost(Store)) return 0;
  TNameCollector Users, Groups, Actions;
  const std::string &UserPrefix = Schema::UserSectionPrefix;
  const std::string &GroupPrefix = Schema::GroupSectionPrefix;
  for (std::size_t I = 0; I < Store.EntryCount(); ++I) {
    const std::string_view Section = Store.EntrySection(I);
    if (StartsWith(Section, UserPrefix)) Users.Add(Section.substr(UserPrefix.size()));
    if (StartsWith(Section, GroupPrefix)) Groups.Add(Section.substr(GroupPrefix.size()));
  }
  for (const std::string &User : Users.Names()) {
    // Groups named only in a user's group list join the group names here, before any action list
    // is read.
    for (const std::string &Group : ReadList(Store, Schema::UserSection(User), Lists::Groups))
      Groups.Add(Group);
  }
  const auto CollectActions = [&](const std::string &Prefix, const TNameCollector &Holders) {
    for (const std::string &Holder : Holders.Names()) {
      for (const std::string &Action : ReadList(Store, Prefix + Holder, Lists::Actions))
        Actions.Add(Action);
    }
  };
  CollectActions(UserPrefix, Users);
  CollectActions(GroupPrefix, Groups);
  return ListAgain(Store, Lists::Users, Users.Names()) +
         ListAgain(Store, Lists::Groups, Groups.Names()) +
         ListAgain(Store, Lists::Actions, Actions.Names());
}

}  // namespace quorsec
