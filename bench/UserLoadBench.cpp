// What one keystroke in the user setup dialog's name box costs: the dialog loads the named user
// afresh at every change of the box (password, marker, both member lists and their complements),
// reading the whole data file each time. The file is a site of 1,000 users, about 19,000
// records.

#include <benchmark/benchmark.h>

#include <string>

#include "EIniFile/TEIniFile.h"
#include "Quorsec/Quorsec.h"
#include "bench/BenchProject.h"
#include "bench/SiteData.h"
#include "dialogs/Usrdef/Usrdef.h"

using namespace quorsec;

namespace {

void BM_LoadNamedUser(benchmark::State &State) {
  const TBenchProject Project("quorsec-user-load-bench");
  MakeSiteDataFile(Project.DataFile("Sec.Dat"), "bench key", {1000});
  TQuorSecurity Security;
  Security.setPassword("bench key");
  TfrmDefineUser Form;
  Form.Security = &Security;
  Form.cbUserList->setEditText(QString::fromStdString(SiteUserName(500)));
  for (auto _ : State) {
    Form.cbUserListChange();
    benchmark::DoNotOptimize(Form.lbNotSelectedActions->count());
  }
  TEIniFile Store = Security.OpenStore();
  State.counters["records"] = static_cast<double>(Store.Keys().size());
  Store.Release();
}
BENCHMARK(BM_LoadNamedUser)->Unit(benchmark::kMillisecond);

}  // namespace
