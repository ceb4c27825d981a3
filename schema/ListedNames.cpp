/*
 * Guards writes that name users, groups or actions by checking, in the store being written, that
 * the names are still in their master lists. Every check runs before the first write, so a refusal
 * leaves the store as it was. TMemberListOf carries the holder and both list kinds, and the
 * section to write is built from them.
 */
#include "schema/ListedNames.h"

#include "schema/SchemaNames.h"

namespace quorsec {

ENoLongerListed::ENoLongerListed(const TListKind &Kind, const std::string &Name)
    : ESecurityRefused(Kind.ItemStem + " \"" + Name + "\" no longer exists."),
      FKind(&Kind),
      FName(Name) {}

void RequireStillListed(const TEIniFile &Store, const TListKind &Kind, const std::string &Name) {
  if (!MasterListContains(Store, Kind, Name)) {
    throw ENoLongerListed(Kind, Name);
  }
}

void AddToMasterList(TEIniFile &Store, const TListKind &Kind, const std::string &Name) {
  AppendToList(Store, Schema::MainSection, Kind, {Name});  // checks that the entry fits first
  // Erasing comes after the append, which throws first when the entry does not fit, so a refused
  // add erases nothing. A kind without a section prefix has no section to erase.
  if (!Kind.OwnSectionPrefix.empty()) Store.EraseSection(Kind.OwnSectionPrefix + Name);
}

void GrantToListed(TEIniFile &Store, const TMemberListOf &List, const TStrings &Names) {
  RequireStillListed(Store, List.HolderKind, List.Holder);
  for (const std::string &Name : Names) RequireStillListed(Store, List.MemberKind, Name);
  // One call appends all Names after every check has passed.
  AppendToList(Store, List.Section(), List.MemberKind, Names);
}

int WithdrawPositionsFromListed(TEIniFile &Store, const TMemberListOf &List,
                                const std::vector<int> &Positions, const TStrings &Shown) {
  RequireStillListed(Store, List.HolderKind, List.Holder);
  return WithdrawPositionsFromMemberList(Store, List.Section(), List.MemberKind, Positions, Shown);
}

}  // namespace quorsec
