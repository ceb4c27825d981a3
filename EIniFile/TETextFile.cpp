#include "EIniFile/TETextFile.h"

#include <algorithm>
#include <cstring>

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

TETextFile::TETextFile(int Handle, const std::string &FileName, const std::string &Key)
    : FMode(TTextFileOpenMode::oWrite),
      FFileName(FileName),
      FKey(Key),
      FKeyHash(ComputeKeyHash(Key)) {
  FFile.AttachForWriting(Handle, FileName);
}

std::int32_t TETextFile::ComputeKeyHash(const std::string &Key) {
  std::uint32_t Sum = 0;  // unsigned, so that the doubling wraps without undefined behaviour
  for (const char C : Key) Sum = 2 * Sum + static_cast<unsigned char>(C);
  return static_cast<std::int32_t>(Sum) % 255;
}

void TETextFile::Scramble(TRecord &Record) const {
  const auto ScrambleByte = static_cast<std::uint8_t>(
      static_cast<std::uint32_t>(Record[SaltOffset]) ^ static_cast<std::uint32_t>(FKeyHash));
  for (std::size_t I = 0; I < ScrambledSize; ++I) Record[I] ^= ScrambleByte;
}

bool TETextFile::ReadLine() {
  ++FLineCount;
  const std::uint8_t *Record = FFile.ReadInPlace();
  if (Record == nullptr) return false;
  const auto ScrambleByte = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Record[SaltOffset]) ^
                                                      static_cast<std::uint32_t>(FKeyHash));

  // Decoded straight from the file's bytes, unscrambling only the text: in the scrambled area a
  // zero byte reads as the scramble byte. Each text runs to its zero byte, or to the salt when
  // there is none; past the salt, texts are empty.
  std::size_t P = 0;
  const auto NextText = [Record, ScrambleByte, &P](std::string &Text) {
    if (P >= SaltOffset) {
      Text.clear();
      ++P;
      return;
    }
    const void *Zero = nullptr;
    if (P < ScrambledSize) Zero = std::memchr(Record + P, ScrambleByte, ScrambledSize - P);
    if (Zero == nullptr) {
      const std::size_t From = std::max(P, ScrambledSize);
      Zero = std::memchr(Record + From, 0, SaltOffset - From);
    }
    const std::size_t End = Zero != nullptr
                                ? static_cast<std::size_t>(static_cast<const std::uint8_t *>(Zero) -
                                                           Record)
                                : SaltOffset;
    Text.resize(End - P);
    char *Out = Text.data();
    const std::size_t ScrambledEnd = std::min(End, ScrambledSize);
    for (std::size_t I = P; I < ScrambledEnd; ++I) {
      *Out++ = static_cast<char>(Record[I] ^ ScrambleByte);
    }
    if (End > ScrambledEnd) {
      const std::size_t From = std::max(P, ScrambledSize);
      std::memcpy(Out, Record + From, End - From);
    }
    P = End + 1;
  };
  NextText(FSection);
  NextText(FIdent);
  NextText(FValue);
  return true;
}

void TETextFile::MoveTextsTo(std::vector<std::string> &Sections, std::vector<std::string> &Idents,
                             std::vector<std::string> &Values) {
  Sections.push_back(std::move(FSection));
  Idents.push_back(std::move(FIdent));
  Values.push_back(std::move(FValue));
  FSection.clear();
  FIdent.clear();
  FValue.clear();
}

std::size_t TETextFile::RecordCount() const {
  return static_cast<std::size_t>(FFile.Size() / RecordSize);
}

void TETextFile::WriteLine(const std::string &Section, const std::string &Ident,
                           const std::string &Value) {
  if (Section.empty() || Ident.empty()) return;
  CheckEntryFits(Section, Ident, Value);
  ++FLineCount;

  TRecord Record{};
  std::size_t P = 0;
  for (const std::string *Text : {&Section, &Ident, &Value}) {
    std::memcpy(Record.data() + P, Text->data(), Text->size());
    P += Text->size();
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
  Scramble(Record);
  FFile.Write(Record);
}

bool TETextFile::EndOfFile() const {
  return FFile.EndOfFile();
}

void TETextFile::Commit() {
  if (FFile.OwnsHandle()) FFile.Sync();
  FFile.Close();
}

}  // namespace quorsec
