// The cost a host pays for every question it asks: load the whole file, search the user's and
// the groups' lists.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "EIniFile/TEIniFile.h"
#include "bench/SiteData.h"
#include "schema/SecurityRules.h"

using namespace quorsec;

namespace {

void BM_AccessTestDenied(benchmark::State &State) {
  const std::string Path = (std::filesystem::temp_directory_path() / "quorsec-access.dat").string();
  MakeSiteDataFile(Path, "bench key", {static_cast<int>(State.range(0))});
  for (auto _ : State) {
    TEIniFile Store(Path, "bench key");
    benchmark::DoNotOptimize(UserMayPerform(Store, SiteUserName(1), SiteUngrantedAction));
  }
  std::filesystem::remove(Path);
}
BENCHMARK(BM_AccessTestDenied)->Arg(10)->Arg(100)->Arg(500);

}  // namespace
