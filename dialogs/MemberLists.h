#pragma once
// A member list (a group's actions, a user's groups or actions) as the setup dialogs show it:
// one list box with the held entries row for row, one with the master list's other entries,
// and the two moves between them. Every move opens its own store.

#include <string>

#include "EIniFile/TEIniFile.h"
#include "schema/ListedNames.h"

class QListWidget;

namespace quorsec {

class TQuorSecurity;
struct TListKind;

// Held gets the member list Kind of Section as stored; Offered the master list's entries that
// Held does not show, letter case ignored (FoldCase()), in master order.
void ShowMemberList(const TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                    QListWidget *Held, QListWidget *Offered);

// Appends the entries selected in Offered to the member list, in list order. Nothing selected
// writes nothing; a holder or an entry no longer listed throws ENoLongerListed, writing nothing.
void GrantSelected(const TQuorSecurity &Security, const TMemberListOf &List,
                   const QListWidget *Offered);

// Withdraws the rows selected in Held, which shows the member list row for row, as far as the file
// still holds what they show. Nothing selected writes nothing; a holder no longer listed throws
// ENoLongerListed, writing nothing.
void WithdrawSelected(const TQuorSecurity &Security, const TMemberListOf &List,
                      const QListWidget *Held);

}  // namespace quorsec
