// libFuzzer target: any bytes as a data file under any key must load, answer reads, save and
// load back as saved, without a crash, a leak or undefined behaviour.
//
// Input: one byte n, then n % 33 bytes of file key, then the file's bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/TEIniFile.h"
#include "platform/runtime/InOutError.h"
#include "schema/DataFile.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"

using namespace quorsec;

namespace {

// One directory for the whole run; in memory where the system has it, since every save syncs.
const std::string &DataPath() {
  static const std::string Path = [] {
    std::random_device Random;
    for (const std::filesystem::path &Base :
         {std::filesystem::path("/dev/shm"), std::filesystem::temp_directory_path()}) {
      const std::filesystem::path Directory =
          Base / ("quorsec-fuzz-" + std::to_string(Random()) + std::to_string(Random()));
      std::error_code Error;
      if (std::filesystem::create_directory(Directory, Error)) {
        std::filesystem::permissions(Directory, std::filesystem::perms::owner_all, Error);
        return (Directory / "Sec.Dat").string();
      }
    }
    abort();
  }();
  return Path;
}

void WriteFile(const std::string &Path, const std::uint8_t *Data, std::size_t Size) {
  std::FILE *File = std::fopen(Path.c_str(), "wb");
  if (File == nullptr) abort();
  if (Size > 0 && std::fwrite(Data, 1, Size, File) != Size) abort();
  std::fclose(File);
}

void Read(const TEIniFile &Store) {
  std::string Section, Value;
  for (std::size_t I = 0; I < Store.Keys().size(); ++I) {
    Store.ReadInteger(Store.Sections()[I], Store.Keys()[I], 0);
    Store.ReadBool(Store.Sections()[I], Store.Keys()[I], false);
    Store.SectionExists(Store.Sections()[I]);
    Store.ItemExists(Store.Keys()[I], Section, Value);
  }
  ReadUnderWrongKey(Store);
  MasterListContains(Store, Lists::Users, Schema::ImpossibleUser);
  MasterListContains(Store, Lists::Groups, "");
  // The list reads cost what the file holds, whatever its counts claim.
  for (const TListKind *Kind : {&Lists::Users, &Lists::Groups, &Lists::Actions}) {
    ReadList(Store, Schema::MainSection, *Kind);
    for (const std::string &Listed :
         std::set<std::string>(Store.Sections().begin(), Store.Sections().end())) {
      ReadList(Store, Listed, *Kind);
    }
  }
  ListsWithGaps(Store);
  if (!Store.Values().empty()) {
    IsAdministrator(Store, Store.Values().front());
    UserMayPerform(Store, Store.Values().front(), Store.Values().back());
    FirstMemberOfGroup(Store, Store.Values().back());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::size_t KeyLength = std::min<std::size_t>(Data[0] % 33, Size - 1);
  const std::string Key(reinterpret_cast<const char *>(Data + 1), KeyLength);
  const std::string &Path = DataPath();
  WriteFile(Path, Data + 1 + KeyLength, Size - 1 - KeyLength);

  TStrings Sections, Keys, Values;
  {
    std::optional<TEIniFile> Opened;
    try {
      Opened.emplace(Path, Key);
    } catch (const EInOutError &) {
      // Only a file that holds bytes but no whole record is no data file to write.
      const std::size_t FileSize = Size - 1 - KeyLength;
      if (FileSize == 0 || FileSize >= RecordFormat::RecordSize) abort();
      TEIniFile Reader(Path, Key, {.Access = TStoreAccess::Read});
      Read(Reader);
      return 0;
    }
    TEIniFile &Store = *Opened;
    Read(Store);
    Store.DropDamagedRecords();
    if (!ReadUnderWrongKey(Store)) {
      CloseListGaps(Store);
      if (!ListsWithGaps(Store).empty()) abort();  // closing left a gap
    }
    Store.WriteString(Schema::MainSection, "Fuzz", std::to_string(Size));
    for (std::size_t I = 0; I < Store.Keys().size(); ++I) {
      if (Store.Sections()[I].empty() || Store.Keys()[I].empty()) continue;  // never saved
      Sections.push_back(Store.Sections()[I]);
      Keys.push_back(Store.Keys()[I]);
      Values.push_back(Store.Values()[I]);
    }
    Store.Release();
  }
  const TEIniFile Reloaded(Path, Key);
  if (Reloaded.Sections() != Sections || Reloaded.Keys() != Keys || Reloaded.Values() != Values ||
      !Reloaded.DamagedRecords().empty()) {
    abort();  // what was saved did not load back
  }
  return 0;
}
