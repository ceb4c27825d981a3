#include "schema/NumberedList.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "EIniFile/RecordFormat.h"
#include "platform/runtime/TextConvert.h"
#include "schema/SchemaNames.h"

namespace quorsec {

namespace {

void WriteItems(TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                const TStrings &Items) {
  Store.WriteInteger(Section, Kind.CountKey, static_cast<std::int32_t>(Items.size()));
  for (std::size_t I = 0; I < Items.size(); ++I) {
    Store.WriteString(Section, ItemKey(Kind, static_cast<int>(I + 1)), Items[I]);
  }
}

// Rewrites a member list without the items Withdraw picks (by position from 1, or by text) and
// returns how many it took; when it takes none, nothing is written.
int WithdrawWhere(TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                  const std::function<bool(int Position, const std::string &Item)> &Withdraw) {
  const TStrings Items = ReadList(Store, Section, Kind);
  TStrings Kept;
  for (std::size_t I = 0; I < Items.size(); ++I) {
    if (!Withdraw(static_cast<int>(I + 1), Items[I])) Kept.push_back(Items[I]);
  }
  const int Withdrawn = static_cast<int>(Items.size() - Kept.size());
  if (Withdrawn > 0) WriteItems(Store, Section, Kind, Kept);
  return Withdrawn;
}

bool SameIgnoringCase(const std::string &A, const std::string &B) {
  const auto Lower = [](char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
  };
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [&](char X, char Y) { return Lower(X) == Lower(Y); });
}

}  // namespace

std::string ItemKey(const TListKind &Kind, int Position) {
  return Kind.ItemStem + IntToStr(Position);
}

int ListCount(const TEIniFile &Store, const std::string &Section, const TListKind &Kind) {
  return Store.ReadInteger(Section, Kind.CountKey, 0);
}

TStrings ReadList(const TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                  const std::string &MissingItem) {
  TStrings Items;
  const int Count = ListCount(Store, Section, Kind);
  for (int I = 1; I <= Count; ++I) {
    Items.push_back(Store.ReadString(Section, ItemKey(Kind, I), MissingItem));
  }
  return Items;
}

namespace {

// The position Ident names in a list of Kind ("Action12" is 12), or 0 when it names none. Only
// the text ItemKey() writes counts: no sign, no leading zero.
std::int64_t ItemPosition(const std::string &Ident, const TListKind &Kind) {
  const std::size_t Stem = Kind.ItemStem.size();
  if (Ident.size() <= Stem || Ident.size() > Stem + 10 ||
      Ident.compare(0, Stem, Kind.ItemStem) != 0 || Ident[Stem] == '0') {
    return 0;
  }
  std::int64_t Position = 0;
  for (std::size_t I = Stem; I < Ident.size(); ++I) {
    if (Ident[I] < '0' || Ident[I] > '9') return 0;
    Position = Position * 10 + (Ident[I] - '0');
  }
  return Position;
}

}  // namespace

// One pass over the entries instead of a lookup per position, so that the cost follows the
// entries present and never the count, which a damaged file may give as 2147483647. The answer is
// the one reading positions 1..count would give: the first entry of each item key counts, and a
// position without one reads as MissingItem.
bool ListContains(const TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                  const std::string &Name, const std::string &MissingItem) {
  const int Count = ListCount(Store, Section, Kind);
  if (Count <= 0) return false;
  const TStrings &Sections = Store.Sections();
  const TStrings &Keys = Store.Keys();
  const TStrings &Values = Store.Values();
  std::unordered_set<std::int64_t> Present;
  for (std::size_t I = 0; I < Sections.size(); ++I) {
    if (Sections[I] != Section) continue;
    const std::int64_t Position = ItemPosition(Keys[I], Kind);
    if (Position < 1 || Position > Count || !Present.insert(Position).second) continue;
    if (Values[I] == Name) return true;
  }
  return static_cast<std::int64_t>(Present.size()) < Count && Name == MissingItem;
}

bool MasterListContains(const TEIniFile &Store, const TListKind &Kind, const std::string &Name) {
  return ListContains(Store, Schema::MainSection, Kind, Name, Kind.MissingMasterItem);
}

void AppendToList(TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                  const TStrings &Names) {
  // A negative count is an empty list: appending starts at 1 rather than at an unreadable item.
  const int Count = std::max(ListCount(Store, Section, Kind), 0);
  const auto Position = [Count](std::size_t Index) { return Count + static_cast<int>(Index) + 1; };
  for (std::size_t I = 0; I < Names.size(); ++I) {
    CheckEntryFits(Section, ItemKey(Kind, Position(I)), Names[I]);
  }
  for (std::size_t I = 0; I < Names.size(); ++I) {
    Store.WriteInteger(Section, Kind.CountKey, Position(I));
    Store.WriteString(Section, ItemKey(Kind, Position(I)), Names[I]);
  }
}

bool DeleteFromMasterList(TEIniFile &Store, const TListKind &Kind, const std::string &Name) {
  const std::string &Main = Schema::MainSection;
  TStrings Remaining = ReadList(Store, Main, Kind);
  const auto Found = std::find(Remaining.begin(), Remaining.end(), Name);
  if (Found == Remaining.end()) return false;
  Remaining.erase(Found);

  const int OldCount = ListCount(Store, Main, Kind);
  Store.DeleteItem(Kind.CountKey, Main);
  for (int I = 1; I <= OldCount; ++I) Store.DeleteItem(ItemKey(Kind, I), Main);
  WriteItems(Store, Main, Kind, Remaining);

  if (!Kind.OwnSectionPrefix.empty()) Store.EraseSection(Kind.OwnSectionPrefix + Name);
  return true;
}

int WithdrawFromMemberList(TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                           const TStrings &Names) {
  return WithdrawWhere(Store, Section, Kind, [&Names](int, const std::string &Item) {
    return std::find(Names.begin(), Names.end(), Item) != Names.end();
  });
}

int WithdrawPositionsFromMemberList(TEIniFile &Store, const std::string &Section,
                                    const TListKind &Kind, const std::vector<int> &Positions) {
  return WithdrawWhere(Store, Section, Kind, [&Positions](int Position, const std::string &) {
    return std::find(Positions.begin(), Positions.end(), Position) != Positions.end();
  });
}

TStrings NotHeldIgnoringCase(const TStrings &All, const TStrings &Held) {
  TStrings Offered;
  for (const std::string &Name : All) {
    const bool IsHeld = std::any_of(Held.begin(), Held.end(), [&](const std::string &Member) {
      return SameIgnoringCase(Name, Member);
    });
    if (!IsHeld) Offered.push_back(Name);
  }
  return Offered;
}

}  // namespace quorsec
