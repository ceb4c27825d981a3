#pragma once
// A store held open by another process, so a test can see what waits for its lock and what does
// not: readers share the lock, a writer holds it alone.

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "EIniFile/TEIniFile.h"

namespace quorsec {

class THeldStore {
 public:
  // Returns once the child holds the store.
  THeldStore(const std::string &File, const std::string &Key, TStoreAccess Access) {
    int Ready[2];
    if (::pipe(Ready) != 0 || ::pipe(FGo) != 0) throw std::runtime_error("pipe failed");
    FChild = ::fork();
    if (FChild == 0) {
      try {
        TEIniFile Store(File, Key, {.Access = Access});
        (void)!::write(Ready[1], "x", 1);
        char Byte = 0;
        (void)!::read(FGo[0], &Byte, 1);
      } catch (...) {
      }
      ::_exit(0);
    }
    ::close(Ready[1]);
    char Byte = 0;
    const bool Held = ::read(Ready[0], &Byte, 1) == 1;
    ::close(Ready[0]);
    if (!Held) {
      Release();
      throw std::runtime_error("the child could not open " + File);
    }
  }
  ~THeldStore() { Release(); }
  THeldStore(const THeldStore &) = delete;
  THeldStore &operator=(const THeldStore &) = delete;

 private:
  void Release() {
    if (FChild <= 0) return;
    (void)!::write(FGo[1], "x", 1);
    ::waitpid(FChild, nullptr, 0);
    ::close(FGo[0]);
    ::close(FGo[1]);
    FChild = 0;
  }

  int FGo[2] = {-1, -1};
  pid_t FChild = 0;
};

}  // namespace quorsec
