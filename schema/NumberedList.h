#pragma once
// The one list form of the data file: a count key ("Users") and item keys numbered from 1
// ("User1", "User2", ...). Master lists live in section "Main"; member lists in a user's or a
// group's section. Every reader and writer of a list goes through these functions.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/TEIniFile.h"
#include "platform/runtime/NameComparison.h"
#include "schema/SchemaNames.h"

namespace quorsec {

// A kind of name and its lists: the keys of a list of such names, and what the master list in
// "Main" implies for a name of this kind.
struct TListKind {
  std::string CountKey;
  std::string ItemStem;
  // How a gap in the master list reads when a name is looked up there.
  std::string MissingMasterItem;
  // The prefix of the section a listed name owns; empty when its names own none.
  std::string OwnSectionPrefix;
};

namespace Lists {
inline const TListKind Users{"Users", "User", Schema::ImpossibleUser, Schema::UserSectionPrefix};
inline const TListKind Groups{"Groups", "Group", "", Schema::GroupSectionPrefix};
inline const TListKind Actions{"Actions", "Action", "", ""};
}  // namespace Lists

std::string ItemKey(const TListKind &Kind, int Position);

// The count; 0 or less is an empty list, and text that is no number reads as 0.
int ListCount(const TEIniFile &Store, const std::string &Section, const TListKind &Kind);

// The items present at positions 1..count, in position order: a gap is skipped rather than read
// as a default, so the result costs what the file holds whatever the count claims. The searches
// below keep the gaps' meaning (MissingItem) without reading them one by one either.
TStrings ReadList(const TEIniFile &Store, const std::string &Section, const TListKind &Kind);

// Whether Test holds for some item of the list, tried in list order until it does. Items that
// read alike (the gaps, all reading as MissingItem) may be tried once for all, so Test must
// answer from the item alone.
bool AnyListItem(const TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                 const std::function<bool(const std::string &)> &Test,
                 const std::string &MissingItem = "");

// Whether some item equals Name exactly, case-sensitively, a gap reading as MissingItem.
bool ListContains(const TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                  const std::string &Name, const std::string &MissingItem = "");

// Every section whose list of Kind holds Name, as ListContains() would answer for each, found in
// one pass over the store: for searches that would otherwise read one list per listed name.
std::unordered_set<std::string> SectionsListing(const TEIniFile &Store, const TListKind &Kind,
                                                const std::string &Name,
                                                const std::string &MissingItem = "");

// Whether Name is in the master list of its kind, a gap reading as Kind.MissingMasterItem.
bool MasterListContains(const TEIniFile &Store, const TListKind &Kind, const std::string &Name);

// Thrown, before anything changes, by an append that would take a list's count past what the
// file's integers hold (a damaged count; repair lowers it).
class EListFull : public EInvalidEntry {
 public:
  using EInvalidEntry::EInvalidEntry;
};

// Appends at count + 1, one name after the other. Checks that every entry fits before writing
// anything, so a refused name leaves the list as it was.
void AppendToList(TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                  const TStrings &Names);

// Removes every item equal to Name from a master list in "Main" and rewrites the others as
// items 1, 2, ... in their order; the other master lists stay as they are. Deleting a user or a
// group also removes its whole section (Kind.OwnSectionPrefix + Name). Returns false, changing
// nothing, when Name is not listed.
bool DeleteFromMasterList(TEIniFile &Store, const TListKind &Kind, const std::string &Name);

// Withdraws every item equal to one of Names from a member list: the items left are rewritten
// as items 1, 2, ... and the count becomes their number (a gap closes too). Keys above the new
// count stay; no reader looks past the count. Returns the number withdrawn.
int WithdrawFromMemberList(TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                           const TStrings &Names);

// Withdraws the items at Positions (1 for the first item ReadList() gives; order and repeats do
// not matter) from a member list: a name listed twice keeps the copy that is not named. The
// dialogs withdraw the rows a person selected, which are positions in the list as they loaded
// it, Shown: a position that no longer holds the name shown there (another process rewrote the
// list meanwhile) is left alone, as are positions outside the list. Returns the number
// withdrawn; none writes nothing.
int WithdrawPositionsFromMemberList(TEIniFile &Store, const std::string &Section,
                                    const TListKind &Kind, const std::vector<int> &Positions,
                                    const TStrings &Shown);

// A list whose count claims more items than it holds: positions 1..Count hold Present items,
// so at least one of them is a gap.
struct TListGaps {
  std::string Section;
  const TListKind *Kind;
  std::int64_t Count;
  std::size_t Present;
};

// Every list of the store that has a gap: the user lists, then the group lists, then the action
// lists, each kind in the order its sections first appear in the file; one pass per kind.
std::vector<TListGaps> ListsWithGaps(const TEIniFile &Store);

// Rewrites every list ListsWithGaps() finds as its items present, 1..n, with the count n: the
// count drops to what the file holds and no gap is left. Returns the number of lists rewritten.
std::size_t CloseListGaps(TEIniFile &Store);

// The names of All, in their order and with their repeats, that Held does not hold when letter
// case is ignored as Fold ignores it: what a dialog offers to add beside what is held already.
TStrings NotHeldIgnoringCase(const TStrings &All, const TStrings &Held, TCaseFold Fold);

}  // namespace quorsec
