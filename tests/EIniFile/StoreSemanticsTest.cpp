// The store's lookups and edits on entries in memory, and what a save and a load keep of them.

#include <gtest/gtest.h>

#include <filesystem>

#include "EIniFile/TEIniFile.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

using TEntries = std::vector<std::array<std::string, 3>>;

// Pairs Sections, Keys and Values by index, which relies on the three lists being parallel and of
// equal length.
TEntries EntriesOf(const TEIniFile &Store) {
  TEntries Out;
  for (std::size_t I = 0; I < Store.Keys().size(); ++I) {
    Out.push_back({Store.Sections()[I], Store.Keys()[I], Store.Values()[I]});
  }
  return Out;
}

class StoreSemantics : public ::testing::Test {
 protected:
  // Each test starts from a fresh file holding Initial in order, written under key "k".
  void SetUp() override {
    TEIniFile Seed(Path, "k");
    for (const auto &[Section, Ident, Value] : Initial) Seed.AddItem(Section, Ident, Value);
    Seed.Release();
  }

  // Must stay declared before Path, whose initializer calls Dir.File; members are initialized in
  // declaration order.
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  // Holds a duplicate Main/Users, an empty value, several hex spellings and several boolean
  // spellings for the tests below.
  const TEntries Initial = {
      {"Main", "Users", "2"},   {"Main", "User1", "Anna"}, {"User_Anna", "Password", ""},
      {"Main", "User2", "Bob"}, {"Main", "Users", "dup"},  {"Hex", "A", "0x1F"},
      {"Hex", "B", "0X1f"},     {"Hex", "C", "$1F"},       {"Hex", "D", "-5"},
      {"Hex", "E", ""},         {"Hex", "F", "0x"},        {"Hex", "G", "12abc"},
      {"Bool", "T1", "1"},      {"Bool", "T2", "2"},       {"Bool", "T3", "-1"},
      {"Bool", "F0", "0"},      {"Bool", "X", "yes"},
  };
};

TEST_F(StoreSemantics, LoadKeepsFileOrderAndDuplicates) {
  TEIniFile Store(Path, "k");
  EXPECT_EQ(EntriesOf(Store), Initial);
}

TEST_F(StoreSemantics, ExactAndCaseInsensitiveLookups) {
  TEIniFile Store(Path, "k");
  EXPECT_TRUE(Store.SectionExists("main"));
  EXPECT_TRUE(Store.SectionExists("USER_ANNA"));
  // A section name that is only a prefix does not match.
  EXPECT_FALSE(Store.SectionExists("Mai"));

  std::string Value;
  EXPECT_TRUE(Store.ItemExistInSection("Users", "Main", Value));
  EXPECT_EQ(Value, "2");  // the first of the duplicates
  // Identifier case matters here, and a miss clears Value to "".
  EXPECT_FALSE(Store.ItemExistInSection("users", "Main", Value));
  EXPECT_EQ(Value, "");
  // Section case also matters in ReadString, so the default comes back.
  EXPECT_EQ(Store.ReadString("main", "Users", "def"), "def");
  EXPECT_EQ(Store.ReadString("User_Anna", "Password", "def"), "");

  std::string Section = "untouched";
  Value = "untouched";
  // On a miss, ItemExists leaves both outputs untouched.
  EXPECT_FALSE(Store.ItemExists("NoSuchKey", Section, Value));
  EXPECT_EQ(Section + Value, "untoucheduntouched");
  // The identifier matches across sections without regard to ASCII case, and the section it was
  // found in comes back.
  EXPECT_TRUE(Store.ItemExists("PASSWORD", Section, Value));
  EXPECT_EQ(Section, "User_Anna");
  EXPECT_EQ(Value, "");
}

TEST_F(StoreSemantics, CaseInsensitiveLookupsFoldAsciiLettersOnly) {
  TEIniFile Store(Path, "k");
  Store.WriteString("Gruppe_\xC4rzte", "Z\xC4hler", "1");  // Ä in a Windows code page
  std::string Section, Value;
  EXPECT_TRUE(Store.SectionExists("GRUPPE_\xC4RZTE"));
  // Bytes 0xC4 and 0xE4 are not folded into each other; only A to Z and a to z are.
  EXPECT_FALSE(Store.SectionExists("Gruppe_\xE4rzte"));  // ä: a byte of its own
  EXPECT_TRUE(Store.ItemExists("z\xC4HLER", Section, Value));
  EXPECT_EQ(Section, "Gruppe_\xC4rzte");
  EXPECT_FALSE(Store.ItemExists("Z\xE4hler", Section, Value));
}

TEST_F(StoreSemantics, IntegerAndBooleanReads) {
  TEIniFile Store(Path, "k");
  struct {
    const char *Ident;
    std::int32_t Integer;
    bool Bool;
  } Cases[] = {
      {"A", 31, true},  {"B", 31, true},  {"C", 31, true},  {"D", -5, true},
      {"E", -7, false}, {"F", -7, false}, {"G", -7, false}, {"Missing", -7, false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Ident);
    // "0x1F", "0X1f" and "$1F" each give 31. An empty text, "0x" and "12abc" fall back to the
    // default of -7.
    EXPECT_EQ(Store.ReadInteger("Hex", Case.Ident, -7), Case.Integer);
    EXPECT_EQ(Store.ReadBool("Hex", Case.Ident, false), Case.Bool);
  }
  struct {
    const char *Ident;
    bool Default;
    bool Expected;
  } Bools[] = {{"T1", false, true}, {"T2", false, true}, {"T3", false, true},
               {"F0", true, false}, {"X", true, true},   {"X", false, false}};
  for (const auto &Case : Bools) {
    SCOPED_TRACE(Case.Ident);
    // Any non-zero integer is true and 0 is false. Text that is not an integer, such as "yes",
    // yields the default.
    EXPECT_EQ(Store.ReadBool("Bool", Case.Ident, Case.Default), Case.Expected);
  }
}

TEST_F(StoreSemantics, WritesReplaceInPlaceAppendOtherwiseAndDeletesCloseTheGap) {
  {
    TEIniFile Store(Path, "k");
    Store.WriteString("Main", "User1", "Anne");  // replaced where it stands
    Store.WriteString("main", "users", "9");     // another spelling: a new entry
    Store.WriteInteger("Main", "Count", -12);
    Store.WriteBool("Main", "On", true);
    Store.WriteBool("Main", "Off", false);
    EXPECT_TRUE(Store.DeleteItem("Users", "Main"));  // only the first of the two
    EXPECT_FALSE(Store.DeleteItem("Absent", "Main"));
    // ReplaceItem only replaces: a missing entry is not appended, as Expected shows.
    EXPECT_FALSE(Store.ReplaceItem("Absent", "Main", "x"));
    Store.EraseSection("Bool");
    Store.EraseSection("Hex");
    Store.Release();
  }
  TEIniFile Store(Path, "k");
  // Users=2 was deleted as the first duplicate. The writes for main/users, Count, On and Off were
  // appended in call order. The Hex and Bool sections are gone.
  const TEntries Expected = {
      {"Main", "User1", "Anne"}, {"User_Anna", "Password", ""}, {"Main", "User2", "Bob"},
      {"Main", "Users", "dup"},  {"main", "users", "9"},        {"Main", "Count", "-12"},
      {"Main", "On", "1"},       {"Main", "Off", "0"},
  };
  EXPECT_EQ(EntriesOf(Store), Expected);
  // With the first duplicate removed, the lookup now finds "dup".
  EXPECT_EQ(Store.ReadString("Main", "Users", ""), "dup");
}

TEST_F(StoreSemantics, SectionListsAppendWithoutClearing) {
  TEIniFile Store(Path, "k");
  TStrings Keys = {"before"};
  Store.ReadSection("Main", Keys);
  // Identifiers come in file order, duplicates included, after what the list already held.
  EXPECT_EQ(Keys, (TStrings{"before", "Users", "User1", "User2", "Users"}));
  TStrings Values = {"before"};
  Store.ReadSectionValues("Main", Values);
  EXPECT_EQ(Values, (TStrings{"before", "2", "Anna", "Bob", "dup"}));
}

TEST(StorePaths, BareNamesLiveInTheDataDirectoryAndBackupsAreNumbered) {
  TTempDir Dir;
  ::setenv("XDG_DATA_HOME", Dir.Path().c_str(), 1);
  {
    TEIniFile Store("Sec.Dat", "");
    // A bare name resolves into XDG_DATA_HOME, while GetFileName keeps the name as given.
    EXPECT_EQ(Store.GetIniPathName(), Dir.File("Sec.Dat"));
    EXPECT_EQ(Store.GetFileName(), "Sec.Dat");
  }
  EXPECT_TRUE(std::filesystem::exists(Dir.File("Sec.Dat")));
  // On an account that never stored data, the directory is made first.
  ::setenv("XDG_DATA_HOME", Dir.File("new/share").c_str(), 1);
  { TEIniFile Store("Sec.Dat", ""); }
  EXPECT_TRUE(std::filesystem::exists(Dir.File("new/share/Sec.Dat")));
  ::unsetenv("XDG_DATA_HOME");

  const std::string Name = Dir.File("Sec.Dat");
  // The extension is replaced by the first free number: Sec.0 while it is absent, then Sec.1 once
  // it exists.
  EXPECT_EQ(TEIniFile::GetBackupIniPathName(Name), Dir.File("Sec.0"));
  WriteBytes(Dir.File("Sec.0"), {});
  EXPECT_EQ(TEIniFile::GetBackupIniPathName(Name), Dir.File("Sec.1"));
  // A name with no extension gets the number appended.
  EXPECT_EQ(TEIniFile::GetBackupIniPathName(Dir.File("NoExt")), Dir.File("NoExt.0"));
  // The rule's first "." of the whole text may stand in a directory name; beside the file, it is
  // looked for in the file's own name only.
  std::filesystem::create_directory(Dir.File("app.d"));
  EXPECT_EQ(TEIniFile::GetBackupPathBeside(Dir.File("app.d/Sec.Dat")), Dir.File("app.d/Sec.0"));
  EXPECT_EQ(TEIniFile::GetBackupPathBeside(Dir.File("app.d/NoExt")), Dir.File("app.d/NoExt.0"));
  // A bare name stays relative.
  EXPECT_EQ(TEIniFile::GetBackupPathBeside("Sec.Dat"), "Sec.0");
}

}  // namespace
