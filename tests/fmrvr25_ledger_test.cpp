// FMRVR25's ledger entries, voucher-day records and voucher-account totals.

#include <gtest/gtest.h>

#include "tests/fmrvr25_support.h"

namespace mrv {
namespace {

// Key number 9999 makes the close remove the movement file. Without this the next post would read
// the earlier movements again, and the balances and totals would take them twice.
void clearMovements(PostingInstallation& p) {
  p.inst().call("FMRVA02", {"00001", "", "", "", "", "", "", "", "9999", "000"});
}

TEST(Fmrvr25Ledger, EntryCarriesTheMovementAndItsAuxiliaryValueTimesTen) {
  PostingInstallation p;
  p.addMovements({{.account = "1101",
                   .amount = "12.34",
                   .voucherNumber = "000042",
                   .noteNumber = "0007",
                   .conceptText = "APORTACION",
                   .auxiliaryValue = "1234",
                   .classCode1 = "002",
                   .classCode2 = "123"},
                  {.account = "2101", .side = '2', .amount = "12.34", .auxiliaryValue = "-56"}});
  ASSERT_EQ(p.post(), ' ');

  auto entries = p.ledger();
  ASSERT_EQ(entries.size(), 2u);
  // Built from the same fields as the first movement above, so the entry can be compared with it
  // byte range by byte range. The two must be kept alike when either is changed.
  const std::string movement = PostingInstallation::movementRecord({.account = "1101",
                                                                    .amount = "12.34",
                                                                    .voucherNumber = "000042",
                                                                    .noteNumber = "0007",
                                                                    .conceptText = "APORTACION",
                                                                    .auxiliaryValue = "1234",
                                                                    .classCode1 = "002",
                                                                    .classCode2 = "123"});
  const std::string& e = entries[0];
  EXPECT_EQ(e.substr(0, 13), movement.substr(0, 13));
  // The two offices change places: the movement has the voucher office at 13 and the accounting
  // office at 16, while the entry has the accounting office at 13 and the voucher office after the
  // account, at 46.
  EXPECT_EQ(e.substr(13, 3), movement.substr(16, 3));    // accounting office
  EXPECT_EQ(e.substr(16, 30), movement.substr(40, 30));  // account
  EXPECT_EQ(e.substr(46, 3), movement.substr(13, 3));    // voucher office
  EXPECT_EQ(e.substr(49, 8), movement.substr(25, 8));    // date
  // The two class codes, "002" and "123", stand side by side.
  EXPECT_EQ(e.substr(57, 6), "002123");
  // Voucher type and voucher number together; the type "C" is the default, as the movement does
  // not name one.
  EXPECT_EQ(e.substr(63, 7), "C000042");
  EXPECT_EQ(e[70], '1');
  EXPECT_EQ(e.substr(71, 4), "0007");
  EXPECT_EQ(e.substr(75, 43), movement.substr(75, 43));  // concept and amount
  // The auxiliary value 1234 times 10, in the 8 packed bytes that follow the amount. The second
  // entry shows that the sign is kept: -56 becomes -560.
  EXPECT_EQ(amountOf(ConstBytes(e.data() + 118, 8)), 12340);
  // The note number is in the entry twice, here and at 71.
  EXPECT_EQ(e.substr(126, 4), "0007");
  EXPECT_EQ(e[130], '1') << "account 1101 carries a voucher-day code";
  EXPECT_EQ(e.substr(131, 24), std::string(24, '0'));
  EXPECT_EQ(e.substr(155, 21), movement.substr(130, 21));

  EXPECT_EQ(amountOf(ConstBytes(entries[1].data() + 118, 8)), -560);
  EXPECT_EQ(entries[1][130], '0') << "account 2101 has no voucher-day code";
}

TEST(Fmrvr25Ledger, VoucherDayIdentityKeepsItsFirstVoucherAndTakesAForeignCurrency) {
  PostingInstallation p;
  // Both movements share company, product, office, date and type, so they fall on one identity
  // although side, number and currency differ. Number "000001" and side "1" stay from the first;
  // only the currency changes, from "000" to "002".
  p.addMovements({{.side = '1', .voucherNumber = "000001", .currency = "000"},
                  {.side = '2', .voucherNumber = "000009", .currency = "002"}});
  ASSERT_EQ(p.post(), ' ');
  auto days = p.voucherDays();
  ASSERT_EQ(days.size(), 1u);
  VoucherDayRecord day(Bytes(days[0].data(), days[0].size()));
  EXPECT_EQ(asText(day.voucherIdentity()),
            "0001FI0001001"
            "20240105"
            "C");
  EXPECT_EQ(asText(day.voucherNumber()), "000001");
  EXPECT_EQ(day.entrySide(), '1');
  EXPECT_EQ(day.movementStatus(), '1');
  EXPECT_EQ(asText(day.currencyCode()), "002") << "a foreign currency met again replaces it";
  const std::string stamp = days[0].substr(33, 21);

  // Met again in the national currency: nothing changes.
  clearMovements(p);
  p.addMovements({{.side = '2', .voucherNumber = "000005", .currency = "000"}});
  ASSERT_EQ(p.post(), ' ');
  // days was read before this post, so equality means that the stored record kept its number,
  // side, currency and stamp.
  EXPECT_EQ(p.voucherDays(), days);
  EXPECT_EQ(days[0].substr(33, 21), stamp);

  // Another date, office or voucher type is another identity.
  clearMovements(p);
  // Each of the three differs from the defaults in one part of the identity, which adds three
  // records to the one already stored.
  p.addMovements({{.date = "20240106"}, {.voucherType = 'D'}, {.voucherOffice = "002"}});
  ASSERT_EQ(p.post(), ' ');
  EXPECT_EQ(p.voucherDays().size(), 4u);
}

TEST(Fmrvr25Ledger, ConsecutiveEqualMovementsMakeOneVoucherAccountTotal) {
  PostingInstallation p;
  // The debit movements differ in type and concept yet make one total, 10.00 + 2.50 = 1250
  // hundredths, so neither splits a group. A change of side does: credit gives 100 and annulled
  // 400. Account 2101 leaves no total.
  p.addMovements({{.amount = "10.00", .voucherType = 'C', .conceptText = "PRIMERO"},
                  {.amount = "2.50", .voucherType = 'D', .conceptText = "SEGUNDO"},
                  {.side = '2', .amount = "1.00", .voucherType = 'E', .conceptText = "ABONO"},
                  {.side = '3', .amount = "4.00", .voucherType = 'E', .conceptText = "ANULADO"},
                  {.account = "2101", .side = '2', .amount = "12.50"}});
  ASSERT_EQ(p.post(), ' ');

  auto totals = p.voucherAccountTotals();
  ASSERT_EQ(totals.size(), 3u) << "debit, credit and annulled side of account 1101";
  // Refers to totals itself, so after totals is read again further down the same lambda shows the
  // new records.
  auto view = [&](std::size_t i) {
    return VoucherAccountTotalRecord(Bytes(totals[i].data(), totals[i].size()));
  };
  // Filed under the last movement's type and concept: "D" and "SEGUNDO".
  EXPECT_EQ(view(0).entrySide(), '1');
  EXPECT_EQ(view(0).voucherType(), 'D');
  EXPECT_EQ(asText(view(0).conceptText()).substr(0, 7), "SEGUNDO");
  EXPECT_EQ(amountOf(view(0).totalAmount()), 1250);
  EXPECT_EQ(asText(view(0).reserved()), "000000");
  EXPECT_EQ(view(0).reservedSpace(), ' ');
  int64_t credit = 0, annulled = 0;
  // Picks the variable by side, so the test does not depend on which of the two records comes
  // first.
  for (std::size_t i = 1; i < totals.size(); ++i)
    (view(i).entrySide() == '2' ? credit : annulled) = amountOf(view(i).totalAmount());
  EXPECT_EQ(credit, 100);
  EXPECT_EQ(annulled, 400) << "annulled movements are summed under their own side";

  // The same total posted again is added to the stored one.
  clearMovements(p);
  // The same two movements end in type "D" and concept "SEGUNDO" again and so meet the stored
  // record: 1250 + 1250 = 2500, and the count stays at three.
  p.addMovements({{.amount = "10.00", .voucherType = 'C', .conceptText = "PRIMERO"},
                  {.amount = "2.50", .voucherType = 'D', .conceptText = "SEGUNDO"}});
  ASSERT_EQ(p.post(), ' ');
  totals = p.voucherAccountTotals();
  ASSERT_EQ(totals.size(), 3u);
  EXPECT_EQ(amountOf(view(0).totalAmount()), 2500);
}

}  // namespace
}  // namespace mrv
