// dump, get, set, delete: the data file seen as plain entries, without its schema.

#include "tools/quorsec-admin/Command.h"
#include "tools/quorsec-admin/Escaped.h"
#include "tools/quorsec-admin/OperandChecks.h"

namespace quorsec {

namespace {

void Dump(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  ReadStore(Line, [&](const TEIniFile &Store) {
    for (std::size_t I = 0; I < Store.Sections().size(); ++I) {
      Out << Escaped(Store.Sections()[I]) << '\t' << Escaped(Store.Keys()[I]) << '\t'
          << Escaped(Store.Values()[I]) << '\n';
    }
  });
}

void Get(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  // Plain indexing is used because Run has already matched the operand count to 3.
  const std::string &Section = Line.Operands[1];
  const std::string &Ident = Line.Operands[2];
  std::string Value;
  // The result is taken only from the returned bool; Value is printed only when it is true.
  const bool Found = ReadStore(Line, [&](const TEIniFile &Store) {
    return Store.ItemExistInSection(Ident, Section, Value);
  });
  // A missing key is a refusal (exit 1), not an error of the file.
  if (!Found) throw ERefused("no key " + Ident + " in section " + Section);
  Out << Value << '\n';
}

void Set(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  ModifyStore(Line, [&](TEIniFile &Store) {
    Store.WriteString(Line.Operands[1], Line.Operands[2], Line.Operands[3]);
  });
}

void Delete(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  const std::string &Section = Line.Operands[1];
  const std::string &Ident = Line.Operands[2];
  // DeleteItem's result is passed back through ModifyStore, so the decision about the missing key
  // is made after the store has been handed back.
  const bool Removed =
      ModifyStore(Line, [&](TEIniFile &Store) { return Store.DeleteItem(Ident, Section); });
  if (!Removed) throw ERefused("no key " + Ident + " in section " + Section);
}

// Run compares the third field with the operand count, exactly.
const TCommand Commands[] = {
    {"dump", "FILE", 1, "print every entry: section, key, value, tab-separated", Dump},
    {"get", "FILE SECTION KEY", 3, "print the value of a key", Get},
    {"set", "FILE SECTION KEY VALUE", 4, "write a value, replacing the first match", Set},
    {"delete", "FILE SECTION KEY", 3, "remove the first matching entry", Delete},
};

}  // namespace

std::span<const TCommand> StoreCommands() {
  return Commands;
}

}  // namespace quorsec
