// The check listing of FMRVT06A: its heading, its problem lines with their columns and edited
// forms, a whole listing against its expected text, and a listing that never breaks pages.

#include <gtest/gtest.h>

#include <fstream>

#include "COPYS/ledger_entry_record.h"
#include "COPYS/movement_record.h"
#include "tests/fmrvt06a_support.h"

namespace mrv {
namespace {

std::string hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "hex:";
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// A ledger entry for the movement, as the posting writes it (key and amount).
void addLedgerEntry(CheckInstallation& c, const Movement& movement) {
  std::string m = PostingInstallation::movementRecord(movement);
  const MovementRecord from(Bytes(m.data(), m.size()));
  std::string bytes(LedgerEntryRecord::kSize, ' ');
  const LedgerEntryRecord e(Bytes(bytes.data(), bytes.size()));
  auto copy = [](Bytes to, ConstBytes field) { std::copy(field.begin(), field.end(), to.begin()); };
  copy(e.companyCode(), from.companyCode());
  copy(e.productType(), from.productType());
  copy(e.productNumber(), from.productNumber());
  copy(e.currencyCode(), from.currencyCode());
  copy(e.accountingOffice(), from.accountingOffice());
  copy(e.accountCode(), from.accountCode());
  copy(e.voucherOffice(), from.voucherOffice());
  copy(e.movementDate(), from.movementDate());
  copy(e.classCode1(), from.classCode1());
  copy(e.classCode2(), from.classCode2());
  e.voucherType() = from.voucherType();
  copy(e.voucherNumber(), from.voucherNumber());
  e.entrySide() = from.entrySide();
  copy(e.amount(), from.amount());
  copy(e.auxiliaryValue(), from.auxiliaryValue());
  copy(e.stamp(), from.stamp());
  const auto result =
      c.inst().call("FMRVA07", {"00002", hex(bytes), "", "", "", "", "0000", "000"});
  ASSERT_EQ(TestInstallation::text(result.items.at(5)), "0000000");
}

// A day with a problem of every kind, against its expected text copy byte for byte.
TEST(Fmrvt06aListing, WholeListingOfASmallDay) {
  CheckInstallation c;
  c.setClosingDate("20240229");
  const Movement inLedger{
      .account = "1101", .amount = "75.00", .date = "20240305", .voucherNumber = "000007"};
  addLedgerEntry(c, inLedger);
  c.addMovements({
      // Before the closing date, balanced.
      {.account = "1101", .amount = "10.00", .date = "20240228", .voucherNumber = "000003"},
      {.account = "2101",
       .side = '2',
       .amount = "10.00",
       .date = "20240228",
       .voucherNumber = "000003"},
      // A national difference of 0.01.
      {.account = "1101", .amount = "1000.00", .date = "20240305", .voucherNumber = "000001"},
      {.account = "2101",
       .side = '2',
       .amount = "999.99",
       .date = "20240305",
       .voucherNumber = "000001"},
      // Credit above debit.
      {.account = "1101", .amount = "5.00", .date = "20240305", .voucherNumber = "000002"},
      {.account = "5101",
       .side = '2',
       .amount = "1234567.89",
       .date = "20240305",
       .voucherNumber = "000002"},
      // Kind B under a memorandum group.
      {.account = "2201", .amount = "3.00", .date = "20240305", .voucherNumber = "000006"},
      // Already in the ledger, balanced.
      inLedger,
      {.account = "2101",
       .side = '2',
       .amount = "75.00",
       .date = "20240305",
       .voucherNumber = "000007"},
      // Foreign currency: a voucher and a run difference.
      {.account = "1101",
       .amount = "50.00",
       .date = "20240305",
       .voucherNumber = "000005",
       .currency = "002"},
      // A missing account, another product.
      {.account = "1901",
       .amount = "10.00",
       .date = "20240305",
       .voucherNumber = "000004",
       .productNumber = "0002"},
      {.account = "2101",
       .side = '2',
       .amount = "10.00",
       .date = "20240305",
       .voucherNumber = "000004",
       .productNumber = "0002"},
  });
  ASSERT_EQ(c.check(), '2');
  EXPECT_EQ(c.spoolJobsOf("FMRVT06A"), 1);
  const std::string expected = expectedTextCopy("fmrvt06a_listing.txt");
  const std::string actual = c.checkListingFile();
  EXPECT_EQ(actual, expected);
}

TEST(Fmrvt06aListing, ColumnsOfADifferenceLine) {
  CheckInstallation c;
  c.addMovements({{.account = "1101", .amount = "1000.00", .date = "20240305"},
                  {.account = "2101", .side = '2', .amount = "999.99", .date = "20240305"}});
  ASSERT_EQ(c.check(), '2');
  const auto lines = c.checkListing();
  ASSERT_EQ(lines.size(), 9u) << "eight heading lines, one problem line";
  const std::string& line = lines[8];
  EXPECT_EQ(columns(line, 0, 31), "001 FI-0001  5/03/2024 C-000001 ");
  EXPECT_EQ(columns(line, 32, 67), "DIFERENCIA MONEDA NACIONAL          ");
  EXPECT_EQ(columns(line, 68, 88), "            1,000.00 ");
  EXPECT_EQ(columns(line, 89, 109), "              999.99 ");
  EXPECT_EQ(columns(line, 110, 129), "                 .01");
}

// With another name source the closed-period line leaves out the product type; the other
// lines show it.
TEST(Fmrvt06aListing, ClosedPeriodLineUnderAnotherNameSource) {
  CheckInstallation c;
  c.load("parameters", "nameSourceFlag\nX\n");
  c.setClosingDate("20240131");
  c.addMovements({{.account = "1101", .amount = "1.00"}});
  ASSERT_EQ(c.check(), '2');
  const auto lines = c.checkListing();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(columns(lines[8], 0, 11), "001 FI-0001 ");
  EXPECT_EQ(columns(lines[9], 0, 11), "001   -0001 ");
  EXPECT_EQ(columns(lines[9], 32, 67), std::string(36, ' '));
}

// 150 problem lines: one heading, no page break, every line stored in the spool.
TEST(Fmrvt06aListing, ManyProblemsOneHeading) {
  CheckInstallation c;
  std::vector<Movement> day;
  for (int i = 1; i <= 150; ++i) {
    std::string number = std::to_string(i);
    day.push_back({.account = "1101",
                   .amount = "1.00",
                   .voucherNumber = std::string(6 - number.size(), '0') + number});
  }
  c.addMovements(day);
  ASSERT_EQ(c.check(), '2');
  const auto lines = c.checkListing();
  ASSERT_EQ(lines.size(), 158u);
  EXPECT_EQ(linesWith(lines, "PAGINA.-").size(), 1u);
  EXPECT_EQ(columns(lines[0], 112, 129), "PAGINA.-         1");
  EXPECT_EQ(columns(lines.back(), 23, 30), "C-000150");
  EXPECT_TRUE(c.inst().errors().empty());
}

}  // namespace
}  // namespace mrv
