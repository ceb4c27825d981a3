// The cost a host pays for every question it asks: load the whole file, search the user's and
// the groups' lists.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "EIniFile/TEIniFile.h"
#include "bench/SiteFile.h"
#include "schema/SecurityRules.h"

using namespace quorsec;

namespace {

void BM_AccessTestDenied(benchmark::State &State) {
  const std::string Path = WriteSiteFile(std::filesystem::temp_directory_path().string(),
                                         static_cast<int>(State.range(0)));
  for (auto _ : State) {
    TEIniFile Store(Path, SiteFileKey);
    benchmark::DoNotOptimize(UserMayPerform(Store, "user1", "Not_Granted"));
  }
  std::filesystem::remove(Path);
}
BENCHMARK(BM_AccessTestDenied)->Arg(10)->Arg(100)->Arg(500);

}  // namespace
