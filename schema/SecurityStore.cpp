/*
 * Translates between the store's name kinds, the data file's master lists and message nouns; every
 * switch ends with a fallback (Users, User or an empty noun) for a value outside its enum.
 */
#include "schema/SecurityStore.h"

#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"

namespace quorsec {

const TListKind &ListOf(TNameKind Kind) {
  switch (Kind) {
    case TNameKind::User:
      return Lists::Users;
    case TNameKind::Group:
      return Lists::Groups;
    case TNameKind::Action:
      return Lists::Actions;
  }
  return Lists::Users;
}

TNameKind NameKindOf(const TListKind &List) {
  // Matches by address, so only the Lists objects themselves are recognised; any other TListKind,
  // a copy included, reads as User.
  if (&List == &Lists::Groups) return TNameKind::Group;
  if (&List == &Lists::Actions) return TNameKind::Action;
  return TNameKind::User;
}

TNameKind HolderKind(TMembership Membership) {
  // Only a group holds GroupActions; a user holds the other two lists.
  return Membership == TMembership::GroupActions ? TNameKind::Group : TNameKind::User;
}

TNameKind MemberKind(TMembership Membership) {
  // Only UserGroups has groups as members; both other lists hold actions.
  return Membership == TMembership::UserGroups ? TNameKind::Group : TNameKind::Action;
}

const char *Noun(TNameKind Kind) {
  switch (Kind) {
    case TNameKind::User:
      return "user";
    case TNameKind::Group:
      return "group";
    case TNameKind::Action:
      return "action";
  }
  return "";
}

}  // namespace quorsec
