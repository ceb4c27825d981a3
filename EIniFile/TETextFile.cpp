/*
 * Reads and writes a data file of fixed-size records. Each record holds a section, an ident and a
 * value as zero-terminated texts, followed by a salt byte, and its leading ScrambledSize bytes are
 * XORed with a byte derived from the salt and the key hash. Reading goes through NextRecord, which
 * ends the content at the first undo-journal record. ReadLine and ReadLineInto then find the three
 * texts with LocateTexts while they are still scrambled, and CopyText unscrambles them. WriteLine
 * lays out the texts, fills unused scrambled bytes with random filler, draws a salt, then
 * scrambles and writes the record.
 */
#include "EIniFile/TETextFile.h"

#include <algorithm>
#include <cstring>

#include "EIniFile/UndoJournal.h"
#include "platform/runtime/RandomBytes.h"

namespace quorsec {

using namespace RecordFormat;

TETextFile::TETextFile(const std::string &FileName, const std::string &Key, TTextFileOpenMode Mode)
    : FMode(Mode), FFileName(FileName), FKey(Key), FKeyHash(ComputeKeyHash(Key)) {
  if (!TRecordFile::Exists(FileName)) TRecordFile::CreateEmpty(FileName);
  if (Mode == TTextFileOpenMode::oRead) {
    FFile.OpenReadWrite(FileName);
  } else {
    FFile.CreateOrTruncate(FileName);
  }
}

TETextFile::TETextFile(TFileHandle Handle, const std::string &FileName, const std::string &Key)
    : FMode(TTextFileOpenMode::oWrite),
      FFileName(FileName),
      FKey(Key),
      FKeyHash(ComputeKeyHash(Key)) {
  FFile.AttachForWriting(Handle, FileName);
}

TETextFile::TETextFile(TFileHandle Handle, const std::string &FileName, const std::string &Key,
                       std::uint64_t Offset, std::uint64_t Length)
    : FMode(TTextFileOpenMode::oRead),
      FFileName(FileName),
      FKey(Key),
      FKeyHash(ComputeKeyHash(Key)) {
  FFile.AttachForReading(Handle, FileName, Offset, Length);
}

// For the key "AB", Sum becomes 65, then 2*65+66 = 196, and 196 % 255 gives 196. Once Sum reaches
// 2^31, the signed cast makes it negative and the result lies in -254..0.
std::int32_t TETextFile::ComputeKeyHash(const std::string &Key) {
  std::uint32_t Sum = 0;  // unsigned, so that the doubling wraps without undefined behaviour
  for (const char C : Key) Sum = 2 * Sum + static_cast<unsigned char>(C);
  return static_cast<std::int32_t>(Sum) % 255;
}

// XOR undoes itself, so the same call also unscrambles. The byte comes from the salt, so the salt
// must be set before this runs and must lie outside the scrambled bytes, or it could not be
// recovered.
void TETextFile::Scramble(TRecord &Record) const {
  const auto ScrambleByte = static_cast<std::uint8_t>(
      static_cast<std::uint32_t>(Record[SaltOffset]) ^ static_cast<std::uint32_t>(FKeyHash));
  for (std::size_t I = 0; I < ScrambledSize; ++I) Record[I] ^= ScrambleByte;
}

namespace {

// Half-open byte ranges within one record for the section (0), the ident (1) and the value (2).
struct TTextSpans {
  std::size_t Begin[3];
  std::size_t End[3];
  std::size_t Length(int Text) const { return End[Text] - Begin[Text]; }
};

// Where a record's three texts lie. Each runs to its zero byte, or to the salt when there is
// none; past the salt, texts are empty. In the scrambled area a zero byte reads as the scramble
// byte, so nothing needs unscrambling to be found.
TTextSpans LocateTexts(const std::uint8_t *Record, std::uint8_t ScrambleByte) {
  TTextSpans Spans{};
  std::size_t P = 0;
  for (int Text = 0; Text < 3; ++Text) {
    if (P >= SaltOffset) {
      Spans.Begin[Text] = Spans.End[Text] = SaltOffset;
      ++P;
      continue;
    }
    const void *Zero = nullptr;
    if (P < ScrambledSize) Zero = std::memchr(Record + P, ScrambleByte, ScrambledSize - P);
    if (Zero == nullptr) {
      // When the scrambled area holds no terminator, the search continues for a plain zero up to
      // the salt. It starts at the scrambled area's end, or at P when P is already past it.
      const std::size_t From = std::max(P, ScrambledSize);
      Zero = std::memchr(Record + From, 0, SaltOffset - From);
    }
    Spans.Begin[Text] = P;
    Spans.End[Text] =
        Zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t *>(Zero) - Record)
                        : SaltOffset;
    // Skips the terminator. With all texts in the scrambled area, "ab", "c" and "d" give spans
    // 0..2, 3..4 and 5..6. A text that runs to the salt leaves P past it, so every later text is
    // empty.
    P = Spans.End[Text] + 1;
  }
  return Spans;
}

// The bytes Begin..End of a record as text: unscrambled in the scrambled area, as they are after.
char *CopyText(const std::uint8_t *Record, std::uint8_t ScrambleByte, std::size_t Begin,
               std::size_t End, char *Out) {
  // A text can straddle the end of the scrambled area; only the part inside it is XORed back.
  const std::size_t ScrambledEnd = std::min(End, ScrambledSize);
  for (std::size_t I = Begin; I < ScrambledEnd; ++I) {
    *Out++ = static_cast<char>(Record[I] ^ ScrambleByte);
  }
  if (End > ScrambledEnd) {
    const std::size_t From = std::max(Begin, ScrambledSize);
    std::memcpy(Out, Record + From, End - From);
    Out += End - From;
  }
  return Out;
}

}  // namespace

std::uint8_t TETextFile::ScrambleByteOf(const std::uint8_t *Record) const {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(Record[SaltOffset]) ^
                                   static_cast<std::uint32_t>(FKeyHash));
}

// FLineCount counts every call, including the one that meets the end or the journal.
const std::uint8_t *TETextFile::NextRecord() {
  if (FJournalReached) return nullptr;
  ++FLineCount;
  const std::uint8_t *Record = FFile.ReadInPlace();
  if (Record != nullptr && UndoJournal::IsJournalRecord(Record)) {
    FJournalReached = true;
    return nullptr;
  }
  return Record;
}

bool TETextFile::ReadLine() {
  const std::uint8_t *Record = NextRecord();
  if (Record == nullptr) return false;
  const std::uint8_t ScrambleByte = ScrambleByteOf(Record);
  const TTextSpans Spans = LocateTexts(Record, ScrambleByte);
  std::string *Texts[] = {&FSection, &FIdent, &FValue};
  for (int Text = 0; Text < 3; ++Text) {
    // Resizing first gives each string exactly the span's length, so CopyText can write straight
    // into the string's own buffer.
    Texts[Text]->resize(Spans.Length(Text));
    CopyText(Record, ScrambleByte, Spans.Begin[Text], Spans.End[Text], Texts[Text]->data());
  }
  return true;
}

bool TETextFile::ReadLineInto(TEntryTable &Table) {
  const std::uint8_t *Record = NextRecord();
  if (Record == nullptr) return false;
  const std::uint8_t ScrambleByte = ScrambleByteOf(Record);
  const TTextSpans Spans = LocateTexts(Record, ScrambleByte);
  // The three copies follow one another from Out, each starting where the previous one returned,
  // in the order the lengths are passed here.
  char *Out = Table.AppendUnfilled(Spans.Length(0), Spans.Length(1), Spans.Length(2));
  for (int Text = 0; Text < 3; ++Text) {
    Out = CopyText(Record, ScrambleByte, Spans.Begin[Text], Spans.End[Text], Out);
  }
  return true;
}

std::size_t TETextFile::RecordCount() const {
  // Integer division drops an incomplete trailing record.
  return static_cast<std::size_t>(FFile.Size() / RecordSize);
}

void TETextFile::WriteLine(const std::string &Section, const std::string &Ident,
                           const std::string &Value) {
  WriteLine(std::string_view(Section), std::string_view(Ident), std::string_view(Value));
}

void TETextFile::WriteLine(std::string_view Section, std::string_view Ident,
                           std::string_view Value) {
  if (Section.empty() || Ident.empty()) return;
  CheckEntryFits(Section, Ident, Value);
  ++FLineCount;

  // Zero-initialising leaves at 0 every byte that no text or filler covers, including the plain
  // area past the texts.
  TRecord Record{};
  std::size_t P = 0;
  for (const std::string_view Text : {Section, Ident, Value}) {
    std::memcpy(Record.data() + P, Text.data(), Text.size());
    P += Text.size();
    // No terminator is written once the texts reach the salt; LocateTexts then ends that text at
    // the salt.
    if (P < SaltOffset) Record[P++] = 0;
  }
  // Filler only where the text leaves the scrambled area uncovered; the plain area's rest stays 0.
  if (P < ScrambledSize) FillRandomFiller(std::span(Record).subspan(P, ScrambledSize - P));
  // A scramble byte of 0 or 32 would leave the text readable or only flip its letter case.
  std::int32_t V = 0;
  do {
    Record[SaltOffset] = RandomFillerByte();
    V = static_cast<std::int32_t>(Record[SaltOffset]) ^ FKeyHash;
  } while (V == 0 || V == 32);
  // Scrambling comes last because its byte is derived from the salt just chosen.
  Scramble(Record);
  FFile.Write(Record);
}

bool TETextFile::EndOfFile() const {
  // Once a journal record has been met, the file counts as ended even though bytes remain after
  // it.
  return FJournalReached || FFile.EndOfFile();
}

void TETextFile::Commit() {
  // A handle attached from elsewhere is not synced here, because its owner does that.
  if (FFile.OwnsHandle()) FFile.Sync();
  FFile.Close();
}

}  // namespace quorsec
