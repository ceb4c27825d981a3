/*
 * For its lifetime, a benchmark's scratch folder stands as the designed form's folder, so the
 * component resolves its data files there; main() runs every benchmark under a QApplication.
 */
#include "bench/BenchProject.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace quorsec {

TBenchProject::TBenchProject(const std::string &Name)
    : FFolder(std::filesystem::temp_directory_path() / Name) {
  std::filesystem::create_directories(FFolder);
  SetToolServices(this);
}

TBenchProject::~TBenchProject() {
  SetToolServices(nullptr);
  std::filesystem::remove_all(FFolder);
}

std::string TBenchProject::ProjectFileName() const {
  return (FFolder / "Bench.ui").string();
}

std::string TBenchProject::DataFile(const std::string &FileName) const {
  return (FFolder / FileName).string();
}

}  // namespace quorsec

// Widgets need an application; the offscreen platform needs no display.
int main(int argc, char **argv) {
  // Offscreen only when the environment has not already chosen a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Built first, so QApplication strips Qt's own arguments before benchmark reports unrecognised
  // ones.
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
