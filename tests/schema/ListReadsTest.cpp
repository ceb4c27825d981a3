// The one-pass list reads against the rule they replace: read positions 1..count one by one, each
// as the first entry of its key, a missing one as the reader's default.

#include <gtest/gtest.h>

#include <random>

#include "schema/NumberedList.h"
#include "schema/SecurityRules.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// The reference rule: read the count with a default of 0, then read each position from 1 to Count,
// with Missing as the default. A count of 0 or less gives an empty list. For example, a count of 3
// with only Action1=p and Action3=q stored gives {p, Missing, q}.
TStrings ItemByItem(const TEIniFile &Store, const std::string &Section, const TListKind &Kind,
                    const std::string &Missing) {
  TStrings Items;
  const int Count = Store.ReadInteger(Section, Kind.CountKey, 0);
  for (int I = 1; I <= Count; ++I) {
    Items.push_back(Store.ReadString(Section, Kind.ItemStem + std::to_string(I), Missing));
  }
  return Items;
}

// The items ItemByItem() finds stored, gaps left out.
TStrings Present(const TEIniFile &Store, const std::string &Section, const TListKind &Kind) {
  TStrings Items;
  const int Count = Store.ReadInteger(Section, Kind.CountKey, 0);
  std::string Value;
  for (int I = 1; I <= Count; ++I) {
    if (Store.ItemExistInSection(Kind.ItemStem + std::to_string(I), Section, Value))
      Items.push_back(Value);
  }
  return Items;
}

// The store is shared across rounds; each round writes to its own section, so rounds do not mix.
class ListReads : public ::testing::Test {
 protected:
  TTempDir Dir;
  TEIniFile Store{Dir.File("Sec.Dat"), ""};
};

TEST_F(ListReads, AnswerAsReadingEveryPositionWouldWithGapsDuplicatesAndOddKeys) {
  std::mt19937 Random(20261212);  // fixed: a failure must be reproducible
  // The counts include negative, empty and not-plainly-decimal strings. Whatever ReadInteger makes
  // of them, both the reference and the reads under test see the same count.
  const char *Counts[] = {"0", "1", "3", "5", "8", "-2", "$6", "0x4", "junk", ""};
  // Only Action1 to Action8 can fall on read positions; the rest are near misses. Whatever the
  // store's key lookup makes of them, the one-pass reads must agree with the position walk.
  const char *Keys[] = {"Action1",  "Action2", "Action3",  "Action5", "Action8",
                        "Action01", "Action",  "Action-1", "action2", "Actions7"};
  // The empty name keeps an empty stored value apart from a missing one.
  const char *Names[] = {"print", "scan", "", "copy"};
  for (int Round = 0; Round < 300; ++Round) {
    const std::string Section = "Group_G" + std::to_string(Round);
    SCOPED_TRACE(Section);
    // Entries in random order, some keys twice, the count anywhere (or twice) among them.
    for (int Entry = 0; Entry < 8; ++Entry) {
      // About one entry in five writes the count, so a count can appear anywhere, twice, or not at
      // all.
      if (Random() % 5 == 0) {
        Store.AddItem(Section, "Actions", Counts[Random() % std::size(Counts)]);
      } else {
        Store.AddItem(Section, Keys[Random() % std::size(Keys)],
                      Names[Random() % std::size(Names)]);
      }
    }
    Store.AddItem("Other", "Action1", "print");  // another section's items never count
    // No entry is ever written with the value "Missing", so in Expected it marks exactly the gap
    // positions.
    const TStrings Expected = ItemByItem(Store, Section, Lists::Actions, "Missing");
    const TStrings Stored = Present(Store, Section, Lists::Actions);
    EXPECT_EQ(ReadList(Store, Section, Lists::Actions), Stored);
    // A gap report for this section's action list is expected exactly when some position is
    // missing. Kind is compared by address with Lists::Actions.
    const std::vector<TListGaps> Gaps = ListsWithGaps(Store);
    EXPECT_EQ(std::any_of(Gaps.begin(), Gaps.end(),
                          [&](const TListGaps &List) {
                            return List.Section == Section && List.Kind == &Lists::Actions;
                          }),
              Stored.size() < Expected.size());
    // "Missing" is a candidate because ListContains() is given it as the default, so it must
    // report true whenever there is a gap. "absent" is never stored.
    for (const std::string Name : {"print", "scan", "", "copy", "Missing", "absent"}) {
      const bool Listed = std::find(Expected.begin(), Expected.end(), Name) != Expected.end();
      EXPECT_EQ(ListContains(Store, Section, Lists::Actions, Name, "Missing"), Listed) << Name;
    }
    // AnyListItem tries items in list order and stops at the first that passes.
    std::string FirstNonEmpty;
    // A gap reads as "Missing", which is not empty, so a gap before any stored name is the first
    // item the predicate accepts.
    AnyListItem(
        Store, Section, Lists::Actions,
        [&](const std::string &Item) {
          if (Item.empty()) return false;
          FirstNonEmpty = Item;
          return true;
        },
        "Missing");
    const auto Found = std::find_if(Expected.begin(), Expected.end(),
                                    [](const std::string &Item) { return !Item.empty(); });
    // An empty result means the predicate never accepted an item.
    EXPECT_EQ(FirstNonEmpty, Found == Expected.end() ? "" : *Found);
  }
}

// The reference walks Main's users in order and, for each user, that user's groups. The first user
// whose groups contain Group is the expected answer.
TEST_F(ListReads, TheGroupInUseSearchAnswersAsReadingEveryUsersListWould) {
  std::mt19937 Random(4242);
  const char *Users[] = {"ann", "bob", "cy", ""};
  const char *Groups[] = {"Staff", "Sales", ""};
  const char *Counts[] = {"0", "1", "2", "3", "-1", "x"};
  for (int Round = 0; Round < 100; ++Round) {
    SCOPED_TRACE(Round);
    TEIniFile Fresh(Dir.File("Round" + std::to_string(Round)), "");
    for (int Entry = 0; Entry < 4; ++Entry) {
      // Entry 0 writes the count, and the others write User0 to User3. User0 is never a read
      // position, and a user name may be empty.
      Fresh.AddItem("Main", Entry == 0 ? "Users" : "User" + std::to_string(Random() % 4),
                    Entry == 0 ? Counts[Random() % std::size(Counts)] : Users[Random() % 4]);
    }
    for (const char *User : Users) {
      // The empty user name gives the section "User_". ItemByItem() also reaches it for a missing
      // position, because it uses "" as the default.
      const std::string Section = std::string("User_") + User;
      for (int Entry = 0; Entry < 4; ++Entry) {
        Fresh.AddItem(Section,
                      Random() % 3 == 0 ? "Groups" : "Group" + std::to_string(Random() % 3),
                      Random() % 3 == 0 ? Counts[Random() % std::size(Counts)]
                                        : Groups[Random() % std::size(Groups)]);
      }
    }
    for (const std::string Group : {"Staff", "Sales", "", "None"}) {
      std::optional<std::string> Expected;
      // A missing user position reads as "", so its groups are looked up under "User_", the same
      // way FirstMemberOfGroup() must treat it.
      for (const std::string &User : ItemByItem(Fresh, "Main", Lists::Users, "")) {
        const TStrings Member = ItemByItem(Fresh, "User_" + User, Lists::Groups, "");
        if (std::find(Member.begin(), Member.end(), Group) != Member.end()) {
          Expected = User;
          break;
        }
      }
      // "None" is never stored, so it is expected to have no member.
      EXPECT_EQ(FirstMemberOfGroup(Fresh, Group), Expected) << Group;
    }
  }
}

TEST_F(ListReads, AHugeCountIsAnsweredFromTheEntriesPresent) {
  // With a count of 2147483647, every position except those stored counts as a gap. The answers
  // below are the ones reading each position would give, taken from the few entries present.
  Store.WriteString("User_a", "Groups", "2147483647");
  Store.WriteString("User_a", "Group2", "Staff");
  Store.WriteString("Group_Staff", "Actions", "1");
  Store.WriteString("Group_Staff", "Action1", "print");
  Store.WriteString("Group_", "Actions", "1");  // the group a gap names: ""
  Store.WriteString("Group_", "Action1", "gap");
  EXPECT_TRUE(ListContains(Store, "User_a", Lists::Groups, "Staff"));
  // Position 1 is missing and reads as "", so "" is in the list.
  EXPECT_TRUE(ListContains(Store, "User_a", Lists::Groups, ""));  // position 1 is a gap
  EXPECT_FALSE(ListContains(Store, "User_a", Lists::Groups, "Other"));
  EXPECT_TRUE(UserMayPerform(Store, "a", "print"));
  // The gap names group "", whose section "Group_" grants "gap".
  EXPECT_TRUE(UserMayPerform(Store, "a", "gap"));
  EXPECT_FALSE(UserMayPerform(Store, "a", "scan"));
  EXPECT_EQ(ReadList(Store, "User_a", Lists::Groups), TStrings{"Staff"});

  Store.WriteString("Main", "Users", "2147483647");
  Store.WriteString("Main", "User9", "a");
  EXPECT_TRUE(MasterListContains(Store, Lists::Users, "a"));
  // No entry holds this name, so the true answer comes from the gaps, which are read with the
  // master list's own default.
  EXPECT_TRUE(MasterListContains(Store, Lists::Users, "ImposibleUser"));
  // No name the gaps before position 9 read as has a Staff membership, so the first member is a,
  // at position 9.
  EXPECT_EQ(FirstMemberOfGroup(Store, "Staff"), "a");
  // ReadList() drops every gap and keeps only the stored entry.
  EXPECT_EQ(ReadList(Store, "Main", Lists::Users), TStrings{"a"});
}

TEST_F(ListReads, TheFirstMemberIsFoundInListOrderWhereverTheEntriesStand) {
  // Written out of order: list order is by position, not by where the entries stand.
  AppendToList(Store, "Main", Lists::Users, {"x"});
  Store.WriteString("Main", "Users", "3");
  Store.WriteString("Main", "User3", "c");
  Store.WriteString("Main", "User2", "b");
  for (const std::string User : {"b", "c"}) {
    AppendToList(Store, "User_" + User, Lists::Groups, {"Staff"});
  }
  EXPECT_EQ(FirstMemberOfGroup(Store, "Staff"), "b");
}

}  // namespace
