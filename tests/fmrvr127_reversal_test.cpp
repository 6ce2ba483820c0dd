// Reversal runs of FMRVR127 (ReversalFlag "X"): the sums taken off the totals on file, totals
// reaching zero or less deleted.

#include <gtest/gtest.h>

#include "tests/fmrvr127_support.h"

namespace mrv {
namespace {

using Totals = std::map<std::string, int64_t>;

TEST(Fmrvr127Reversal, ReversalUndoesANormalRun) {
  PostingInstallation p;
  p.addMovements({{.account = "1101", .amount = "10.00"},
                  {.account = "2101", .side = '2', .amount = "10.00"}});
  sumPeriodTotals(p);
  // Holds 1000 for 1101 and 1000 for 2101, the state the reversal has to bring back.
  const Totals before = periodTotals(p);
  clearMovements(p);

  // Covers each outcome: 1101 grows by 700 to 1700, 5101 gets new totals of 100 for 202401 and 300
  // for 202403, and the side 3 movement adds nothing. With 2101 untouched that makes four totals.
  p.addMovements({{.account = "1101", .amount = "5.00"},
                  {.account = "1101", .amount = "2.00", .voucherNumber = "000002"},
                  {.account = "5101", .side = '2', .amount = "1.00"},
                  {.account = "5101", .side = '2', .amount = "3.00", .date = "20240301"},
                  {.account = "5101", .side = '3', .amount = "9.00"}});
  sumPeriodTotals(p);
  ASSERT_EQ(periodTotals(p).size(), 4u);
  // The movements are deliberately not cleared, since the reversal must read the ones just summed.
  // It takes 1700 back to 1000 and brings both 5101 totals to zero, which deletes them.
  sumPeriodTotals(p, 'X');

  EXPECT_EQ(periodTotals(p), before)
      << "the totals it created are deleted, those it added to restored";
  EXPECT_TRUE(p.inst().errors().empty());
}

TEST(Fmrvr127Reversal, TotalLeftAfterTheReversalSum) {
  struct Case {
    const char* what;
    const char* reversed;
    Totals left;
  };
  // Each case starts from 1000 hundredths: 400 off leaves 600, 1500 off gives -500 and so a
  // delete, and taking off -200 raises the total to 1200.
  const Case cases[] = {
      {"less than the total", "4.00", {{"FI-0001 000 001 202401 C 1101 1", 600}}},
      {"the whole total", "10.00", {}},
      {"more than the total", "15.00", {}},
      {"a negative sum", "-2.00", {{"FI-0001 000 001 202401 C 1101 1", 1200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostingInstallation p;
    p.addMovements({{.account = "1101", .amount = "10.00"}});
    sumPeriodTotals(p);
    clearMovements(p);
    p.addMovements({{.account = "1101", .amount = c.reversed},
                    // Not on file: nothing is written for it.
                    {.account = "2101", .side = '2', .amount = "3.00"}});
    sumPeriodTotals(p, 'X');
    EXPECT_EQ(periodTotals(p), c.left);
    EXPECT_TRUE(p.inst().errors().empty());
  }
}

}  // namespace
}  // namespace mrv
