// A reversal run by the host: FMRVR25 alone, inside one transaction of its own, so that a
// reversal that breaks off part way keeps nothing and a complete one is kept.

#include "host/reversal_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "modules/master_data_loader.h"
#include "tests/installation.h"

namespace mrv {
namespace {

constexpr std::string_view kModuleFiles = "C:\\MRV\\DATOS\\";

// Every record of the module's own files, by file, in the order of key 0.
std::map<std::string, std::vector<std::string>> moduleRecords(rm::RecordManager& store) {
  std::map<std::string, std::vector<std::string>> records;
  for (const rm::FileInfo& file : store.listFiles())
    if (file.name.starts_with(kModuleFiles)) records[file.name] = store.dumpRecords(file.name, 0);
  return records;
}

TEST(HostReversalRun, KeptWholeOrNotAtAll) {
  TestInstallation inst;
  const auto csv = inst.dataRoot() / "movements.csv";
  std::ofstream(csv) << "accountCode,entrySide,amount,voucherNumber\n"
                        "1101,1,10.00,000001\n"
                        "2101,2,10.00,000001\n";
  // The day posted, and its movements again for the reversal.
  ASSERT_EQ(loadCsv(inst.rt(), inst.ca(), "movements", csv), 2u);
  inst.call("FMRVT06A", {});
  ASSERT_EQ(inst.ca().runResult(), '0');
  ASSERT_EQ(loadCsv(inst.rt(), inst.ca(), "movements", csv), 2u);
  inst.ca().reversalFlag() = 'X';
  const auto before = moduleRecords(inst.store());

  // The second write of the reversal fails: what the first one wrote is undone.
  int writes = 0;
  inst.store().setFaultHook([&](int16_t op, std::string_view file) -> std::optional<int16_t> {
    const bool write = op == rm::kInsert || op == rm::kUpdate || op == rm::kDelete;
    if (!write || !file.starts_with(kModuleFiles) || ++writes != 2) return std::nullopt;
    return rm::status::kIoError;
  });
  const CallResult broken =
      runInOneTransaction(inst.rt(), inst.area(), prepareCall(inst.rt(), "FMRVR25", {}));
  inst.store().setFaultHook(nullptr);
  EXPECT_FALSE(broken.outcome.endedByEndRun);
  EXPECT_EQ(inst.ca().runResult(), '3');
  EXPECT_GE(writes, 2) << "the fault was reached";
  EXPECT_EQ(moduleRecords(inst.store()), before);

  // Again without the fault: the reversal is kept.
  const CallResult whole =
      runInOneTransaction(inst.rt(), inst.area(), prepareCall(inst.rt(), "FMRVR25", {}));
  EXPECT_FALSE(whole.outcome.endedByEndRun);
  EXPECT_EQ(inst.ca().runResult(), ' ') << "a fresh storage, not the broken run's";
  EXPECT_NE(moduleRecords(inst.store()), before);
}

TEST(HostReversalRun, FMRVR25AloneIsRefusedUnlessItIsAReversal) {
  TestInstallation inst;
  inst.ca().reversalFlag() = ' ';
  EXPECT_THROW(refuseBalancePostingAlone("fmrvr25", inst.ca()), std::runtime_error);
  EXPECT_NO_THROW(refuseBalancePostingAlone("FMRVT06A", inst.ca()));
  inst.ca().reversalFlag() = 'X';
  EXPECT_NO_THROW(refuseBalancePostingAlone("FMRVR25", inst.ca()));
}

}  // namespace
}  // namespace mrv
