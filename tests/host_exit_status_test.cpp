// The exit status a script reads from mrv: the rule over the programs' outcomes, and a table of
// command lines run through the built binary.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "tests/modules_support.h"
#include "tests/mrv_binary.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

TEST(HostExitStatus, TheOutcomesOfASession) {
  const RunOutcome normal{0, false}, ended{16, true};
  const struct {
    std::vector<ProgramOutcome> programs;
    std::size_t errors;
    int status;
  } cases[] = {
      {{{"FMRVT199A", normal, '0'}, {"FMRVT03A", normal, ' '}}, 0, kExitOk},
      {{{"FMRVT06A", normal, '2'}}, 0, kExitNotDone},
      // A refused begin is reported as an error too: the RunResult says more.
      {{{"FMRVT06A", normal, '1'}}, 1, kExitNotDone},
      {{{"FMRVT06A", normal, ' '}}, 1, kExitNotDone},
      {{{"FMRVT199A", normal, '3'}, {"FMRVT06A", normal, '0'}}, 0, kExitNotDone},
      {{{"FMRVR25", normal, '3'}}, 2, kExitNotDone},
      {{{"FMRVT28A", normal, ' '}}, 1, kExitRunFailed},
      {{{"FMRVT06A", normal, '2'}, {"FMRVT28A", ended, ' '}}, 1, kExitRunFailed},
      // A value no program leaves is not read as done.
      {{{"FMRVT03A", normal, '7'}}, 0, kExitNotDone},
      {{{"SQALA02", normal, ' '}}, 0, kExitOk},
      // Work done with a warning: not 0, and an error or work not done says more.
      {{{"FMRVT06A", normal, '0', "", {{"problems that did not block"}}}}, 0, kExitWarning},
      {{{"FMRVT06A", normal, '0', "", {{"problems that did not block"}}}}, 1, kExitRunFailed},
      {{{"FMRVT199A", normal, '0', "", {{"summarised before", true}}}, {"FMRVT06A", normal, '2'}},
       0,
       kExitNotDone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.programs.front().program + " " + c.programs.front().runResult);
    EXPECT_EQ(exitStatusOf(c.programs, c.errors), c.status);
  }
}

class HostExitStatusBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runMrv({"init", root, "--demo", "--demo-dir", demoDirectory().string()}).status, 0);
  }
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path) << text;
    return path;
  }
  TempDir dir;
  const std::string root = (dir.path() / "d").string();
};

TEST_F(HostExitStatusBinary, CommandLinesAndTheirStatuses) {
  const std::string unbalanced = file("unbalanced.csv",
                                      "accountCode,entrySide,amount\n"
                                      "110101010001,1,100.00\n"
                                      "110201010001,2,90.00\n");
  const std::string data = "--data=" + root;
  const struct {
    std::vector<std::string> line;
    int status;
    std::string shown;  // a part of what the command prints
    std::vector<std::string> environment = {};
  } cases[] = {
      // Usage errors: one line naming what was wrong and the help to read.
      {{}, 2, "mrv: a command is required (init, call, run, load, gen, programs); mrv --help"},
      {{"bogus"}, 2, "unknown command \"bogus\""},
      {{"--data", root, "gen", "--entries", "abc"}, 2, "mrv gen --help explains the command"},
      {{"--data", root, "call", "--bogus", "SQALA02"}, 2, "mrv call --help explains"},
      {{"--data", root, "load", "accounts"}, 2, "FILE is required"},
      {{"run", "FMRVT28A", "X", " ", " ", "000", "202503"}, 2, "give the installation with --data"},
      {{"--data", root, "run", "FMRVT28A", "--dta", "x"}, 2, "unknown option \"--dta\""},
      // An unknown program or a wrong count: the same status under run and call.
      {{"--data", root, "run", "FMRVT6A"}, 2, "the programs a user runs are FMRVT199A"},
      {{"--data", root, "call", "FMRVT6A"}, 2, "the programs a user runs are FMRVT199A"},
      {{"--data", root, "run", "FMRVT03A", "00000000", "3"}, 2, "firstCondition (1: \"1\", \"2\""},
      {{"--data", root, "call", "FMRVT03A", "00000000"}, 2, "mrv run FMRVT03A --help"},
      // Nothing runs when a later call of the session cannot be made.
      {{"--data", root, "run", "FQALR127", "--", "FMRVT28A", "X"}, 2, "FMRVT28A takes 5 items"},
      // --data anywhere on the line, or MRV_DATA.
      {{"run", "FQALR127", "--data", root}, 0, "FQALR127: return code 0"},
      {{"run", "FQALR127", data}, 0, "exit status 0: every program ended normally"},
      {{"load", "accounts", file("a.csv", "accountCode\n9901\n"), "--data", root}, 0, "loaded 1"},
      {{"run", "FQALR127"}, 0, "FQALR127: return code 0", {"MRV_DATA=" + root}},
      // A reported error, and work that was not done.
      {{"--data", root, "run", "SQALR31", "FMRVA02 ", "hex:0200", "hex:0500"},
       1,
       "errors reported: 1"},
      {{"--data", root, "load", "movements", unbalanced}, 0, "loaded 2"},
      {{"--data", root, "run", "FMRVT06A", "--", "FMRVT28A", "X", " ", " ", "000", "202503"},
       3,
       "FMRVT06A: return code 0, RunResult \"2\": the check found problems (the check listing "
       "names them): nothing was posted"},
      {{"--data", root, "call", "FMRVT06A"}, 3, "RunResult \"2\""},
      // Help.
      {{"programs"}, 0, "mrv --data /tmp/x run FMRVT199A '' S R R N"},
      {{"run", "FMRVT06A", "--help"}, 0, "\"2\": the check found problems"},
      {{"run", "FMRVT6A", "--help"}, 2, "the programs a user runs are"},
      {{"run", "--help"}, 0, "3  a program left a RunResult that means its work was not done"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.line) line += " " + word;
    SCOPED_TRACE("mrv" + line);
    const MrvOutput out = runMrv(c.line, c.environment);
    EXPECT_EQ(out.status, c.status) << out.text;
    EXPECT_NE(out.text.find(c.shown), std::string::npos) << out.text;
    if (c.status == 2) {
      EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 1) << out.text;
    }
  }
}

}  // namespace
}  // namespace mrv
