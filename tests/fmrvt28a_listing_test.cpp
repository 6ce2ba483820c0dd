// The trial balance listing of FMRVT28A as a whole: a small installation printed at account
// level, checked line for line against the expected text.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/fmrvt28a_support.h"

namespace mrv {
namespace {

// Run date 15 March 2024, report month 03, groups of the first 4 characters. The balances
// show the grouping of sub-accounts, a debtor account in credit, a creditor account, an
// account that nets to zero, memorandum accounts, a foreign-currency balance, a second office
// and a second product in office "000"; the ledger replaces March (its entry after the run
// date and its foreign-currency entry left out) and brings an account without a balance.
void buildInstallation(TrialBalanceInstallation& t) {
  putText(t.ca().runDate(), "20240315");
  t.addBalances({
      {.account = "110101",
       .openingDebit = 150000,
       .months = {{1, {20000, 5000}}, {2, {0, 10000}}, {3, {99999, 0}}}},
      {.account = "110102", .months = {{2, {30000, 0}}}},
      {.account = "2101", .months = {{1, {0, 50000}}}},
      {.account = "3101", .openingCredit = 150000, .months = {{2, {0, 20000}}}},
      {.account = "5101", .openingDebit = 40000, .openingCredit = 40000},
      {.account = "6101", .openingDebit = 1000000},
      {.account = "6201", .openingCredit = 1000000},
      {.account = "1101", .currency = "002", .openingDebit = 777700},
      {.account = "1102",
       .voucherOffice = "002",
       .accountingOffice = "002",
       .months = {{2, {123456789, 0}}}},
      {.account = "1102", .accountingOffice = "000", .productNumber = "0002", .openingDebit = 5000},
  });
  t.addLedgerEntries({
      {.account = "110101", .amount = 25000, .date = "20240310"},
      {.account = "110101", .side = '2', .amount = 10000, .date = "20240312"},
      {.account = "110101", .amount = 880000, .date = "20240320"},
      {.account = "5101",
       .side = '2',
       .amount = 7500,
       .date = "20240315",
       .voucherOffice = "002",
       .accountingOffice = "002"},
      {.account = "1102", .amount = 100, .date = "20240301", .currency = "002"},
  });
}

TEST(Fmrvt28aListing, WholeListingOfASmallInstallation) {
  TrialBalanceInstallation t;
  buildInstallation(t);
  t.run({.byAccount = 'X', .date = "20240315"});
  EXPECT_TRUE(t.inst().errors().empty());

  const std::string actual = t.listingFile();
  const std::string expected = expectedTextCopy("fmrvt28a_listing.txt");
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace mrv
