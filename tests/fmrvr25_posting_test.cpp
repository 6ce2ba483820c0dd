// The balance posting of FMRVR25: groups, balance fields, opening entries, reversal runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tests/fmrvr25_support.h"
#include "tests/run_journal.h"

namespace mrv {
namespace {

// The layout works directly on the string's bytes, so the string must stay alive and keep its size
// while the view is in use. The non-const reference stops a temporary from being passed.
BalanceRecord view(std::string& record) {
  return BalanceRecord(Bytes(record.data(), record.size()));
}

// Returns copies in listing order, so tests can both count the matches and index them, the first
// match belonging to the first group printed.
std::vector<std::string> linesContaining(const std::vector<std::string>& lines,
                                         std::string_view text) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

// The amount fields of a balance: opening pair, running totals and the 13 month entries.
std::string amountFields(std::string record) {
  // The eight bytes from 77 to 84 are left out because they are no amount. The last part is 13
  // months of a debit and a credit of eight bytes each, 13 * 16 = 208.
  return record.substr(61, 16) + record.substr(85, 16) + record.substr(101, 208);
}

// Call it after a run and before adding the next movements, or the next run posts the old ones
// again. A failed assertion here leaves this helper only; the calling test goes on.
void clearMovements(PostingInstallation& p) {
  const auto result =
      p.inst().call("FMRVA02", {"00001", "", "", "", "", "", "", "", "9999", "000"});
  ASSERT_TRUE(p.inst().errors().empty());
  (void)result;
}

TEST(Fmrvr25Posting, EmptyMovementFilePostsNothingAndPrintsNoLine) {
  PostingInstallation p;
  EXPECT_EQ(p.post(), ' ');
  EXPECT_TRUE(p.balances().empty());
  EXPECT_TRUE(p.ledger().empty());
  // The run still opens and closes its one spool job, although nothing is printed in it.
  EXPECT_EQ(spoolJobs(p.inst().rt().journal()).size(), 1u);
  EXPECT_EQ(p.listingFile(), "");
  EXPECT_TRUE(p.inst().errors().empty());
}

// The run is for company 0002, with one movement of a lower company and one of a higher company
// around its own. The lower one must be skipped, and the higher one must end the run as the end of
// the file would, with all pending totals written.
TEST(Fmrvr25Posting, HigherCompanyEndsTheInputWithEveryTotal) {
  PostingInstallation p;
  // Company 0002 needs its own voucher-day code. Account 2101 gets none, so of the two posted
  // accounts just 1101 leaves a voucher account total.
  p.load("voucher-day-codes", "companyCode,groupCode\n0002,1101\n");
  putText(p.ca().companyCode(), "0002");
  p.addMovements({{.account = "1101", .company = "0001"},
                  {.account = "1101", .amount = "40.00", .company = "0002"},
                  {.account = "2101", .side = '2', .amount = "40.00", .company = "0002"},
                  {.account = "1101", .amount = "70.00", .company = "0003"}});
  EXPECT_EQ(p.post(), ' ');

  const auto balances = p.balances();
  ASSERT_EQ(balances.size(), 2u);
  for (auto record : balances) EXPECT_EQ(record.substr(0, 4), "0002");
  EXPECT_EQ(p.ledger().size(), 2u);
  const auto totals = p.voucherAccountTotals();
  ASSERT_EQ(totals.size(), 1u) << "the pending total is written at the end of the input";
  std::string total = totals[0];
  EXPECT_EQ(amountOf(VoucherAccountTotalRecord(Bytes(total.data(), total.size())).totalAmount()),
            4000);

  const auto lines = p.listing();
  ASSERT_GE(lines.size(), 3u);
  // The closing order is fixed, from the inside out: account total, then office total, then
  // company total as the very last line.
  EXPECT_NE(lines[lines.size() - 3].find("*   TOTAL            *"), std::string::npos);
  EXPECT_NE(lines[lines.size() - 2].find("**  TOTAL  OFICINA  **"), std::string::npos);
  EXPECT_NE(lines[lines.size() - 1].find("*** TOTAL  EMPRESA ***"), std::string::npos);
  EXPECT_TRUE(linesContaining(lines, "70.00").empty());
}

// The voucher office is part of what separates one balance from another: 100.00 and 30.00 on the
// same account must not be added up to 130.00, neither on file nor in the listing.
TEST(Fmrvr25Posting, VoucherOfficesOfOneAccountAreTwoBalances) {
  PostingInstallation p;
  p.addMovements({{.account = "2101", .amount = "100.00", .voucherOffice = "001"},
                  {.account = "2101", .amount = "30.00", .voucherOffice = "002"}});
  EXPECT_EQ(p.post(), ' ');

  auto first = p.balanceOf("2101", "001");
  auto second = p.balanceOf("2101", "002");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(amountOf(view(*first).debitTotal()), 10000);
  EXPECT_EQ(amountOf(view(*second).debitTotal()), 3000);
  const auto lines = p.listing();
  EXPECT_EQ(linesContaining(lines, "SALDO ANTERIOR AL").size(), 2u);
  const auto totals = linesContaining(lines, "*   TOTAL            *");
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_NE(totals[0].find("100.00"), std::string::npos);
  EXPECT_NE(totals[1].find("30.00"), std::string::npos);
}

// Opening needs both voucher type A and the date of 1 January. The four movements cover both
// conditions met, the date wrong, the type wrong, and neither met; each has a different amount, so
// a wrong field shows up by its value.
TEST(Fmrvr25Posting, OpeningEntryOnlyOnTheFirstOfJanuary) {
  PostingInstallation p;
  p.addMovements({{.amount = "10.00", .date = "20240101", .voucherType = 'A'},
                  {.side = '2', .amount = "3.00", .date = "20240102", .voucherType = 'A'},
                  {.amount = "1.00", .date = "20240101", .voucherType = 'C'},
                  {.side = '2', .amount = "2.00", .date = "20240315", .voucherType = 'C'}});
  EXPECT_EQ(p.post(), ' ');

  auto record = p.balanceOf("1101");
  ASSERT_TRUE(record);
  const BalanceRecord b = view(*record);
  EXPECT_EQ(amountOf(b.openingDebit()), 1000);
  EXPECT_EQ(amountOf(b.openingCredit()), 0);
  // The type C debit of 1 January goes to the month, as does the type A credit of 2 January on the
  // next line.
  EXPECT_EQ(amountOf(b.monthDebit(1)), 100);
  EXPECT_EQ(amountOf(b.monthCredit(1)), 300);
  EXPECT_EQ(amountOf(b.monthCredit(3)), 200);
  // Samples the untouched months: one between the used ones, the one after March, and the last two
  // entries.
  for (int month : {2, 4, 12, 13}) {
    EXPECT_EQ(amountOf(b.monthDebit(month)), 0) << month;
    EXPECT_EQ(amountOf(b.monthCredit(month)), 0) << month;
  }
  // The running totals include the opening entry: 10.00 + 1.00 = 11.00 debit, and 3.00 + 2.00 =
  // 5.00 credit.
  EXPECT_EQ(amountOf(b.debitTotal()), 1100);
  EXPECT_EQ(amountOf(b.creditTotal()), 500);
  EXPECT_EQ(asText(b.lastMovementDate()), "20240315");
  EXPECT_EQ(asText(b.reserved()), "00000000");
}

// Annulled movements reach the ledger and the listing but no balance. Account 2101 has nothing
// else, so it must leave no record on file, while 5101 shows that the run carried on normally
// after it.
TEST(Fmrvr25Posting, GroupOfAnnulledMovementsOnlyIsListedButNotWritten) {
  PostingInstallation p;
  p.addMovements({{.account = "2101", .side = '3', .voucherNumber = "000001"},
                  {.account = "2101", .side = '3', .voucherNumber = "000002"},
                  {.account = "5101", .side = '2', .amount = "5.00"}});
  EXPECT_EQ(p.post(), ' ');

  EXPECT_FALSE(p.balanceOf("2101"));
  EXPECT_TRUE(p.balanceOf("5101"));
  // All three movements are in the ledger, the two annulled ones included.
  EXPECT_EQ(p.ledger().size(), 3u);
  const auto lines = p.listing();
  EXPECT_EQ(linesContaining(lines, "A  N  U  L  A  D  O").size(), 2u);
  EXPECT_EQ(linesContaining(lines, "SALDO ANTERIOR AL").size(), 2u);
  // Both accounts print a header, but just 5101 prints an account total.
  EXPECT_EQ(linesContaining(lines, "*   TOTAL            *").size(), 1u);
}

TEST(Fmrvr25Posting, AccountFollowedByDoubleZeroIsPostedWithoutIt) {
  struct Case {
    std::string account;
    std::string postedAs;
  };
  // A trailing pair of zeros is dropped: 110100 becomes 1101. In 1101001 more digits follow the
  // pair, and 11010 has a single zero, so both stay whole.
  for (const Case& c : {Case{"110100", "1101"}, Case{"1101001", "1101001"}, Case{"110200", "1102"},
                        Case{"11010", "11010"}}) {
    // A new installation for each case keeps the ledger at one entry and prevents a balance of an
    // earlier case from satisfying the lookup.
    PostingInstallation p;
    p.addMovements({{.account = c.account}});
    EXPECT_EQ(p.post(), ' ');
    EXPECT_TRUE(p.balanceOf(c.postedAs)) << c.account;
    auto ledger = p.ledger();
    ASSERT_EQ(ledger.size(), 1u);
    std::string posted = c.postedAs;
    posted.resize(30, ' ');
    EXPECT_EQ(asText(LedgerEntryRecord(Bytes(ledger[0].data(), ledger[0].size())).accountCode()),
              posted);
  }
}

TEST(Fmrvr25Posting, ReversalRunRestoresEveryTouchedField) {
  PostingInstallation p;
  // What was on file before the day: a balance of each account.
  p.addMovements({{.account = "1101", .amount = "500.00", .date = "20240102"},
                  {.account = "2101", .side = '2', .amount = "500.00", .date = "20240102"}});
  ASSERT_EQ(p.post(), ' ');
  clearMovements(p);
  std::vector<std::string> before;
  // Taken before the day is posted, in key order; the comparison after the reversal relies on the
  // same order.
  for (auto& record : p.balances()) before.push_back(amountFields(record));

  // The day touches the opening pair, months 3 and 12 and both running totals, has an annulled
  // movement, and creates a balance for 2101 under voucher office 002 that did not exist before.
  const std::vector<Movement> day = {
      {.account = "1101", .amount = "7.00", .date = "20240101", .voucherType = 'A'},
      {.account = "1101", .amount = "100.00", .date = "20240305"},
      {.account = "1101",
       .side = '2',
       .amount = "40.00",
       .date = "20240305",
       .voucherNumber = "000002"},
      {.account = "1101", .side = '3', .amount = "9.00", .date = "20240306"},
      {.account = "2101", .side = '2', .amount = "67.00", .date = "20240305"},
      {.account = "2101", .amount = "1.00", .date = "20241231", .voucherOffice = "002"}};
  p.addMovements(day);
  ASSERT_EQ(p.post(), ' ');
  // Must be read before the reversal, because listing() returns the text copy of the latest run.
  const auto normalListing = p.listing();
  const auto ledgerAfterNormal = p.ledger().size();
  const auto voucherDays = p.voucherDays();
  const auto totals = p.voucherAccountTotals();
  auto stored = p.balanceOf("1101");
  ASSERT_TRUE(stored);
  // The debits of 1101 are 500.00 + 7.00 + 100.00 = 607.00 and the credit is 40.00, so 56700
  // hundredths are stored. The annulled 9.00 does not count.
  const int64_t storedBalance =
      amountOf(view(*stored).debitTotal()) - amountOf(view(*stored).creditTotal());

  // The movements are deliberately not cleared first: the reversal run reads the same day again
  // and takes it back out of the balances.
  EXPECT_EQ(p.post('X'), ' ');
  std::vector<std::string> after;
  for (auto& record : p.balances()) after.push_back(amountFields(record));
  EXPECT_EQ(after.size(), 3u);
  // The balance created by the day stays on file with zero amounts, so it has to be dropped before
  // comparing. A packed zero is made of 00 bytes and a last byte 0C, the positive sign, which are
  // the two values accepted here.
  after.erase(std::remove_if(after.begin(), after.end(),
                             [](const std::string& fields) {
                               return std::all_of(fields.begin(), fields.end(),
                                                  [](char c) { return c == '\0' || c == '\x0c'; });
                             }),
              after.end());
  EXPECT_EQ(after, before) << "the balances of the day before, the new one back at zero";

  // The ledger takes every movement again, flagged as not in the voucher-day file; the
  // voucher-day file and the totals are left alone.
  const auto ledger = p.ledger();
  // The first run wrote 2 entries and the day 6, and the reversal adds 6 more, the annulled
  // movement included: 14 in all.
  EXPECT_EQ(ledger.size(), ledgerAfterNormal + day.size());
  int reversalEntries = 0;
  for (auto entry : ledger)
    if (entry[130] == '0' && entry.substr(16, 4) == "1101") ++reversalEntries;
  // Account 1101 has four movements in the day. Its entries from the normal runs must not carry
  // this flag, or the count would be higher.
  EXPECT_EQ(reversalEntries, 4);
  EXPECT_EQ(p.voucherDays(), voucherDays);
  EXPECT_EQ(p.voucherAccountTotals(), totals);

  // The listing shows the same sums; its running balance starts from the stored balance.
  const auto reversalListing = p.listing();
  EXPECT_EQ(linesContaining(reversalListing, "TOTAL"), linesContaining(normalListing, "TOTAL"));
  const auto headers = linesContaining(reversalListing, "SALDO ANTERIOR AL");
  ASSERT_FALSE(headers.empty());
  // The first header belongs to 1101 and must show 567.00, the balance before the reversal takes
  // anything out.
  EXPECT_NE(headers[0].find(std::to_string(storedBalance / 100) + ".00"), std::string::npos)
      << headers[0];
}

// As its caller runs it: inside a record-manager transaction, on an installation whose spool
// holds the jobs of earlier runs.
TEST(Fmrvr25Posting, PostsInsideATransactionAfterEarlierRuns) {
  PostingInstallation p;
  p.addMovements({{.account = "1101", .amount = "1.00"}});
  ASSERT_EQ(p.post(), ' ');
  clearMovements(p);
  p.addMovements({{.account = "2101", .side = '2', .amount = "2.00"}});

  const CommonArea ca = p.ca();
  std::array<char, rm::kPositionBlockSize> position{};
  uint16_t length = 0;
  auto transaction = [&](int16_t operation) {
    // Begin and end need neither data nor key, so those arguments are empty. Both calls use the
    // client of the common area.
    return p.inst().rt().recordManager().call(operation, position, {}, length, {}, 0,
                                              ca.clientTag(), ca.clientNumber());
  };
  ASSERT_EQ(transaction(rm::kBeginTransaction), 0);
  EXPECT_EQ(p.post(), ' ');
  EXPECT_EQ(transaction(rm::kEndTransaction), 0);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(p.inst().errors().empty()) << p.inst().errors().front();
  EXPECT_EQ(p.ledger().size(), 2u);
  EXPECT_TRUE(p.balanceOf("2101"));
  // Ten heading lines, one account header, one detail line and the account, office and company
  // totals: 10 + 1 + 1 + 3 = 15.
  EXPECT_EQ(p.listing().size(), 15u);
}

}  // namespace
}  // namespace mrv
