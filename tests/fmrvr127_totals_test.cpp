// The period totals of FMRVR127 in a normal run: groups, sides, annulled movements, totals
// already on file, the end of the company's movements.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/fmrvr127_support.h"

namespace mrv {
namespace {

using Totals = std::map<std::string, int64_t>;

// Counts log lines that name the program, whichever of its two names started it.
int runsLogged(PostingInstallation& p) {
  int runs = 0;
  for (const std::string& line : p.inst().processLog())
    if (line.find("FMRVR127") != std::string::npos) ++runs;
  return runs;
}

// With no movements added, the run must still finish normally: no error line, one log record, and
// its name and message left in the communication area, padded with spaces to the full field width.
TEST(Fmrvr127Totals, NoMovementFileWritesNothing) {
  PostingInstallation p;
  sumPeriodTotals(p);

  EXPECT_TRUE(periodTotals(p).empty());
  EXPECT_TRUE(p.inst().errors().empty());
  EXPECT_EQ(asText(p.ca().runningProgramName()), "FMRVR127" + std::string(27, ' '));
  EXPECT_EQ(asText(p.ca().messageArea()), "PARAR PROCESO " + std::string(38, ' '));
  EXPECT_EQ(runsLogged(p), 1) << "one process-log record for the run";
}

TEST(Fmrvr127Totals, MovementsAreSummedPerCombination) {
  PostingInstallation p;
  // The 1101 debit total gathers 10.00, 20.00, 7.00 and 50.00, which makes 8700 hundredths. Each
  // of the other 1101 debit movements differs from these in one part of the key, such as month,
  // voucher type, office, currency or product, and so must open a total of its own.
  p.addMovements({
      {.account = "1101", .amount = "10.00", .voucherNumber = "000001"},
      {.account = "1101", .amount = "20.00", .voucherNumber = "000002"},
      {.account = "1101", .side = '2', .amount = "5.00"},
      {.account = "2101", .side = '2', .amount = "25.00"},
      // Later in the same period, after other accounts: added to the total written before.
      {.account = "1101", .amount = "7.00", .date = "20240120"},
      // "110100" is summed as "1101".
      {.account = "110100", .amount = "50.00"},
      {.account = "1101", .amount = "1.00", .date = "20240205"},
      {.account = "1101", .amount = "2.00", .voucherType = 'D'},
      {.account = "1101", .amount = "3.00", .accountingOffice = "002"},
      {.account = "1101", .amount = "4.00", .currency = "002"},
      {.account = "1101", .amount = "6.00", .productNumber = "0002"},
      // A product in spaces is read too.
      {.account = "1102", .amount = "8.00", .productType = "  ", .productNumber = "    "},
      // Annulled movements count nowhere.
      {.account = "1101", .side = '3', .amount = "500.00"},
      {.account = "5101", .side = '3', .amount = "999.00"},
      // A combination whose sum is zero leaves no total.
      {.account = "1102", .amount = "12.00", .voucherNumber = "000001"},
      {.account = "1102", .amount = "-12.00", .voucherNumber = "000002"},
  });
  std::vector<std::pair<int16_t, std::string>> operations;
  // The hook only watches here: it notes each operation and returns an empty optional, so no
  // operation fails.
  p.inst().store().setFaultHook([&](int16_t operation, std::string_view file) {
    operations.emplace_back(operation, std::string(file));
    return std::optional<int16_t>();
  });
  sumPeriodTotals(p);
  // Stops the recording before periodTotals reads the store, so that the last operation noted for
  // a file belongs to the run.
  p.inst().store().setFaultHook(nullptr);

  // Nine totals: nothing for side 3, and nothing for account 1102 of product FI-0001, whose 12.00
  // and -12.00 cancel out. The 1102 total of 800 belongs to the product in spaces.
  const Totals expected = {
      {"  -     000 001 202401 C 1102 1", 800}, {"FI-0001 000 001 202401 C 1101 1", 8700},
      {"FI-0001 000 001 202401 C 1101 2", 500}, {"FI-0001 000 001 202401 C 2101 2", 2500},
      {"FI-0001 000 001 202401 D 1101 1", 200}, {"FI-0001 000 001 202402 C 1101 1", 100},
      {"FI-0001 000 002 202401 C 1101 1", 300}, {"FI-0001 002 001 202401 C 1101 1", 400},
      {"FI-0002 000 001 202401 C 1101 1", 600},
  };
  EXPECT_EQ(periodTotals(p), expected);
  EXPECT_TRUE(p.inst().errors().empty());
  EXPECT_EQ(p.ca().runResult(), ' ') << "RunResult is not written";

  // Each file's last operation is its close.
  for (std::string_view file : {"FMRVA02.DAT", "FMRVA10.DAT"}) {
    SCOPED_TRACE(file);
    // Stays empty if the run never touched the file, and then the comparison with kClose fails
    // too.
    std::optional<int16_t> last;
    for (const auto& [operation, name] : operations)
      if (name.ends_with(file)) last = operation;
    EXPECT_EQ(last, std::optional<int16_t>(rm::kClose));
  }
}

TEST(Fmrvr127Totals, SecondRunAddsToTotalsOnFileUnderEitherName) {
  PostingInstallation p;
  p.addMovements({{.account = "1101", .amount = "10.00"},
                  {.account = "2101", .side = '2', .amount = "10.00"}});
  sumPeriodTotals(p);
  clearMovements(p);
  // The group sums to 500 - 50 = 450 before it is added to the 1000 on file, giving 1450. 2101 has
  // no movement this time and keeps its 1000, while 5101 is inserted as new.
  p.addMovements({{.account = "1101", .amount = "5.00"},
                  {.account = "1101", .amount = "-0.50", .voucherNumber = "000002"},
                  {.account = "5101", .side = '2', .amount = "1.00"}});
  sumPeriodTotals(p, ' ', "FQALR127");

  const Totals expected = {
      {"FI-0001 000 001 202401 C 1101 1", 1450},
      {"FI-0001 000 001 202401 C 2101 2", 1000},
      {"FI-0001 000 001 202401 C 5101 2", 100},
  };
  EXPECT_EQ(periodTotals(p), expected);
  EXPECT_TRUE(p.inst().errors().empty());
  // The program reports the same name in the communication area although it was started as
  // FQALR127.
  EXPECT_EQ(asText(p.ca().runningProgramName()).substr(0, 9), "FMRVR127 ");
}

TEST(Fmrvr127Totals, AnotherCompanyEndsTheRunAfterThePendingTotal) {
  PostingInstallation p;
  // Must be set before the run, which selects its movements by this code; periodTotals later
  // checks every record against it.
  putText(p.ca().companyCode(), "0002");
  // Companies on both sides of 0002 test both ends of the range. The run has to start past the
  // 70.00 of 0001, and it meets 0003 while the 2101 sum of 3000 + 1000 is still pending. That sum
  // must be written before the run ends, and the 90.00 must count nowhere.
  p.addMovements({{.account = "1101", .amount = "70.00", .company = "0001"},
                  {.account = "1101", .amount = "40.00", .company = "0002"},
                  {.account = "2101", .side = '2', .amount = "30.00", .company = "0002"},
                  {.account = "2101", .side = '2', .amount = "10.00", .company = "0002"},
                  {.account = "1101", .amount = "90.00", .company = "0003"}});
  sumPeriodTotals(p);

  const Totals expected = {
      {"FI-0001 000 001 202401 C 1101 1", 4000},
      {"FI-0001 000 001 202401 C 2101 2", 4000},
  };
  EXPECT_EQ(periodTotals(p), expected);  // every record is of company 0002
  EXPECT_TRUE(p.inst().errors().empty());
}

}  // namespace
}  // namespace mrv
