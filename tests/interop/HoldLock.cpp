// Holds a data file's lock until a line (or the end) arrives on standard input, so that the
// interoperability test can ask the other platform's tool to wait for it. Prints "held" once it
// holds the lock.
#include <chrono>
#include <iostream>
#include <string>

#include "platform/runtime/FileLock.h"
#include "platform/runtime/InOutError.h"

int main(int Count, char **Arguments) {
  using namespace quorsec;
  const std::string Mode = Count == 3 ? Arguments[2] : "";
  if (Mode != "shared" && Mode != "exclusive") {
    std::cerr << "usage: hold_lock FILE shared|exclusive\n";
    return 2;
  }
  try {
    const auto Lock = TFileLock::Acquire(
        Arguments[1], Mode == "shared" ? TLockMode::Shared : TLockMode::Exclusive,
        std::chrono::seconds(30));
    std::cout << "held" << std::endl;
    std::string Line;
    std::getline(std::cin, Line);
  } catch (const EInOutError &Error) {
    std::cerr << Error.what() << '\n';
    return 1;
  }
  return 0;
}
