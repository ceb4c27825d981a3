#pragma once
// The password prompt's terminal: whether input comes from one, and echo turned off while the
// password is typed.

namespace quorsec {

bool InputIsTerminal();

// Echo is off for the guard's lifetime. The terminal is put back when the guard goes, also on an
// exception, and when a signal ends the program while it waits: a shell left without echo looks
// broken to whoever typed the password. Input that is no terminal is left alone.
class TEchoOff {
 public:
  TEchoOff();
  ~TEchoOff();
  TEchoOff(const TEchoOff &) = delete;
  TEchoOff &operator=(const TEchoOff &) = delete;

 private:
  bool FActive = false;
};

}  // namespace quorsec
