// What one keystroke in the user setup dialog's name box costs: the dialog loads the named user
// afresh at every change of the box (password, marker, both member lists and their complements),
// reading the whole data file each time. The file is a site of 1,000 users, about 19,000
// records.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "EIniFile/TEIniFile.h"
#include "Quorsec/Quorsec.h"
#include "dialogs/Usrdef/Usrdef.h"
#include "platform/ui/ToolServices.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"

using namespace quorsec;

namespace {

constexpr int Users = 1000;
constexpr int Groups = 20;
constexpr int Actions = 60;

// The component finds its file beside the form being designed: here, in a scratch folder.
class TBenchFolder : public TToolServices {
 public:
  TBenchFolder() : FDir(std::filesystem::temp_directory_path() / "quorsec-user-load-bench") {
    std::filesystem::create_directories(FDir);
  }
  ~TBenchFolder() override { std::filesystem::remove_all(FDir); }
  std::string ProjectFileName() const override { return (FDir / "Project.ui").string(); }
  std::string DataFile() const { return (FDir / "Sec.Dat").string(); }

 private:
  std::filesystem::path FDir;
};

void AddList(TEIniFile &Store, const std::string &Section, const TListKind &Kind,
             const TStrings &Items) {
  Store.AddItem(Section, Kind.CountKey, std::to_string(Items.size()));
  for (std::size_t I = 0; I < Items.size(); ++I) {
    Store.AddItem(Section, ItemKey(Kind, static_cast<int>(I + 1)), Items[I]);
  }
}

std::string GroupName(int G) {
  return "Group" + std::to_string(G % Groups);
}
std::string ActionName(int A) {
  return "Menu_Item" + std::to_string(A % Actions);
}

// 19 records a user: the master list entry, password, marker, last logon, logon count, four
// groups and eight own actions with their counts.
void WriteSite(const std::string &Path) {
  std::filesystem::remove(Path);
  TEIniFile Store(Path, "bench key");
  TStrings UserNames, GroupNames, ActionNames;
  for (int U = 0; U < Users; ++U) UserNames.push_back("user" + std::to_string(U));
  for (int G = 0; G < Groups; ++G) GroupNames.push_back(GroupName(G));
  for (int A = 0; A < Actions; ++A) ActionNames.push_back(ActionName(A));
  AddList(Store, Schema::MainSection, Lists::Users, UserNames);
  AddList(Store, Schema::MainSection, Lists::Groups, GroupNames);
  AddList(Store, Schema::MainSection, Lists::Actions, ActionNames);
  for (int U = 0; U < Users; ++U) {
    const std::string Section = Schema::UserSection(UserNames[std::size_t(U)]);
    Store.AddItem(Section, Schema::PasswordKey, "pw" + std::to_string(U));
    Store.AddItem(Section, Schema::DefUserKey, Schema::NotAdministratorMarker);
    Store.AddItem(Section, Schema::LastAccessKey, "12/11/2026 14:05:09");
    Store.AddItem(Section, Schema::AccessCountKey, std::to_string(U));
    TStrings Member, Own;
    for (int I = 0; I < 4; ++I) Member.push_back(GroupName(U + I * 5));
    for (int I = 0; I < 8; ++I) Own.push_back(ActionName(U + I * 7));
    AddList(Store, Section, Lists::Groups, Member);
    AddList(Store, Section, Lists::Actions, Own);
  }
  Store.Release();
}

void BM_LoadNamedUser(benchmark::State &State) {
  TBenchFolder Folder;
  WriteSite(Folder.DataFile());
  SetToolServices(&Folder);
  TQuorSecurity Security;
  Security.setPassword("bench key");
  TfrmDefineUser Form;
  Form.Security = &Security;
  Form.cbUserList->setEditText("user500");
  for (auto _ : State) {
    Form.cbUserListChange();
    benchmark::DoNotOptimize(Form.lbNotSelectedActions->count());
  }
  TEIniFile Store = Security.OpenStore();
  State.counters["records"] = static_cast<double>(Store.Keys().size());
  Store.Release();
  SetToolServices(nullptr);
}
BENCHMARK(BM_LoadNamedUser)->Unit(benchmark::kMillisecond);

}  // namespace

// Widgets need an application; the offscreen platform needs no display.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
