#pragma once
// A member list (a group's actions, a user's groups or actions) as the setup dialogs show it:
// one list box with the held entries row for row, one with the master list's other entries,
// and the two moves between them. Every move is one change of the store.

#include <string>

#include "schema/SecurityStore.h"

class QListWidget;

namespace quorsec {

// Held gets the member list as stored; Offered the master list's entries that Held does not
// show, letter case ignored (FoldCase()), in master order.
void ShowMemberList(const TMemberView &View, QListWidget *Held, QListWidget *Offered);

// Appends the entries selected in Offered to Holder's member list, in list order. Nothing
// selected writes nothing; a holder or an entry no longer listed throws ENoLongerListed, writing
// nothing.
void GrantSelected(TSecurityStore &Store, TMembership Membership, const std::string &Holder,
                   const QListWidget *Offered);

// Withdraws the rows selected in Held, which shows the member list row for row, as far as the
// store still holds what they show. Nothing selected writes nothing; a holder no longer listed
// throws ENoLongerListed, writing nothing.
void WithdrawSelected(TSecurityStore &Store, TMembership Membership, const std::string &Holder,
                      const QListWidget *Held);

// GrantSelected or WithdrawSelected.
using TMemberMove = void (*)(TSecurityStore &, TMembership, const std::string &,
                             const QListWidget *);

}  // namespace quorsec
