// What a guarded window costs at each logon: one evaluation of 200 guarded menu commands for one
// user of a 1,000-user file, against the loop a host would otherwise write (one access test,
// and so one load of the file, per command).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <string>

#include "Quorsec/Host.h"
#include "bench/SiteFile.h"
#include "platform/ui/ToolServices.h"

using namespace quorsec;

namespace {

constexpr int SiteUsers = 1000;
constexpr int GuardedCommands = 200;

// The component looks for its file beside the form being designed: point that at the bench file.
class TBenchProject : public TToolServices {
 public:
  explicit TBenchProject(std::string Directory) : FDirectory(std::move(Directory)) {}
  std::string ProjectFileName() const override { return FDirectory + "/Bench.ui"; }

 private:
  std::string FDirectory;
};

// Lets the benchmark ask for an evaluation the way a setup operation does.
class TBenchSecurity : public TQuorSecurity {
 public:
  using TQuorSecurity::NotifyGrantsChanged;
};

// A window whose menu "Menu" holds Item0 to Item199, named as the site file grants them.
struct TBenchWindow {
  TBenchWindow() {
    QMenu *Menu = Window.menuBar()->addMenu("Menu");
    for (int I = 0; I < GuardedCommands; ++I) Menu->addAction("Item" + QString::number(I));
  }
  QMainWindow Window;
};

struct TSite {
  TSite() : Project(std::filesystem::temp_directory_path().string()) {
    const std::string Path =
        WriteSiteFile(std::filesystem::temp_directory_path().string(), SiteUsers);
    SetToolServices(&Project);
    Security.setDatFile(QString::fromStdString(std::filesystem::path(Path).filename().string()));
    Security.setPassword(SiteFileKey);
    Security.setShowUserInterface(false);
    if (!Security.LogonEx("user1", "pw")) throw std::runtime_error("bench logon refused");
  }
  ~TSite() {
    std::filesystem::remove(Security.GetIniName());
    SetToolServices(nullptr);
  }
  TBenchProject Project;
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
  const QList<QAction *> Commands = Host.Window.menuBar()->actions().first()->menu()->actions();
  for (auto _ : State) {
    for (QAction *Command : Commands) {
      Command->setEnabled(Site.Security.TestAccess(GetCompMenuCaption(Command)));
    }
  }
  State.counters["commands"] = GuardedCommands;
}
BENCHMARK(BM_AccessTestPerCommand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
