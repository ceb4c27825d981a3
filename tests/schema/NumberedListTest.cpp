/*
 * Tests the numbered lists kept in the store, where a count key such as "Actions" is followed by
 * item keys numbered from 1. The fixture gives every test an empty Sec.Dat in its own temporary
 * directory. SectionEntries shows the raw section in file order, which lets tests check exactly
 * which keys were written, moved or left behind. The tests cover appending and reading, lenient
 * count parsing, deleting from master lists along with the section a name owns, withdrawing by
 * name or by position, refusing overflow, finding and closing gaps, and offering names that are
 * not held while ignoring case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EIniFile/RecordFormat.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

using Schema::MainSection;

// Dir is declared before Store, and members are initialised in declaration order, so the directory
// exists before Dir.File is used to open the store.
class NumberedList : public ::testing::Test {
 protected:
  TTempDir Dir;
  TEIniFile Store{Dir.File("Sec.Dat"), "key"};

  // Every entry of a section as "key=value", in file order.
  TStrings SectionEntries(const std::string &Section) const {
    TStrings Keys, Values, Out;
    Store.ReadSection(Section, Keys);
    Store.ReadSectionValues(Section, Values);
    for (std::size_t I = 0; I < Keys.size(); ++I) Out.push_back(Keys[I] + "=" + Values[I]);
    return Out;
  }
};

// The second append carries on numbering from the count left by the first. The count key keeps its
// place ahead of the items when it is rewritten.
TEST_F(NumberedList, AppendsOneAfterTheOtherAndReadsInOrder) {
  AppendToList(Store, MainSection, Lists::Actions, {"File_&Open"});
  AppendToList(Store, MainSection, Lists::Actions, {"File_&Save", "Help"});
  EXPECT_EQ(ReadList(Store, MainSection, Lists::Actions),
            (TStrings{"File_&Open", "File_&Save", "Help"}));
  EXPECT_EQ(SectionEntries(MainSection),
            (TStrings{"Actions=3", "Action1=File_&Open", "Action2=File_&Save", "Action3=Help"}));
  EXPECT_TRUE(ListContains(Store, MainSection, Lists::Actions, "Help"));
  // ListContains compares names case-sensitively, so "help" does not match "Help".
  EXPECT_FALSE(ListContains(Store, MainSection, Lists::Actions, "help"));
}

// Each count is written over the same two stored items. Hex with "$", "0x" or "0X" is accepted.
// Junk, empty and negative counts read as no items. A count larger than the items present reads
// only those present, so "0x3" yields a and b, while "0X1" yields a alone.
TEST_F(NumberedList, CountsInHexJunkNegativeAndHugeReadTheItemsPresent) {
  struct {
    const char *Count;
    TStrings Expected;
  } Cases[] = {
      {"$2", {"a", "b"}},
      {"0x3", {"a", "b"}},
      {"0X1", {"a"}},
      {"two", {}},
      {"-4", {}},
      {"", {}},
      {"2147483647", {"a", "b"}},
      {"$7FFFFFFF", {"a", "b"}},
      {"-2147483648", {}},
  };
  Store.WriteString("Group_G", "Action1", "a");
  Store.WriteString("Group_G", "Action2", "b");
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Count);
    // Only the count changes between cases. Action1 and Action2 stay as written above.
    Store.WriteString("Group_G", "Actions", Case.Count);
    EXPECT_EQ(ReadList(Store, "Group_G", Lists::Actions), Case.Expected);
  }
}

// Each list counts 2 but stores only item 1, so item 2 reads as a gap. For Users a gap matches
// only the "ImposibleUser" sentinel, and an empty name does not. For Groups and Actions a gap
// matches the empty name, so an empty Actions item is listed while "ImposibleUser" is not listed
// among Groups.
TEST_F(NumberedList, MasterListGapsReadAsTheirKindsSentinel) {
  // Counts of 2 with only item 1 stored: item 2 is a gap.
  for (const TListKind *Kind : {&Lists::Users, &Lists::Groups, &Lists::Actions}) {
    Store.WriteString(MainSection, Kind->CountKey, "2");
    Store.WriteString(MainSection, ItemKey(*Kind, 1), "Anna");
  }
  struct {
    const TListKind &Kind;
    const char *Name;
    bool Listed;
  } Cases[] = {
      {Lists::Users, "Anna", true}, {Lists::Users, "anna", false},
      {Lists::Users, "", false},    {Lists::Users, "ImposibleUser", true},
      {Lists::Groups, "", true},    {Lists::Groups, "ImposibleUser", false},
      {Lists::Actions, "", true},   {Lists::Actions, "Anna", true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Kind.CountKey + "/" + Case.Name);
    EXPECT_EQ(MasterListContains(Store, Case.Kind, Case.Name), Case.Listed);
  }
}

// A negative count is treated as zero, so the append writes Group1 and sets the count to 1.
TEST_F(NumberedList, AppendingToANegativeCountStartsAtOne) {
  Store.WriteString(MainSection, "Groups", "-3");
  AppendToList(Store, MainSection, Lists::Groups, {"Staff"});
  EXPECT_EQ(ReadList(Store, MainSection, Lists::Groups), (TStrings{"Staff"}));
}

// The second name is EntryCapacity bytes long and is refused. Because "b" is not written either,
// the whole batch must be checked before anything is written.
TEST_F(NumberedList, RefusedAppendChangesNothing) {
  AppendToList(Store, MainSection, Lists::Actions, {"a"});
  const TStrings Before = SectionEntries(MainSection);
  EXPECT_THROW(AppendToList(Store, MainSection, Lists::Actions,
                            {"b", std::string(RecordFormat::EntryCapacity, 'x')}),
               EInvalidEntry);
  EXPECT_EQ(SectionEntries(MainSection), Before);
}

// Deleting a user drops it from the master list, renumbers the rest and erases its own "User_"
// section. A section whose name merely starts the same way, "User_Bobby", is kept. The expected
// order shows the Users count and items rewritten at the end of the section.
TEST_F(NumberedList, MasterDeleteRewritesOneListAndRemovesTheSection) {
  AppendToList(Store, MainSection, Lists::Users, {"Anna", "Bob", "Cleo"});
  AppendToList(Store, MainSection, Lists::Groups, {"Staff"});
  AppendToList(Store, MainSection, Lists::Actions, {"Staff"});
  Store.WriteString("User_Bob", "Password", "pw");
  Store.WriteString("User_Bob", "Groups", "1");
  Store.WriteString("User_Bobby", "Password", "kept");
  Store.WriteString("Group_Staff", "Actions", "0");

  EXPECT_TRUE(DeleteFromMasterList(Store, Lists::Users, "Bob"));
  EXPECT_EQ(ReadList(Store, MainSection, Lists::Users), (TStrings{"Anna", "Cleo"}));
  EXPECT_EQ(SectionEntries(MainSection),
            (TStrings{"Groups=1", "Group1=Staff", "Actions=1", "Action1=Staff", "Users=2",
                      "User1=Anna", "User2=Cleo"}));
  EXPECT_FALSE(Store.SectionExists("User_Bob"));
  EXPECT_TRUE(Store.SectionExists("User_Bobby"));

  // A name that is no longer listed makes the delete return false.
  EXPECT_FALSE(DeleteFromMasterList(Store, Lists::Users, "Bob"));
  // An action owns no section: deleting the action "Staff" leaves the group's section alone.
  EXPECT_TRUE(DeleteFromMasterList(Store, Lists::Actions, "Staff"));
  EXPECT_TRUE(Store.SectionExists("Group_Staff"));
  // Deleting a group erases its "Group_" section and leaves a count of 0.
  EXPECT_TRUE(DeleteFromMasterList(Store, Lists::Groups, "Staff"));
  EXPECT_FALSE(Store.SectionExists("Group_Staff"));
  EXPECT_EQ(ListCount(Store, MainSection, Lists::Groups), 0);
}

// Every copy of the name goes. The survivors are renumbered from 1 and no old item key is left
// above the new count, unlike withdrawals from member lists.
TEST_F(NumberedList, MasterDeleteRemovesEveryCopyOfTheName) {
  struct {
    const TListKind *Kind;
    TStrings Before;
    TStrings After;
    std::string OwnSection;  // empty: the kind owns none
  } Cases[] = {
      {&Lists::Users, {"Anna", "Bob", "Anna"}, {"Bob"}, "User_Anna"},
      {&Lists::Users, {"Anna", "Anna"}, {}, "User_Anna"},
      {&Lists::Groups, {"Bob", "Anna", "Cleo", "Anna"}, {"Bob", "Cleo"}, "Group_Anna"},
      {&Lists::Actions, {"Anna", "Anna", "Bob"}, {"Bob"}, ""},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Kind->ItemStem + " list of " + std::to_string(Case.Before.size()));
    // The main section is erased so that no case sees the lists of the one before.
    Store.EraseSection(MainSection);
    AppendToList(Store, MainSection, *Case.Kind, Case.Before);
    // The owned section needs a key to exist, so that its removal can be checked.
    if (!Case.OwnSection.empty()) Store.WriteString(Case.OwnSection, "Password", "pw");

    EXPECT_TRUE(DeleteFromMasterList(Store, *Case.Kind, "Anna"));

    EXPECT_EQ(ReadList(Store, MainSection, *Case.Kind), Case.After);
    EXPECT_FALSE(MasterListContains(Store, *Case.Kind, "Anna"));
    // Renumbered without gaps, and no item key left above the new count.
    TStrings Expected{Case.Kind->CountKey + "=" + std::to_string(Case.After.size())};
    for (std::size_t I = 0; I < Case.After.size(); ++I) {
      Expected.push_back(ItemKey(*Case.Kind, static_cast<int>(I + 1)) + "=" + Case.After[I]);
    }
    EXPECT_EQ(SectionEntries(MainSection), Expected);
    if (!Case.OwnSection.empty()) {
      EXPECT_FALSE(Store.SectionExists(Case.OwnSection));
    }
    EXPECT_FALSE(DeleteFromMasterList(Store, *Case.Kind, "Anna"));
  }
}

// Withdrawing by name rewrites only the count and the items that shift. Removing b and d from a to
// e leaves a, c, e at 1 to 3 with count 3, and Action4 and Action5 keep their old values. The
// return value is the number withdrawn.
TEST_F(NumberedList, MemberWithdrawKeepsTheOthersInOrder) {
  AppendToList(Store, "User_Anna", Lists::Actions, {"a", "b", "c", "d", "e"});
  EXPECT_EQ(WithdrawFromMemberList(Store, "User_Anna", Lists::Actions, {"b", "d"}), 2);
  EXPECT_EQ(ReadList(Store, "User_Anna", Lists::Actions), (TStrings{"a", "c", "e"}));
  EXPECT_EQ(Store.ReadString("User_Anna", "Action4", ""), "d");  // beyond the count: unread
  EXPECT_EQ(WithdrawFromMemberList(Store, "User_Anna", Lists::Actions, {"x"}), 0);
}

// Positions are 1-based indexes into the list as read. Shifted items overwrite lower keys, and
// keys above the new count are left untouched. With A, B, C, D and positions 3, 1, 3, the repeated
// 3 counts once: A and C go, B and D move to 1 and 2, and Action3=C and Action4=D remain.
// Positions of 0, negatives and positions past the end are ignored, and an empty position list
// writes nothing.
TEST_F(NumberedList, PositionWithdrawTakesTheRowsNotTheirNames) {
  struct {
    const char *What;
    TStrings Before;
    std::vector<int> Positions;
    int Withdrawn;
    TStrings After;
    TStrings Section;  // every entry afterwards: keys above the count stay as they were
  } Cases[] = {
      {"the second of three",
       {"A", "B", "C"},
       {2},
       1,
       {"A", "C"},
       {"Actions=2", "Action1=A", "Action2=C", "Action3=C"}},
      {"one copy of a name listed twice",
       {"Print", "Save", "Print"},
       {1},
       1,
       {"Save", "Print"},
       {"Actions=2", "Action1=Save", "Action2=Print", "Action3=Print"}},
      {"two of four, out of order and repeated",
       {"A", "B", "C", "D"},
       {3, 1, 3},
       2,
       {"B", "D"},
       {"Actions=2", "Action1=B", "Action2=D", "Action3=C", "Action4=D"}},
      {"all", {"A", "B"}, {1, 2}, 2, {}, {"Actions=0", "Action1=A", "Action2=B"}},
      {"none: nothing written",
       {"A", "B"},
       {},
       0,
       {"A", "B"},
       {"Actions=2", "Action1=A", "Action2=B"}},
      {"outside the list: ignored",
       {"A", "B"},
       {0, -1, 3},
       0,
       {"A", "B"},
       {"Actions=2", "Action1=A", "Action2=B"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    Store.EraseSection("Group_G");
    AppendToList(Store, "Group_G", Lists::Actions, Case.Before);
    // The last argument is the list as it was shown. A position is withdrawn only while it still
    // holds the shown name.
    EXPECT_EQ(WithdrawPositionsFromMemberList(Store, "Group_G", Lists::Actions, Case.Positions,
                                              Case.Before),
              Case.Withdrawn);
    EXPECT_EQ(ReadList(Store, "Group_G", Lists::Actions), Case.After);
    EXPECT_EQ(SectionEntries("Group_G"), Case.Section);
  }
}

// With no list stored the call returns 0 and does not create the section.
TEST_F(NumberedList, PositionWithdrawFromNothingWritesNothing) {
  EXPECT_EQ(WithdrawPositionsFromMemberList(Store, "Group_G", Lists::Actions, {1}, {"A"}), 0);
  EXPECT_FALSE(Store.SectionExists("Group_G"));
}

// Each case shows three names against the two now stored. Whichever position is given, the stored
// name differs from the shown one or the position is past the count, so nothing is withdrawn.
TEST_F(NumberedList, APositionThatNoLongerHoldsTheShownNameIsLeftAlone) {
  // Shown as A, B, C; another process then withdrew A, so B is at 1 and C at 2.
  AppendToList(Store, "Group_G", Lists::Actions, {"B", "C"});
  struct {
    const char *What;
    std::vector<int> Positions;
    int Withdrawn;
    TStrings After;
  } Cases[] = {
      {"shown B at 2, now C: kept", {2}, 0, {"B", "C"}},
      {"shown A at 1, now B: kept", {1}, 0, {"B", "C"}},
      {"shown C at 3, now past the count", {3}, 0, {"B", "C"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_EQ(WithdrawPositionsFromMemberList(Store, "Group_G", Lists::Actions, Case.Positions,
                                              {"A", "B", "C"}),
              Case.Withdrawn);
    EXPECT_EQ(ReadList(Store, "Group_G", Lists::Actions), Case.After);
  }
  // Shown as B, C, position 2 still holds C, so it is withdrawn and only B remains.
  EXPECT_EQ(WithdrawPositionsFromMemberList(Store, "Group_G", Lists::Actions, {2}, {"B", "C"}), 1);
  EXPECT_EQ(ReadList(Store, "Group_G", Lists::Actions), TStrings{"B"});
}

// The counts are the largest int, but only User1, User7 and Group3 exist. Every operation must
// therefore go by the keys present. Reading gives two users, so positions 2 and 3 map to the
// second user, which matches the shown name, and past the end. That is why exactly 1 is withdrawn.
TEST_F(NumberedList, AHugeCountCostsWhatTheFileHolds) {
  // Each call would allocate or loop for 2^31 items if it went by the count.
  struct {
    const char *What;
    std::function<void(TEIniFile &)> Act;
    TStrings Users, Groups;  // the master lists afterwards
  } Cases[] = {
      {"read", [](TEIniFile &) {}, {"Anna", "Cleo"}, {"Staff"}},
      {"master delete",
       [](TEIniFile &S) { EXPECT_TRUE(DeleteFromMasterList(S, Lists::Users, "Anna")); },
       {"Cleo"},
       {"Staff"}},
      {"master delete of a name not listed",
       [](TEIniFile &S) { EXPECT_FALSE(DeleteFromMasterList(S, Lists::Users, "Bob")); },
       {"Anna", "Cleo"},
       {"Staff"}},
      {"member withdraw by name",
       [](TEIniFile &S) {
         EXPECT_EQ(WithdrawFromMemberList(S, MainSection, Lists::Groups, {"Staff"}), 1);
       },
       {"Anna", "Cleo"},
       {}},
      {"member withdraw by position",
       [](TEIniFile &S) {
         EXPECT_EQ(WithdrawPositionsFromMemberList(S, MainSection, Lists::Users, {2, 3},
                                                   {"Anna", "Cleo"}),
                   1);
       },
       {"Anna"},
       {"Staff"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    Store.EraseSection(MainSection);
    Store.WriteString(MainSection, "Users", "2147483647");
    Store.WriteString(MainSection, "User1", "Anna");
    Store.WriteString(MainSection, "User7", "Cleo");
    Store.WriteString(MainSection, "Groups", "$7FFFFFFF");
    Store.WriteString(MainSection, "Group3", "Staff");
    Case.Act(Store);
    EXPECT_EQ(ReadList(Store, MainSection, Lists::Users), Case.Users);
    EXPECT_EQ(ReadList(Store, MainSection, Lists::Groups), Case.Groups);
  }
}

// An append whose count would pass the largest int throws EListFull and leaves the section as it
// was. For example, 2147483646 plus 2 names would reach 2147483648 and is refused, while plus 1
// reaches 2147483647 and is accepted. Afterwards ReadList shows only "a", because the lower items
// are absent.
TEST_F(NumberedList, AnAppendPastTheLargestCountIsRefusedChangingNothing) {
  struct {
    const char *Count;
    TStrings Names;
    bool Refused;
  } Cases[] = {
      {"2147483647", {"a"}, true},
      {"2147483646", {"a", "b"}, true},
      {"2147483646", {"a"}, false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Count);
    Store.EraseSection("Group_G");
    Store.WriteString("Group_G", "Actions", Case.Count);
    const TStrings Before = SectionEntries("Group_G");
    if (Case.Refused) {
      EXPECT_THROW(AppendToList(Store, "Group_G", Lists::Actions, Case.Names), EListFull);
      EXPECT_EQ(SectionEntries("Group_G"), Before);
    } else {
      AppendToList(Store, "Group_G", Lists::Actions, Case.Names);
      EXPECT_EQ(ReadList(Store, "Group_G", Lists::Actions), Case.Names);
    }
  }
}

// A gap is a missing item key between 1 and the count. Closing a gap rewrites the present items
// from 1 and sets the count, but leaves higher keys alone. With count 3 and items 1 and 3, c is
// copied to Action2, the count becomes 2, and Action3 stays. Items above the count, or a count of
// 0, are not gaps.
TEST_F(NumberedList, GapsAreFoundAndClosedByRewritingTheItemsPresent) {
  struct {
    const char *What;
    TStrings Entries;  // key=value in section Group_G
    bool Gapped;
    TStrings After;  // every entry of the section after closing the gaps
  } Cases[] = {
      {"whole",
       {"Actions=2", "Action1=a", "Action2=b"},
       false,
       {"Actions=2", "Action1=a", "Action2=b"}},
      {"huge count",
       {"Actions=2147483647", "Action1=a", "Action2=b"},
       true,
       {"Actions=2", "Action1=a", "Action2=b"}},
      {"gap inside",
       {"Actions=3", "Action1=a", "Action3=c"},
       true,
       {"Actions=2", "Action1=a", "Action3=c", "Action2=c"}},
      {"nothing present", {"Actions=$10"}, true, {"Actions=0"}},
      {"items above the count are no gap",
       {"Actions=1", "Action1=a", "Action5=e"},
       false,
       {"Actions=1", "Action1=a", "Action5=e"}},
      {"empty", {"Actions=0", "Action2=b"}, false, {"Actions=0", "Action2=b"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    Store.EraseSection("Group_G");
    // AddItem is used to lay out the entries in exactly the listed order. Each entry is split at
    // its first '='.
    for (const std::string &Entry : Case.Entries) {
      const std::size_t Equals = Entry.find('=');
      Store.AddItem("Group_G", Entry.substr(0, Equals), Entry.substr(Equals + 1));
    }
    const std::vector<TListGaps> Gaps = ListsWithGaps(Store);
    ASSERT_EQ(Gaps.size(), Case.Gapped ? 1u : 0u);
    if (Case.Gapped) {
      EXPECT_EQ(Gaps[0].Section, "Group_G");
      EXPECT_EQ(Gaps[0].Kind, &Lists::Actions);
    }
    // CloseListGaps returns how many lists it closed, which must equal the number reported.
    EXPECT_EQ(CloseListGaps(Store), Gaps.size());
    EXPECT_EQ(SectionEntries("Group_G"), Case.After);
    EXPECT_TRUE(ListsWithGaps(Store).empty());
  }
}

// The main Actions list is whole and is not reported. The others are reported with their count and
// the number of items present: 1 of the largest-int Users count, 1 of 2 groups, and none of 3
// actions. The main section comes first even though "User_a" was written before it.
TEST_F(NumberedList, GapsOfEveryKindAndSectionAreFoundInFileOrder) {
  Store.WriteString("User_a", "Groups", "2");
  Store.WriteString("User_a", "Group1", "Staff");
  Store.WriteString(MainSection, "Users", "2147483647");
  Store.WriteString(MainSection, "User2", "a");
  Store.WriteString(MainSection, "Actions", "1");
  Store.WriteString(MainSection, "Action1", "print");
  Store.WriteString("Group_Staff", "Actions", "3");
  struct Found {
    std::string Section;
    const TListKind *Kind;
    std::int64_t Count;
    std::size_t Present;
    // The defaulted operator== compares all four fields.
    bool operator==(const Found &) const = default;
  };
  std::vector<Found> Listed;
  for (const TListGaps &Gaps : ListsWithGaps(Store))
    Listed.push_back({Gaps.Section, Gaps.Kind, Gaps.Count, Gaps.Present});
  EXPECT_EQ(Listed, (std::vector<Found>{{MainSection, &Lists::Users, 2147483647, 1},
                                        {"User_a", &Lists::Groups, 2, 1},
                                        {"Group_Staff", &Lists::Actions, 3, 0}}));
}

// The result keeps master entries whose ASCII case-folded form matches no held name, in master
// order and with repeats. Only ASCII letters are folded, so names that differ in a non-ASCII byte
// stay distinct. Names are compared whole, so a prefix does not match.
TEST(ListComplement, OffersWhatIsNotHeldIgnoringLetterCase) {
  struct {
    const char *What;
    TStrings All, Held, Offered;
  } Cases[] = {
      {"nothing held", {"A", "B"}, {}, {"A", "B"}},
      {"case ignored", {"Sales", "SALES", "Staff"}, {"sales"}, {"Staff"}},
      {"master order and repeats kept", {"B", "A", "B", "C"}, {"C"}, {"B", "A", "B"}},
      {"a held name no master lists", {"A"}, {"Gone"}, {"A"}},
      {"non-ASCII bytes compared exactly", {"\xC3\x84rger"}, {"\xC3\xA4rger"}, {"\xC3\x84rger"}},
      {"a prefix is another name", {"Sale"}, {"Sales"}, {"Sale"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_EQ(NotHeldIgnoringCase(Case.All, Case.Held, FoldAsciiCase), Case.Offered);
  }
}

}  // namespace
