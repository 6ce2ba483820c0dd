// The work copy of FMRVT28A as the listing shows it: which balances and ledger entries it
// takes, the months it clears, the run month's ledger sums, and the work copy's lifetime.

#include <gtest/gtest.h>

#include "tests/fmrvt28a_support.h"
#include "tests/run_journal.h"

namespace mrv {
namespace {

// The columns of the account line of an account.
struct AccountLine {
  std::string previous;  // previous balance, debtor
  std::string debits;
  std::string credits;
};

AccountLine accountLine(TrialBalanceInstallation& t, std::string_view account) {
  const std::vector<std::string> lines = t.listing();
  const std::string* line = lineStartingWith(lines, std::string(account) + " ");
  if (!line) return {"(no line)", "(no line)", "(no line)"};
  auto amount = [&](std::size_t from, std::size_t to) {
    std::string text = columns(*line, from, to);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  return {amount(60, 81), amount(106, 126), amount(127, 147)};
}

TEST(Fmrvt28aWorkCopy, ForeignCurrencyLeftOutAndTheOfficeParameterSelectsVoucherOffices) {
  struct Case {
    std::string office;
    std::string previous;
    std::string debits;
  };
  for (const Case& c : {Case{"000", "300.00", "12.00"}, Case{"002", "200.00", "5.00"}}) {
    SCOPED_TRACE(c.office);
    TrialBalanceInstallation t;
    t.addBalances({{.account = "1101", .openingDebit = 10000},
                   {.account = "1101", .voucherOffice = "002", .openingDebit = 20000},
                   {.account = "1101", .currency = "002", .openingDebit = 99900}});
    t.addLedgerEntries({{.account = "1101", .amount = 700},
                        {.account = "1101", .amount = 500, .voucherOffice = "002"},
                        {.account = "1101", .amount = 1100, .currency = "002"}});
    t.run({.office = c.office});
    const AccountLine line = accountLine(t, "1101");
    EXPECT_EQ(line.previous, c.previous);
    EXPECT_EQ(line.debits, c.debits);
    EXPECT_TRUE(t.inst().errors().empty());
  }
}

TEST(Fmrvt28aWorkCopy, LedgerEntriesOfTheRunMonthUpToTheRunDateProductByProduct) {
  TrialBalanceInstallation t;
  t.addBalances({{.account = "1101", .openingDebit = 100000},
                 {.account = "1101", .productNumber = "0002", .openingDebit = 100000}});
  t.addLedgerEntries({
      {.account = "1101", .amount = 100},                                          // taken
      {.account = "1101", .amount = 200, .date = "20240102"},                      // taken
      {.account = "1101", .amount = 400, .date = "20240101", .voucherType = 'A'},  // opening
      {.account = "1101", .amount = 800, .date = "20231231"},   // before the run month
      {.account = "1101", .side = '3', .amount = 1600},         // annulled
      {.account = "1101", .amount = 3200, .date = "20240106"},  // after the run date
      {.account = "2101", .amount = 6400, .date = "20240107"},  // after it in key order
      // A later product: read from its earliest entry, held to the run month as well.
      {.account = "1101", .amount = 10000, .date = "20231215", .productNumber = "0002"},
      {.account = "1101", .amount = 20000, .date = "20240103", .productNumber = "0002"},
      {.account = "1101", .amount = 40000, .date = "20240110", .productNumber = "0002"},
  });
  t.run();
  const std::vector<std::string> lines = t.listing();
  std::vector<std::string> debits;
  for (const std::string& line : lines)
    if (line.starts_with("1101 ")) debits.push_back(columns(line, 106, 126));
  EXPECT_EQ(debits, (std::vector<std::string>{"                3.00 ", "              200.00 "}));
  EXPECT_EQ(lineStartingWith(lines, "2101 "), nullptr);
  EXPECT_TRUE(t.inst().errors().empty());
}

TEST(Fmrvt28aWorkCopy, MonthsFromTheReportMonthOnAreClearedAndTheRunMonthTakesTheLedger) {
  struct Case {
    std::string runDate;
    std::string reportDate;
    AccountLine expected;
  };
  const Case cases[] = {
      // The report month is the run month: the ledger's March replaces the posted March.
      {"20240315", "000003", {"1,090.00", "5.00", "40.00"}},
      // An earlier report month: its month as posted, the months after it left out.
      {"20240315", "000002", {"1,010.00", "100.00", "20.00"}},
      // A later report month: the months as posted, the run month's ledger not added again.
      {"20240115", "000003", {"1,090.00", "300.00", "40.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runDate + " " + c.reportDate);
    TrialBalanceInstallation t;
    putText(t.ca().runDate(), c.runDate);
    t.addBalances({{.account = "1101",
                    .openingDebit = 100000,
                    .months = {{1, {2000, 1000}}, {2, {10000, 2000}}, {3, {30000, 4000}}}}});
    t.addLedgerEntries({{.account = "1101", .amount = 500, .date = "20240310"},
                        {.account = "1101", .side = '2', .amount = 4000, .date = "20240311"}});
    if (c.runDate == "20240115") {
      // With the run date in January only a January entry could count: it is in the balance.
      t.addLedgerEntries({{.account = "1101", .amount = 2000, .date = "20240110"}});
    }
    t.run({.date = c.reportDate});
    const AccountLine line = accountLine(t, "1101");
    EXPECT_EQ(line.previous, c.expected.previous);
    EXPECT_EQ(line.debits, c.expected.debits);
    EXPECT_EQ(line.credits, c.expected.credits);
    EXPECT_TRUE(t.inst().errors().empty());
  }
}

TEST(Fmrvt28aWorkCopy, ABalanceWhoseProductTypeIsBlankIsRead) {
  // Below "0" in key order: both passes start at the lowest key of the company.
  TrialBalanceInstallation t;
  t.addBalances({{.account = "1101", .productType = "  ", .openingDebit = 100},
                 {.account = "1101", .openingDebit = 200}});
  t.run();
  std::vector<std::string> previous;
  for (const std::string& line : t.listing())
    if (line.starts_with("1101 ")) previous.push_back(columns(line, 60, 81));
  EXPECT_EQ(previous, (std::vector<std::string>{std::string(16, ' ') + "1.00  ",
                                                std::string(16, ' ') + "2.00  "}));
}

TEST(Fmrvt28aWorkCopy, LedgerEntriesOfABlankProductAreSummed) {
  // The ledger pass, too, starts below "0": the run month of a product in spaces is summed.
  TrialBalanceInstallation t;
  t.addBalances({{.account = "1101", .productType = "  ", .productNumber = "    "}});
  t.addLedgerEntries(
      {{.account = "1101", .amount = 1200, .productType = "  ", .productNumber = "    "}});
  t.run();
  std::vector<std::string> debits;
  for (const std::string& line : t.listing())
    if (line.starts_with("1101 ")) debits.push_back(columns(line, 106, 126));
  EXPECT_EQ(debits, (std::vector<std::string>{std::string(15, ' ') + "12.00 "}));
  EXPECT_TRUE(t.inst().errors().empty());
}

TEST(Fmrvt28aWorkCopy, EmptyFilesPrintNothingAndNoRunLeavesItsWorkCopy) {
  TrialBalanceInstallation t;
  t.run();
  EXPECT_EQ(t.listingFile(), "");
  EXPECT_FALSE(t.workCopyExists());
  EXPECT_TRUE(t.inst().errors().empty());

  t.addBalances({{.account = "1101", .openingDebit = 100}});
  t.run();
  EXPECT_EQ(accountLine(t, "1101").previous, "1.00");
  EXPECT_FALSE(t.workCopyExists());
}

TEST(Fmrvt28aWorkCopy, AWorkCopyLeftByARunThatDidNotEndIsNotPrintedAgain) {
  TrialBalanceInstallation t;
  t.addBalances({{.account = "1101", .openingDebit = 10000}});
  t.addLeftWorkCopyRecords({{.account = "1101", .openingDebit = 55500}});
  ASSERT_TRUE(t.workCopyExists());

  t.run();
  EXPECT_EQ(accountLine(t, "1101").previous, "100.00");
  EXPECT_FALSE(t.workCopyExists());
}

TEST(Fmrvt28aWorkCopy, AReportMonthOutsideTheYearIsRefusedBeforeAnythingIsBuilt) {
  for (const std::string date : {"20241405", "20240005", "2024XX05"}) {
    SCOPED_TRACE(date);
    TrialBalanceInstallation t;
    t.addBalances({{.account = "1101", .openingDebit = 10000}});
    t.run({.date = date});
    EXPECT_EQ(t.listingFile(), "");
    ASSERT_EQ(t.inst().errors().size(), 1u);
    EXPECT_NE(t.inst().errors()[0].find("report month"), std::string::npos);
    EXPECT_TRUE(spoolJobs(t.inst().rt().journal()).empty());
  }
}

// A work copy whose inserts fail (store full), in place of FMRVA94.
class RefusingWorkCopy : public Program {
 public:
  Signature signature() const override { return kParams; }
  int call(Runtime&, Items items) override {
    const bool insert = asText(items[1]) == "00002";
    putText(items[7], insert ? "0000018" : "0000009");
    return 0;
  }

 private:
  static constexpr ParamSpec kParams[] = {{"CommonArea", CommonArea::kSize},
                                          {"operation", 5},
                                          {"record", 329},
                                          {"keyArea1", 53},
                                          {"keyArea2", 53},
                                          {"keyArea3", 53},
                                          {"keyArea4", 53},
                                          {"status", 7},
                                          {"keyNumber", 4},
                                          {"openMode", 3}};
};

TEST(Fmrvt28aWorkCopy, AFailedWriteToTheWorkCopyPrintsNothing) {
  TrialBalanceInstallation t;
  t.addBalances({{.account = "1101", .openingDebit = 10000}});
  t.inst().rt().registerProgram("FMRVA94", makeProgram<RefusingWorkCopy>);
  t.run();
  EXPECT_EQ(t.listingFile(), "");
  ASSERT_EQ(t.inst().errors().size(), 1u);
  EXPECT_NE(t.inst().errors()[0].find("work copy insert"), std::string::npos);
  EXPECT_NE(t.inst().errors()[0].find("status 18"), std::string::npos);
  EXPECT_EQ(spoolJobs(t.inst().rt().journal()).size(), 1u) << "the job is opened and closed";
}

}  // namespace
}  // namespace mrv
