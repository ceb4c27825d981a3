#pragma once
// The one way the component, its dialogs, the guard and quorsec-admin reach users, groups,
// actions, memberships, grants and logons, whichever home holds them: the data file or a
// PostgreSQL server. Each call is one unit of work; an implementation opens, locks and releases
// whatever it needs inside the call.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "EIniFile/TEIniFile.h"
#include "schema/SecurityRules.h"

namespace quorsec {

enum class TNameKind { User, Group, Action };

// A member list and whose it is: a user's groups, a user's own actions, a group's actions.
enum class TMembership { UserGroups, UserActions, GroupActions };

TNameKind HolderKind(TMembership Membership);
TNameKind MemberKind(TMembership Membership);
// "user", "group", "action", for messages.
const char *Noun(TNameKind Kind);

// A change the store would not make: a name missing or taken, a group still in use, a caller who
// may not change anything. Nothing was written.
class ESecurityRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The store cannot be worked on at all: a server that cannot be reached, refuses the connection
// or lacks its schema. The message names the server, never its password, and is never taken for
// a refused logon.
class EStoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSecurityStore {
 public:
  virtual ~TSecurityStore() = default;

  // Checks the pair and counts an accepted logon. On a server, an accepted logon also opens the
  // session that this store's later changes are made under.
  virtual TLogonResult LogOn(const std::string &UserName, const std::string &Password) = 0;
  // Replaces the password when OldPassword is the user's password.
  virtual bool ChangePassword(const std::string &UserName, const std::string &OldPassword,
                              const std::string &NewPassword) = 0;

  virtual bool MayPerform(const std::string &UserName, const std::string &Action) = 0;
  virtual std::unordered_set<std::string> GrantedActions(const std::string &UserName) = 0;
  virtual bool IsAdministrator(const std::string &UserName) = 0;
  // A number that differs after any change to users, groups, actions, memberships or grants,
  // by anyone: what a guarded window polls to learn that its evaluation is stale.
  virtual std::int64_t ChangeSerial() = 0;

  // A master list, in list order.
  virtual TStrings Names(TNameKind Kind) = 0;
  // The member list of Holder, in list order.
  virtual TStrings Members(TMembership Membership, const std::string &Holder) = 0;

  // The changes below throw ESecurityRefused when a name is missing or taken.
  virtual void AddUser(const std::string &UserName, const std::string &Password,
                       bool Administrator) = 0;
  // A group or an action.
  virtual void AddName(TNameKind Kind, const std::string &Name) = 0;
  // Deleting a user or a group drops its member lists; a group is not deleted while a user is in
  // it.
  virtual void DeleteName(TNameKind Kind, const std::string &Name) = 0;
  virtual void AddMember(TMembership Membership, const std::string &Holder,
                         const std::string &Member) = 0;
  virtual void RemoveMember(TMembership Membership, const std::string &Holder,
                            const std::string &Member) = 0;
  // An administrator's reset: no old password is asked.
  virtual void SetPassword(const std::string &UserName, const std::string &Password) = 0;
  virtual void SetAdministrator(const std::string &UserName, bool Administrator) = 0;
  // Writes the administrator "Manager" with an empty password when there is no user at all;
  // returns whether it did.
  virtual bool SeedAdministratorIfNoUsers() = 0;
};

}  // namespace quorsec
