// The server mode in process, at 1,000 and 100,000 users (bench/server-site-data.sql's site):
// a logon, an access test that answers "no", and a guard's evaluation (the user's granted
// actions), each on an open connection, beside the floor of a new connection and one round trip.
// QUORSEC_BENCH_SERVER names a server whose role may create databases (scripts/bench-server.sh).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "server/ServerInit.h"
#include "server/ServerStore.h"

using namespace quorsec;

namespace {

const std::string User = "user0500";
const std::string Ungranted = "Tools_Not granted";

std::string BaseUri() {
  const char *Uri = std::getenv("QUORSEC_BENCH_SERVER");
  return Uri == nullptr ? "" : Uri;
}

// One database per size, filled once; main() drops them when the benchmarks are done (not a
// destructor at exit, when libpq's TLS library may have been torn down already).
class TBenchDatabases {
 public:
  void DropAll() {
    if (FMade.empty()) return;
    TPgConnection Admin(BaseUri());
    for (const auto &Made : FMade) {
      Admin.Exec(("DROP DATABASE IF EXISTS " + Made.second.Name + " WITH (FORCE)").c_str());
    }
    FMade.clear();
  }

  const std::string &UriFor(int Users) {
    TMade &Made = FMade[Users];
    if (!Made.Uri.empty()) return Made.Uri;
    Made.Name = "quorsec_bench_inproc_" + std::to_string(Users);
    TPgConnection Admin(BaseUri());
    Admin.Exec(("DROP DATABASE IF EXISTS " + Made.Name + " WITH (FORCE)").c_str());
    Admin.Exec(("CREATE DATABASE " + Made.Name).c_str());
    // The base URI's last path segment is its database; this one replaces it.
    const std::string Base = BaseUri();
    Made.Uri = Base.substr(0, Base.rfind('/') + 1) + Made.Name;
    TPgConnection Owner(Made.Uri);
    InitialiseServer(Owner);
    Owner.Exec("SELECT set_config('quorsec_bench.users', $1, false)", {std::to_string(Users)});
    std::ifstream Script(QUORSEC_SERVER_SITE_SQL);
    std::stringstream Text;
    Text << Script.rdbuf();
    Owner.ExecScript(Text.str());
    return Made.Uri;
  }

 private:
  struct TMade {
    std::string Name, Uri;
  };
  std::map<int, TMade> FMade;
};

TBenchDatabases Databases;

bool Skipped(benchmark::State &State) {
  if (!BaseUri().empty()) return false;
  State.SkipWithError("QUORSEC_BENCH_SERVER is not set (scripts/bench-server.sh sets it)");
  return true;
}

void BM_ConnectAndSelectOne(benchmark::State &State) {
  if (Skipped(State)) return;
  const std::string Uri = Databases.UriFor(1000);
  for (auto _ : State) {
    TPgConnection Connection(Uri);
    benchmark::DoNotOptimize(Connection.Exec("SELECT 1").Rows());
  }
}
BENCHMARK(BM_ConnectAndSelectOne)->Unit(benchmark::kMillisecond);

void BM_ConnectAndLogOn(benchmark::State &State) {
  if (Skipped(State)) return;
  const std::string Uri = Databases.UriFor(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    TServerStore Store(Uri);
    if (Store.LogOn(User, "secret").Outcome != TLogonOutcome::Accepted) {
      State.SkipWithError("logon refused");
      return;
    }
  }
}
BENCHMARK(BM_ConnectAndLogOn)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LogOn(benchmark::State &State) {
  if (Skipped(State)) return;
  TServerStore Store(Databases.UriFor(static_cast<int>(State.range(0))));
  for (auto _ : State) benchmark::DoNotOptimize(Store.LogOn(User, "secret"));
}
BENCHMARK(BM_LogOn)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AccessTest(benchmark::State &State) {
  if (Skipped(State)) return;
  TServerStore Store(Databases.UriFor(static_cast<int>(State.range(0))));
  for (auto _ : State) benchmark::DoNotOptimize(Store.MayPerform(User, Ungranted));
}
BENCHMARK(BM_AccessTest)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the guard asks each time it evaluates a window.
void BM_GuardEvaluation(benchmark::State &State) {
  if (Skipped(State)) return;
  TServerStore Store(Databases.UriFor(static_cast<int>(State.range(0))));
  for (auto _ : State) benchmark::DoNotOptimize(Store.GrantedActions(User));
}
BENCHMARK(BM_GuardEvaluation)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Databases.DropAll();
  return 0;
}
