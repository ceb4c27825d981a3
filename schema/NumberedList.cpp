#include "schema/NumberedList.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

}  // namespace

std::string ItemKey(const TListKind &Kind, int Position) {
  return Kind.ItemStem + IntToStr(Position);
}

int ListCount(const TEIniFile &Store, const std::string &Section, const TListKind &Kind) {
  return Store.ReadInteger(Section, Kind.CountKey, 0);
}

namespace {

// The position Ident names in a list of Kind ("Action12" is 12), or 0 when it names none. Only
// the text ItemKey() writes counts: no sign, no leading zero.
std::int64_t ItemPosition(std::string_view Ident, const TListKind &Kind) {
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

namespace {

// A list as reading positions 1..count one by one would see it, found in one pass over the
// entries, so that the cost follows the entries present and never the count, which a damaged
// file may give as 2147483647: the first entry of each item key within 1..count (a later
// duplicate is never read), in position order, and the first position without one.
struct TScannedList {
  std::int64_t Count = 0;
  std::vector<std::pair<std::int64_t, std::string_view>> Items;
  std::int64_t FirstGap = 0;  // 0: no gap
};

// One list's entries in file order in, the list as read out.
class TListScan {
 public:
  explicit TListScan(const TListKind &Kind) : FKind(&Kind) {}

  // An entry of the list's section. The count is the first entry of its key, as ListCount()
  // reads it; an item is the first entry of its key.
  void Add(std::string_view Ident, std::string_view Value) {
    if (!FCountText && Ident == FKind->CountKey) FCountText = Value;
    const std::int64_t Position = ItemPosition(Ident, *FKind);
    if (Position >= 1 && FPresent.insert(Position).second)
      FList.Items.emplace_back(Position, Value);
  }

  TScannedList Finish() {
    FList.Count = FCountText ? TEIniFile::IntegerValue(*FCountText, 0) : 0;
    if (FList.Count <= 0) {
      FList.Items.clear();
      return std::move(FList);
    }
    std::erase_if(FList.Items, [this](const auto &Item) { return Item.first > FList.Count; });
    std::sort(FList.Items.begin(), FList.Items.end());
    std::int64_t Expected = 1;
    for (const auto &Item : FList.Items) {
      if (Item.first != Expected) break;
      ++Expected;
    }
    if (Expected <= FList.Count) FList.FirstGap = Expected;
    return std::move(FList);
  }

 private:
  const TListKind *FKind;
  std::optional<std::string_view> FCountText;
  std::unordered_set<std::int64_t> FPresent;
  TScannedList FList;
};

TScannedList ScanList(const TEIniFile &Store, const std::string &Section, const TListKind &Kind) {
  TListScan Scan(Kind);
  for (std::size_t I = 0; I < Store.EntryCount(); ++I) {
    if (SameBytes(Store.EntrySection(I), Section))
      Scan.Add(Store.EntryIdent(I), Store.EntryValue(I));
  }
  return Scan.Finish();
}

bool Contains(const TScannedList &List, const std::string &Name, const std::string &MissingItem) {
  if (List.FirstGap != 0 && Name == MissingItem) return true;
  return std::any_of(List.Items.begin(), List.Items.end(),
                     [&Name](const auto &Item) { return Item.second == Name; });
}

// Every section's list of Kind in one pass over the store, in the order the sections first
// appear in the file.
std::vector<std::pair<std::string_view, TScannedList>> ScanEverySection(const TEIniFile &Store,
                                                                        const TListKind &Kind) {
  std::vector<std::string_view> Order;
  std::unordered_map<std::string_view, TListScan> Scans;
  for (std::size_t I = 0; I < Store.EntryCount(); ++I) {
    const std::string_view Ident = Store.EntryIdent(I);
    if (Ident != Kind.CountKey && ItemPosition(Ident, Kind) < 1) continue;
    const auto [Scan, New] = Scans.try_emplace(Store.EntrySection(I), Kind);
    if (New) Order.push_back(Store.EntrySection(I));
    Scan->second.Add(Ident, Store.EntryValue(I));
  }
  std::vector<std::pair<std::string_view, TScannedList>> Lists;
  for (const std::string_view Section : Order) {
    Lists.emplace_back(Section, Scans.at(Section).Finish());
  }
  return Lists;
}

}  // namespace

TStrings ReadList(const TEIniFile &Store, const std::string &Section, const TListKind &Kind) {
  const TScannedList List = ScanList(Store, Section, Kind);
  TStrings Items;
  Items.reserve(List.Items.size());
  for (const auto &Item : List.Items) Items.emplace_back(Item.second);
  return Items;
}

bool AnyListItem(const TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                 const std::function<bool(const std::string &)> &Test,
                 const std::string &MissingItem) {
  const TScannedList List = ScanList(Store, Section, Kind);
  bool GapTested = List.FirstGap == 0;
  for (const auto &[Position, Value] : List.Items) {
    if (!GapTested && List.FirstGap < Position) {
      GapTested = true;
      if (Test(MissingItem)) return true;
    }
    if (Test(std::string(Value))) return true;
  }
  return !GapTested && Test(MissingItem);
}

bool ListContains(const TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                  const std::string &Name, const std::string &MissingItem) {
  return Contains(ScanList(Store, Section, Kind), Name, MissingItem);
}

std::unordered_set<std::string> SectionsListing(const TEIniFile &Store, const TListKind &Kind,
                                                const std::string &Name,
                                                const std::string &MissingItem) {
  std::unordered_set<std::string> Listing;
  for (const auto &[Section, List] : ScanEverySection(Store, Kind)) {
    if (Contains(List, Name, MissingItem)) Listing.emplace(Section);
  }
  return Listing;
}

std::vector<TListGaps> ListsWithGaps(const TEIniFile &Store) {
  std::vector<TListGaps> Found;
  for (const TListKind *Kind : {&Lists::Users, &Lists::Groups, &Lists::Actions}) {
    for (const auto &[Section, List] : ScanEverySection(Store, *Kind)) {
      if (List.FirstGap != 0)
        Found.push_back({std::string(Section), Kind, List.Count, List.Items.size()});
    }
  }
  return Found;
}

std::size_t CloseListGaps(TEIniFile &Store) {
  const std::vector<TListGaps> Gapped = ListsWithGaps(Store);
  for (const TListGaps &List : Gapped) {
    WriteItems(Store, List.Section, *List.Kind, ReadList(Store, List.Section, *List.Kind));
  }
  return Gapped.size();
}

bool MasterListContains(const TEIniFile &Store, const TListKind &Kind, const std::string &Name) {
  return ListContains(Store, Schema::MainSection, Kind, Name, Kind.MissingMasterItem);
}

void AppendToList(TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                  const TStrings &Names) {
  // A negative count is an empty list: appending starts at 1 rather than at an unreadable item.
  const int Count = std::max(ListCount(Store, Section, Kind), 0);
  if (Names.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - Count)) {
    throw EListFull("the list " + Kind.CountKey + " of section [" + Section + "] counts " +
                    IntToStr(Count) + " items and can take no more");
  }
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
  // Every copy goes: a copy left behind would name a user or group whose section is gone.
  if (std::erase(Remaining, Name) == 0) return false;

  // The keys the list was read from, whatever the count says: a gap has no key to remove.
  std::vector<std::int64_t> Positions;
  for (const auto &Item : ScanList(Store, Main, Kind).Items) Positions.push_back(Item.first);
  Store.DeleteItem(Kind.CountKey, Main);
  for (const std::int64_t Position : Positions) {
    Store.DeleteItem(ItemKey(Kind, static_cast<int>(Position)), Main);
  }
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
                                    const TListKind &Kind, const std::vector<int> &Positions,
                                    const TStrings &Shown) {
  return WithdrawWhere(Store, Section, Kind, [&](int Position, const std::string &Item) {
    const bool StillShown = Position <= static_cast<int>(Shown.size()) &&
                            Shown[static_cast<std::size_t>(Position - 1)] == Item;
    return StillShown && std::find(Positions.begin(), Positions.end(), Position) != Positions.end();
  });
}

TStrings NotHeldIgnoringCase(const TStrings &All, const TStrings &Held, TCaseFold Fold) {
  // Each name folded once: a fold through a Unicode table costs more than a comparison.
  std::unordered_set<std::string> HeldFolded;
  for (const std::string &Member : Held) HeldFolded.insert(Fold(Member));
  TStrings Offered;
  for (const std::string &Name : All) {
    if (!HeldFolded.contains(Fold(Name))) Offered.push_back(Name);
  }
  return Offered;
}

}  // namespace quorsec
