// Runs the fuzz target once on every file of the folders (or the files) it is given, without
// libFuzzer, so that the ordinary build and test run replay the seed corpus. The target aborts
// on a failure; this program then dies with it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size);

namespace {

std::vector<std::filesystem::path> Inputs(int Count, char **Arguments) {
  std::vector<std::filesystem::path> Files;
  for (int I = 1; I < Count; ++I) {
    const std::filesystem::path Argument(Arguments[I]);
    if (!std::filesystem::is_directory(Argument)) {
      Files.push_back(Argument);
      continue;
    }
    for (const auto &Entry : std::filesystem::directory_iterator(Argument)) {
      if (Entry.is_regular_file()) Files.push_back(Entry.path());
    }
  }
  std::sort(Files.begin(), Files.end());
  return Files;
}

}  // namespace

int main(int Count, char **Arguments) {
  const std::vector<std::filesystem::path> Files = Inputs(Count, Arguments);
  if (Files.empty()) {
    std::fprintf(stderr, "no inputs\n");
    return 2;
  }
  for (const std::filesystem::path &File : Files) {
    std::ifstream In(File, std::ios::binary);
    if (!In) {
      std::fprintf(stderr, "cannot read %s\n", File.c_str());
      return 2;
    }
    const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    std::printf("%s: %zu bytes\n", File.c_str(), Bytes.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(Bytes.data()), Bytes.size());
  }
  return 0;
}
