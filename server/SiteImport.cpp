/*
 * Copies a site's data file onto a server inside one transaction opened by BeginImport. The master
 * lists of actions, groups and users are read first, dropping empty and repeated names. Then
 * actions, groups, users with their logon records, each imported user's groups and grants, and
 * each group's grants are written in that order. A member is accepted only if the cleaned master
 * list holds it. Every entry dropped along the way adds one to LeftOut.
 */
#include "server/SiteImport.h"

#include <unordered_set>

#include "schema/LostUserList.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "server/ServerTransaction.h"

namespace quorsec {

using namespace Schema;

namespace {

// A master list without its gaps and repeats, which the server's lists cannot hold.
struct TMasterNames {
  TStrings InOrder;
  std::unordered_set<std::string> Set;
};

// LeftOut is shared across the three calls and only grows. Example: a list {"A", "", "A"} keeps A
// and adds 2.
TMasterNames ReadMaster(const TEIniFile &Store, const TListKind &Kind, std::size_t &LeftOut) {
  TMasterNames Names;
  for (const std::string &Name : ReadList(Store, MainSection, Kind)) {
    if (Name.empty() || !Names.Set.insert(Name).second) {
      ++LeftOut;
      continue;
    }
    Names.InOrder.push_back(Name);
  }
  return Names;
}

std::optional<TDateTime> LastAccessOf(const TEIniFile &Store, const std::string &Section) {
  std::string Text;
  if (!Store.ItemExistInSection(LastAccessKey, Section, Text)) return std::nullopt;
  try {
    return StrToDateTime(Text);
  } catch (const EConvertError &) {
    // A last logon that cannot be read is dropped, not sent.
    return std::nullopt;  // as the file's logon does: such a time counts as none
  }
}

class TImport {
 public:
  TImport(const TEIniFile &Store, TServerStore &Server) : FStore(Store), FServer(Server) {}

  TImportCounts Run() {
    // Such a file's users are in it, unlisted: moved, the site would arrive without them.
    if (UserListLost(FStore)) {
      // Thrown before the transaction opens, so nothing is written.
      throw EUserListLost(LostUserListMessage(FStore.GetIniPathName()));
    }
    const TMasterNames Actions = ReadMaster(FStore, Lists::Actions, FCounts.LeftOut);
    const TMasterNames Groups = ReadMaster(FStore, Lists::Groups, FCounts.LeftOut);
    const TMasterNames Users = ReadMaster(FStore, Lists::Users, FCounts.LeftOut);
    InOneTransaction(FServer.Connection(), [&] {
      // Runs first, so a server already holding users refuses before any name is written, and the
      // transaction rolls back.
      FServer.BeginImport();
      for (const std::string &Action : Actions.InOrder) FServer.AddName(TNameKind::Action, Action);
      for (const std::string &Group : Groups.InOrder) FServer.AddName(TNameKind::Group, Group);
      for (const std::string &User : Users.InOrder) AddUser(User);
      // Only users actually added get memberships; a user skipped for lacking a password gets
      // none.
      for (const std::string &User : FImportedUsers) {
        AddMembers(TMembership::UserGroups, User, UserSection(User), Lists::Groups, Groups);
        AddMembers(TMembership::UserActions, User, UserSection(User), Lists::Actions, Actions);
      }
      for (const std::string &Group : Groups.InOrder) {
        AddMembers(TMembership::GroupActions, Group, GroupSection(Group), Lists::Actions, Actions);
      }
    });
    // Reached only after the transaction committed; a failure throws past these lines.
    FCounts.Actions = Actions.InOrder.size();
    FCounts.Groups = Groups.InOrder.size();
    FCounts.Users = FImportedUsers.size();
    return FCounts;
  }

 private:
  void AddUser(const std::string &User) {
    const std::string Section = UserSection(User);
    // NoStoredPassword as the default tells a missing password entry apart from any stored one.
    const std::string Password = FStore.ReadString(Section, PasswordKey, NoStoredPassword);
    if (Password == NoStoredPassword) {  // the file's logon refuses such a user as a bad file
      ++FCounts.LeftOut;
      return;
    }
    FServer.AddUser(User, Password,
                    FStore.ReadString(Section, DefUserKey, "") == AdministratorMarker);
    const std::int32_t Count = FStore.ReadInteger(Section, AccessCountKey, 0);
    const std::optional<TDateTime> Last = LastAccessOf(FStore, Section);
    // A user with count 0 and no readable last logon needs no record.
    if (Count != 0 || Last) FServer.SetLogonRecord(User, Count, Last);
    FImportedUsers.push_back(User);
  }

  void AddMembers(TMembership Membership, const std::string &Holder, const std::string &Section,
                  const TListKind &Kind, const TMasterNames &Listed) {
    std::unordered_set<std::string> Added;
    for (const std::string &Member : ReadList(FStore, Section, Kind)) {
      // A member the master list lacks, or one repeated in this holder's list, is counted as left
      // out. Example: {"X", "X"} with X listed adds X once and counts 1.
      if (!Listed.Set.contains(Member) || !Added.insert(Member).second) {
        ++FCounts.LeftOut;
        continue;
      }
      FServer.AddMember(Membership, Holder, Member);
      ++FCounts.Memberships;
    }
  }

  const TEIniFile &FStore;
  TServerStore &FServer;
  TImportCounts FCounts;
  TStrings FImportedUsers;
};

}  // namespace

TImportCounts ImportSite(const TEIniFile &Store, TServerStore &Server) {
  return TImport(Store, Server).Run();
}

}  // namespace quorsec
