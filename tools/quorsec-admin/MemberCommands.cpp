// grant/revoke, join/leave, allow/disallow: the member lists of a user or a group, on a data file
// or a server alike.

#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/CommandSecurityStore.h"

namespace quorsec {

namespace {

using TMemberChange = void (TSecurityStore::*)(TMembership, const std::string &,
                                               const std::string &);

// Adding needs both names listed, as the setup dialogs only offer listed names; withdrawing needs
// the holder listed, and a name not in the list is refused with nothing written.
template <TMembership Membership, TMemberChange Change>
void ChangeMember(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  const std::string &Holder = NameOperand(Line, 1, NameOf(HolderKind(Membership)));
  const std::string &Member = NameOperand(Line, 2, NameOf(MemberKind(Membership)));
  const auto Store = CommandSecurityStore(Line);
  ((*Store).*Change)(Membership, Holder, Member);
}

template <TMembership Membership>
constexpr auto AddMember = ChangeMember<Membership, &TSecurityStore::AddMember>;
template <TMembership Membership>
constexpr auto RemoveMember = ChangeMember<Membership, &TSecurityStore::RemoveMember>;

using enum TMembership;

const TCommand Commands[] = {
    {"grant", "FILE USER ACTION", 3, "let a user perform an action", AddMember<UserActions>},
    {"revoke", "FILE USER ACTION", 3, "take an action from the user's own actions",
     RemoveMember<UserActions>},
    {"join", "FILE USER GROUP", 3, "put a user in a group", AddMember<UserGroups>},
    {"leave", "FILE USER GROUP", 3, "take a user out of a group", RemoveMember<UserGroups>},
    {"allow", "FILE GROUP ACTION", 3, "let a group's users perform an action",
     AddMember<GroupActions>},
    {"disallow", "FILE GROUP ACTION", 3, "take an action from a group", RemoveMember<GroupActions>},
};

}  // namespace

std::span<const TCommand> MemberCommands() {
  return Commands;
}

}  // namespace quorsec
