#pragma once
// The store's entries in file order: every text in one buffer, each entry three spans of it.
// A site's file holds tens of thousands of entries and every operation loads all of them; one
// string per text would cost an allocation each and several times the memory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorsec {

class TEntryTable {
 public:
  enum TPart { SectionPart = 0, IdentPart = 1, ValuePart = 2 };

  std::size_t Size() const noexcept { return FEntries.size(); }
  std::string_view Text(std::size_t Entry, TPart Part) const noexcept {
    const TEntry &Each = FEntries[Entry];
    return {FText.get() + Each.Offset[Part], Each.Length[Part]};
  }
  std::string_view Section(std::size_t Entry) const noexcept { return Text(Entry, SectionPart); }
  std::string_view Ident(std::size_t Entry) const noexcept { return Text(Entry, IdentPart); }
  std::string_view Value(std::size_t Entry) const noexcept { return Text(Entry, ValuePart); }

  // Room for Entries more entries and TextBytes more text, so a load grows nothing.
  void Reserve(std::size_t Entries, std::size_t TextBytes);
  void Append(std::string_view Section, std::string_view Ident, std::string_view Value);
  // Appends an entry whose texts (of these lengths, back to back) the caller writes at the
  // returned place before anything else changes the table.
  char *AppendUnfilled(std::size_t SectionLength, std::size_t IdentLength, std::size_t ValueLength);
  void SetValue(std::size_t Entry, std::string_view Value);
  void Erase(std::size_t Entry);

 private:
  // Offsets of 32 bits: a buffer past 4 GiB would need a data file of over 8 million records.
  struct TEntry {
    std::uint32_t Offset[3];
    std::uint16_t Length[3];  // a text never exceeds a record
  };
  // Room for Length more bytes of text at the end; returns where they go.
  std::size_t Claim(std::size_t Length);
  void Grow(std::size_t Capacity);

  // Not a std::string: growing one writes zeros over what the decoder writes next.
  std::unique_ptr<char[]> FText;
  std::size_t FTextSize = 0;  // replaced values stay behind as garbage until the store goes
  std::size_t FTextCapacity = 0;
  std::vector<TEntry> FEntries;
};

}  // namespace quorsec
