// The checks of FMRVT06A before posting: what blocks the posting (differences, closed period,
// unusable amounts), what is only listed (movements already in the ledger, accounts missing
// from the chart), and how the movements are followed voucher by voucher.

#include <gtest/gtest.h>

#include "tests/fmrvt06a_support.h"

namespace mrv {
namespace {

// Voucher 1 of the fixture, balanced: 1101 debit, 2101 credit.
std::vector<Movement> balancedVoucher(std::string number = "000001", std::string amount = "100.00",
                                      std::string currency = "000") {
  // The first movement names no side and so counts as debit; side '2' is credit. Equal amounts in
  // one currency then cancel in the voucher as well as in the run.
  return {{.account = "1101", .amount = amount, .voucherNumber = number, .currency = currency},
          {.account = "2101",
           .side = '2',
           .amount = amount,
           .voucherNumber = number,
           .currency = currency}};
}

// Takes a by value because it is extended and returned; calls can be nested to build a day from
// several vouchers.
std::vector<Movement> join(std::vector<Movement> a, const std::vector<Movement>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Four balanced vouchers, one of them in currency 002, and an annulled movement (side '3'):
// nothing here may produce a problem line.
TEST(Fmrvt06aChecks, CleanDayPostsWithoutAListing) {
  CheckInstallation c;
  c.addMovements(
      join(balancedVoucher("000001"),
           join(balancedVoucher("000002", "7.50", "002"),
                {{.account = "5101", .side = '2', .amount = "3.00", .voucherNumber = "000003"},
                 {.account = "1102", .amount = "3.00", .voucherNumber = "000003"},
                 {.account = "2201", .amount = "9.00", .voucherNumber = "000004"},
                 {.account = "2201", .side = '2', .amount = "9.00", .voucherNumber = "000004"},
                 {.account = "1101", .side = '3', .amount = "1.00"}})));
  EXPECT_EQ(c.check(), '0');
  // Four vouchers of two movements plus the annulled one make 9, so an annulled movement reaches
  // the ledger too, although it changes no total.
  EXPECT_EQ(c.posting().ledger().size(), 9u);
  EXPECT_FALSE(c.movementFileExists());
  EXPECT_EQ(c.spoolJobsOf("FMRVT06A"), 0) << "no problem: no job";
  EXPECT_EQ(c.spoolJobsOf("FMRVR25"), 1);
  EXPECT_TRUE(c.checkListingFile().empty());
  EXPECT_TRUE(c.inst().errors().empty());
}

// One blocking problem each: RunResult "2", nothing posted, the movements kept, the listing
// names the problem.
TEST(Fmrvt06aChecks, EachBlockingProblemStopsThePosting) {
  struct Case {
    const char* what;
    std::vector<Movement> day;
    const char* closingDate;  // none: no calendar record
    // Expected texts in listing order, one for each problem line. The trailing space in
    // "DIFERENCIA EN COMPROBANTE " keeps the voucher message from also matching the run message,
    // which ends in "COMPROBANTES".
    std::vector<std::string> messages;
  };
  // The movements of balancedVoucher() carry the default date, 5 January 2024. Closing date
  // 20240105 is therefore the same day, which already counts as closed, and 20241231 lies after
  // it.
  const Case cases[] = {
      {"national difference of 0.01",
       {{.account = "1101", .amount = "1000.00"},
        {.account = "2101", .side = '2', .amount = "999.99"}},
       nullptr,
       {"DIFERENCIA MONEDA NACIONAL"}},
      {"kind B under a group of class 4",
       {{.account = "1101", .amount = "5.00"},
        {.account = "2101", .side = '2', .amount = "5.00"},
        {.account = "2201", .amount = "5.00"}},
       nullptr,
       {"DIFERENCIA MONEDA EXTRANJERA"}},
      {"foreign voucher and run difference",
       {{.account = "1101", .amount = "5.00", .currency = "002"},
        {.account = "2101", .side = '2', .amount = "4.00", .currency = "002"}},
       nullptr,
       {"DIFERENCIA EN COMPROBANTE ", "DIFERENCIA EN COMPROBANTES"}},
      {"voucher on the closing date",
       balancedVoucher(),
       "20240105",
       {"MOVIMIENTO NO PROCEDE, YA CERRO LA CONTABILIDAD A LA FECHA"}},
      {"voucher before the closing date",
       balancedVoucher(),
       "20241231",
       {"MOVIMIENTO NO PROCEDE, YA CERRO LA CONTABILIDAD A LA FECHA"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new installation for each case, so that no closing date, ledger entry or spool job carries
    // over from the case before.
    CheckInstallation c;
    if (k.closingDate) c.setClosingDate(k.closingDate);
    c.addMovements(k.day);
    EXPECT_EQ(c.check(), '2');
    EXPECT_TRUE(c.posting().ledger().empty());
    EXPECT_TRUE(c.posting().balances().empty());
    EXPECT_TRUE(c.movementFileExists());
    EXPECT_EQ(c.spoolJobsOf("FMRVR25"), 0);
    const auto lines = c.checkListing();
    // Eight heading lines, then one line for each problem: the foreign case has two messages and
    // so 10 lines. The exact size rules out extra problems, and asserting it keeps lines[8 + i] in
    // range below.
    ASSERT_EQ(lines.size(), 8 + k.messages.size());
    for (std::size_t i = 0; i < k.messages.size(); ++i)
      EXPECT_NE(lines[8 + i].find(k.messages[i]), std::string::npos) << lines[8 + i];
  }
}

TEST(Fmrvt06aChecks, ClosingDateBoundaryAndNoClosingDate) {
  CheckInstallation c;
  // Voucher 000001 falls on the closing date and 000002 on the day after. The one closed voucher
  // is enough to block the whole run.
  c.setClosingDate("20240104");
  c.addMovements({{.account = "1101", .date = "20240104", .voucherNumber = "000001"},
                  {.account = "2101", .side = '2', .date = "20240104", .voucherNumber = "000001"},
                  {.account = "1101", .date = "20240105", .voucherNumber = "000002"},
                  {.account = "2101", .side = '2', .date = "20240105", .voucherNumber = "000002"}});
  EXPECT_EQ(c.check(), '2');
  const auto closed = linesWith(c.checkListing(), "YA CERRO");
  // The two movements of voucher 000001 share one line, so the closed period is reported by
  // voucher and not by movement.
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(columns(closed[0], 12, 30), " 4/01/2024 C-000001");

  CheckInstallation open;  // no calendar record: no closed period
  open.addMovements({{.account = "1101", .date = "20000101"},
                     {.account = "2101", .side = '2', .date = "20000101"}});
  EXPECT_EQ(open.check(), '0');
}

// The summing rules: which movements count in which pair, by currency, accounting mode, kind
// and group class.
TEST(Fmrvt06aChecks, SummingRules) {
  struct Case {
    const char* what;
    const char* mode;  // accounting-mode record: mode,kindA,kindB,kindC,kindD,position
    std::vector<Movement> day;
    char result;
  };
  // The kind is the account's digit at the table's position. With "01,01,02,03,05,01" that is the
  // first digit: 1101 is kind A, 2101 kind B and 5101 kind D. In the last case position 00 falls
  // back to 3, so "001" and "006" give 1 and 6, kinds A and D, and their amounts differ; at
  // position 1 both would give 0.
  const Case cases[] = {
      {"kinds 1, 3 and 6 of the default table differ",
       nullptr,
       {{.account = "001"},
        {.account = "003", .side = '2', .amount = "50.00"},
        {.account = "006", .side = '2', .amount = "49.99"}},
       '2'},
      {"kinds 4 and 5 of the default table are summed nowhere",
       nullptr,
       {{.account = "004"}, {.account = "005", .side = '2', .amount = "1.00"}},
       '0'},
      {"kind B of a group of class 2 is national",
       "01,01,02,03,05,01",
       {{.account = "1101"}, {.account = "2101", .side = '2'}},
       '0'},
      {"a foreign voucher adds nothing to the national pairs",
       "01,01,02,03,05,01",
       {{.account = "1101", .currency = "002"},
        {.account = "5101", .side = '2', .currency = "002"}},
       '0'},
      {"mode 02 passes a foreign difference",
       "02,01,02,03,05,01",
       {{.account = "1101", .currency = "002"}},
       '0'},
      {"mode 02 passes a national difference", "02,01,02,03,05,01", {{.account = "1101"}}, '0'},
      {"an annulled movement changes no total",
       "01,01,02,03,05,01",
       {{.account = "1101"}, {.account = "2101", .side = '2'}, {.account = "1101", .side = '3'}},
       '0'},
      {"a position outside 1-9 keeps the default position 3",
       "01,01,02,03,06,00",
       {{.account = "001"}, {.account = "006", .side = '2', .amount = "1.00"}},
       '2'},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CheckInstallation c;
    // Done before a mode is loaded, so that a case with a null mode runs on the default table and
    // the others find just their own record.
    c.inst().store().removeFile("C:\\SUITE\\CONTAB\\FQALA133.DAT");
    if (k.mode)
      c.load("accounting-mode",
             std::string("accountingMode,kindDigitA,kindDigitB,kindDigitC,kindDigitD,"
                         "kindPosition\n") +
                 k.mode + "\n");
    c.addMovements(k.day);
    EXPECT_EQ(c.check(), k.result);
  }
}

TEST(Fmrvt06aChecks, MovementsAlreadyInTheLedgerAreListedAndPostedAgain) {
  CheckInstallation c;
  c.addMovements(balancedVoucher());
  // This first run must really post: it puts the two entries in the ledger that the second run has
  // to find, and it removes the movement file, so the second day starts empty.
  ASSERT_EQ(c.check(), '0');
  ASSERT_EQ(c.posting().ledger().size(), 2u);

  // The same two movements again, and a third like the first but for another amount.
  c.addMovements(join(balancedVoucher(), {{.account = "1101", .amount = "100.01"},
                                          {.account = "2101", .side = '2', .amount = "100.01"}}));
  EXPECT_EQ(c.check(), '0');
  const auto ledgerLines = linesWith(c.checkListing(), "YA FIGURA EN  EL MAYOR ANALITICO");
  ASSERT_EQ(ledgerLines.size(), 2u) << "the other amounts are not in the ledger";
  EXPECT_EQ(columns(ledgerLines[0], 0, 67),
            "001 FI-0001  5/01/2024 C-000001 1101" + std::string(32, ' '));
  // The 2 entries of the first run plus all 4 movements of the second: being listed as already in
  // the ledger does not keep a movement from being posted again.
  EXPECT_EQ(c.posting().ledger().size(), 6u);
}

TEST(Fmrvt06aChecks, MissingAccountsAreListedOncePerChangeOfAccount) {
  CheckInstallation c;
  // In MovementEntryKey order: voucher 1 with 1901 twice, then 2101; voucher 2 with 1101,
  // then 1901 again; then a voucher of another product.
  c.addMovements(
      {{.account = "1901", .amount = "1.00", .productNumber = "0007"},
       {.account = "1901", .amount = "2.00", .productNumber = "0007"},
       {.account = "2101", .side = '2', .amount = "3.00", .productNumber = "0007"},
       {.account = "1101", .amount = "4.00", .voucherNumber = "000002", .productNumber = "0007"},
       {.account = "1901",
        .side = '2',
        .amount = "4.00",
        .voucherNumber = "000002",
        .productNumber = "0007"},
       // A six-character account ending in "00" is the four-character account; a
       // seven-character one keeps its "00".
       {.account = "110100", .amount = "4.00", .productNumber = "0008"},
       {.account = "1101000", .side = '2', .amount = "4.00", .productNumber = "0008"}});
  EXPECT_EQ(c.check(), '0') << "a missing account does not block";
  const auto lines = c.checkListing();
  const auto missing = linesWith(lines, "CUENTA NO FIGURA EN EL MAESTRO DE CUENTAS");
  // Voucher 000001 gives one line for its two 1901 movements. Voucher 000002 gives another,
  // because 2101 and 1101 came between. For product 0008, 110100 is found as 1101, while 1101000
  // is missing and makes the third.
  ASSERT_EQ(missing.size(), 3u);
  EXPECT_EQ(columns(missing[0], 0, 40), "001 FI-0007  5/01/2024 C-000001 1901     ");
  EXPECT_EQ(columns(missing[1], 0, 40), "001 FI-0007  5/01/2024 C-000002 1901     ");
  EXPECT_EQ(columns(missing[2], 0, 40), "001 FI-0008  5/01/2024 C-000001 1101-00-0");
  // The summary closes the listing, after the single account lines. Its text starts at column 68,
  // behind the columns that identify a movement.
  ASSERT_EQ(lines.back().substr(68), "HAY CUENTAS QUE NO FIGURAN EN EL MAESTRO");
  EXPECT_EQ(columns(lines.back(), 0, 67),
            "    FI-0008" + std::string(13, ' ') + "-" + std::string(43, ' '))
      << "the product of the account line before; column 24 always shows its dash";
  EXPECT_EQ(c.posting().ledger().size(), 7u);
}

TEST(Fmrvt06aChecks, NoSummaryLineWhenEveryAccountExists) {
  CheckInstallation c;
  // A lone debit on an existing account leaves a difference, so a listing is printed; without one,
  // the missing summary line would prove nothing.
  c.addMovements({{.account = "1101"}});
  EXPECT_EQ(c.check(), '2');
  EXPECT_TRUE(linesWith(c.checkListing(), "HAY CUENTAS").empty());
}

// A movement of another company ends the run: its voucher still gets its checks, nothing is
// posted and RunResult stays as it was.
TEST(Fmrvt06aChecks, MovementOfAnotherCompanyEndsTheRunWithoutPosting) {
  CheckInstallation c;
  c.addMovements(join({{.account = "1101", .amount = "1.00"}},
                      {{.account = "1101", .amount = "1.00", .company = "0002"}}));
  // 'Z' is in RunResult before the run. Finding it afterwards shows that the run set neither '0'
  // for posted nor '2' for blocked.
  EXPECT_EQ(c.check('1', 'Z'), 'Z');
  EXPECT_EQ(linesWith(c.checkListing(), "DIFERENCIA MONEDA NACIONAL").size(), 1u);
  EXPECT_TRUE(c.posting().ledger().empty());
  EXPECT_TRUE(c.movementFileExists());
  // An empty trace means that no transaction was begun and FMRVR25 was not called.
  EXPECT_TRUE(c.trace().empty());
  EXPECT_FALSE(c.inst().errors().empty()) << "the user is told why nothing was posted";

  CheckInstallation first;  // the first movement is of another company
  first.addMovements({{.company = "0000"}});
  EXPECT_EQ(first.check('1', 'Z'), 'Z');
  // No voucher had been read before the foreign movement, so there is nothing to check and no
  // listing is written, unlike in the run above.
  EXPECT_TRUE(first.checkListingFile().empty());
}

// An amount that cannot be read blocks the posting, reported with the movement.
TEST(Fmrvt06aChecks, UnreadableAmountBlocks) {
  CheckInstallation c;
  std::string bad = PostingInstallation::movementRecord({.account = "2101", .side = '2'});
  // Spoils one byte of the finished record, which is why the day is added as raw records here and
  // not through addMovements().
  bad[110] = '\xaa';
  c.posting().addMovementRecords({PostingInstallation::movementRecord({.account = "1101"}), bad});
  EXPECT_EQ(c.check(), '2');
  EXPECT_TRUE(c.movementFileExists());
  EXPECT_TRUE(c.posting().ledger().empty());
  ASSERT_FALSE(c.inst().errors().empty());
  // The error has to name 2101, the account of the spoiled record, and not 1101, whose amount is
  // readable.
  EXPECT_NE(c.inst().errors()[0].find("account \"2101\""), std::string::npos);
}

}  // namespace
}  // namespace mrv
