// What a running host pays to stay in step with its data file: an access test and a guard
// evaluation on an unchanged 5,000-user file (no read: the file's identity says it is the same),
// beside the same on a file that changed since the last question (one read).

#include <benchmark/benchmark.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "Quorsec/ActionGuard.h"
#include "Quorsec/Host.h"
#include "bench/BenchProject.h"
#include "bench/SiteData.h"
#include "platform/runtime/FileIdentity.h"

using namespace quorsec;

namespace {

constexpr int SiteUsers = 5000;
constexpr int GuardedCommands = 200;

// One file for every benchmark here: writing 5,000 users takes a while.
struct TSite {
  TSite() {
    MakeSiteDataFile(File, "bench key", {SiteUsers});
    Security.setPassword("bench key");
    Security.setShowUserInterface(false);
    if (!Security.LogonEx(SiteUserName(1), SitePassword)) {
      throw std::runtime_error("bench logon refused");
    }
    for (int I = 1; I <= GuardedCommands; ++I) {
      const std::string Name = SiteActionName(I);
      const std::size_t Join = Name.find('_');
      QMenu *Menu = Window.menuBar()->addMenu(QString::fromStdString(Name.substr(0, Join)));
      Menu->addAction(QString::fromStdString(Name.substr(Join + 1)));
    }
    Security.GuardActions(&Window);
    Guard = Window.findChild<TActionGuard *>();
  }

  // The logon has just saved the file: its identity is trusted once that lies safely back.
  void Settle() {
    while (!IdentitySettled(FileIdentity(File))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Security.TestAccess(SiteUngrantedAction);
  }

  // What another process's save would do to the file's identity, without the cost of a save.
  void Touch() const {
    std::filesystem::last_write_time(File, std::filesystem::file_time_type::clock::now());
  }

  TBenchProject Project{"quorsec-live-grants-bench"};
  std::string File = Project.DataFile("Sec.Dat");
  TQuorSecurity Security;
  QMainWindow Window;
  TActionGuard *Guard = nullptr;
};

TSite &Site() {
  static TSite Shared;
  return Shared;
}

void BM_AccessTestUnchangedFile(benchmark::State &State) {
  Site().Settle();
  for (auto _ : State) benchmark::DoNotOptimize(Site().Security.TestAccess(SiteUngrantedAction));
}
BENCHMARK(BM_AccessTestUnchangedFile)->Unit(benchmark::kMicrosecond);

void BM_GuardEvaluationUnchangedFile(benchmark::State &State) {
  Site().Settle();
  for (auto _ : State) Site().Guard->Evaluate();
  State.counters["commands"] = GuardedCommands;
}
BENCHMARK(BM_GuardEvaluationUnchangedFile)->Unit(benchmark::kMicrosecond);

void BM_AccessTestChangedFile(benchmark::State &State) {
  for (auto _ : State) {
    Site().Touch();
    benchmark::DoNotOptimize(Site().Security.TestAccess(SiteUngrantedAction));
  }
}
BENCHMARK(BM_AccessTestChangedFile)->Unit(benchmark::kMillisecond);

void BM_GuardEvaluationChangedFile(benchmark::State &State) {
  for (auto _ : State) {
    Site().Touch();
    Site().Guard->Evaluate();
  }
  State.counters["commands"] = GuardedCommands;
}
BENCHMARK(BM_GuardEvaluationChangedFile)->Unit(benchmark::kMillisecond);

}  // namespace
