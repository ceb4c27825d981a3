// What a guarded window costs at each logon: one evaluation of 200 guarded menu commands for one
// user of a 1,000-user file, against the loop a host would otherwise write (one access test,
// and so one load of the file, per command).

#include <benchmark/benchmark.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <string>

#include "Quorsec/Host.h"
#include "bench/BenchProject.h"
#include "bench/SiteData.h"

using namespace quorsec;

namespace {

constexpr int SiteUsers = 1000;
constexpr int GuardedCommands = 200;

// Lets the benchmark ask for an evaluation the way a setup operation does.
class TBenchSecurity : public TQuorSecurity {
 public:
  using TQuorSecurity::NotifyGrantsChanged;
};

// A window of 200 commands named as the site file names its actions ("&Menu 001_Command...").
struct TBenchWindow {
  TBenchWindow() {
    for (int I = 1; I <= GuardedCommands; ++I) {
      const std::string Name = SiteActionName(I);
      const std::size_t Join = Name.find('_');
      QMenu *Menu = Window.menuBar()->addMenu(QString::fromStdString(Name.substr(0, Join)));
      Menu->addAction(QString::fromStdString(Name.substr(Join + 1)));
    }
  }
  QMainWindow Window;
};

struct TSite {
  TSite() {
    MakeSiteDataFile(Project.DataFile("Sec.Dat"), "bench key", {SiteUsers});
    Security.setPassword("bench key");
    Security.setShowUserInterface(false);
    if (!Security.LogonEx(SiteUserName(1), SitePassword)) {
      throw std::runtime_error("bench logon refused");
    }
  }
  TBenchProject Project{"quorsec-guard-bench"};
  TBenchSecurity Security;
};

void BM_GuardEvaluation(benchmark::State &State) {
  TSite Site;
  TBenchWindow Host;
  Site.Security.GuardActions(&Host.Window);
  for (auto _ : State) Site.Security.NotifyGrantsChanged();
  State.counters["commands"] = GuardedCommands;
}
BENCHMARK(BM_GuardEvaluation)->Unit(benchmark::kMillisecond);

void BM_AccessTestPerCommand(benchmark::State &State) {
  TSite Site;
  TBenchWindow Host;
  QList<QAction *> Commands;
  for (const QAction *Menu : Host.Window.menuBar()->actions()) Commands += Menu->menu()->actions();
  for (auto _ : State) {
    for (QAction *Command : Commands) {
      Command->setEnabled(Site.Security.TestAccess(GetCompMenuCaption(Command)));
    }
  }
  State.counters["commands"] = GuardedCommands;
}
BENCHMARK(BM_AccessTestPerCommand)->Unit(benchmark::kMillisecond);

}  // namespace
