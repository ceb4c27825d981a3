// Byte-level checks of the record format: files must stay readable by every earlier writer.

#include <gtest/gtest.h>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/TEIniFile.h"
#include "EIniFile/TETextFile.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

using namespace RecordFormat;
using TBytes = std::vector<std::uint8_t>;

// Slices record Index out of the raw file by plain iterator arithmetic with no bounds check, so
// the caller must know that the whole record lies inside File.
TBytes RecordAt(const TBytes &File, std::size_t Index) {
  return TBytes(File.begin() + Index * RecordSize, File.begin() + (Index + 1) * RecordSize);
}

// Only the low 8 bits of the hash survive the cast. For example, a hash of -233 converts to
// 0xFFFFFF17, and its low byte is 23, the same as a hash of 23. A hash of 228 (0xE4) against a
// salt of 0x10 gives 0xF4.
std::uint8_t ScrambleByte(const TBytes &Record, std::int32_t KeyHash) {
  return static_cast<std::uint8_t>(Record[SaltOffset] ^ static_cast<std::uint32_t>(KeyHash));
}

// Takes the record by value and computes the scramble byte from it before the loop changes any
// byte. Bytes from ScrambledSize onward come back exactly as read.
TBytes Descrambled(TBytes Record, std::int32_t KeyHash) {
  const std::uint8_t Scramble = ScrambleByte(Record, KeyHash);
  for (std::size_t I = 0; I < ScrambledSize; ++I) Record[I] ^= Scramble;
  return Record;
}

// Nothing reaches the disk until Release. The tests read the raw bytes only after this returns.
void SaveEntries(const std::string &Path, const std::string &Key,
                 const std::vector<std::array<std::string, 3>> &Entries) {
  TEIniFile Store(Path, Key);
  for (const auto &[Section, Ident, Value] : Entries) Store.AddItem(Section, Ident, Value);
  Store.Release();
}

// Worked examples: "ab" gives 2 * 97 + 98 = 292, and 292 mod 255 is 37. The 27-letter key
// overflows 32 bits, and its remainder keeps the negative sign.
TEST(RecordLayout, KeyHashDoublesAndAddsThenTakesTheSignedRemainderOf255) {
  // Exactly 32 bytes long, so whatever text goes in front of it must leave the hash unchanged.
  const std::string Tail32 = "0123456789abcdefghijklmnopqrstuv";
  struct {
    std::string Key;
    std::int32_t Hash;
  } Cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 37},
      {"Secret", 228},
      {std::string(23, 'A'), 95},
      {std::string(24, 'A'), 0},
      {std::string(27, 'q'), -233},  // wrapped past 2^31: negative
      {"0123456789abcdefghijklmnopqrstuvwxyz", -224},
      {"\xff\xfe", 254},  // bytes taken unsigned: 2 * 255 + 254 = 764
  };
  // The trace labels each failure with the key that caused it.
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Key);
    EXPECT_EQ(TETextFile::ComputeKeyHash(Case.Key), Case.Hash);
  }
  // Only the last 32 bytes count.
  EXPECT_EQ(TETextFile::ComputeKeyHash("anything at all" + Tail32),
            TETextFile::ComputeKeyHash(Tail32));
}

// Under the empty key the hash is 0, so descrambling needs only the salt. The test can then check
// salt, text and filler byte by byte.
TEST(RecordLayout, TextFromOffsetZeroFillerAndSaltInRangeUnderTheEmptyKey) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  // 200 copies of one entry give many records whose salt and filler ranges are each checked.
  std::vector<std::array<std::string, 3>> Entries(200, {"Main", "Users", "3"});
  SaveEntries(Path, "", Entries);

  const TBytes File = ReadBytes(Path);
  // The file is nothing but whole records: no header and no trailer.
  ASSERT_EQ(File.size(), 200 * RecordSize);
  // The literal is split before "3" so that "\0" is not read as the octal escape "\03". The
  // explicit length 13 keeps the embedded NULs: 4 + 1 + 5 + 1 + 1 + 1.
  const std::string Text(
      "Main\0Users\0"
      "3\0",
      13);
  for (std::size_t R = 0; R < 200; ++R) {
    SCOPED_TRACE(R);
    const TBytes Record = RecordAt(File, R);
    const std::uint8_t Salt = Record[SaltOffset];
    EXPECT_GE(Salt, 1);
    EXPECT_LE(Salt, 254);
    // With the empty key the scramble byte is the salt itself, and never 0 or 32.
    EXPECT_NE(Salt, 32);
    // Hash 0 makes the scramble byte equal to the salt.
    const TBytes Plain = Descrambled(Record, 0);
    EXPECT_EQ(std::string(Plain.begin(), Plain.begin() + 13), Text);
    // Every byte after the 13 bytes of text, up to ScrambledSize, is filler and must lie in
    // 1..254. ASSERT ends the test at the first bad byte.
    for (std::size_t I = Text.size(); I < ScrambledSize; ++I) {
      ASSERT_GE(Plain[I], 1) << "filler at " << I;
      ASSERT_LE(Plain[I], 254) << "filler at " << I;
    }
  }
}

TEST(RecordLayout, ScrambleByteIsLowByteOfSaltXorKeyHash) {
  // The first key hashes to 228 and the second to -224, so both signs go through Descrambled.
  for (const std::string Key : {"Secret", "0123456789abcdefghijklmnopqrstuvwxyz"}) {
    SCOPED_TRACE(Key);
    TTempDir Dir;
    const std::string Path = Dir.File("Sec.Dat");
    SaveEntries(Path, Key, {{"S", "K", "V"}});
    const std::int32_t Hash = TETextFile::ComputeKeyHash(Key);
    const TBytes Plain = Descrambled(RecordAt(ReadBytes(Path), 0), Hash);
    EXPECT_EQ(std::string(Plain.begin(), Plain.begin() + 6), std::string("S\0K\0V\0", 6));
    // The 0-and-32 rule is checked only for the non-negative hash.
    if (Hash >= 0) {
      const std::uint8_t Scramble = ScrambleByte(RecordAt(ReadBytes(Path), 0), Hash);
      EXPECT_NE(Scramble, 0);
      EXPECT_NE(Scramble, 32);
    }
  }
}

TEST(RecordLayout, FullRecordEntryRoundTripsAndKeepsItsTailPlain) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  // 5 + 95 = 100 bytes.
  const std::string Section = "User_" + std::string(95, 's');  // 100 bytes
  const std::string Ident(100, 'k');
  std::string Value;
  // 311 letters cycling a to z. Section, ident and value total 100 + 100 + 311 = 511 bytes. With
  // the two separating NULs, Whole is 513 bytes, offsets 0 to 512.
  for (int I = 0; I < 311; ++I) Value += static_cast<char>('a' + I % 26);  // 511 in all
  SaveEntries(Path, "Secret", {{Section, Ident, Value}});

  const TBytes Record = RecordAt(ReadBytes(Path), 0);
  // From offset 256 the text is stored as it is; the terminator that would fall on 513 gives way
  // to the salt.
  const std::string Whole = Section + '\0' + Ident + '\0' + Value;
  // Compares the 257 bytes at offsets 256 to 512 against the unscrambled tail of Whole.
  EXPECT_EQ(std::string(Record.begin() + 256, Record.begin() + 513), Whole.substr(256));

  // Reading back gives exactly Value, so the terminator given up to the salt costs the entry
  // nothing.
  TEIniFile Store(Path, "Secret");
  ASSERT_EQ(Store.Keys().size(), 1u);
  EXPECT_EQ(Store.ReadString(Section, Ident, "missing"), Value);
}

TEST(RecordLayout, EntryOf257BytesReadsBackWithItsTailUnscrambled) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  const std::string Value(300, 'v');
  SaveEntries(Path, "", {{"S", "K", Value}});
  const TBytes Record = RecordAt(ReadBytes(Path), 0);
  // "S\0K\0" plus 300 'v' fills offsets 0 to 303. The 304 - 256 = 48 bytes from offset 256 are
  // plain 'v'.
  EXPECT_EQ(std::string(Record.begin() + 256, Record.begin() + 304), std::string(48, 'v'));
  EXPECT_EQ(Record[304], 0);  // the value's terminator, unscrambled
  TEIniFile Store(Path, "");
  EXPECT_EQ(Store.ReadString("S", "K", ""), Value);
}

TEST(RecordLayout, ReadingNeedsOnlyTheLowEightBitsOfTheKeyHash) {
  const std::string Writer(27, 'q');  // hash -233
  const std::string Reader(31, 'i');  // hash 23: same low byte
  ASSERT_NE(TETextFile::ComputeKeyHash(Writer), TETextFile::ComputeKeyHash(Reader));
  // In two's complement, -233 & 0xff is 23, which is the reader's whole hash.
  ASSERT_EQ(TETextFile::ComputeKeyHash(Writer) & 0xff, TETextFile::ComputeKeyHash(Reader) & 0xff);
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  SaveEntries(Path, Writer, {{"Main", "Users", "1"}, {"Main", "User1", "Anna"}});
  // A different key with the same low byte decodes every entry, integers included.
  TEIniFile Store(Path, Reader);
  EXPECT_EQ(Store.ReadString("Main", "User1", ""), "Anna");
  EXPECT_EQ(Store.ReadInteger("Main", "Users", 0), 1);
}

TEST(RecordLayout, EntriesWithAnEmptySectionOrKeyAreNotSaved) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  SaveEntries(Path, "", {{"", "K", "1"}, {"S", "", "2"}, {"S", "K", ""}});
  // Of the three entries, only {"S", "K", ""} is written, so the file holds one record. An empty
  // value is kept.
  EXPECT_EQ(ReadBytes(Path).size(), RecordSize);
  TEIniFile Store(Path, "");
  std::string Value = "x";
  // Identifier first, then section. Value is overwritten with the stored empty string, showing the
  // entry exists.
  EXPECT_TRUE(Store.ItemExistInSection("K", "S", Value));
  EXPECT_EQ(Value, "");
  EXPECT_EQ(Store.ReadString("S", "K", "default"), "");
}

}  // namespace
