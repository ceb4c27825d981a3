#pragma once
// Records no save writes, as damage leaves them, for files read under the empty file key (whose
// scramble byte is the record's salt).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "EIniFile/RecordFormat.h"

namespace quorsec {

// Section, key and value laid from offset 0 as Text gives them (with its own zero bytes), the
// rest of the record filled with Filler.
inline std::vector<std::uint8_t> RawRecord(const std::string &Text, std::uint8_t Filler) {
  std::vector<std::uint8_t> Record(RecordFormat::RecordSize, Filler);
  std::copy(Text.begin(), Text.end(), Record.begin());
  const std::uint8_t Salt = 0x5A;
  for (std::size_t I = 0; I < RecordFormat::ScrambledSize; ++I) Record[I] ^= Salt;
  Record[RecordFormat::SaltOffset] = Salt;
  return Record;
}

// Section "Main" and a key of 508 "K" that runs to the salt: a flipped terminator.
inline std::vector<std::uint8_t> UnterminatedRecord() {
  return RawRecord(std::string("Main\0", 5), 'K');
}

inline std::vector<std::uint8_t> EmptySectionRecord() {
  return RawRecord(std::string("\0Key\0value\0", 11), 0);
}

inline void AppendRecord(std::vector<std::uint8_t> &File, const std::vector<std::uint8_t> &Record) {
  File.insert(File.end(), Record.begin(), Record.end());
}

}  // namespace quorsec
