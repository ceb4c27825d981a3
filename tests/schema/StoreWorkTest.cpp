// One unit of work, one call: what ReadDataFile and ModifyDataFile save, return and leave behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <type_traits>

#include "platform/runtime/InOutError.h"
#include "schema/StoreWork.h"
#include "tests/support/HeldStore.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// A lock wait of zero, so a change that finds the file held fails at once instead of stalling the
// test.
constexpr std::chrono::milliseconds NoWait{0};

// Each test starts from a data file written by one ModifyDataFile call and keeps that file's bytes
// in Before. A byte-for-byte comparison then proves that a refused or failed call left the file
// exactly as it was.
class StoreWork : public ::testing::Test {
 protected:
  // The fixture's own write goes through ModifyDataFile, so the file exists and is saved under
  // "key" before any test runs. Before is read only after that save.
  void SetUp() override {
    ModifyDataFile(Path, "key", {}, [](TEIniFile &Store) {
      Store.WriteString("Main", "Users", "1");
      Store.WriteString("Main", "User1", "Anna");
    });
    Before = ReadBytes(Path);
  }

  // Each call opens a fresh unit of work with default options, so it sees what is on disk and not
  // an earlier store. A missing entry comes back as "none".
  std::string Read(const std::string &Ident) {
    return ReadDataFile(Path, "key", {}, [&](const TEIniFile &Store) {
      return Store.ReadString("Main", Ident, "none");
    });
  }

  TTempDir Dir;
  // Members are initialized in declaration order, so Dir must stay above Path for Dir.File to have
  // a directory to name.
  const std::string Path = Dir.File("Sec.Dat");
  std::vector<std::uint8_t> Before;
};

TEST_F(StoreWork, AModificationIsSavedWhenTheWorkReturnsAndItsResultIsGivenBack) {
  // The lambda's return value passes straight through ModifyDataFile: the 7 returned inside comes
  // back as Result.
  const int Result = ModifyDataFile(Path, "key", {}, [](TEIniFile &Store) {
    Store.WriteString("Main", "User1", "Bert");
    return 7;
  });
  EXPECT_EQ(Result, 7);
  EXPECT_EQ(Read("User1"), "Bert");
}

TEST_F(StoreWork, AReadGetsAConstStoreOpenedForReadingAndNeverWrites) {
  // Write access is asked for on purpose. The generic lambda lets the static_assert see the real
  // parameter type, a const store, and Access() shows that the helper opened the store for reading
  // anyway.
  ReadDataFile(Path, "key", {.Access = TStoreAccess::Write}, [](auto &Store) {
    static_assert(std::is_const_v<std::remove_reference_t<decltype(Store)>>);
    EXPECT_EQ(Store.Access(), TStoreAccess::Read);
  });
  EXPECT_EQ(Read("User1"), "Anna");
  // The bytes are unchanged, so the read saved nothing.
  EXPECT_EQ(ReadBytes(Path), Before);
}

TEST_F(StoreWork, AWorkThatThrowsAfterItsChangesLeavesTheFileAsItWas) {
  EXPECT_THROW(ModifyDataFile(Path, "key", {},
                              [](TEIniFile &Store) {
                                // The work throws after two writes, so the test covers a change
                                // that was partly applied before the failure.
                                Store.WriteString("Main", "User1", "Bert");
                                Store.WriteString("Main", "Users", "2");
                                throw std::runtime_error("refused halfway");
                              }),
               std::runtime_error);
  EXPECT_EQ(ReadBytes(Path), Before);
  EXPECT_EQ(Read("User1"), "Anna");  // and the next unit of work opens the file as usual
}

// Under a wrong key the save is refused with ESaveRefused, and the file keeps its bytes.
TEST_F(StoreWork, AChangeUnderAWrongKeyIsRefusedAndWritesNothing) {
  EXPECT_THROW(ModifyDataFile(Path, "wrong key", {},
                              [](TEIniFile &Store) { Store.WriteString("Main", "Users", "0"); }),
               ESaveRefused);
  EXPECT_EQ(ReadBytes(Path), Before);
}

// A reader in another process: a read shares the file with it, a change does not wait longer
// than its options say.
TEST_F(StoreWork, TheOptionsLockWaitHoldsAndTheAccessIsTheHelpersOwn) {
  // Holds the file open for reading for the whole test, standing in for a reader in another
  // process.
  const THeldStore Reader(Path, "key", TStoreAccess::Read);
  // The read succeeds with a zero wait even though Write was asked for, because a read shares the
  // file with the held reader.
  EXPECT_EQ(
      ReadDataFile(Path, "key", {.Access = TStoreAccess::Write, .LockWait = NoWait},
                   [](const TEIniFile &Store) { return Store.ReadString("Main", "User1", ""); }),
      "Anna");
  // Read access in the options does not help the change: it still needs the file to itself, and
  // with NoWait it fails at once with EInOutError carrying ETIMEDOUT.
  try {
    ModifyDataFile(Path, "key", {.Access = TStoreAccess::Read, .LockWait = NoWait},
                   [](TEIniFile &Store) { Store.WriteString("Main", "User1", "Bert"); });
    ADD_FAILURE() << "the change did not wait for the reader";
  } catch (const EInOutError &Error) {
    EXPECT_EQ(Error.ErrorCode(), ETIMEDOUT);
  }
  EXPECT_EQ(ReadBytes(Path), Before);
}

}  // namespace
