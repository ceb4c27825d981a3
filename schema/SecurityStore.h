#pragma once
// The one way the component, its dialogs, the guard and quorsec-admin reach users, groups,
// actions, memberships, grants and logons, whichever home holds them: the data file or a
// PostgreSQL server. Each call is one unit of work; an implementation opens, locks and releases
// whatever it needs inside the call.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "EIniFile/TEIniFile.h"
#include "schema/SecurityRules.h"
#include "schema/StoreErrors.h"

namespace quorsec {

enum class TNameKind { User, Group, Action };

// A member list and whose it is: a user's groups, a user's own actions, a group's actions.
enum class TMembership { UserGroups, UserActions, GroupActions };

struct TListKind;

// The data file's master list of Kind (schema/NumberedList.h), and the other way round.
const TListKind &ListOf(TNameKind Kind);
TNameKind NameKindOf(const TListKind &List);

TNameKind HolderKind(TMembership Membership);
TNameKind MemberKind(TMembership Membership);
// "user", "group", "action", for messages.
const char *Noun(TNameKind Kind);

// A member list beside the master list it draws on, from one reading: what a setup dialog shows.
struct TMemberView {
  TStrings Held, Master;
};

// A user as the user setup dialog shows it, from one reading.
struct TUserView {
  // The password as the dialog may show it; none where it is kept as a hash, which is never
  // handed out.
  std::optional<std::string> Password;
  bool Administrator = false;
  TMemberView Groups, Actions;
};

class TSecurityStore {
 public:
  virtual ~TSecurityStore() = default;

  // Checks the pair and counts an accepted logon. On a server, an accepted logon also opens the
  // session that this store's later changes are made under. A data file that is missing is not
  // created: EStoreUnavailable.
  virtual TLogonResult LogOn(const std::string &UserName, const std::string &Password) = 0;
  // Replaces the password when OldPassword is the user's password.
  virtual bool ChangePassword(const std::string &UserName, const std::string &OldPassword,
                              const std::string &NewPassword) = 0;

  virtual bool MayPerform(const std::string &UserName, const std::string &Action) = 0;
  virtual std::unordered_set<std::string> GrantedActions(const std::string &UserName) = 0;
  virtual bool IsAdministrator(const std::string &UserName) = 0;
  // A number that differs after any change to users, groups, actions, memberships or grants,
  // by anyone: what a guarded window polls to learn that its evaluation is stale. None while the
  // store cannot vouch that the next change will show (a data file missing, or changed too
  // recently for its times to tell the next change).
  virtual std::optional<std::int64_t> ChangeSerial() = 0;
  // Where the data lives, for messages: the data file's path, or the server without a password.
  virtual std::string Where() const = 0;

  // A master list, in list order.
  virtual TStrings Names(TNameKind Kind) = 0;
  // Whether the master list of Kind holds Name, compared exactly.
  virtual bool Listed(TNameKind Kind, const std::string &Name) = 0;
  // The member list of Holder, in list order.
  virtual TStrings Members(TMembership Membership, const std::string &Holder) = 0;
  virtual TMemberView MemberView(TMembership Membership, const std::string &Holder) = 0;
  virtual TUserView UserView(const std::string &UserName) = 0;

  // The changes below throw ESecurityRefused when a name is missing or taken.
  virtual void AddUser(const std::string &UserName, const std::string &Password,
                       bool Administrator) = 0;
  // A group or an action; a data file's section left under the name is erased.
  virtual void AddName(TNameKind Kind, const std::string &Name) = 0;
  // Adds each non-empty name of Names that Kind does not list yet, in order, as one change.
  virtual void AddMissingNames(TNameKind Kind, const TStrings &Names) = 0;
  // Deleting a user or a group drops its member lists; a group is not deleted while a user is in
  // it (EGroupInUse).
  virtual void DeleteName(TNameKind Kind, const std::string &Name) = 0;
  virtual void AddMember(TMembership Membership, const std::string &Holder,
                         const std::string &Member) = 0;
  virtual void RemoveMember(TMembership Membership, const std::string &Holder,
                            const std::string &Member) = 0;
  // What the setup dialogs write. Each throws ENoLongerListed, writing nothing, when the holder or
  // a member is no longer listed: another administrator deleted it since the dialog showed it.
  // Appends Members, as they are, to Holder's member list.
  virtual void GrantMembers(TMembership Membership, const std::string &Holder,
                            const TStrings &Members) = 0;
  // Withdraws the entries at Rows (counted from 1) of Holder's member list as Shown showed it,
  // where the list still holds what was shown there.
  virtual void WithdrawRows(TMembership Membership, const std::string &Holder,
                            const std::vector<int> &Rows, const TStrings &Shown) = 0;
  // An administrator's reset: no old password is asked.
  virtual void SetPassword(const std::string &UserName, const std::string &Password) = 0;
  virtual void SetAdministrator(const std::string &UserName, bool Administrator) = 0;
  // Writes the administrator "Manager" with an empty password when there is no user at all;
  // returns whether it did.
  virtual bool SeedAdministratorIfNoUsers() = 0;
  // Names(Kind) once SeedAdministratorIfNoUsers has run, as one unit of work: what the actions
  // dialog shows, which is how a new site gets its first administrator.
  virtual TStrings NamesAfterSeeding(TNameKind Kind) = 0;
};

}  // namespace quorsec
