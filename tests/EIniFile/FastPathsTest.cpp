// What the fast load and save could get wrong: filler that is not uniform over 1..254, a decoder
// that reads a record otherwise than the byte loop of the format, and the entry buffer's edges.

#include <gtest/gtest.h>

#include <array>

#include "EIniFile/EntryTable.h"
#include "EIniFile/RecordFormat.h"
#include "EIniFile/TEIniFile.h"
#include "EIniFile/TETextFile.h"
#include "platform/runtime/RandomBytes.h"
#include "tests/support/DamagedRecords.h"
#include "tests/support/TempDir.h"

using namespace quorsec;
using namespace RecordFormat;

namespace {

// Saves 2000 records with keys repeating every ten, then tallies each record's salt and each
// filler byte with the salt xored out.
TEST(FastPaths, FillerOfManySavedRecordsIsSpreadOverEveryValueFrom1To254) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  {
    TEIniFile Store(Path, "");  // the empty key: the scramble byte is the salt
    for (int I = 0; I < 2000; ++I) Store.AddItem("S", "K" + std::to_string(I % 10), "v");
    Store.Release();
  }
  const auto File = ReadBytes(Path);
  std::array<std::size_t, 256> Filler{}, Salts{};
  for (std::size_t At = 0; At < File.size(); At += RecordSize) {
    const std::uint8_t Salt = File[At + SaltOffset];
    ++Salts[Salt];
    // "S\0", "K" plus one digit plus "\0", and "v\0" take 2 + 3 + 2 = 7 bytes, so bytes from 7 to
    // ScrambledSize are filler only.
    for (std::size_t I = 7; I < ScrambledSize; ++I) ++Filler[File[At + I] ^ Salt];  // "S\0Kn\0v\0"
  }
  EXPECT_EQ(Filler[0], 0u);
  EXPECT_EQ(Filler[255], 0u);
  EXPECT_EQ(Salts[0] + Salts[255] + Salts[32], 0u);
  // Each of the 254 values should get about the total filler count divided by 254; the bounds
  // allow 20% either way.
  const std::size_t Expected = 2000 * (ScrambledSize - 7) / 254;  // about 1,960 each
  for (int Value = 1; Value <= 254; ++Value) {
    SCOPED_TRACE(Value);
    EXPECT_GT(Filler[Value], Expected * 8 / 10);
    EXPECT_LT(Filler[Value], Expected * 12 / 10);
  }
}

TEST(FastPaths, FillingAnyLengthGivesOnlyFillerValues) {
  // Covers the empty span and lengths around small and larger sizes.
  for (const std::size_t Length : {0u, 1u, 7u, 8u, 9u, 255u}) {
    SCOPED_TRACE(Length);
    std::vector<std::uint8_t> Bytes(Length + 2, 0);
    // One guard byte on each side catches writes outside the span.
    FillRandomFiller(std::span(Bytes).subspan(1, Length));
    EXPECT_EQ(Bytes.front(), 0);  // nothing written outside the span
    EXPECT_EQ(Bytes.back(), 0);
    for (std::size_t I = 1; I <= Length; ++I) {
      EXPECT_GE(Bytes[I], 1);
      EXPECT_LE(Bytes[I], 254);
    }
  }
}

// The format's reading rule, byte by byte: each text runs to its zero byte below offset 513.
std::array<std::string, 3> ByTheByteLoop(std::vector<std::uint8_t> Record, std::uint8_t Scramble) {
  // Only the first ScrambledSize bytes are unscrambled. Each text then stops at its zero byte or
  // at SaltOffset.
  for (std::size_t I = 0; I < ScrambledSize; ++I) Record[I] ^= Scramble;
  std::array<std::string, 3> Texts;
  std::size_t P = 0;
  for (std::string &Text : Texts) {
    while (P < SaltOffset && Record[P] != 0) Text.push_back(static_cast<char>(Record[P++]));
    // Steps past the terminator, or past SaltOffset when a text ran into it.
    ++P;
  }
  return Texts;
}

// Each case writes one raw record, then checks that TETextFile's reader and TEIniFile's loaded
// entry both give the byte loop's three texts.
TEST(FastPaths, RecordsDecodeAsTheByteLoopReadsThem) {
  const std::string Long300(300, 'x'), Long255(255, 'y');
  struct {
    const char *Name;
    std::vector<std::uint8_t> Record;
  } Cases[] = {
      {"short", RawRecord(std::string("Main\0Users\0"
                                      "3\0",
                                      13),
                          7)},
      {"empty value", RawRecord(std::string("S\0K\0\0", 5), 9)},
      {"value across the plain area",
       RawRecord(
           "S" + std::string(1, '\0') + "K" + std::string(1, '\0') + Long300 + std::string(1, '\0'),
           3)},
      {"terminator at offset 255",
       RawRecord("S" + std::string(1, '\0') + "K" + std::string(1, '\0') + std::string(251, 'z') +
                     std::string(1, '\0'),
                 5)},
      {"terminator at offset 256",
       RawRecord(
           "S" + std::string(1, '\0') + "K" + std::string(1, '\0') + Long255 + std::string(1, '\0'),
           5)},
      {"511 bytes, no terminator room",
       RawRecord("S" + std::string(1, '\0') + "K" + std::string(1, '\0') + std::string(509, 'w'),
                 'w')},
      {"key runs to the salt", UnterminatedRecord()},
      {"section runs to the salt", RawRecord("", 'Q')},
      {"empty section", EmptySectionRecord()},
  };
  TTempDir Dir;
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Path = Dir.File(std::string(Case.Name) + ".dat");
    WriteBytes(Path, Case.Record);
    // The record's own byte at SaltOffset serves as the scramble.
    const auto Expected = ByTheByteLoop(Case.Record, Case.Record[SaltOffset]);

    TETextFile File(Path, "", TTextFileOpenMode::oRead);
    ASSERT_TRUE(File.ReadLine());
    EXPECT_EQ(File.Section(), Expected[0]);
    EXPECT_EQ(File.Ident(), Expected[1]);
    EXPECT_EQ(File.Value(), Expected[2]);

    TEIniFile Store(Path, "");
    // Even a damaged record must load as exactly one entry.
    ASSERT_EQ(Store.EntryCount(), 1u);
    EXPECT_EQ(Store.EntrySection(0), Expected[0]);
    EXPECT_EQ(Store.EntryIdent(0), Expected[1]);
    EXPECT_EQ(Store.EntryValue(0), Expected[2]);
  }
}

TEST(FastPaths, TheEntryBufferKeepsTextsAcrossGrowthReplacementAndErasure) {
  TEntryTable Table;
  for (int I = 0; I < 5000; ++I) Table.Append("Section" + std::to_string(I), "K", "value");
  Table.SetValue(3, Table.Value(4000));  // a value from the buffer itself, which may move
  Table.SetValue(4, "");
  // Erasing entry 0 shifts every index down by one. The old entry 3 (value from 4000) becomes 2,
  // old 4 (empty) becomes 3, and old 4999 becomes 4998.
  Table.Erase(0);
  ASSERT_EQ(Table.Size(), 4999u);
  EXPECT_EQ(Table.Section(0), "Section1");
  EXPECT_EQ(Table.Value(2), "value");
  EXPECT_EQ(Table.Section(2), "Section3");
  EXPECT_EQ(Table.Value(3), "");
  EXPECT_EQ(Table.Section(4998), "Section4999");
}

// Each whole-file view is read right after an add, write or delete, so a view that missed a change
// fails here.
TEST(FastPaths, WholeFileViewsFollowEveryChange) {
  TTempDir Dir;
  TEIniFile Store(Dir.File("Sec.Dat"), "");
  Store.AddItem("S", "A", "1");
  EXPECT_EQ(Store.Keys(), (TStrings{"A"}));
  Store.WriteString("S", "A", "2");
  EXPECT_EQ(Store.Values(), (TStrings{"2"}));
  Store.AddItem("T", "B", "3");
  EXPECT_EQ(Store.Sections(), (TStrings{"S", "T"}));
  // DeleteItem takes the key before the section.
  Store.DeleteItem("A", "S");
  EXPECT_EQ(Store.Keys(), (TStrings{"B"}));
}

}  // namespace
