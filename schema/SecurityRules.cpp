/*
 * Applies the security rules to the data file: adding users, seeding a first administrator,
 * checking a logon under the account policy, and answering which actions a user may perform.
 * Grants come from the user's own action list and from the action lists of the groups the user's
 * group list names. CheckLogon both reads and writes the store.
 */
#include "schema/SecurityRules.h"

#include <functional>
#include <limits>

#include "EIniFile/RecordFormat.h"
#include "platform/runtime/TextConvert.h"
#include "schema/DataFile.h"
#include "schema/ListedNames.h"
#include "schema/LostUserList.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"

namespace quorsec {

using namespace Schema;

void CheckNameLength(const std::string &What, const std::string &Name) {
  if (Name.size() > MaxNameLength) {
    throw ENameTooLong(What + " is " + IntToStr(static_cast<std::int64_t>(Name.size())) +
                       " bytes long; at most " + IntToStr(MaxNameLength) + " are allowed");
  }
}

bool IsAdministrator(const TEIniFile &Store, const std::string &UserName) {
  // Only the exact marker counts; a missing key reads as empty, and any other text answers false.
  return Store.ReadString(UserSection(UserName), DefUserKey, "") == AdministratorMarker;
}

namespace {

const std::string &MarkerFor(bool Administrator) {
  return Administrator ? AdministratorMarker : NotAdministratorMarker;
}

}  // namespace

void AddUser(TEIniFile &Store, const std::string &UserName, const std::string &Password,
             bool Administrator, const TAccountPolicy &Policy) {
  // Checked before anything is written, so a user whose marker would not fit is refused before
  // being listed.
  CheckEntryFits(UserSection(UserName), DefUserKey, MarkerFor(Administrator));
  AddUserWithPassword(Store, UserName, Password, Policy);
  SetAdministrator(Store, UserName, Administrator);
}

void AddUserWithPassword(TEIniFile &Store, const std::string &UserName, const std::string &Password,
                         const TAccountPolicy &Policy) {
  // Both checks come before the user joins the master list, so a refused password leaves the list
  // unchanged.
  CheckEntryFits(UserSection(UserName), PasswordKey, Password);
  CheckStorablePassword(Password, Policy);
  AddToMasterList(Store, Lists::Users, UserName);
  SetUserPassword(Store, UserName, Password, Policy);
}

void SetAdministrator(TEIniFile &Store, const std::string &UserName, bool Administrator) {
  RequireStillListed(Store, Lists::Users, UserName);
  Store.WriteString(UserSection(UserName), DefUserKey, MarkerFor(Administrator));
}

std::optional<std::string> FirstMemberOfGroup(const TEIniFile &Store, const std::string &Group) {
  // One pass finds every section whose group list names Group; users are then walked in
  // master-list order, and the first whose section is among them is kept and ends the walk.
  const std::unordered_set<std::string> Listing = SectionsListing(Store, Lists::Groups, Group);
  std::optional<std::string> Member;
  AnyListItem(Store, MainSection, Lists::Users, [&](const std::string &User) {
    if (!Listing.contains(UserSection(User))) return false;
    Member = User;
    return true;
  });
  return Member;
}

void SetUserPassword(TEIniFile &Store, const std::string &UserName, const std::string &Password,
                     const TAccountPolicy &Policy, const TClock &Clock) {
  RequireStillListed(Store, Lists::Users, UserName);
  StorePassword(Store, UserSection(UserName), Password, Policy, Clock());
}

bool SeedAdministratorIfNoUsers(TEIniFile &Store) {
  // A lost list is refused with an exception before any write, since seeding it would add an
  // administrator to a damaged file.
  if (UserListLost(Store)) throw EUserListLost(LostUserListMessage(Store.GetIniPathName()));
  if (!HoldsNoUser(Store)) return false;
  Store.WriteInteger(MainSection, Lists::Users.CountKey, 1);
  Store.WriteString(MainSection, ItemKey(Lists::Users, 1), SeedUserName);
  // An empty plain password, so logging on as the seed user with an empty password matches it.
  Store.WriteString(UserSection(SeedUserName), PasswordKey, "");
  Store.WriteString(UserSection(SeedUserName), DefUserKey, AdministratorMarker);
  return true;
}

std::string LogonRefusalMessage(TLogonOutcome Outcome) {
  switch (Outcome) {
    case TLogonOutcome::Accepted:
      return "";
    case TLogonOutcome::NoUsersDefined:
      return "No Users Defined.\xFE";
    case TLogonOutcome::UserNotFound:
      return "User Not Found.\xFE";
    case TLogonOutcome::BadDataFile:
      return "Bad Data File.\xFE";
    case TLogonOutcome::PasswordIncorrect:
      return "Password Incorrect\xFE";
    case TLogonOutcome::WrongFileKey:
      return WrongFileKeyMessage;
    case TLogonOutcome::UserListLost:
      return "the file holds " + LostUserListReason;
    case TLogonOutcome::Locked:
      return "This account is locked after too many refused logons.";
    case TLogonOutcome::PasswordExpired:
      return "The password has expired and must be changed.";
  }
  // Reached only for a value outside the enumeration's listed cases.
  return "";
}

std::string LogonRefusalMessage(const TLogonResult &Result) {
  if (Result.Outcome != TLogonOutcome::Locked) return LogonRefusalMessage(Result.Outcome);
  return "This account is locked after too many refused logons, until " +
         DateTimeToStr(Result.LockedUntil) + ".";
}

namespace {

// A time written under other regional settings does not read back; such a logon counts as the
// first, rather than locking the user out.
TDateTime PreviousAccessOrNow(const std::string &Text, TDateTime Current) {
  try {
    return StrToDateTime(Text);
  } catch (const EConvertError &) {
    return Current;
  }
}

}  // namespace

TLogonResult CheckLogon(TEIniFile &Store, const std::string &UserName, const std::string &Password,
                        const std::function<bool(const std::string &)> &UserExists,
                        const TClock &Clock, const TAccountPolicy &Policy) {
  TLogonResult Result;
  // The checks run in a fixed order and the first that fails decides the outcome; only an accepted
  // logon reaches the writes at the end, apart from the refused-logon count.
  if (ReadUnderWrongKey(Store)) {
    Result.Outcome = TLogonOutcome::WrongFileKey;
    return Result;
  }
  // A missing count, 0 or text that is no number all read 0; only then is the file told apart as
  // lost or as holding no users.
  if (ListCount(Store, MainSection, Lists::Users) == 0) {
    Result.Outcome =
        UserListLost(Store) ? TLogonOutcome::UserListLost : TLogonOutcome::NoUsersDefined;
    return Result;
  }
  // A caller may supply its own lookup; without one the name is matched exactly in the master
  // list, where a gap reads as a name no user has.
  const bool Listed =
      UserExists ? UserExists(UserName) : MasterListContains(Store, Lists::Users, UserName);
  if (!Listed) {
    Result.Outcome = TLogonOutcome::UserNotFound;
    return Result;
  }
  const std::string Section = UserSection(UserName);
  // The marker as default tells a missing password key apart from an empty stored password.
  const std::string Stored = Store.ReadString(Section, PasswordKey, NoStoredPassword);
  if (Stored == NoStoredPassword) {
    Result.Outcome = TLogonOutcome::BadDataFile;
    return Result;
  }
  const TDateTime Current = Clock();
  const bool Lockout = Policy.MaxRefusedLogons > 0;
  // Lockout is checked before the password, so a locked account is refused without verifying what
  // was typed and without counting another refusal.
  if (const auto Until = Lockout ? LockedUntil(Store, Section, Current) : std::nullopt) {
    Result.Outcome = TLogonOutcome::Locked;
    Result.LockedUntil = *Until;
    return Result;
  }
  if (!PasswordMatches(Stored, Password)) {
    Result.Outcome = TLogonOutcome::PasswordIncorrect;
    // When lockout is on, the refusal is counted, and a returned end time turns the outcome into
    // Locked.
    if (const auto Until =
            Lockout ? CountRefusedLogon(Store, Section, Policy, Current) : std::nullopt) {
      Result.Outcome = TLogonOutcome::Locked;
      Result.LockedUntil = *Until;
    }
    return Result;
  }
  // Expiry is tested only after the password matched, so an expired password must still be typed
  // correctly.
  if (Policy.MaxPasswordAgeDays > 0 && PasswordExpired(Store, Section, Policy, Current)) {
    Result.Outcome = TLogonOutcome::PasswordExpired;
    return Result;
  }

  if (Lockout) ClearRefusedLogons(Store, Section);
  if (Policy.HashPasswords && !IsHashedPassword(Stored)) {
    // A plain password that just matched is rewritten as a hash of the typed text.
    Store.WriteString(Section, PasswordKey, HashPassword(Password, Policy.HashCost));
  }
  // With no stored access time the default is the current time, so a first logon reports now as
  // its previous access.
  Result.PreviousAccess = PreviousAccessOrNow(
      Store.ReadString(Section, LastAccessKey, DateTimeToStr(Current)), Current);
  Store.WriteString(Section, LastAccessKey, DateTimeToStr(Current));
  // A count at the top of its 32 bits stays there rather than overflow into a negative one.
  const std::int32_t Count = Store.ReadInteger(Section, AccessCountKey, 0);
  Result.AccessCount = Count == std::numeric_limits<std::int32_t>::max() ? Count : Count + 1;
  Store.WriteInteger(Section, AccessCountKey, Result.AccessCount);
  Result.Outcome = TLogonOutcome::Accepted;
  return Result;
}

namespace {

// The one rule of access: an action is granted by the user's own list and by the list of each of
// the user's groups. Asks Grants of each granting section, in that order, until it answers true.
bool AnyGrantingList(const TEIniFile &Store, const std::string &UserName,
                     const std::function<bool(const std::string &Section)> &Grants) {
  const std::string Section = UserSection(UserName);
  if (Grants(Section)) return true;
  return AnyListItem(Store, Section, Lists::Groups,
                     [&](const std::string &Group) { return Grants(GroupSection(Group)); });
}

}  // namespace

std::unordered_set<std::string> GrantedActions(const TEIniFile &Store,
                                               const std::string &UserName) {
  std::unordered_set<std::string> Granted;
  // Both callbacks return false so every granting section and every item of each action list is
  // visited.
  AnyGrantingList(Store, UserName, [&](const std::string &Section) {
    AnyListItem(Store, Section, Lists::Actions, [&Granted](const std::string &Action) {
      Granted.insert(Action);
      return false;
    });
    return false;
  });
  return Granted;
}

bool UserMayPerform(const TEIniFile &Store, const std::string &UserName,
                    const std::string &Action) {
  return AnyGrantingList(Store, UserName, [&](const std::string &Section) {
    // An exact, case-sensitive match in any granting section allows the action; sections after it
    // are not read.
    return ListContains(Store, Section, Lists::Actions, Action);
  });
}

bool ChangeUserPassword(TEIniFile &Store, const std::string &UserName,
                        const std::string &OldPassword, const std::string &NewPassword,
                        const TAccountPolicy &Policy, const TClock &Clock) {
  const std::string Stored = Store.ReadString(UserSection(UserName), PasswordKey, NoStoredPassword);
  // A refused old password returns false before anything is written.
  if (!PasswordMatches(Stored, OldPassword)) return false;
  SetUserPassword(Store, UserName, NewPassword, Policy, Clock);
  return true;
}

}  // namespace quorsec
