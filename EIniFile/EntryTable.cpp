/*
 * Keeps every entry's three texts back to back in one growable character buffer, with per entry
 * only their offsets and lengths. Append and AppendUnfilled take space at the buffer's end through
 * Claim, which grows the buffer through Grow. SetValue claims fresh space and points the entry's
 * value at it, and Erase removes only the entry, so the bytes they leave stay unused in the
 * buffer. A pointer or view into the buffer is valid only until the next Claim, because Grow moves
 * the whole buffer.
 */
#include "EIniFile/EntryTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace quorsec {

void TEntryTable::Reserve(std::size_t Entries, std::size_t TextBytes) {
  FEntries.reserve(FEntries.size() + Entries);
  // Grows to exactly the size asked for, unlike Claim's doubling, so a load sized in advance
  // wastes no capacity.
  if (FTextSize + TextBytes > FTextCapacity) Grow(FTextSize + TextBytes);
}

void TEntryTable::Grow(std::size_t Capacity) {
  // The new bytes are left uninitialised; only the first FTextSize are copied, and the rest are
  // written before anything reads them.
  auto Larger = std::make_unique_for_overwrite<char[]>(Capacity);
  if (FTextSize > 0) std::memcpy(Larger.get(), FText.get(), FTextSize);
  FText = std::move(Larger);
  FTextCapacity = Capacity;
}

std::size_t TEntryTable::Claim(std::size_t Length) {
  const std::size_t Offset = FTextSize;
  // Offsets are stored in 32 bits, and the check comes before Grow and the size update, so a throw
  // leaves the table unchanged.
  if (Offset + Length > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("the store's texts exceed 4 GiB");
  }
  // Doubling, or 4096 bytes beyond the need when that is more: capacity 10000 with 9990 used and
  // 30 asked grows to 20000, and an empty table asked for 30 grows to 4126.
  if (Offset + Length > FTextCapacity) Grow(std::max(2 * FTextCapacity, Offset + Length + 4096));
  FTextSize = Offset + Length;
  return Offset;
}

char *TEntryTable::AppendUnfilled(std::size_t SectionLength, std::size_t IdentLength,
                                  std::size_t ValueLength) {
  // One claim for all three texts keeps them contiguous, which is what lets the caller fill them
  // through a single pointer.
  const std::size_t Offset = Claim(SectionLength + IdentLength + ValueLength);
  TEntry Entry{};
  Entry.Offset[SectionPart] = static_cast<std::uint32_t>(Offset);
  Entry.Offset[IdentPart] = static_cast<std::uint32_t>(Offset + SectionLength);
  Entry.Offset[ValuePart] = static_cast<std::uint32_t>(Offset + SectionLength + IdentLength);
  // Lengths are narrowed to 16 bits, so each text must stay below 65536 bytes.
  Entry.Length[SectionPart] = static_cast<std::uint16_t>(SectionLength);
  Entry.Length[IdentPart] = static_cast<std::uint16_t>(IdentLength);
  Entry.Length[ValuePart] = static_cast<std::uint16_t>(ValueLength);
  FEntries.push_back(Entry);
  return FText.get() + Offset;
}

void TEntryTable::Append(std::string_view Section, std::string_view Ident, std::string_view Value) {
  char *Out = AppendUnfilled(Section.size(), Ident.size(), Value.size());
  for (const std::string_view Text : {Section, Ident, Value}) {
    std::memcpy(Out, Text.data(), Text.size());
    Out += Text.size();
  }
}

void TEntryTable::SetValue(std::size_t Entry, std::string_view Value) {
  // Value may lie in FText itself, which Claim() can move.
  const std::string Copy(Value);
  const std::size_t Offset = Claim(Copy.size());
  std::memcpy(FText.get() + Offset, Copy.data(), Copy.size());
  FEntries[Entry].Offset[ValuePart] = static_cast<std::uint32_t>(Offset);
  FEntries[Entry].Length[ValuePart] = static_cast<std::uint16_t>(Copy.size());
}

void TEntryTable::Erase(std::size_t Entry) {
  FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(Entry));
}

}  // namespace quorsec
