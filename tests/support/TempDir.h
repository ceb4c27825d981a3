/*
 * Constructing a TTempDir creates a uniquely named directory under the system temp path, and its
 * destructor deletes it with everything inside. File only joins a name to that path and creates
 * nothing.
 */
#pragma once
// A fresh directory per test, removed afterwards, and byte-level file helpers.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorsec {

class TTempDir {
 public:
  TTempDir() {
#ifdef _WIN32
    std::random_device Random;
    // create_directory returns false when the name already exists, so the loop draws new random
    // names until one is free.
    for (;;) {
      FPath = (std::filesystem::temp_directory_path() /
               ("quorsec-test-" + std::to_string(Random()) + std::to_string(Random())))
                  .string();
      if (std::filesystem::create_directory(FPath)) break;
    }
#else
    std::string Template =
        (std::filesystem::temp_directory_path() / "quorsec-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why Template's own buffer is passed.
    if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = Template;
#endif
    // Wide open, so a test that drops its privileges can still work in here.
    std::filesystem::permissions(FPath, std::filesystem::perms::all);
  }
  ~TTempDir() {
    // Errors are swallowed so the destructor never throws.
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  // Copying is disabled because each copy would remove the same directory.
  TTempDir(const TTempDir &) = delete;
  TTempDir &operator=(const TTempDir &) = delete;

  std::string File(const std::string &Name) const {
    return (FPath / Name).string();
  }
  const std::filesystem::path &Path() const {
    return FPath;
  }

 private:
  std::filesystem::path FPath;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  // A file that cannot be opened yields an empty vector, so a missing file reads as no bytes.
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string &Path, const std::vector<std::uint8_t> &Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char *>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
}

}  // namespace quorsec
