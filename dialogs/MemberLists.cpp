#include "dialogs/MemberLists.h"

#include "Quorsec/Quorsec.h"
#include "dialogs/CaseFold.h"
#include "platform/ui/ListBox.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"

namespace quorsec {

namespace {
constexpr int RowHeight = 16;
}  // namespace

void ShowMemberList(const TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                    QListWidget *Held, QListWidget *Offered) {
  const TStrings Members = ReadList(Store, Section, Kind);
  const TStrings Master = ReadList(Store, Schema::MainSection, Kind);
  SetListBoxItems(Held, Members, RowHeight);
  SetListBoxItems(Offered, NotHeldIgnoringCase(Master, Members, FoldCase), RowHeight);
}

void GrantSelected(const TQuorSecurity &Security, const TMemberListOf &List,
                   const QListWidget *Offered) {
  const TStrings Chosen = SelectedListBoxItems(Offered);
  if (Chosen.empty()) return;
  TEIniFile Store = Security.OpenStore();
  GrantToListed(Store, List, Chosen);
  Store.Release();
}

void WithdrawSelected(const TQuorSecurity &Security, const TMemberListOf &List,
                      const QListWidget *Held) {
  const std::vector<int> Chosen = SelectedListBoxPositions(Held);
  if (Chosen.empty()) return;
  TEIniFile Store = Security.OpenStore();
  WithdrawPositionsFromListed(Store, List, Chosen, ListBoxItems(Held));
  Store.Release();
}

}  // namespace quorsec
