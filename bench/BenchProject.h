#pragma once
// For benchmarks of the component and its dialogs: the component finds its data file beside the
// form being designed, here a scratch folder of the benchmark's own, removed afterwards. Also
// the main() of these benchmarks, which runs them under a QApplication on the offscreen platform.

#include <filesystem>
#include <string>

#include "platform/ui/ToolServices.h"

namespace quorsec {

// While it lives, the component's data files lie in temp/Name.
class TBenchProject : public TToolServices {
 public:
  explicit TBenchProject(const std::string &Name);
  ~TBenchProject() override;
  TBenchProject(const TBenchProject &) = delete;
  TBenchProject &operator=(const TBenchProject &) = delete;

  std::string ProjectFileName() const override;
  // Where the component looks for a DatFile of this name.
  std::string DataFile(const std::string &FileName) const;

 private:
  std::filesystem::path FFolder;
};

}  // namespace quorsec
