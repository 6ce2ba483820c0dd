// The demo day passes the check before posting and is posted by it, as `make demo` shows.

#include <gtest/gtest.h>

#include "modules/master_data_loader.h"
#include "tests/installation.h"
#include "tests/modules_support.h"
#include "tests/run_journal.h"

namespace mrv {
namespace {

TEST(Fmrvt06aDemoDay, PassesTheCheckAndIsPosted) {
  TestInstallation inst;
  loadDemoInstallation(inst.rt(), inst.ca(), demoDirectory());
  const std::size_t movements =
      loadCsv(inst.rt(), inst.ca(), "movements", demoDirectory() / "operations.csv");
  inst.ca().runResult() = ' ';
  inst.rt().runMain("FMRVT06A", {inst.area()});
  EXPECT_EQ(inst.ca().runResult(), '0');
  EXPECT_TRUE(inst.errors().empty());
  ASSERT_EQ(spoolJobs(inst.rt().journal()).size(), 1u) << "no check listing";
  EXPECT_EQ(spoolJobs(inst.rt().journal())[0].program, "FMRVR25");
  EXPECT_FALSE(inst.store().fileExists("C:\\MRV\\DATOS\\FMRVA02.DAT"));
  EXPECT_EQ(inst.store().dumpRecords("C:\\MRV\\DATOS\\FMRVA07.DAT", 0).size(), movements);
}

}  // namespace
}  // namespace mrv
