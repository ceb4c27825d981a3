// A preloaded library that makes one system call of a process fail, or kills the process at it,
// so tests can walk a save through every step it takes. Set:
//
//   QUORSEC_FAULT_CALL   open, write (pwrite too), fsync, close, rename or ftruncate
//   QUORSEC_FAULT_MATCH  only calls on a path (or a descriptor whose path) containing this count
//   QUORSEC_FAULT_NTH    the matching call that fails, from 1
//   QUORSEC_FAULT_ERRNO  the error it fails with; "KILL" ends the process there with SIGKILL
//
// Without QUORSEC_FAULT_CALL every call goes through unchanged.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Matches(const char *Call, const char *Path) {
  const char *Wanted = std::getenv("QUORSEC_FAULT_CALL");
  const char *Match = std::getenv("QUORSEC_FAULT_MATCH");
  if (Wanted == nullptr || std::strcmp(Wanted, Call) != 0 || Path == nullptr) return false;
  return Match == nullptr || std::strstr(Path, Match) != nullptr;
}

// The path behind a descriptor, from /proc; empty for descriptors without one.
const char *PathOf(int Handle, char (&Buffer)[4096]) {
  char Link[64];
  std::snprintf(Link, sizeof Link, "/proc/self/fd/%d", Handle);
  const ssize_t Length = ::readlink(Link, Buffer, sizeof Buffer - 1);
  Buffer[Length < 0 ? 0 : Length] = '\0';
  return Buffer;
}

// True when this call is to fail; errno is then set. Kills the process instead where asked.
bool Strikes(const char *Call, const char *Path) {
  static int Seen = 0;
  if (!Matches(Call, Path)) return false;
  const char *Nth = std::getenv("QUORSEC_FAULT_NTH");
  if (++Seen != (Nth != nullptr ? std::atoi(Nth) : 1)) return false;
  const char *Error = std::getenv("QUORSEC_FAULT_ERRNO");
  if (Error != nullptr && std::strcmp(Error, "KILL") == 0) ::raise(SIGKILL);
  errno = Error != nullptr ? std::atoi(Error) : EIO;
  return true;
}

bool StrikesHandle(const char *Call, int Handle) {
  char Buffer[4096];
  return Strikes(Call, PathOf(Handle, Buffer));
}

template <typename F>
F Real(const char *Name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, Name));
}

}  // namespace

extern "C" {

// open and open64 are one call under two names; a program may use either.
#define QUORSEC_OPEN(Name)                                                 \
  int Name(const char *Path, int Flags, ...) {                             \
    mode_t Mode = 0;                                                       \
    if ((Flags & O_CREAT) != 0 || (Flags & O_TMPFILE) == O_TMPFILE) {      \
      va_list Arguments;                                                   \
      va_start(Arguments, Flags);                                          \
      Mode = static_cast<mode_t>(va_arg(Arguments, int));                  \
      va_end(Arguments);                                                   \
    }                                                                      \
    if (Strikes("open", Path)) return -1;                                  \
    static const auto Next = Real<int (*)(const char *, int, ...)>(#Name); \
    return Next(Path, Flags, Mode);                                        \
  }
QUORSEC_OPEN(open)
QUORSEC_OPEN(open64)

ssize_t write(int Handle, const void *Data, size_t Size) {
  if (StrikesHandle("write", Handle)) return -1;
  static const auto Next = Real<ssize_t (*)(int, const void *, size_t)>("write");
  return Next(Handle, Data, Size);
}

// Positioned writes count as writes: a save's undo journal goes through them.
#define QUORSEC_PWRITE(Name)                                                             \
  ssize_t Name(int Handle, const void *Data, size_t Size, off_t Offset) {                \
    if (StrikesHandle("write", Handle)) return -1;                                       \
    static const auto Next = Real<ssize_t (*)(int, const void *, size_t, off_t)>(#Name); \
    return Next(Handle, Data, Size, Offset);                                             \
  }
QUORSEC_PWRITE(pwrite)
QUORSEC_PWRITE(pwrite64)

int fsync(int Handle) {
  if (StrikesHandle("fsync", Handle)) return -1;
  static const auto Next = Real<int (*)(int)>("fsync");
  return Next(Handle);
}

int close(int Handle) {
  if (StrikesHandle("close", Handle)) {
    const int Error = errno;
    static const auto Next = Real<int (*)(int)>("close");
    Next(Handle);  // as the kernel does: the descriptor is gone even when close reports an error
    errno = Error;
    return -1;
  }
  static const auto Next = Real<int (*)(int)>("close");
  return Next(Handle);
}

int rename(const char *From, const char *To) {
  if (Strikes("rename", From)) return -1;
  static const auto Next = Real<int (*)(const char *, const char *)>("rename");
  return Next(From, To);
}

int ftruncate(int Handle, off_t Length) {
  if (StrikesHandle("ftruncate", Handle)) return -1;
  static const auto Next = Real<int (*)(int, off_t)>("ftruncate");
  return Next(Handle, Length);
}

}  // extern "C"
