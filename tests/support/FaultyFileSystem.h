#pragma once
// A file system that fails one chosen call, in the test's own process: the Nth write, sync,
// truncation, rename, lock ... fails with the error asked for, as a full or failing disk would,
// and every other call goes to the system. It counts the calls of each kind it sees, so that a
// test can first learn how many of them an operation makes and then fail each in turn. Put it in
// place with TFileSystemScope.
//
// A failing write puts the first half of its bytes on the disk before it fails, as a disk that
// fills up midway does; a failing close closes the handle all the same, as the kernel does.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/FileSystem.h"
#include "platform/runtime/InOutError.h"

namespace quorsec {

enum class TFileCall : unsigned char {
  Open,
  Read,
  Write,
  Sync,
  Truncate,
  Duplicate,
  Close,
  Rename,
  Lock,
  Count_
};

inline const char *FileCallName(TFileCall Call) {
  static const char *const Names[] = {"open",      "read",  "write",  "sync", "truncate",
                                      "duplicate", "close", "rename", "lock"};
  return Names[static_cast<int>(Call)];
}

struct TFileFault {
  TFileCall Call;
  int Nth = 1;  // the matching call that fails, from 1; 0: none
  int Error = EIO;
};

class TFaultyFileSystem : public TFileSystem {
 public:
  // Counts only.
  TFaultyFileSystem() = default;
  explicit TFaultyFileSystem(TFileFault Fault) : FFault(Fault) {}

  // How many calls of this kind were made, the failed one included.
  int Calls(TFileCall Call) const { return FCalls[static_cast<int>(Call)]; }
  bool Struck() const { return FStruck; }

  TFileHandle OpenFile(const std::string &Path, TOpenAccess Access) override {
    Strike(TFileCall::Open, Path,
           Access == TOpenAccess::CreateNew ? "cannot create" : "cannot open");
    return TFileSystem::OpenFile(Path, Access);
  }
  std::size_t ReadAt(TFileHandle Handle, std::uint8_t *Data, std::size_t Size, std::uint64_t Offset,
                     const std::string &Path) override {
    Strike(TFileCall::Read, Path, "cannot read");
    return TFileSystem::ReadAt(Handle, Data, Size, Offset, Path);
  }
  void WriteAt(TFileHandle Handle, const std::uint8_t *Data, std::size_t Size, std::uint64_t Offset,
               const std::string &Path) override {
    // A write of nothing (a flush of an empty buffer) reaches no disk: it cannot fail.
    if (Size > 0 && Strikes(TFileCall::Write)) {
      TFileSystem::WriteAt(Handle, Data, Size / 2, Offset, Path);
      throw EInOutError(FFault.Error, Path, "cannot write");
    }
    TFileSystem::WriteAt(Handle, Data, Size, Offset, Path);
  }
  void SyncFile(TFileHandle Handle, const std::string &Path) override {
    Strike(TFileCall::Sync, Path, "cannot write");
    TFileSystem::SyncFile(Handle, Path);
  }
  void TruncateFile(TFileHandle Handle, std::uint64_t Length, const std::string &Path) override {
    Strike(TFileCall::Truncate, Path, "cannot write");
    TFileSystem::TruncateFile(Handle, Length, Path);
  }
  TFileHandle DuplicateFile(TFileHandle Handle, const std::string &Path) override {
    Strike(TFileCall::Duplicate, Path, "cannot write");
    return TFileSystem::DuplicateFile(Handle, Path);
  }
  void CloseFile(TFileHandle Handle, const std::string &Path) override {
    if (Strikes(TFileCall::Close)) {
      CloseFileQuietly(Handle);
      throw EInOutError(FFault.Error, Path, "cannot close");
    }
    TFileSystem::CloseFile(Handle, Path);
  }
  void RenameFile(const std::string &From, const std::string &To) override {
    Strike(TFileCall::Rename, To, "cannot replace");
    TFileSystem::RenameFile(From, To);
  }
  bool TryLock(TFileHandle Handle, TLockMode Mode, const std::string &Path) override {
    Strike(TFileCall::Lock, Path, "cannot lock");
    return TFileSystem::TryLock(Handle, Mode, Path);
  }

 private:
  bool Strikes(TFileCall Call) {
    const int Seen = ++FCalls[static_cast<int>(Call)];
    if (Call != FFault.Call || Seen != FFault.Nth) return false;
    FStruck = true;
    return true;
  }
  void Strike(TFileCall Call, const std::string &Path, const char *Operation) {
    if (Strikes(Call)) throw EInOutError(FFault.Error, Path, Operation);
  }

  TFileFault FFault{TFileCall::Count_, 0, 0};
  std::array<int, static_cast<int>(TFileCall::Count_)> FCalls{};
  bool FStruck = false;
};

// One fault for each call that Operation makes, in turn, each failing with Error: Operation runs
// once under a counting file system to learn them. It must make the same calls every time it
// runs on the same files, so the caller restores them before each run.
inline std::vector<TFileFault> EachCallOf(const std::function<void()> &Operation, int Error) {
  TFaultyFileSystem Counter;
  {
    const TFileSystemScope Scope(Counter);
    Operation();
  }
  std::vector<TFileFault> Faults;
  for (int Call = 0; Call < static_cast<int>(TFileCall::Count_); ++Call) {
    for (int Nth = 1; Nth <= Counter.Calls(static_cast<TFileCall>(Call)); ++Nth) {
      Faults.push_back({static_cast<TFileCall>(Call), Nth, Error});
    }
  }
  return Faults;
}

inline std::string Describe(const TFileFault &Fault) {
  return std::string(FileCallName(Fault.Call)) + " #" + std::to_string(Fault.Nth) + " fails (" +
         std::to_string(Fault.Error) + ")";
}

// Runs Operation with Fault in place and expects it to run into the fault. Operation may throw the
// injected error and nothing else.
inline void RunFailing(const TFileFault &Fault, const std::function<void()> &Operation) {
  TFaultyFileSystem Files(Fault);
  {
    const TFileSystemScope Scope(Files);
    try {
      Operation();
    } catch (const EInOutError &Failure) {
      EXPECT_EQ(Failure.ErrorCode(), Fault.Error) << Failure.what();
    }
  }
  EXPECT_TRUE(Files.Struck());
}

// Runs Operation with each of its calls failing in turn (EachCallOf), Restore()ing the files
// before every run, and hands each fault to Check once Operation has run into it. Operation may
// throw the injected error and nothing else.
inline void ForEachFailingCall(const std::function<void()> &Restore,
                               const std::function<void()> &Operation, int Error,
                               const std::function<void(const TFileFault &)> &Check) {
  Restore();
  const auto Faults = EachCallOf(Operation, Error);
  EXPECT_FALSE(Faults.empty());
  for (const TFileFault &Fault : Faults) {
    SCOPED_TRACE(Describe(Fault));
    Restore();
    RunFailing(Fault, Operation);
    Check(Fault);
  }
}

}  // namespace quorsec
