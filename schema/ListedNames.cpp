#include "schema/ListedNames.h"

#include "schema/SchemaNames.h"

namespace quorsec {

std::string NoLongerListedMessage(const TListKind &Kind, const std::string &Name) {
  return Kind.ItemStem + " \"" + Name + "\" no longer exists.";
}

void RequireStillListed(const TEIniFile &Store, const TListKind &Kind, const std::string &Name) {
  if (!MasterListContains(Store, Kind, Name)) {
    throw ENoLongerListed(NoLongerListedMessage(Kind, Name));
  }
}

void AddToMasterList(TEIniFile &Store, const TListKind &Kind, const std::string &Name) {
  AppendToList(Store, Schema::MainSection, Kind, {Name});  // checks that the entry fits first
  if (!Kind.OwnSectionPrefix.empty()) Store.EraseSection(Kind.OwnSectionPrefix + Name);
}

void GrantToListed(TEIniFile &Store, const TMemberListOf &List, const TStrings &Names) {
  RequireStillListed(Store, List.HolderKind, List.Holder);
  for (const std::string &Name : Names) RequireStillListed(Store, List.MemberKind, Name);
  AppendToList(Store, List.Section(), List.MemberKind, Names);
}

int WithdrawPositionsFromListed(TEIniFile &Store, const TMemberListOf &List,
                                const std::vector<int> &Positions, const TStrings &Shown) {
  RequireStillListed(Store, List.HolderKind, List.Holder);
  return WithdrawPositionsFromMemberList(Store, List.Section(), List.MemberKind, Positions, Shown);
}

}  // namespace quorsec
