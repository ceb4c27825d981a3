// The component's saves on a failing disk, in process (FaultyFileSystem.h): a logon or a password
// change whose save fails does not take effect, and the data file stays as it was.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/InOutError.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SecurityFixture.h"

using namespace quorsec;

namespace {

// The steps of a save that come before the new content takes the data file's name: each fails
// with a full disk and with an input/output error.
const TFileFault SaveFaults[] = {
    {TFileCall::Open, 1, ENOSPC},   {TFileCall::Write, 1, ENOSPC}, {TFileCall::Write, 1, EIO},
    {TFileCall::Sync, 1, EIO},      {TFileCall::Sync, 1, ENOSPC},  {TFileCall::Close, 1, EIO},
    {TFileCall::Rename, 1, ENOSPC}, {TFileCall::Rename, 1, EIO},
};

class ComponentSaveFaults : public SecurityFixture {
 protected:
  void SetUp() override { WriteSampleUsers(); }

  // Runs Operation with Fault in place; true when it succeeded, false when it said no or threw
  // the injected error.
  bool Failing(const TFileFault &Fault, const std::function<bool()> &Operation) {
    bool Succeeded = false;
    RunFailing(Fault, [&] { Succeeded = Operation(); });
    return Succeeded;
  }

  std::size_t FilesBesideTheDataFile() const {
    std::size_t Count = 0;
    for (const auto &Entry : std::filesystem::directory_iterator(Dir.Path())) {
      if (Entry.path().filename() != "Sec.Dat") ++Count;
    }
    return Count;
  }

  std::string Stored(const std::string &Section, const std::string &Key) const {
    TEIniFile Store(DataFile(), "file key", {.Access = TStoreAccess::Read});
    return Store.ReadString(Section, Key, "none");
  }

  TMessageRecorder Messages;
};

TEST_F(ComponentSaveFaults, ALogonWhoseRecordIsNotSavedDoesNotCountAndLeavesTheFileAlone) {
  for (const TFileFault &Fault : SaveFaults) {
    SCOPED_TRACE(Describe(Fault));
    ASSERT_TRUE(Security.LogonEx("Manager", ""));
    const auto Before = ReadBytes(DataFile());

    EXPECT_FALSE(Failing(Fault, [&] { return Security.LogonEx("Anna", "pw"); }));
    EXPECT_FALSE(Security.Active());
    EXPECT_EQ(Security.UserName(), "Manager");        // as after a refusal
    EXPECT_FALSE(Security.TestAccess("File_&Open"));  // Anna's right, which Manager lacks
    EXPECT_EQ(ReadBytes(DataFile()), Before);
    EXPECT_EQ(FilesBesideTheDataFile(), 0u);
  }
  // The file took no harm: the logon goes through once the disk does.
  EXPECT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_EQ(Stored("User_Anna", "AccessCount"), "1");
}

TEST_F(ComponentSaveFaults, ALogonWhoseLockFailsDoesNotCount) {
  const auto Before = ReadBytes(DataFile());
  EXPECT_FALSE(
      Failing({TFileCall::Lock, 1, ENOLCK}, [&] { return Security.LogonEx("Anna", "pw"); }));
  EXPECT_FALSE(Security.Active());
  EXPECT_EQ(Security.UserName(), "");
  EXPECT_EQ(ReadBytes(DataFile()), Before);
}

TEST_F(ComponentSaveFaults, APasswordChangeThatIsNotSavedFailsAndTheOldPasswordStillWorks) {
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  for (const TFileFault &Fault : SaveFaults) {
    SCOPED_TRACE(Describe(Fault));
    const auto Before = ReadBytes(DataFile());
    EXPECT_FALSE(Failing(Fault, [&] { return Security.ChangePasswordEx("pw", "new"); }));
    EXPECT_EQ(ReadBytes(DataFile()), Before);
    EXPECT_EQ(FilesBesideTheDataFile(), 0u);
    EXPECT_FALSE(OtherApplication()->LogonEx("Anna", "new"));
    EXPECT_TRUE(OtherApplication()->LogonEx("Anna", "pw"));
  }
  EXPECT_TRUE(Security.ChangePasswordEx("pw", "new"));
  EXPECT_EQ(Stored("User_Anna", "Password"), "new");
}

// Every call a logon makes fails in turn, after the rename too: the next opener finds Anna's
// record as it was or as the logon wrote it, never anything between, and the logon counts only
// when it said so.
TEST_F(ComponentSaveFaults, EachFailingCallOfALogonLeavesTheOldOrTheNewRecord) {
  const auto Before = ReadBytes(DataFile());
  std::unique_ptr<TQuorSecurity> Other;
  bool LoggedOn = false;
  ForEachFailingCall(
      [&] {
        WriteBytes(DataFile(), Before);
        Other = OtherApplication();
        LoggedOn = false;
      },
      [&] { LoggedOn = Other->LogonEx("Anna", "pw"); }, EIO,
      [&](const TFileFault &) {
        EXPECT_EQ(Other->Active(), LoggedOn);
        EXPECT_EQ(Other->UserName() == "Anna", LoggedOn);
        const std::string Count = Stored("User_Anna", "AccessCount");
        EXPECT_TRUE(Count == "none" || Count == "1") << Count;
        if (Count == "none") {
          EXPECT_FALSE(LoggedOn);
          EXPECT_EQ(ReadBytes(DataFile()), Before);
        }
        EXPECT_EQ(Stored("User_Anna", "Password"), "pw");
        EXPECT_EQ(FilesBesideTheDataFile(), 0u);
      });
}

}  // namespace
