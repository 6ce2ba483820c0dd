// What the operator is told is what happened: one row per kind of run that could pass for
// done when it was not, or book a day twice, each run through the built mrv on a fresh demo
// installation with the exact command, its exit status and the words it prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/modules_support.h"
#include "tests/mrv_binary.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

using Line = std::vector<std::string>;

const Line kDaySummary = {"run", "FMRVT199A", "", "S", "R", "R", "N"};
const Line kTrialBalance = {"FMRVT28A", "X", " ", " ", "000", "202503"};

Line chain(std::initializer_list<Line> parts) {
  Line line;
  for (const Line& part : parts) {
    if (!line.empty()) line.push_back("--");
    line.insert(line.end(), part.begin(), part.end());
  }
  return line;
}

struct Row {
  std::string what;
  std::vector<Line> before;  // run first, each must not fail to be carried out
  Line line;                 // the command, after --data DIR
  int status;
  std::vector<std::string> shown;        // parts of what it prints
  std::vector<std::string> absent = {};  // parts it must not print
};

TEST(HostOperatorOutcomes, EachRunSaysWhatHappened) {
  TempDir dir;
  const auto file = [&](const std::string& name, const std::string& text) {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path) << text;
    return path;
  };
  const std::string voucher = file("voucher.csv",
                                   "accountCode,entrySide,amount,voucherNumber\n"
                                   "110101010001,1,10.00,000001\n"
                                   "110201010001,2,10.00,000001\n");
  const std::string strayOffice = file("office.csv",
                                       "accountCode,entrySide,amount,voucherNumber,voucherOffice\n"
                                       "110101010001,1,10.00,000001,009\n"
                                       "110201010001,2,10.00,000001,009\n");
  const std::string unbalanced = file("unbalanced.csv",
                                      "accountCode,entrySide,amount\n"
                                      "110101010001,1,100.00\n"
                                      "110201010001,2,90.00\n");
  const std::string negative = file("negative.csv",
                                    "accountCode,entrySide,amount\n"
                                    "110101010001,1,-1000.50\n");
  const std::string shortCompany = file("company.csv",
                                        "companyCode,accountCode,accountName\n"
                                        "1,9901,CUENTA\n");
  const Line post = {"run", "FMRVT06A"};

  const std::vector<Row> rows = {
      // Problems of the check that do not block: posted, and said with their count and place.
      {"a movement already in the ledger",
       {{"load", "movements", voucher}, post, {"load", "movements", voucher}},
       post,
       4,
       {"FMRVT06A: return code 0, RunResult \"0\": posted 2 movements; the movement file was "
        "deleted",
        "warning: the check found problems that did not block the posting: 2 problem lines in "
        "the check listing, spool job 00000002, text copy ",
        "exit status 4: the work was done, with a warning"}},
      {"an office not on file",
       {{"load", "movements", strayOffice}},
       post,
       4,
       {"posted 2 movements",
        "warning: the posting found offices that are not on file: 1 account group \"OFICINA NO "
        "EXISTE\" in the balance-update listing, spool job 00000001"}},
      // Nothing to post is not "posted".
      {"no movement file",
       {},
       post,
       0,
       {"RunResult \"0\": nothing to post: there was no movement "
        "file"},
       {"  warning:"}},
      {"a second posting",
       {chain({kDaySummary, {"FMRVT06A"}})},
       post,
       0,
       {"RunResult \"0\": nothing to post"},
       {"posted"}},
      // The day summarised again: the summary's own run, a warning, and no posting after it.
      {"the day summarised again",
       {kDaySummary},
       chain({kDaySummary, {"FMRVT06A"}}),
       4,
       {"FMRVT199A: return code 0, RunResult \"0\": the day was summarised\n"
        "  warning: the process calendar marked 20250314 as summarised before this run (a "
        "listing-only run marks it too): if that run wrote the day's movements, they are "
        "written twice now and a posting would book the day twice\n"
        "not run: FMRVT06A\n"}},
      {"the day listed again without writing movements",
       {kDaySummary},
       {"run", "FMRVT199A", "", "N", "R", "R", "N"},
       0,
       {"RunResult \"0\": the day was summarised"},
       {"  warning:"}},
      // FMRVR25 is FMRVT06A's: alone only for a reversal, which runs in one transaction.
      {"FMRVR25 alone",
       {{"load", "movements", voucher}},
       {"run", "FMRVR25"},
       2,
       {"mrv: FMRVR25 is called by FMRVT06A", "--set reversal_flag=X"}},
      {"a reversal",
       {{"load", "movements", voucher}, post, {"load", "movements", voucher}},
       {"run", "--set", "reversal_flag=X", "FMRVR25"},
       0,
       {"FMRVR25: return code 0", "FMRVR25 (balance-update listing): spool job"}},
      {"a call that posts with problems that did not block",
       {{"load", "movements", voucher}, post, {"load", "movements", voucher}},
       {"call", "--json", "FMRVT06A"},
       4,
       {"\"run_result\": \"0\"",
        "\"warnings\": [\"the check found problems that did not "
        "block the posting: 2 problem lines"}},
      {"FMRVR25 called as it stands", {}, {"call", "FMRVR25"}, 0, {"FMRVR25: return code 0"}},
      {"the programs a user runs",
       {},
       {"programs"},
       0,
       {"FMRVR25 is called by FMRVT06A; mrv run FMRVR25 --help says when it runs alone."},
       {"\nFMRVR25: the posting"}},
      // A chain stops after work not done, and names what it did not run.
      {"a chain after a blocked check",
       {{"load", "movements", unbalanced}},
       chain({post, kTrialBalance}),
       3,
       {"FMRVT06A: return code 0, RunResult \"2\"", "not run: FMRVT28A\n"},
       {"FMRVT28A: return code"}},
      {"the day's cycle",
       {},
       chain({kDaySummary, {"FMRVT06A"}, kTrialBalance}),
       0,
       {"posted 97 movements; the movement file was deleted", "FMRVT28A: return code 0"},
       {"not run", "  warning:"}},
      // Loads and settings: a sign, a code without its zeros; every digit field alike.
      {"a negative amount",
       {},
       {"load", "movements", negative},
       2,
       {negative + ":2: column \"amount\": \"-1000.50\" is a negative amount: give it without "
                   "its sign (\"1000.50\")"}},
      {"a company code without its zeros",
       {},
       {"load", "accounts", shortCompany},
       2,
       {shortCompany + ":2: column \"companyCode\": \"1\" is not a code of 4 digits: give it "
                       "with its leading zeros (\"0001\")"}},
      {"--set company=1",
       {},
       {"run", "--set", "company=1", "FQALR127"},
       2,
       {"setting company takes exactly 4 digits, leading zeros included, not \"1\""}},
      {"--set user=1",
       {},
       {"run", "--set", "user=1", "FQALR127"},
       2,
       {"setting user takes exactly 8 digits, leading zeros included, not \"1\""}},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string root = (dir.path() / std::to_string(++n)).string();
    ASSERT_EQ(runMrv({"init", root, "--demo", "--demo-dir", demoDirectory().string()}).status, 0);
    for (const Line& before : row.before) {
      Line line = {"--data", root};
      line.insert(line.end(), before.begin(), before.end());
      const MrvOutput out = runMrv(line);
      ASSERT_NE(out.status, 2) << out.text;
    }
    Line line = {"--data", root};
    line.insert(line.end(), row.line.begin(), row.line.end());
    const MrvOutput out = runMrv(line);
    EXPECT_EQ(out.status, row.status) << out.text;
    for (const std::string& part : row.shown)
      EXPECT_NE(out.text.find(part), std::string::npos) << part << "\n--- in ---\n" << out.text;
    for (const std::string& part : row.absent)
      EXPECT_EQ(out.text.find(part), std::string::npos) << part << "\n--- in ---\n" << out.text;
    if (row.status == 2) {
      EXPECT_EQ(std::count(out.text.begin(), out.text.end(), '\n'), 1) << out.text;
    }
  }
}

}  // namespace
}  // namespace mrv
