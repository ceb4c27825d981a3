// The host and account names a server's audit records, against what the system's own tools say.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/runtime/SystemAccount.h"
#include "tests/support/RunProgram.h"

using namespace quorsec;

namespace {

std::string WithoutNewline(std::string Text) {
  while (!Text.empty() && Text.back() == '\n') Text.pop_back();
  return Text;
}

TEST(SystemAccount, HostNameIsTheKernels) {
  std::ifstream Kernel("/proc/sys/kernel/hostname");
  std::string Expected;
  std::getline(Kernel, Expected);
  ASSERT_FALSE(Expected.empty());
  EXPECT_EQ(HostName(), Expected);
}

TEST(SystemAccount, AccountNameIsTheEffectiveUsers) {
  const TRunResult Name = RunProgram("/usr/bin/id", {"-un"});
  if (Name.ExitCode == 0) {
    EXPECT_EQ(AccountName(), WithoutNewline(Name.Out));
  } else {
    // An account missing from the user database is described by its number.
    EXPECT_EQ(AccountName(), "uid " + WithoutNewline(RunProgram("/usr/bin/id", {"-u"}).Out));
  }
}

}  // namespace
