// The demo day's cycle from its operations: the summary of FMRVT199A, under every copy mode
// that writes day-summary movements and both groupings, passes the check before posting and is
// posted by it.

#include <gtest/gtest.h>

#include <array>

#include "modules/master_data_loader.h"
#include "tests/installation.h"
#include "tests/modules_support.h"

namespace mrv {
namespace {

TEST(Fmrvt199aDemoCycle, SummaryOfTheDemoDayPassesTheCheckAndIsPosted) {
  for (const char* switches : {"XN", "RN", "XS", "RS"}) {
    SCOPED_TRACE(std::string("copy mode and grouping ") + switches);
    TestInstallation inst;
    loadDemoInstallation(inst.rt(), inst.ca(), demoDirectory());
    std::array<char, 1> unused{' '}, write{'S'}, copy{switches[0]}, type{'R'},
        grouping{switches[1]};
    inst.ca().runResult() = ' ';
    inst.rt().runMain("FMRVT199A", {inst.area(), Item(unused), Item(write), Item(copy), Item(type),
                                    Item(grouping)});
    ASSERT_EQ(inst.ca().runResult(), '0');
    ASSERT_FALSE(inst.store().dumpRecords("C:\\MRV\\DATOS\\FMRVA02.DAT", 0).empty());

    inst.ca().runResult() = ' ';
    inst.rt().runMain("FMRVT06A", {inst.area()});
    EXPECT_EQ(inst.ca().runResult(), '0');
    EXPECT_TRUE(inst.errors().empty());
    EXPECT_FALSE(inst.store().fileExists("C:\\MRV\\DATOS\\FMRVA02.DAT")) << "posted";
  }
}

}  // namespace
}  // namespace mrv
