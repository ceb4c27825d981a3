/*
 * Turns echo off on standard input while a TEchoOff lives. The terminal's settings are saved in a
 * global, so that the destructor and a handler for hangup, interrupt, quit and terminate can each
 * put them back.
 */
#include "tools/quorsec-admin/TerminalEcho.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

namespace quorsec {

namespace {

// The signals that end the program by default while it waits at the prompt.
constexpr int EndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Global because the signal handler needs it.
termios SavedTerminal;
struct sigaction PreviousActions[std::size(EndingSignals)]{};

// Restores the saved settings, then raises the same signal again, so the process ends as the
// signal would have ended it.
void RestoreTerminalAndEnd(int Signal) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
  ::raise(Signal);  // SA_RESETHAND has put the default action back
}

}  // namespace

bool InputIsTerminal() {
  return ::isatty(STDIN_FILENO) != 0;
}

TEchoOff::TEchoOff() {
  // When standard input is no terminal, tcgetattr fails, FActive stays false, and neither the
  // constructor nor the destructor changes anything.
  if (::tcgetattr(STDIN_FILENO, &SavedTerminal) != 0) return;
  FActive = true;
  struct sigaction Restore {};
  Restore.sa_handler = RestoreTerminalAndEnd;
  // With SA_RESETHAND the handler runs at most once.
  Restore.sa_flags = SA_RESETHAND;
  sigemptyset(&Restore.sa_mask);
  for (std::size_t I = 0; I < std::size(EndingSignals); ++I) {
    ::sigaction(EndingSignals[I], &Restore, &PreviousActions[I]);
  }
  termios Quiet = SavedTerminal;
  // Only ECHO is cleared; the other local flags stay as they were saved.
  Quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  Quiet.c_lflag |= ECHONL;  // Enter still ends the prompt's line
  ::tcsetattr(STDIN_FILENO, TCSANOW, &Quiet);
}

TEchoOff::~TEchoOff() {
  if (!FActive) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
  // The handlers that were in place before the guard come back only after the terminal has been
  // restored.
  for (std::size_t I = 0; I < std::size(EndingSignals); ++I) {
    ::sigaction(EndingSignals[I], &PreviousActions[I], nullptr);
  }
}

}  // namespace quorsec
