#include "EIniFile/UndoJournal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "EIniFile/RecordFormat.h"
#include "platform/runtime/InOutError.h"

namespace quorsec::UndoJournal {

namespace {

using RecordFormat::RecordSize;
using TRecord = std::array<std::uint8_t, RecordSize>;

constexpr char Magic[8] = {'Q', 'S', 'U', 'N', 'D', 'O', '0', '1'};
enum TKind : std::uint8_t { Begin = 'B', Padding = 'P', End = 'E' };
// Fields of an end record, little-endian 64-bit numbers.
constexpr std::size_t KindAt = 8, OldLengthAt = 16, CopyStartAt = 24, CopySumAt = 32,
                      HeaderSumAt = 40;
constexpr std::size_t CopyChunk = 128 * RecordSize;

struct TChecksum {  // FNV-1a, 64 bits: it tells a copy that never reached the disk
  std::uint64_t Value = 0xcbf29ce484222325ULL;
  void Add(const std::uint8_t *Data, std::size_t Size) {
    for (std::size_t I = 0; I < Size; ++I) Value = (Value ^ Data[I]) * 0x100000001b3ULL;
  }
};

void Put(TRecord &Record, std::size_t At, std::uint64_t Value) {
  for (int I = 0; I < 8; ++I) Record[At + I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

std::uint64_t Get(const TRecord &Record, std::size_t At) {
  std::uint64_t Value = 0;
  for (int I = 7; I >= 0; --I) Value = (Value << 8) | Record[At + I];
  return Value;
}

TRecord Make(TKind Kind) {
  TRecord Record{};
  std::memcpy(Record.data(), Magic, sizeof Magic);
  Record[KindAt] = Kind;
  Record[RecordFormat::SaltOffset] = 0;  // the salt no save writes
  return Record;
}

std::uint64_t HeaderSum(const TRecord &Record) {
  TChecksum Sum;
  Sum.Add(Record.data(), HeaderSumAt);
  return Sum.Value;
}

// All Size bytes, or an error: a journal is read only where the file holds it whole.
void ReadWhole(TFileHandle Handle, std::uint8_t *Data, std::size_t Size, std::uint64_t Offset,
               const std::string &Path) {
  while (Size > 0) {
    const std::size_t Got = ReadAt(Handle, Data, Size, Offset, Path);
    if (Got == 0) throw EInOutError(EIO, Path, "cannot read", "the file ended early");
    Data += Got;
    Size -= Got;
    Offset += Got;
  }
}

// Reads Length bytes from From chunk by chunk, writing them at CopyTo when given; returns their
// checksum.
std::uint64_t ReadThrough(TFileHandle Handle, std::uint64_t From, std::uint64_t Length,
                          std::optional<std::uint64_t> CopyTo, const std::string &Path) {
  std::vector<std::uint8_t> Buffer(CopyChunk);
  TChecksum Sum;
  for (std::uint64_t Done = 0; Done < Length;) {
    const auto Size = static_cast<std::size_t>(std::min<std::uint64_t>(CopyChunk, Length - Done));
    ReadWhole(Handle, Buffer.data(), Size, From + Done, Path);
    Sum.Add(Buffer.data(), Size);
    if (CopyTo) WriteAt(Handle, Buffer.data(), Size, *CopyTo + Done, Path);
    Done += Size;
  }
  return Sum.Value;
}

}  // namespace

bool IsJournalRecord(const std::uint8_t *Record) {
  return Record[RecordFormat::SaltOffset] == 0 && std::memcmp(Record, Magic, sizeof Magic) == 0;
}

std::uint64_t ContentLength(TFileHandle Handle, std::uint64_t Size, const std::string &Path) {
  const std::uint64_t Whole = Size - Size % RecordSize;
  if (Size - Whole < sizeof Magic) return Size;
  std::uint8_t Start[sizeof Magic];
  ReadWhole(Handle, Start, sizeof Start, Whole, Path);
  return std::memcmp(Start, Magic, sizeof Magic) == 0 ? Whole : Size;
}

std::optional<TOldContent> FindOldContent(TFileHandle Handle, std::uint64_t Size,
                                          const std::string &Path) {
  if (Size % RecordSize != 0 || Size < 2 * RecordSize) return std::nullopt;
  TRecord Last{};
  ReadWhole(Handle, Last.data(), RecordSize, Size - RecordSize, Path);
  if (!IsJournalRecord(Last.data()) || Last[KindAt] != End) return std::nullopt;
  if (Get(Last, HeaderSumAt) != HeaderSum(Last)) return std::nullopt;
  const std::uint64_t OldLength = Get(Last, OldLengthAt), CopyStart = Get(Last, CopyStartAt);
  if (OldLength % RecordSize != 0 || CopyStart % RecordSize != 0 ||
      CopyStart < OldLength + RecordSize || CopyStart > Size ||
      Size - CopyStart != OldLength + RecordSize) {
    return std::nullopt;
  }
  // A copy that does not match never reached the disk whole; the overwrite, which starts only
  // once it has, then never started either.
  if (ReadThrough(Handle, CopyStart, OldLength, std::nullopt, Path) != Get(Last, CopySumAt)) {
    return TOldContent{0, OldLength};
  }
  return TOldContent{CopyStart, OldLength};
}

void RollBack(TFileHandle Handle, const TOldContent &Old, const std::string &Path) {
  if (Old.Offset != 0) {
    ReadThrough(Handle, Old.Offset, Old.Length, 0, Path);
    SyncFile(Handle, Path);  // the old content is whole again before the journal goes
  }
  Discard(Handle, Old.Length, Path);
}

void Discard(TFileHandle Handle, std::uint64_t Length, const std::string &Path) {
  TruncateFile(Handle, Length, Path);
  SyncFile(Handle, Path);
}

TInPlaceSave::TInPlaceSave(TFileHandle Handle, std::uint64_t OldLength, std::uint64_t NewLength,
                           const std::string &Path)
    : FHandle(DuplicateFile(Handle, Path)), FPath(Path) {
  try {
    // Begin and padding first, so that a journal cut short anywhere starts with a record that
    // says so; the copy lies past everything the new content will cover.
    const std::uint64_t CopyStart = std::max(OldLength + RecordSize, NewLength);
    const TRecord BeginRecord = Make(Begin), PaddingRecord = Make(Padding);
    WriteAt(FHandle, BeginRecord.data(), RecordSize, OldLength, Path);
    for (std::uint64_t At = OldLength + RecordSize; At < CopyStart; At += RecordSize) {
      WriteAt(FHandle, PaddingRecord.data(), RecordSize, At, Path);
    }
    TRecord EndRecord = Make(End);
    Put(EndRecord, OldLengthAt, OldLength);
    Put(EndRecord, CopyStartAt, CopyStart);
    Put(EndRecord, CopySumAt, ReadThrough(FHandle, 0, OldLength, CopyStart, Path));
    Put(EndRecord, HeaderSumAt, HeaderSum(EndRecord));
    WriteAt(FHandle, EndRecord.data(), RecordSize, CopyStart + OldLength, Path);
    SyncFile(FHandle, Path);
  } catch (...) {
    try {
      Discard(FHandle, OldLength, Path);
    } catch (...) {
      // The journal stays; the next opener rolls the file back.
    }
    CloseFileQuietly(FHandle);
    throw;
  }
}

TInPlaceSave::~TInPlaceSave() {
  if (!FCompleted) {
    try {
      const std::uint64_t Size = FileSizeOf(FHandle, FPath);
      if (const auto Old = FindOldContent(FHandle, Size, FPath)) RollBack(FHandle, *Old, FPath);
    } catch (...) {
      // The journal stays; the next opener rolls the file back.
    }
  }
  CloseFileQuietly(FHandle);
}

}  // namespace quorsec::UndoJournal
