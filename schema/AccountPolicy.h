#pragma once
// The account policy a site may switch on: hashed passwords, a lockout after refused logons in a
// row, and passwords that expire. Every part is off by default, and a part that is off neither
// reads nor writes its entries, so a file shared with older programs stays as they wrote it.

#include <optional>
#include <string>

#include "EIniFile/TEIniFile.h"
#include "platform/runtime/DateTime.h"
#include "schema/PasswordHash.h"

namespace quorsec {

struct TAccountPolicy {
  bool HashPasswords = false;
  int MaxRefusedLogons = 0;    // refused logons in a row that lock the account; 0: no lockout
  int LockoutMinutes = 30;     // how long a lock holds; taken as at least one minute
  int MaxPasswordAgeDays = 0;  // 0: passwords never expire
  THashCost HashCost = ModerateHashCost();
};

// A plain password that begins as a hash would be read back as one and match nothing.
class EPasswordLooksHashed : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws EPasswordLooksHashed for a plain password beginning with HashedPasswordPrefix, and
// std::runtime_error under HashPasswords where this build cannot hash.
void CheckStorablePassword(const std::string &Password, const TAccountPolicy &Policy);

// Writes Password into the user's Section: hashed under HashPasswords, and with the time of the
// change while passwords expire. Throws EPasswordLooksHashed, writing nothing, for a plain
// password beginning with HashedPasswordPrefix.
void StorePassword(TEIniFile &Store, const std::string &Section, const std::string &Password,
                   const TAccountPolicy &Policy, TDateTime Current);

// The end of the lock the user's Section holds at Current, if one does.
std::optional<TDateTime> LockedUntil(const TEIniFile &Store, const std::string &Section,
                                     TDateTime Current);

// Counts one more refused logon under a lockout policy; returns the end of the lock when this
// refusal reaches MaxRefusedLogons (the count then starts again).
std::optional<TDateTime> CountRefusedLogon(TEIniFile &Store, const std::string &Section,
                                           const TAccountPolicy &Policy, TDateTime Current);

// Removes the refusal count and lock of the user's Section; returns whether there were any.
bool ClearRefusedLogons(TEIniFile &Store, const std::string &Section);

// Whether the password of the user's Section is older than MaxPasswordAgeDays at Current. A
// password whose change time is missing or unreadable counts from Current, which is recorded.
bool PasswordExpired(TEIniFile &Store, const std::string &Section, const TAccountPolicy &Policy,
                     TDateTime Current);

// How many listed users have a plain password (the missing-password marker is none).
int CountPlainPasswords(const TEIniFile &Store);
// Replaces every listed user's plain password with its hash; returns how many it replaced.
int HashPlainPasswords(TEIniFile &Store, THashCost Cost);

}  // namespace quorsec
