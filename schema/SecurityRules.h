#pragma once
// The security rules over an open store: who may manage, who may log on, who may do what, and
// how a password changes. The component, its dialogs and quorsec-admin all decide through these.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "EIniFile/TEIniFile.h"
#include "platform/runtime/DateTime.h"
#include "schema/AccountPolicy.h"

namespace quorsec {

// Names (users, groups, actions) and passwords are limited so that every entry the file ever
// writes for them fits in one record. Longer ones are refused, never shortened.
constexpr std::size_t MaxNameLength = 200;

// Where a logon or a password change reads the time; tests give a clock of their own.
using TClock = std::function<TDateTime()>;

class ENameTooLong : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// What names the text in the error ("user name", "password" ...). Throws ENameTooLong.
void CheckNameLength(const std::string &What, const std::string &Name);

bool IsAdministrator(const TEIniFile &Store, const std::string &UserName);

// Appends UserName to the master user list and writes the user's password and administrator
// marker. The caller has checked that the name is new; nothing is written when an entry would
// not fit. A section left under the name (see AddToMasterList) is erased first. The password is
// stored under Policy (StorePassword).
void AddUser(TEIniFile &Store, const std::string &UserName, const std::string &Password,
             bool Administrator, const TAccountPolicy &Policy = {});

// Appends UserName to the master user list and writes the user's password, nothing else: the
// new user is no administrator and holds nothing until granted, also when a deleted user's
// section was left under the name. The caller has checked that the name is new; nothing is
// written when an entry would not fit.
void AddUserWithPassword(TEIniFile &Store, const std::string &UserName, const std::string &Password,
                         const TAccountPolicy &Policy = {});

// Sets or clears the administrator marker of a listed user. Throws ENoLongerListed, writing
// nothing, for a name the user list does not hold: the marker would wait in a dead section for a
// user added later under that name.
void SetAdministrator(TEIniFile &Store, const std::string &UserName, bool Administrator);

// An administrator's reset: no old password is asked. Throws ENoLongerListed, writing nothing,
// for a name the user list does not hold. The password is stored under Policy (StorePassword),
// Clock giving the time of the change.
void SetUserPassword(TEIniFile &Store, const std::string &UserName, const std::string &Password,
                     const TAccountPolicy &Policy = {}, const TClock &Clock = Now);

// The first user whose group list holds Group, if any: such a group must not be deleted, or the
// user's list would name a group no master list holds.
std::optional<std::string> FirstMemberOfGroup(const TEIniFile &Store, const std::string &Group);

// In a file that holds no user at all (HoldsNoUser), writes the administrator "Manager" with an
// empty password. Returns whether it did; a negative count is a list, though an empty one, and is
// left alone. Throws EUserListLost, writing nothing, for a file whose user list is lost.
bool SeedAdministratorIfNoUsers(TEIniFile &Store);

enum class TLogonOutcome {
  Accepted,
  NoUsersDefined,
  UserNotFound,
  BadDataFile,
  PasswordIncorrect,
  WrongFileKey,     // the file reads as under a wrong key (ReadUnderWrongKey)
  UserListLost,     // user sections but no user list (see LostUserList.h)
  Locked,           // too many refused logons in a row (TAccountPolicy::MaxRefusedLogons)
  PasswordExpired,  // the right password, but older than TAccountPolicy::MaxPasswordAgeDays
};

// The text shown for a refusal, with its trailing byte 0xFE; empty for Accepted. The two refusals
// of a file that cannot be trusted say why without naming the file (the caller does) and carry
// no 0xFE.
std::string LogonRefusalMessage(TLogonOutcome Outcome);

struct TLogonResult {
  TLogonOutcome Outcome = TLogonOutcome::NoUsersDefined;
  std::int32_t AccessCount = 0;    // including this logon
  TDateTime PreviousAccess = 0.0;  // this logon's time when there was none before
  TDateTime LockedUntil = 0.0;     // when Locked: the end of the lock
};

// The refusal's text as LogonRefusalMessage gives it; a lock also says until when.
std::string LogonRefusalMessage(const TLogonResult &Result);

// Checks the pair and, when it is accepted, records this logon's time and count in the user's
// section. A file read under a wrong key, or whose user list is lost, is refused before any user
// is looked up. UserExists answers the master-list lookup; without one it is made in Store. Clock
// is read once, for the time stored and for the previous time when none reads back.
// Under Policy: a locked user is refused before the password is looked at; a wrong password is
// counted, and locks the account at the limit; an expired password is refused as
// PasswordExpired, recording nothing, until it is changed; an accepted logon clears the count
// and, under HashPasswords, replaces a plain password with its hash in the same save.
TLogonResult CheckLogon(TEIniFile &Store, const std::string &UserName, const std::string &Password,
                        const std::function<bool(const std::string &)> &UserExists = {},
                        const TClock &Clock = Now, const TAccountPolicy &Policy = {});

// Every action the user may perform: the user's own list and the list of each of the user's
// groups, a gap in a counted list reading as the empty name. One load of the store answers any
// number of questions.
std::unordered_set<std::string> GrantedActions(const TEIniFile &Store, const std::string &UserName);

// Whether Action, compared exactly, is one of the user's GrantedActions.
bool UserMayPerform(const TEIniFile &Store, const std::string &UserName, const std::string &Action);

// Replaces the user's password, stored under Policy, when OldPassword is the stored one (equal to
// a plain one exactly, verified against a hash).
bool ChangeUserPassword(TEIniFile &Store, const std::string &UserName,
                        const std::string &OldPassword, const std::string &NewPassword,
                        const TAccountPolicy &Policy = {}, const TClock &Clock = Now);

}  // namespace quorsec
