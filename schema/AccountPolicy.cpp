/*
 * Reads and writes the account-policy entries kept in each user's section of a TEIniFile: the
 * stored password, refused-logon counts, lock ends and password change times. Times are written
 * with PolicyTimeText and read back through ReadPolicyTime. Both whole-file passes walk the Users
 * list of the Main section and visit only users whose section holds a password entry.
 */
#include "schema/AccountPolicy.h"

#include <algorithm>
#include <functional>

#include "schema/NumberedList.h"
#include "schema/PolicyTime.h"
#include "schema/SchemaNames.h"

namespace quorsec {

using namespace Schema;

namespace {

// TDateTime is used here as a count of days, so minutes are divided by this: 30 minutes add 30 /
// 1440 ≈ 0.0208 of a day.
constexpr double MinutesPerDay = 24.0 * 60.0;

// The missing-password marker says a section is damaged; hashed, it would stop saying so.
bool IsPlainPassword(const std::string &Stored) {
  return !IsHashedPassword(Stored) && Stored != NoStoredPassword;
}

std::optional<TDateTime> ReadTimeEntry(const TEIniFile &Store, const std::string &Section,
                                       const std::string &Key) {
  std::string Text;
  // ItemExistInSection fills Text only when the key is there; a missing key gives no time at all.
  if (!Store.ItemExistInSection(Key, Section, Text)) return std::nullopt;
  return ReadPolicyTime(Text);
}

// Calls Visit with the section of each listed user that holds a password entry.
void ForEachStoredPassword(
    const TEIniFile &Store,
    const std::function<void(const std::string &Section, const std::string &Stored)> &Visit) {
  // Answering false for every user keeps the walk going over the whole Users list instead of
  // stopping at a match.
  AnyListItem(Store, MainSection, Lists::Users, [&](const std::string &User) {
    const std::string Section = UserSection(User);
    std::string Stored;
    // A listed user whose section has no password entry is not visited, so the counts below cover
    // stored passwords only.
    if (Store.ItemExistInSection(PasswordKey, Section, Stored)) Visit(Section, Stored);
    return false;
  });
}

}  // namespace

void CheckStorablePassword(const std::string &Password, const TAccountPolicy &Policy) {
  // Under hashing any text is acceptable, since it is hashed before it is stored; without hashing,
  // a prefixed one is refused here, before anything is written.
  if (!Policy.HashPasswords && IsHashedPassword(Password)) {
    throw EPasswordLooksHashed("a password cannot begin with " + HashedPasswordPrefix +
                               " unless passwords are hashed");
  }
  // RequirePasswordHashing throws where this build cannot hash, so StorePassword never writes a
  // plain password under a hashing policy.
  if (Policy.HashPasswords) RequirePasswordHashing();
}

void StorePassword(TEIniFile &Store, const std::string &Section, const std::string &Password,
                   const TAccountPolicy &Policy, TDateTime Current) {
  CheckStorablePassword(Password, Policy);
  Store.WriteString(Section, PasswordKey,
                    Policy.HashPasswords ? HashPassword(Password, Policy.HashCost) : Password);
  // The change time is written only while expiry is on, so files of sites without expiry never
  // gain the entry.
  if (Policy.MaxPasswordAgeDays > 0) {
    Store.WriteString(Section, PasswordChangedKey, PolicyTimeText(Current));
  }
}

std::optional<TDateTime> LockedUntil(const TEIniFile &Store, const std::string &Section,
                                     TDateTime Current) {
  const std::optional<TDateTime> Until = ReadTimeEntry(Store, Section, LockedUntilKey);
  // A lock ending at or before Current counts as over but stays in the file until
  // ClearRefusedLogons removes it.
  if (Until && Current < *Until) return Until;
  return std::nullopt;
}

std::optional<TDateTime> CountRefusedLogon(TEIniFile &Store, const std::string &Section,
                                           const TAccountPolicy &Policy, TDateTime Current) {
  // A negative stored count is taken as 0. Example: with MaxRefusedLogons 3 and a stored 1,
  // Refused is 2, which is written back with no lock; with a stored 2, Refused is 3 and the
  // account locks.
  const std::int32_t Refused = std::max(0, Store.ReadInteger(Section, RefusedLogonsKey, 0)) + 1;
  if (Refused < Policy.MaxRefusedLogons) {
    Store.WriteInteger(Section, RefusedLogonsKey, Refused);
    return std::nullopt;
  }
  // A LockoutMinutes below 1 counts as one minute. Resetting the count to 0 means the first
  // refusal after the lock starts a new run.
  const TDateTime Until = Current + std::max(1, Policy.LockoutMinutes) / MinutesPerDay;
  Store.WriteInteger(Section, RefusedLogonsKey, 0);
  Store.WriteString(Section, LockedUntilKey, PolicyTimeText(Until));
  return Until;
}

bool ClearRefusedLogons(TEIniFile &Store, const std::string &Section) {
  // Both deletes always run, so a leftover lock is removed even when no count is left.
  const bool Counted = Store.DeleteItem(RefusedLogonsKey, Section);
  const bool Locked = Store.DeleteItem(LockedUntilKey, Section);
  return Counted || Locked;
}

bool PasswordExpired(TEIniFile &Store, const std::string &Section, const TAccountPolicy &Policy,
                     TDateTime Current) {
  const std::optional<TDateTime> Changed = ReadTimeEntry(Store, Section, PasswordChangedKey);
  if (!Changed) {
    // The policy meets this password for the first time: its age counts from today.
    Store.WriteString(Section, PasswordChangedKey, PolicyTimeText(Current));
    return false;
  }
  // Compared in days: with MaxPasswordAgeDays 90 and a change at day 100, the password expires
  // only once Current passes day 190.
  return Current - *Changed > Policy.MaxPasswordAgeDays;
}

int CountPlainPasswords(const TEIniFile &Store) {
  int Plain = 0;
  ForEachStoredPassword(Store, [&](const std::string &, const std::string &Stored) {
    if (IsPlainPassword(Stored)) ++Plain;
  });
  return Plain;
}

int HashPlainPasswords(TEIniFile &Store, THashCost Cost) {
  int Hashed = 0;
  ForEachStoredPassword(Store, [&](const std::string &Section, const std::string &Stored) {
    // Hashes and the missing-password marker are left alone, so a second run replaces nothing and
    // returns 0.
    if (!IsPlainPassword(Stored)) return;
    Store.WriteString(Section, PasswordKey, HashPassword(Stored, Cost));
    ++Hashed;
  });
  return Hashed;
}

}  // namespace quorsec
