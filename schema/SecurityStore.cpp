#include "schema/SecurityStore.h"

namespace quorsec {

TNameKind HolderKind(TMembership Membership) {
  return Membership == TMembership::GroupActions ? TNameKind::Group : TNameKind::User;
}

TNameKind MemberKind(TMembership Membership) {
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
