// The guide of the programs a user runs: it fits the programs' own lists, and every example
// it gives works on a fresh demo installation, run as a user runs it.

#include "host/program_guide.h"

#include <gtest/gtest.h>

#include "host/installation.h"
#include "host/program_call.h"
#include "tests/modules_support.h"
#include "tests/mrv_binary.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

// A guide must agree with the registered signature in three ways. It describes one parameter fewer
// than the signature has, its example must pass prepareCall, and its help text must contain the
// example command. The listing lookup is compared by address, so each non-empty spoolName has to
// lead back to this very guide, and two guides cannot share one.
TEST(HostProgramGuide, EveryGuideFitsItsProgramsList) {
  Runtime rt;
  registerPrograms(rt);
  for (const ProgramGuide& guide : programGuides()) {
    SCOPED_TRACE(guide.name);
    const Signature signature = rt.signature(guide.name);
    ASSERT_FALSE(signature.empty());
    EXPECT_EQ(guide.parameters.size(), signature.size() - 1) << "the common area comes first";
    const std::vector<std::string> example(guide.example.begin(), guide.example.end());
    EXPECT_NO_THROW(prepareCall(rt, guide.name, example));
    EXPECT_EQ(findListingGuide(guide.spoolName), guide.spoolName.empty() ? nullptr : &guide);
    EXPECT_NE(programHelp(guide, signature).find(exampleCommand(guide)), std::string::npos);
  }
  EXPECT_EQ(findProgramGuide("fmrvr127 "), findProgramGuide("FQALR127"));
  EXPECT_EQ(findProgramGuide("FMRVA02"), nullptr);
}

// The same run result means different things in different programs: a blank counts as not done for
// FMRVT06A but not for FMRVT28A, so the meaning has to be looked up by program and value together.
TEST(HostProgramGuide, RunResultsInWords) {
  EXPECT_EQ(runResultMeaning("FMRVT06A", '2').words,
            "the check found problems (the check listing names them): nothing was posted");
  EXPECT_TRUE(runResultMeaning("fmrvt06a", '1').notDone);
  EXPECT_TRUE(runResultMeaning("FMRVT06A", ' ').notDone) << "not read to its end";
  EXPECT_FALSE(runResultMeaning("FMRVT06A", '0').notDone);
  EXPECT_TRUE(runResultMeaning("FMRVT199A", '3').notDone);
  EXPECT_FALSE(runResultMeaning("FMRVT28A", ' ').notDone);
  EXPECT_TRUE(runResultMeaning("FMRVT28A", '2').notDone) << "a value it never leaves";
}

TEST(HostProgramGuide, EveryExampleWorksOnAFreshDemoInstallation) {
  TempDir dir;
  int n = 0;
  for (const ProgramGuide& guide : programGuides()) {
    SCOPED_TRACE(exampleCommand(guide));
    // Each guide gets its own numbered root, so no example can lean on, or be upset by, what an
    // earlier one posted.
    const std::string root = (dir.path() / std::to_string(++n)).string();
    ASSERT_EQ(runMrv({"init", root, "--demo", "--demo-dir", demoDirectory().string()}).status, 0);
    std::vector<std::string> line = {"--data", root, "run"};
    if (!guide.exampleSet.empty())
      line.insert(line.end(), {"--set", std::string(guide.exampleSet)});
    line.push_back(std::string(guide.name));
    line.insert(line.end(), guide.example.begin(), guide.example.end());
    const MrvOutput run = runMrv(line);
    EXPECT_EQ(run.status, 0) << run.text;
    EXPECT_NE(run.text.find(std::string(guide.name) + ": return code 0"), std::string::npos)
        << run.text;
    // A guide that names no listing, and FMRVT06A, are checked by exit status and return code
    // alone.
    if (!guide.listing.empty() && guide.name != "FMRVT06A") {
      EXPECT_NE(run.text.find("(" + std::string(guide.listing) + "): spool job"), std::string::npos)
          << run.text;
    }
  }
}

}  // namespace
}  // namespace mrv
