// The Win32 side of the runtime: names, the regular-file rule, saves in place while others hold
// the file open, the lock's timeout, and the locale's date and time text.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FileLock.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/RecordFile.h"
#include "platform/runtime/SystemAccount.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

using TRecord = std::array<std::uint8_t, 4>;

void WriteRecords(const std::string &Path, std::initializer_list<TRecord> Records) {
  TRecordFile File(4);
  File.CreateOrTruncate(Path);
  for (const TRecord &Record : Records) File.Write(Record);
  File.Close();
}

TEST(Win32Runtime, Utf8NamesReachTheSystemAsUtf16) {
  TTempDir Dir;
  const std::string Path = Dir.File("Z\xC3\xBCrich \xE2\x82\xAC.dat");  // "Zürich €.dat"
  TRecordFile::CreateEmpty(Path);
  EXPECT_TRUE(std::filesystem::exists(
      std::filesystem::path(std::u8string(reinterpret_cast<const char8_t *>(Path.c_str())))));
  EXPECT_TRUE(FileIdentity(Path).Exists);
}

TEST(Win32Runtime, OnlyRegularFilesAreLocked) {
  TTempDir Dir;
  struct {
    std::string Path;
    int Error;
  } Cases[] = {{Dir.Path().string(), EISDIR}, {"NUL", EINVAL}, {Dir.File("missing"), ENOENT}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Path);
    try {
      TFileLock::Acquire(Case.Path, TLockMode::Shared, std::chrono::milliseconds(0));
      ADD_FAILURE() << "locked";
    } catch (const EInOutError &Error) {
      EXPECT_EQ(Error.ErrorCode(), Case.Error) << Error.what();
    }
  }
}

// The case where a rename fails on Windows: another handle holds the file open. The save goes
// in place, so the file keeps its identity and the holder reads the new content.
TEST(Win32Runtime, SavesInPlaceWhileAnotherHandleHoldsTheFile) {
  TTempDir Dir;
  const std::string Path = Dir.File("data");
  WriteRecords(Path, {{1, 2, 3, 4}, {5, 6, 7, 8}});
  const TFileIdentity Before = FileIdentity(Path);
  const auto Lock = TFileLock::Acquire(Path, TLockMode::Exclusive, std::chrono::milliseconds(0));
  {
    TFileReplacement Replacement(Path);
    ASSERT_TRUE(Replacement.InPlace());
    TRecordFile File(4);
    File.AttachForWriting(Replacement.Handle(), Path);
    File.Write(TRecord{9, 9, 9, 9});
    File.Close();
    Replacement.Commit(4, Lock.get());
  }
  EXPECT_EQ(FileIdentity(Path).Inode, Before.Inode);
  TRecordFile Reader(4);
  Reader.AttachForReading(Lock->Handle(), Path, 0, 8);
  TRecord Record{};
  ASSERT_TRUE(Reader.Read(Record));
  EXPECT_EQ(Record, (TRecord{9, 9, 9, 9}));
  EXPECT_EQ(ReadBytes(Path), (std::vector<std::uint8_t>{9, 9, 9, 9}));
}

// A second process is simulated by a handle of our own that takes the lock byte directly, as
// another process's lock would.
TEST(Win32Runtime, ALockHeldElsewhereTimesOutWithTheSameMessage) {
  TTempDir Dir;
  const std::string Path = Dir.File("data");
  WriteRecords(Path, {{1, 2, 3, 4}});
  const HANDLE Other = ::CreateFileW(
      std::filesystem::path(Path).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(Other, INVALID_HANDLE_VALUE);
  OVERLAPPED Far{};
  Far.OffsetHigh = 1u << 30;  // byte 2^62
  ASSERT_TRUE(
      ::LockFileEx(Other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &Far));
  for (const TLockMode Mode : {TLockMode::Shared, TLockMode::Exclusive}) {
    try {
      TFileLock::Acquire(Path, Mode, std::chrono::milliseconds(50));
      ADD_FAILURE() << "locked";
    } catch (const EInOutError &Error) {
      EXPECT_EQ(Error.ErrorCode(), ETIMEDOUT);
      EXPECT_EQ(std::string(Error.what()),
                "cannot lock " + Path + ": another process holds it (waited 50 ms)");
    }
  }
  // Reading and writing the content is not in the lock's way.
  EXPECT_EQ(ReadBytes(Path), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  ::UnlockFileEx(Other, 0, 1, 0, &Far);
  ::CloseHandle(Other);
  EXPECT_NE(TFileLock::Acquire(Path, TLockMode::Exclusive, std::chrono::milliseconds(0)), nullptr);
}

TEST(Win32Runtime, SystemPathsComeFromTheSystem) {
  EXPECT_EQ(ExtractFileName(ExecutablePath()), "runtime_tests.exe");
  wchar_t Windows[MAX_PATH];
  const UINT Length = ::GetWindowsDirectoryW(Windows, MAX_PATH);
  EXPECT_EQ(std::filesystem::path(std::wstring(Windows, Length)).string(), SystemDataDirectory());
}

// The names a server's audit records, against the ones the system gives every process's
// environment: the account's, and the host's NetBIOS form (upper case, at most 15 characters).
TEST(Win32Runtime, HostAndAccountNamesAreTheSystems) {
  const char *Computer = std::getenv("COMPUTERNAME");
  const char *User = std::getenv("USERNAME");
  ASSERT_NE(Computer, nullptr);
  ASSERT_NE(User, nullptr);
  std::string NetBiosForm = HostName().substr(0, 15);
  for (char &C : NetBiosForm) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  EXPECT_EQ(NetBiosForm, Computer);
  EXPECT_EQ(AccountName(), User);
}

TEST(Win32Runtime, DateTimeTextFollowsTheUserLocaleAndReadsBack) {
  const TDateTime Value = EncodeDateTime(2026, 3, 7, 15, 4, 5);
  const std::string Text = DateTimeToStr(Value);
  EXPECT_NE(Text.find("2026"), std::string::npos) << Text;
  EXPECT_EQ(StrToDateTime(Text), Value) << Text;
  EXPECT_EQ(StrToDateTime("2026-03-07 15:04:05"), Value);
  EXPECT_THROW(StrToDateTime("2026-02-30"), EConvertError);
  const TDateTimeParts Today = DecodeDateTime(Now());
  EXPECT_GE(Today.Year, 2024);
}

// The locale's own pictures, as the user sees them: a 12-hour clock with its day-half text, a
// day before its month, leading zeros or none. CMake runs this under each of these locales.
TEST(Win32Runtime, DateTimeTextIsTheLocalesOwn) {
  struct {
    const wchar_t *Locale;
    const char *Text;
    std::vector<std::string> AlsoRead;
  } Cases[] = {
      {L"en-US", "3/7/2026 3:04:05 PM", {"3/7/26 3:04:05 PM", "03/07/2026 3:04:05 pm"}},
      {L"en-GB", "07/03/2026 15:04:05", {"07/03/26 15:04:05", "7/3/2026 15:04:05"}},
  };
  wchar_t Locale[LOCALE_NAME_MAX_LENGTH];
  ASSERT_GT(::GetUserDefaultLocaleName(Locale, LOCALE_NAME_MAX_LENGTH), 0);
  const TDateTime Value = EncodeDateTime(2026, 3, 7, 15, 4, 5);
  for (const auto &Case : Cases) {
    if (std::wstring(Locale) != Case.Locale) continue;
    EXPECT_EQ(DateTimeToStr(Value), Case.Text);
    for (const std::string &Text : Case.AlsoRead) {
      SCOPED_TRACE(Text);
      EXPECT_EQ(StrToDateTime(Text), Value);
    }
    EXPECT_THROW(StrToDateTime(std::string(Case.Text) + " x"), EConvertError);
    return;
  }
  GTEST_SKIP() << "no expectation for this locale";
}

}  // namespace
