/*
 * Checks a generated day in memory for its size, the balance of each voucher, its mix of
 * currencies and its dependence on the seed, then loads a smaller day into a test installation and
 * counts the stored records. Vouchers are told apart by the first 40 bytes of an entry, both in
 * voucherBalances and in the size count.
 */
#include <gtest/gtest.h>

#include <map>

#include "COPYS/movement_record.h"
#include "modules/day_generator.h"
#include "modules/master_data_loader.h"
#include "tests/installation.h"

namespace mrv {
namespace {

// Debit minus credit per voucher (bytes 0-39) and currency, in hundredths.
std::map<std::string, int64_t> voucherBalances(const std::vector<std::string>& entries) {
  std::map<std::string, int64_t> balance;
  for (std::string entry : entries) {
    MovementRecord m(entry);
    const int64_t amount = readPacked(m.amount()).value();
    const std::string voucher = entry.substr(0, 40);
    // An entry of another side changes no balance and creates no voucher in the map.
    if (m.entrySide() == '1') balance[voucher] += amount;
    if (m.entrySide() == '2') balance[voucher] -= amount;
  }
  return balance;
}

TEST(DayGenerator, BalancedVouchersTheSameForTheSameSeed) {
  DayGeneratorOptions options;
  options.entries = 5003;
  options.accounts = 750;
  options.seed = 7;
  const GeneratedDay day = generateDay(options);
  ASSERT_EQ(day.entries.size(), 5003u);
  EXPECT_EQ(day.accounts.size(), 750u);

  const auto balances = voucherBalances(day.entries);
  // No voucher has more than five entries, so 5003 entries need at least 1001 vouchers; the
  // integer division gives 1000.
  EXPECT_GT(balances.size(), 5003u / 5);
  for (const auto& [voucher, balance] : balances) EXPECT_EQ(balance, 0) << voucher;

  std::map<std::string, int> sizes, currencies;
  for (const std::string& entry : day.entries) {
    ++sizes[entry.substr(0, 40)];
    ++currencies[entry.substr(10, 3)];
    // First and third characters "1" or "3": a national kind under any kind table.
    EXPECT_TRUE((entry[40] == '1' || entry[40] == '3') && entry[42] == entry[40]);
  }
  for (const auto& [voucher, size] : sizes) EXPECT_TRUE(size >= 2 && size <= 5) << voucher;
  // Indexing a currency that never occurred yields 0, so its absence fails the expectation.
  EXPECT_GT(currencies["002"], 0);
  EXPECT_GT(currencies["000"], currencies["002"]);

  EXPECT_EQ(generateDay(options).entries, day.entries);
  options.seed = 8;
  EXPECT_NE(generateDay(options).entries, day.entries);

  // A voucher needs at least two entries, so a day of one cannot be made.
  options.entries = 1;
  EXPECT_THROW(generateDay(options), std::invalid_argument);
}

TEST(DayGenerator, GeneratedDayLoads) {
  TestInstallation inst;
  DayGeneratorOptions options;
  options.entries = 300;
  options.accounts = 40;
  // One call with "movements" stores the entries and their accounts, as the two counts below show.
  EXPECT_EQ(generateAndLoadDay(inst.rt(), inst.ca(), options, "movements").entries, 300u);
  EXPECT_EQ(inst.store().dumpRecords("C:\\MRV\\DATOS\\FMRVA02.DAT", 0).size(), 300u);
  EXPECT_EQ(inst.store().dumpRecords("C:\\SUITE\\CONTAB\\FQALA01.DAT", 0).size(), 40u);
  EXPECT_TRUE(inst.errors().empty());
  EXPECT_THROW(generateAndLoadDay(inst.rt(), inst.ca(), options, "accounts"), LoadError);
}

}  // namespace
}  // namespace mrv
