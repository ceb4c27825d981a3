#pragma once
// Writes that name a user, group or action. A setup dialog may show a name that another process
// has deleted since; a write under that name would fill a dead section, which a user or group
// added later under the same name would inherit. So each such write checks, in the store it
// writes, that the name is still listed, and a new name starts with an empty section.

#include <string>
#include <vector>

#include "EIniFile/TEIniFile.h"
#include "schema/NumberedList.h"
#include "schema/StoreErrors.h"

namespace quorsec {

// A write refused because its master list no longer holds a name it names; nothing was written.
// It says so as the setup dialogs do, `User "eve" no longer exists.` (or Group, Action), and
// carries which list and name, for a front end that words it otherwise.
class ENoLongerListed : public ESecurityRefused {
 public:
  ENoLongerListed(const TListKind &Kind, const std::string &Name);
  const TListKind &Kind() const { return *FKind; }
  const std::string &Name() const { return FName; }

 private:
  const TListKind *FKind;  // one of Lists::, which live as long as the program
  std::string FName;
};

// Throws ENoLongerListed unless Name, compared exactly, is in the master list of Kind.
void RequireStillListed(const TEIniFile &Store, const TListKind &Kind, const std::string &Name);

// Appends Name to the master list of Kind and erases any section left under it, so that a user or
// group named as a deleted one holds nothing of it. The caller has checked that the name is new;
// nothing is written when an entry would not fit.
void AddToMasterList(TEIniFile &Store, const TListKind &Kind, const std::string &Name);

// A member list and the listed name that holds it: a user's groups or actions, a group's actions.
struct TMemberListOf {
  const TListKind &HolderKind;  // Users or Groups
  std::string Holder;
  const TListKind &MemberKind;  // Groups or Actions

  std::string Section() const { return HolderKind.OwnSectionPrefix + Holder; }
};

// Appends Names to the member list once the holder and every name are still listed; throws
// ENoLongerListed, writing nothing, when one is not.
void GrantToListed(TEIniFile &Store, const TMemberListOf &List, const TStrings &Names);

// WithdrawPositionsFromMemberList once the holder is still listed; throws ENoLongerListed,
// writing nothing, when it is not.
int WithdrawPositionsFromListed(TEIniFile &Store, const TMemberListOf &List,
                                const std::vector<int> &Positions, const TStrings &Shown);

}  // namespace quorsec
