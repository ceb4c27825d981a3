#pragma once
// What a save that was cut short left in a data file: the entries a reader sees, and whether the
// file still holds an undo journal.

#include <cstdint>
#include <string>
#include <vector>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/TEIniFile.h"

namespace quorsec {

// Every entry, in order, as a reader sees it.
inline TStrings Entries(const std::string &File, const std::string &Key) {
  TEIniFile Store(File, Key, {.Access = TStoreAccess::Read});
  TStrings All;
  for (std::size_t I = 0; I < Store.EntryCount(); ++I) {
    All.push_back(std::string(Store.EntrySection(I)) + '\t' + std::string(Store.EntryIdent(I)) +
                  '\t' + std::string(Store.EntryValue(I)));
  }
  return All;
}

// Whether any whole record carries the salt 0 that only an undo journal writes.
inline bool HoldsJournalRecords(const std::vector<std::uint8_t> &Bytes) {
  for (std::size_t At = 0; At + RecordFormat::RecordSize <= Bytes.size();
       At += RecordFormat::RecordSize) {
    if (Bytes[At + RecordFormat::SaltOffset] == 0) return true;
  }
  return false;
}

}  // namespace quorsec
