#include "tools/quorsec-admin/TerminalEcho.h"

#include <windows.h>

#include <iostream>

namespace quorsec {

namespace {

// Global because the console handler needs it.
DWORD SavedMode = 0;

// Ctrl+C or a closed console window ends the program: the console gets its echo back first.
BOOL WINAPI RestoreConsole(DWORD) {
  ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), SavedMode);
  return FALSE;  // the next handler, the system's, ends the program
}

}  // namespace

bool InputIsTerminal() {
  DWORD Mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &Mode) != 0;
}

TEchoOff::TEchoOff() {
  const HANDLE Input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (!::GetConsoleMode(Input, &SavedMode)) return;
  FActive = true;
  ::SetConsoleCtrlHandler(RestoreConsole, TRUE);
  ::SetConsoleMode(Input, SavedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
}

TEchoOff::~TEchoOff() {
  if (!FActive) return;
  ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), SavedMode);
  ::SetConsoleCtrlHandler(RestoreConsole, FALSE);
  std::cerr << '\n';  // Enter was not echoed: the prompt's line still has to end
}

}  // namespace quorsec
