#include "tools/quorsec-admin/PasswordInput.h"

#include <iostream>

#include "tools/quorsec-admin/TerminalEcho.h"

namespace quorsec {

namespace {

std::string ReadLine(std::istream &In) {
  std::string Text;
  std::getline(In, Text);
  // Only a "\r" that came before the final "\n" belongs to the line ending.
  if (!In.eof() && !Text.empty() && Text.back() == '\r') Text.pop_back();
  return Text;
}

}  // namespace

std::string PasswordFrom(const TCommandLine &Line) {
  if (Line.Password) return *Line.Password;
  if (!InputIsTerminal()) return ReadLine(std::cin);
  std::cerr << "Password: " << std::flush;
  const TEchoOff Guard;
  return ReadLine(std::cin);
}

}  // namespace quorsec
