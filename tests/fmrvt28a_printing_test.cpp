// The printing of FMRVT28A: the columns by the account's nature, the lines left out, the
// level switches, the two passes and the page breaks.

#include <gtest/gtest.h>

#include "tests/fmrvt28a_support.h"

namespace mrv {
namespace {

// The six amount columns of a line.
std::vector<std::string> amountColumns(const std::string& line) {
  // Positions count from 0 and include both ends, so 60 to 81 is 22 characters and 106 to 126 is
  // 21. The order is previous balance debtor and creditor, month debits and credits, current
  // balance debtor and creditor.
  return {columns(line, 60, 81),   columns(line, 83, 104),  columns(line, 106, 126),
          columns(line, 127, 147), columns(line, 148, 169), columns(line, 171, 192)};
}

// Pads on the left: "1.00DB" at width 22 gets 16 spaces before it. The text must not be longer
// than the width, because the subtraction is unsigned.
std::string right(std::string text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}

// The account's nature picks the debtor or creditor column, and a balance against that nature
// stays in its column with a suffix. For 1101, debits of 5000 less credits of 12345678 give
// -12340678 hundredths, printed as 123,406.78CR in the debtor column. With no movement in the
// month, the previous and current balances are equal and the two middle columns stay blank.
TEST(Fmrvt28aPrinting, BalancesStandInTheColumnOfTheAccountsNature) {
  const std::string none22(22, ' '), none21(21, ' ');
  struct Case {
    std::string what;
    Balance balance;
    std::vector<std::string> columns;
  };
  const Case cases[] = {
      {"debtor account in debit",
       {.account = "1101", .openingDebit = 150000, .openingCredit = 50000},
       {right("1,000.00  ", 22), none22, none21, none21, right("1,000.00  ", 22), none22}},
      {"debtor account with more credits: CR",
       {.account = "1101", .openingDebit = 5000, .openingCredit = 12345678},
       {right("123,406.78CR", 22), none22, none21, none21, right("123,406.78CR", 22), none22}},
      {"creditor account in credit: -B",
       {.account = "3101", .openingCredit = 250000},
       {none22, right("2,500.00  ", 22), none21, none21, none22, right("2,500.00  ", 22)}},
      {"creditor account with more debits: DB",
       {.account = "3101", .openingDebit = 100},
       {none22, right("1.00DB", 22), none21, none21, none22, right("1.00DB", 22)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own installation, as balances of an earlier case would otherwise add to
    // the line under test.
    TrialBalanceInstallation t;
    t.addBalances({c.balance});
    t.run();
    const std::vector<std::string> lines = t.listing();
    // The space after the account keeps a line such as "1101-01" from matching. The pointer leads
    // into lines, which therefore has to be a named variable that outlives it.
    const std::string* line = lineStartingWith(lines, c.balance.account + " ");
    ASSERT_TRUE(line);
    EXPECT_EQ(amountColumns(*line), c.columns);
  }
}

// Both accounts start without a previous balance, so the current one comes from the month alone.
// 1101 has debits of 1,000.00 and credits of 1,500.00, which leaves 500.00CR; 3101 has credits of
// 300.00 and debits of 500.00, which leaves 200.00DB.
TEST(Fmrvt28aPrinting, MonthMovementsMoveTheCurrentBalance) {
  TrialBalanceInstallation t;
  // Posted movements of the run month: the ledger gives the month, the balance the rest.
  t.posting().addMovements({{.account = "1101", .amount = "1000.00"},
                            {.account = "1101", .side = '2', .amount = "1500.00"},
                            {.account = "3101", .side = '2', .amount = "300.00"},
                            {.account = "3101", .amount = "500.00"}});
  // The listing depends on these movements being posted, so any result but a space ends the test
  // here.
  ASSERT_EQ(t.posting().post(), ' ');
  t.run();
  const std::vector<std::string> lines = t.listing();
  const std::string* debtor = lineStartingWith(lines, "1101 ");
  const std::string* creditor = lineStartingWith(lines, "3101 ");
  ASSERT_TRUE(debtor && creditor);
  const std::string none22(22, ' ');
  EXPECT_EQ(amountColumns(*debtor),
            (std::vector<std::string>{none22, none22, right("1,000.00 ", 21),
                                      right("1,500.00 ", 21), right("500.00CR", 22), none22}));
  EXPECT_EQ(amountColumns(*creditor),
            (std::vector<std::string>{none22, none22, right("500.00 ", 21), right("300.00 ", 21),
                                      none22, right("200.00DB", 22)}));
  EXPECT_TRUE(t.inst().errors().empty());
}

TEST(Fmrvt28aPrinting, AnAccountThatNetsToZeroWithoutMovementIsNotPrinted) {
  TrialBalanceInstallation t;
  // Equal debits and credits net to zero, and no month has a movement, so 1101 gets no line.
  // Account 1102 is there so that the listing still has a line and a total, which must come to its
  // 1.00 alone.
  t.addBalances({{.account = "1101", .openingDebit = 99999999900, .openingCredit = 99999999900},
                 {.account = "1102", .openingDebit = 100}});
  t.run();
  const std::vector<std::string> lines = t.listing();
  EXPECT_EQ(lineStartingWith(lines, "1101 "), nullptr);
  ASSERT_TRUE(lineStartingWith(lines, "1102 "));
  const std::string* total = lineStartingWith(lines, "                   TOTAL OFICINA");
  ASSERT_TRUE(total);
  EXPECT_EQ(columns(*total, 60, 81), right("1.00  ", 22));
}

TEST(Fmrvt28aPrinting, LevelSwitchesChooseTheGroupingAndTheTitle) {
  struct Case {
    TrialBalanceRun run;
    std::string title;  // columns 60 to 140 of heading line 4, trailing spaces dropped
    std::vector<std::string> accounts;
  };
  const Case cases[] = {
      {{.byAccount = 'X'}, "         BALANCE DE COMPROBACION POR CUENTA", {"1101"}},
      {{.bySubAccount = 'X'},
       "              BALANCE DE COMPROBACION POR CUENTA Y SUB-CUENTA",
       {"1101", "1101-01"}},
      {{.bySubSubAccount = 'X'},
       "        BALANCE DE COMPROBACION POR CUENTA, SUB-CUENTA Y SUB SUBCUENTA",
       {"1101", "1101-01-01", "1101-01-02"}},
      // The grouping of the first switch set, the title of the last.
      {{.byAccount = 'X', .bySubSubAccount = 'X'},
       "        BALANCE DE COMPROBACION POR CUENTA, SUB-CUENTA Y SUB SUBCUENTA",
       {"1101"}},
      // No switch: a blank title, the whole account.
      {{}, "", {"1101", "1101-01-01", "1101-01-02"}},
  };
  // The three balances differ in how far their account codes go: by account they fall into one
  // line, by sub-account the two longer ones share 1101-01, and by sub-sub-account each has its
  // own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TrialBalanceInstallation t;
    t.load("accounts", "accountCode,accountName\n11010101,BANCOS DEL NORTE\n");
    t.addBalances({{.account = "1101", .openingDebit = 100},
                   {.account = "11010101", .openingDebit = 200},
                   {.account = "11010102", .openingDebit = 400}});
    t.run(c.run);
    const std::vector<std::string> lines = t.listing();
    // Guards the reads below: the title is in the fourth heading line, and the accounts start
    // after the eleven heading lines.
    ASSERT_GT(lines.size(), 11u);
    std::string title = columns(lines[3], 60, 140);
    // For a blank title find_last_not_of answers npos, which plus 1 wraps to 0, so the whole text
    // is erased and compares equal to "".
    title.erase(title.find_last_not_of(' ') + 1);
    EXPECT_EQ(title, c.title);
    std::vector<std::string> accounts;
    for (std::size_t i = 11; i < lines.size(); ++i)
      if (!lines[i].starts_with(" ")) accounts.push_back(lines[i].substr(0, lines[i].find(' ')));
    EXPECT_EQ(accounts, c.accounts);
  }
}

// The last page is found from the end of the listing: eleven heading lines, the line of 6101 and a
// total line make 13, so size minus 13 is the line with the page number.
TEST(Fmrvt28aPrinting, MemorandumAccountsPrintInTheSecondPassOnly) {
  TrialBalanceInstallation t;
  t.addBalances({{.account = "1101", .openingDebit = 100},
                 {.account = "6101", .openingDebit = 200},
                 {.account = "7777", .openingDebit = 400}});  // not in the chart of accounts
  t.run();
  const std::vector<std::string> lines = t.listing();
  std::vector<std::string> seen;  // captions and accounts in the order printed
  for (const std::string& line : lines) {
    if (line.find("(I N T E G R A D O)") != std::string::npos) seen.push_back("integrated");
    if (line.find("(INTEGRADO  -  CUENTAS DE ORDEN)") != std::string::npos)
      seen.push_back("memorandum");
    // Account lines are the ones that begin with a digit. The first 59 characters are kept, which
    // leaves out the amounts that start at position 60.
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') seen.push_back(line.substr(0, 59));
  }
  // An account missing from the chart still prints, in the first pass, with this text in place of
  // its name.
  const std::string unknown = "7777            *****    CUENTA  NO  EXISTE      *****";
  EXPECT_EQ(seen, (std::vector<std::string>{"integrated", columns("1101            BANCOS", 0, 58),
                                            columns(unknown, 0, 58), "memorandum",
                                            columns("6101            BIENES EN CUSTODIA", 0, 58)}));
  // The second pass starts a page of its own, numbered on.
  EXPECT_NE(lines[lines.size() - 13].find("PAGINA.-          2"), std::string::npos);
}

TEST(Fmrvt28aPrinting, APageBreaksWhenTheLineCountPassesTheLinesPerPage) {
  TrialBalanceInstallation t;
  // 14 lines after a heading: the second account line brings the count to 16 and does not
  // break; the third line brings it to 17, and the next line comes after a heading.
  putText(t.ca().linesPerPageStandard(), "0016");
  // Both limits get the same value, so the break does not depend on which of them the run uses.
  putText(t.ca().linesPerPageWide(), "0016");
  t.addBalances({{.account = "1101", .openingDebit = 100},
                 {.account = "1102", .openingDebit = 100},
                 {.account = "2101", .openingDebit = 100},
                 {.account = "5101", .openingDebit = 100}});
  t.run();
  const std::vector<std::string> lines = t.listing();
  ASSERT_EQ(lines.size(), 11u + 3 + 11 + 2);
  EXPECT_TRUE(lines[13].starts_with("2101 "));
  EXPECT_NE(lines[14].find("PAGINA.-          2"), std::string::npos);
  EXPECT_TRUE(lines[25].starts_with("5101 "));
  EXPECT_NE(lines[26].find("TOTAL OFICINA"), std::string::npos);
}

}  // namespace
}  // namespace mrv
