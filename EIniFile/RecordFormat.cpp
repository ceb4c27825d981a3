/*
 * Checks entry texts against the record layout: CheckEntryFits before an entry is stored, and
 * RecordDamage on a record as it was read back.
 */
#include "EIniFile/RecordFormat.h"

namespace quorsec {

void CheckEntryFits(std::string_view Section, std::string_view Ident, std::string_view Value) {
  const std::size_t Length = Section.size() + Ident.size() + Value.size();
  // Section 10, key 20 and value 481 bytes make 511 and pass; one byte more throws.
  if (Length <= RecordFormat::EntryCapacity && Section.find('\0') == std::string_view::npos &&
      Ident.find('\0') == std::string_view::npos && Value.find('\0') == std::string_view::npos) {
    return;
  }
  // The message text is built only once the entry is known not to fit.
  const std::string Where = "entry [" + std::string(Section) + "] " + std::string(Ident);
  if (Length > RecordFormat::EntryCapacity) {
    throw EInvalidEntry(Where + " is " + std::to_string(Length) +
                        " bytes long; section, key and value together may hold at most " +
                        std::to_string(RecordFormat::EntryCapacity));
  }
  // Reached only when the length fits, so a zero byte is the cause.
  throw EInvalidEntry(Where + " holds a zero byte, which a record cannot store");
}

const char *RecordDamage(std::string_view Section, std::string_view Ident, std::string_view Value) {
  if (Section.size() + Ident.size() + Value.size() > RecordFormat::EntryCapacity) {
    // A read text longer than a record's capacity means the reader found no terminator inside the
    // record.
    return "its text is not terminated inside the record";
  }
  if (Section.empty() || Ident.empty()) return "its section or key is empty";
  return nullptr;
}

}  // namespace quorsec
