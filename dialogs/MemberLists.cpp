/*
 * Moves entries between a holder's member list and the master list's remaining entries, as a setup
 * dialog's two list boxes show them. Each move reads the selection and makes at most one store
 * call.
 */
#include "dialogs/MemberLists.h"

#include "dialogs/CaseFold.h"
#include "platform/ui/ListBox.h"
#include "schema/NumberedList.h"

namespace quorsec {

namespace {
constexpr int RowHeight = 16;
}  // namespace

void ShowMemberList(const TMemberView &View, QListWidget *Held, QListWidget *Offered) {
  SetListBoxItems(Held, View.Held, RowHeight);
  SetListBoxItems(Offered, NotHeldIgnoringCase(View.Master, View.Held, FoldCase), RowHeight);
}

void GrantSelected(TSecurityStore &Store, TMembership Membership, const std::string &Holder,
                   const QListWidget *Offered) {
  const TStrings Chosen = SelectedListBoxItems(Offered);
  if (!Chosen.empty()) Store.GrantMembers(Membership, Holder, Chosen);
}

void WithdrawSelected(TSecurityStore &Store, TMembership Membership, const std::string &Holder,
                      const QListWidget *Held) {
  const std::vector<int> Chosen = SelectedListBoxPositions(Held);
  // Withdrawal goes by row position, and the rows' shown texts are passed along with the
  // positions.
  if (!Chosen.empty()) Store.WithdrawRows(Membership, Holder, Chosen, ListBoxItems(Held));
}

}  // namespace quorsec
