// A site's data file (SiteData.h, 1,000 and 5,000 users) under the operations a host runs, beside
// the two floors every such operation pays: (a) read and decode the whole file; (a+b) also encode
// it anew and replace it durably. Read the ratios off one report: access test against (a), logon
// against (a+b). The user dialog's load of one user's four lists runs at every keystroke in its
// name box, so it must stay well under a frame (16 ms).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/TEIniFile.h"
#include "EIniFile/TETextFile.h"
#include "bench/SiteData.h"
#include "schema/DataFile.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"

using namespace quorsec;
using namespace RecordFormat;

namespace {

const std::string Key = "site key";

const std::string &SiteFile(int Users) {
  static std::map<int, std::string> Made;
  auto &Path = Made[Users];
  if (Path.empty()) {
    Path = (std::filesystem::temp_directory_path() /
            ("quorsec-site-" + std::to_string(Users) + ".dat"))
               .string();
    TSiteData Shape;
    Shape.Users = Users;
    MakeSiteDataFile(Path, Key, Shape);
  }
  return Path;
}

const std::string Someone = SiteUserName(500);

void BM_Load(benchmark::State &State) {
  const std::string &Path = SiteFile(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    TEIniFile Store(Path, Key);
    benchmark::DoNotOptimize(Store.Keys().size());
    Store.Release();
  }
}

void BM_AccessTestRefused(benchmark::State &State) {
  const std::string &Path = SiteFile(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    TEIniFile Store = OpenDataFile(Path, Key);
    benchmark::DoNotOptimize(UserMayPerform(Store, Someone, SiteUngrantedAction));
    Store.Release();
  }
}

void BM_LogonWithDurableSave(benchmark::State &State) {
  const std::string &Path = SiteFile(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    TEIniFile Store = OpenDataFile(Path, Key);
    benchmark::DoNotOptimize(CheckLogon(Store, Someone, SitePassword).Outcome);
    Store.Release();
  }
}

void BM_UserDialogLoadOfOneUser(benchmark::State &State) {
  const std::string &Path = SiteFile(static_cast<int>(State.range(0)));
  const std::string Section = Schema::UserSection(Someone);
  for (auto _ : State) {
    TEIniFile Store = OpenDataFile(Path, Key);
    benchmark::DoNotOptimize(ReadList(Store, Section, Lists::Actions));
    benchmark::DoNotOptimize(ReadList(Store, Section, Lists::Groups));
    benchmark::DoNotOptimize(ReadList(Store, Schema::MainSection, Lists::Actions));
    benchmark::DoNotOptimize(ReadList(Store, Schema::MainSection, Lists::Groups));
    Store.Release();
  }
}

// The group dialog's refusal to delete a group still in use: every user's group list searched.
void BM_GroupInUseSearch(benchmark::State &State) {
  const std::string &Path = SiteFile(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    TEIniFile Store = OpenDataFile(Path, Key);
    benchmark::DoNotOptimize(FirstMemberOfGroup(Store, "No such group"));
    Store.Release();
  }
}

// Floor (a): the file read whole, every record unscrambled and its three texts found.
std::size_t ReadAndDecode(const std::string &Path, std::vector<std::uint8_t> &Bytes) {
  const int Handle = ::open(Path.c_str(), O_RDONLY);
  Bytes.resize(std::filesystem::file_size(Path));
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Got = ::read(Handle, Bytes.data() + Done, Bytes.size() - Done);
    if (Got <= 0) break;
    Done += static_cast<std::size_t>(Got);
  }
  ::close(Handle);
  const std::uint8_t Hash = static_cast<std::uint8_t>(TETextFile::ComputeKeyHash(Key));
  std::size_t TextBytes = 0;
  for (std::size_t At = 0; At + RecordSize <= Bytes.size(); At += RecordSize) {
    std::uint8_t *Record = Bytes.data() + At;
    const std::uint8_t Scramble = Record[SaltOffset] ^ Hash;
    for (std::size_t I = 0; I < ScrambledSize; ++I) Record[I] ^= Scramble;
    const void *End = Record;
    for (int Text = 0; Text < 3 && End != nullptr; ++Text) {
      const auto *From = static_cast<const std::uint8_t *>(End);
      End = std::memchr(From, 0, static_cast<std::size_t>(Record + SaltOffset - From));
      if (End != nullptr) End = static_cast<const std::uint8_t *>(End) + 1;
    }
    TextBytes += End != nullptr
                     ? static_cast<std::size_t>(static_cast<const std::uint8_t *>(End) - Record)
                     : SaltOffset;
  }
  return TextBytes;
}

void BM_FloorReadDecode(benchmark::State &State) {
  const std::string &Path = SiteFile(static_cast<int>(State.range(0)));
  std::vector<std::uint8_t> Bytes;
  for (auto _ : State) benchmark::DoNotOptimize(ReadAndDecode(Path, Bytes));
}

// Floor (a+b): the same, then every record scrambled again under fresh filler and salt, written
// to a new file, synced, renamed over a copy of the file, the directory synced.
void BM_FloorRewrite(benchmark::State &State) {
  const std::string &Path = SiteFile(static_cast<int>(State.range(0)));
  const std::string Copy = Path + ".floor";
  const std::string Temporary = Copy + ".new";
  std::filesystem::copy_file(Path, Copy, std::filesystem::copy_options::overwrite_existing);
  const std::string Directory = std::filesystem::path(Copy).parent_path().string();
  std::mt19937_64 Random{std::random_device{}()};
  std::vector<std::uint8_t> Bytes;
  const std::uint8_t Hash = static_cast<std::uint8_t>(TETextFile::ComputeKeyHash(Key));
  for (auto _ : State) {
    ReadAndDecode(Copy, Bytes);
    std::uint64_t Draw = 0;
    int Left = 0;
    const auto NextFiller = [&] {
      for (;;) {
        if (Left == 0) Draw = Random(), Left = 8;
        const auto Byte = static_cast<std::uint8_t>(Draw);
        Draw >>= 8, --Left;
        if (Byte != 0 && Byte != 255) return Byte;
      }
    };
    for (std::size_t At = 0; At + RecordSize <= Bytes.size(); At += RecordSize) {
      std::uint8_t *Record = Bytes.data() + At;
      std::size_t End = std::strlen(reinterpret_cast<char *>(Record)) + 1;
      End += std::strlen(reinterpret_cast<char *>(Record + End)) + 1;
      End += std::strlen(reinterpret_cast<char *>(Record + End)) + 1;
      for (std::size_t I = End; I < ScrambledSize; ++I) Record[I] = NextFiller();
      std::uint8_t Salt = 0;
      do Salt = NextFiller();
      while ((Salt ^ Hash) == 0 || (Salt ^ Hash) == 32);
      Record[SaltOffset] = Salt;
      const std::uint8_t Scramble = Salt ^ Hash;
      for (std::size_t I = 0; I < ScrambledSize; ++I) Record[I] ^= Scramble;
    }
    const int Handle = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    benchmark::DoNotOptimize(::write(Handle, Bytes.data(), Bytes.size()));
    ::fsync(Handle);
    ::close(Handle);
    std::filesystem::rename(Temporary, Copy);
    const int DirectoryHandle = ::open(Directory.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(DirectoryHandle);
    ::close(DirectoryHandle);
  }
  std::filesystem::remove(Copy);
}

BENCHMARK(BM_FloorReadDecode)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccessTestRefused)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserDialogLoadOfOneUser)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupInUseSearch)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorRewrite)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogonWithDurableSave)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
