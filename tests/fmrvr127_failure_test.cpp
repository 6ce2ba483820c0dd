// Runs of FMRVR127 that cannot finish: a read or write the store refuses, a sum that does not
// fit a total, an amount that cannot be read. Each ends the run with the pending total
// unwritten and the totals written before kept, is shown once with what it concerns, and
// still closes the files and writes the process log.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/fmrvr127_support.h"

namespace mrv {
namespace {

using Totals = std::map<std::string, int64_t>;

// Fields a movement does not name keep their defaults. Summed by a normal run, these two give the
// totals in kTotalsOnFile, 10.00 being 1000 hundredths.
const std::vector<Movement> kOnFile = {{.account = "1101", .amount = "10.00"},
                                       {.account = "2101", .side = '2', .amount = "10.00"}};
// Against the totals on file each account takes its own path. 1101 goes from 1000 to 1100, or to
// 900 in a reversal. 2101 would go from 1000 to 3000, or to -1000 in a reversal, which means a
// delete. 5101 has no total on file, and since it comes last it shows whether a run went on past
// the stop.
const std::vector<Movement> kRun = {{.account = "1101", .amount = "1.00"},
                                    {.account = "2101", .side = '2', .amount = "20.00"},
                                    {.account = "5101", .side = '2', .amount = "3.00"}};
const Totals kTotalsOnFile = {{"FI-0001 000 001 202401 C 1101 1", 1000},
                              {"FI-0001 000 001 202401 C 2101 2", 1000}};

// A stopped run still logs one line, so the count includes the run that put totals on file as well
// as the run under test.
int runsLogged(PostingInstallation& p) {
  int runs = 0;
  for (const std::string& line : p.inst().processLog())
    if (line.find("FMRVR127") != std::string::npos) ++runs;
  return runs;
}

// Totals of kOnFile summed, then the run's movements in place of those of kOnFile.
void prepare(PostingInstallation& p, bool totalsOnFile, const std::vector<std::string>& run) {
  if (totalsOnFile) {
    p.addMovements(kOnFile);
    sumPeriodTotals(p);
    // The movements already summed must go before the new ones are added, or the run under test
    // would sum them a second time.
    clearMovements(p);
  }
  p.addMovementRecords(run);
}

std::vector<std::string> records(const std::vector<Movement>& movements) {
  std::vector<std::string> result;
  for (const Movement& m : movements) result.push_back(PostingInstallation::movementRecord(m));
  return result;
}

// Compares the whole map, so a pending total written in spite of the stop fails the check just as
// a lost earlier total does. The reported text must stand in the same error line as the program
// name.
void expectStoppedRun(PostingInstallation& p, int runs, const Totals& left, const char* reported) {
  EXPECT_EQ(periodTotals(p), left);
  EXPECT_TRUE(errorMentions(p, "FMRVR127", reported)) << reported;
  EXPECT_EQ(p.ca().runResult(), ' ') << "RunResult is not written";
  EXPECT_EQ(runsLogged(p), runs);
}

TEST(Fmrvr127Failure, RefusedReadOrWriteEndsTheRun) {
  struct Fault {
    const char* what;
    int16_t operation;
    const char* file;  // the store name ends with it
    int nth;           // the nth such operation on the file fails
    bool totalsOnFile;
    char reversalFlag;
    // Totals expected after the stop: those written before it, and those on file that the run had
    // not yet changed.
    Totals left;
    const char* reported;
  };
  // The nth operation decides how far the run gets. In the read midway, kGetGreaterOrEqual fetches
  // 1101 and the first kGetNext fetches 2101, which closes the 1101 group and writes 100; the
  // second kGetNext fails while 2101 is pending, so only 1101 is left. In the reversal delete,
  // 1101 is updated to 900 first, then 2101 comes to 1000 - 2000 and its refused delete leaves it
  // at 1000.
  const Fault faults[] = {
      {"first movement read",
       rm::kGetGreaterOrEqual,
       "FMRVA02.DAT",
       1,
       false,
       ' ',
       {},
       "first read of the movement file"},
      {"movement read midway",
       rm::kGetNext,
       "FMRVA02.DAT",
       2,
       false,
       ' ',
       {{"FI-0001 000 001 202401 C 1101 1", 100}},
       "read after the movement of company \"0001\""},
      {"first insert", rm::kInsert, "FMRVA10.DAT", 1, false, ' ', {}, "was not inserted"},
      {"second insert",
       rm::kInsert,
       "FMRVA10.DAT",
       2,
       false,
       ' ',
       {{"FI-0001 000 001 202401 C 1101 1", 100}},
       "account \"2101\" side 2 (sum 2000 hundredths) was not inserted"},
      {"read of a total on file", rm::kGetEqual, "FMRVA10.DAT", 1, true, ' ', kTotalsOnFile,
       "is on file but could not be read"},
      {"update of a total on file",
       rm::kUpdate,
       "FMRVA10.DAT",
       2,
       true,
       ' ',
       {{"FI-0001 000 001 202401 C 1101 1", 1100}, {"FI-0001 000 001 202401 C 2101 2", 1000}},
       "was not updated"},
      {"reversal read", rm::kGetEqual, "FMRVA10.DAT", 1, true, 'X', kTotalsOnFile,
       "could not be read"},
      {"reversal update", rm::kUpdate, "FMRVA10.DAT", 1, true, 'X', kTotalsOnFile,
       "was not updated"},
      {"reversal delete",
       rm::kDelete,
       "FMRVA10.DAT",
       1,
       true,
       'X',
       {{"FI-0001 000 001 202401 C 1101 1", 900}, {"FI-0001 000 001 202401 C 2101 2", 1000}},
       "account \"2101\" side 2 (sum 2000 hundredths) was not deleted"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    PostingInstallation p;
    prepare(p, fault.totalsOnFile, records(kRun));
    // Starts at zero after prepare, and the hook is set only now, so the operations of the
    // preparing run do not count towards nth.
    int seen = 0;
    p.inst().store().setFaultHook(
        [&](int16_t operation, std::string_view file) -> std::optional<int16_t> {
          if (operation != fault.operation || !file.ends_with(fault.file)) return std::nullopt;
          return ++seen == fault.nth ? std::optional<int16_t>(rm::status::kIoError) : std::nullopt;
        });
    sumPeriodTotals(p, fault.reversalFlag);
    // The hook holds a reference to seen, which is destroyed before p because it is declared after
    // it. Clearing the hook here also keeps the checks below from meeting the fault.
    p.inst().store().setFaultHook(nullptr);
    expectStoppedRun(p, fault.totalsOnFile ? 2 : 1, fault.left, fault.reported);
  }
}

TEST(Fmrvr127Failure, SumThatCannotBeStoredEndsTheRun) {
  // In hundredths this is 999999999999999, so 0.01 more makes 1000000000000000, which has 16
  // digits.
  const std::string kLargest = "9999999999999.99";  // 15 digits
  struct Case {
    const char* what;
    std::vector<Movement> onFile;
    std::vector<std::string> run;
    char reversalFlag;
    Totals left;
    const char* reported;
  };
  std::string unreadable = PostingInstallation::movementRecord({.account = "2101", .side = '2'});
  unreadable[110] = '\xaa';  // digit nibbles above 9
  // The limit is met in two places. In the first case the group's own sum overflows before
  // anything is written for 2101. In the next two the sum is a single hundredth and fits, but the
  // total on file does not survive it: a normal run adds 1, and a reversal takes off -1, which
  // also adds 1. The unreadable amount comes second, so the 1101 total before it is written and
  // 5101 is not reached.
  const Case cases[] = {
      {"period sum beyond 15 digits",
       {},
       records({{.account = "1101", .amount = "1.00"},
                {.account = "2101", .side = '2', .amount = kLargest},
                {.account = "2101", .side = '2', .amount = "0.01", .voucherNumber = "000002"},
                {.account = "5101", .side = '2', .amount = "1.00"}}),
       ' ',
       {{"FI-0001 000 001 202401 C 1101 1", 100}},
       "account \"2101\" side 2 (sum 1000000000000000 hundredths) exceeds 15 digits"},
      {"total on file beyond 15 digits",
       {{.account = "2101", .side = '2', .amount = kLargest}},
       records({{.account = "2101", .side = '2', .amount = "0.01"}}),
       ' ',
       {{"FI-0001 000 001 202401 C 2101 2", 999'999'999'999'999}},
       "on file would exceed 15 digits"},
      {"reversal beyond 15 digits",
       {{.account = "2101", .side = '2', .amount = kLargest}},
       records({{.account = "2101", .side = '2', .amount = "-0.01"}}),
       'X',
       {{"FI-0001 000 001 202401 C 2101 2", 999'999'999'999'999}},
       "on file would exceed 15 digits"},
      {"amount not packed",
       {},
       {PostingInstallation::movementRecord({.account = "1101"}), unreadable,
        PostingInstallation::movementRecord({.account = "5101", .side = '2'})},
       ' ',
       {{"FI-0001 000 001 202401 C 1101 1", 10000}},
       "amount of the movement of company \"0001\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostingInstallation p;
    if (!c.onFile.empty()) {
      p.addMovements(c.onFile);
      sumPeriodTotals(p);
      clearMovements(p);
    }
    p.addMovementRecords(c.run);
    sumPeriodTotals(p, c.reversalFlag);
    // Two log lines are expected when a first run had to put the total on file, otherwise one.
    expectStoppedRun(p, c.onFile.empty() ? 1 : 2, c.left, c.reported);
  }
}

}  // namespace
}  // namespace mrv
