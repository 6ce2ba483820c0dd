// The demo installation's day, checked as the check before posting would check it.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "COPYS/movement_record.h"
#include "modules/master_data_loader.h"
#include "tests/installation.h"
#include "tests/modules_support.h"

namespace mrv {
namespace {

// Loads the demo data without posting it, then tests each movement against the chart and sums the
// vouchers. The ranges for the day and the chart leave room for small edits of the demo data.
TEST(DemoDay, BalancedVouchersOnAccountsOfTheChart) {
  TestInstallation inst;
  loadDemoInstallation(inst.rt(), inst.ca(), demoDirectory());
  const auto day = inst.store().dumpRecords("C:\\SUITE\\CREDITO\\OWUVA189.DAT", 0);
  const auto chart = inst.store().dumpRecords("C:\\SUITE\\CONTAB\\FQALA01.DAT", 0);
  EXPECT_GE(day.size(), 180u);
  EXPECT_LE(day.size(), 220u);
  EXPECT_GE(chart.size(), 55u);
  EXPECT_LE(chart.size(), 70u);
  std::set<std::string> accounts;
  // The account code occupies 30 bytes from offset 4 of a chart record. It is kept with its
  // padding, because the movements' codes are looked up at full width.
  for (const std::string& account : chart) accounts.insert(account.substr(4, 30));

  // The demo's kind table: position 1, kinds 1, 2, 3 and 5 summed in national currency (the
  // groups of kind 2 are of class 2); 7 and 8 are memorandum accounts, summed nowhere.
  std::map<std::string, int64_t> national, foreign;
  int annulled = 0, noted = 0, foreignEntries = 0;
  for (std::string entry : day) {
    MovementRecord m(entry);
    EXPECT_TRUE(accounts.count(std::string(asText(m.accountCode())))) << asText(m.accountCode());
    const int64_t amount = readPacked(m.amount()).value();
    EXPECT_GT(amount, 0);
    // Debits count positive and credits negative; an entry of any other side, such as the annulled
    // '3', adds nothing and so cannot unbalance its voucher.
    const int64_t signedAmount = m.entrySide() == '1' ? amount : m.entrySide() == '2' ? -amount : 0;
    const std::string voucher = entry.substr(0, 40);
    // Foreign entries are summed whatever their kind, while those in currency "000" count only for
    // kinds 1, 2, 3 and 5.
    if (asText(m.currencyCode()) != "000") {
      foreign[voucher] += signedAmount;
      ++foreignEntries;
    } else if (std::string("1235").find(entry[40]) != std::string::npos) {
      national[voucher] += signedAmount;
    }
    annulled += m.entrySide() == '3';
    noted += asText(m.noteNumber()) != "0000";
    EXPECT_EQ(asText(m.movementDate()), "20250314");
  }
  for (const auto& [voucher, balance] : national) EXPECT_EQ(balance, 0) << voucher;
  for (const auto& [voucher, balance] : foreign) EXPECT_EQ(balance, 0) << voucher;
  EXPECT_EQ(annulled, 1);
  EXPECT_GT(noted, 0);
  // The map holds one item per foreign voucher, so this asks for three vouchers, not three
  // entries.
  EXPECT_GE(foreign.size(), 3u);
  EXPECT_LT(foreignEntries, 20);
  EXPECT_TRUE(inst.errors().empty());
}

}  // namespace
}  // namespace mrv
