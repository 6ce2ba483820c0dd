/*
 * Files each posted movement three ways: in the voucher-day file, in the ledger, and in a running
 * total per voucher and account. At the start of an account group the caller has the group's
 * voucher-day code determined, and each movement's formatted account is then compared with that
 * code. A match decides whether the movement gets a voucher-day record, which flag its ledger
 * entry carries and whether its amount is totalled. The total is held in memory and filed when its
 * group changes, so the caller must file the last one at end of input.
 */
#include "programa/FMRVR25_ledger.h"

#include <algorithm>

#include "COPYS/ledger_entry_record.h"
#include "COPYS/record_stamp.h"
#include "COPYS/stored_total.h"
#include "COPYS/voucher_account_total_record.h"
#include "COPYS/voucher_day_code_record.h"
#include "COPYS/voucher_day_record.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

namespace {

constexpr uint16_t kKey0 = 0;
constexpr int16_t kNormal = rm::kOpenNormal;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;

}  // namespace

LedgerUpkeep::LedgerUpkeep()
    : voucherDayCodes_("FQALA21", VoucherDayCodeRecord::kSize),
      voucherDays_("Fmrva38", VoucherDayRecord::kSize),
      ledger_("fmrva07", LedgerEntryRecord::kSize, {48, 75, 75}),
      totals_("Fmrva09", VoucherAccountTotalRecord::kSize) {
  voucherDayCode_.fill(' ');
}

// Must run before the group's first recordMovement, which compares against the code kept here. The
// first four characters of the formatted account serve as the lookup key. Any status other than
// OK, not only a missing record, leaves the code blank, so accounts whose formatted text does not
// begin with blanks get no voucher-day record.
void LedgerUpkeep::determineVoucherDayCode(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                           AccountFormatter& formatter, ConstBytes account,
                                           ConstBytes voucherOffice, ConstBytes accountName) {
  formatter.format(rt, ca, account, voucherOffice, accountName, AccountFormat::VoucherDayCode);
  const VoucherDayCodeRecord code(voucherDayCodes_.record());
  putText(code.companyCode(), asText(ca.companyCode()));
  copyField(code.groupCode(), formatter.formattedAccount().first(4));
  if (voucherDayCodes_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly) == rm::status::kOk)
    copyField(voucherDayCode_, formatter.formattedAccount().first(4));
  else
    fillSpaces(voucherDayCode_);
}

// Stop means the caller must end the posting. A failed ledger insert does not stop it: the failure
// is only reported, and the caller turns any reported failure into an incomplete run.
Flow LedgerUpkeep::recordMovement(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                  AccountFormatter& formatter, RunFailures& failures,
                                  const MovementRecord& movement, ConstBytes account,
                                  ConstBytes voucherOffice, ConstBytes accountName, bool reversal,
                                  int64_t amount, int64_t auxiliaryTimesTen) {
  ledgerFlag_ = '0';
  // Formatted again for every movement because the formatter is shared: the caller also hands it
  // to the listing for the account header after the code was determined.
  formatter.format(rt, ca, account, voucherOffice, accountName, AccountFormat::VoucherDayCode);
  // The movement is kept in the voucher-day file only when its account formats to exactly
  // the group's voucher-day code; a reversal run keeps nothing there.
  const ConstBytes formatted = formatter.formattedAccount();
  // With code "1234", a formatted account "1234" followed only by spaces matches, while "1234-5"
  // does not, although its first four characters agree.
  const bool voucherDayAccount =
      sameText(formatted.first(4), voucherDayCode_) && isAllSpaces(formatted.subspan(4));
  if (!reversal && voucherDayAccount) {
    // Comes before the ledger insert because the entry stores the flag set here, and a Stop must
    // leave no ledger entry behind.
    if (voucherDayStep(rt, ca, own, failures, movement) == Flow::Stop) return Flow::Stop;
    ledgerFlag_ = '1';
  }
  insertLedgerEntry(rt, ca, own, failures, movement, auxiliaryTimesTen);
  if (ledgerFlag_ == '1') return addToPendingTotal(rt, ca, own, failures, movement, amount);
  return Flow::GoOn;
}

// Inserts one record per voucher identity. A duplicate key is normal, since several movements can
// share a voucher; any other insert failure stops the posting.
Flow LedgerUpkeep::voucherDayStep(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                  RunFailures& failures, const MovementRecord& m) {
  const VoucherDayRecord day(voucherDays_.record());
  copyField(day.companyCode(), m.companyCode());
  copyField(day.productType(), m.productType());
  copyField(day.productNumber(), m.productNumber());
  copyField(day.voucherOffice(), m.voucherOffice());
  copyField(day.movementDate(), m.movementDate());
  day.voucherType() = m.voucherType();
  copyField(day.voucherNumber(), m.voucherNumber());
  day.movementStatus() = m.stampStatus();
  day.entrySide() = m.entrySide();
  copyField(day.currencyCode(), m.currencyCode());
  if (!buildRecordStamp(day.stamp(), ca, rt.currentTime(), StampForm::WithStatusByte)) {
    failures.report(rt, "the voucher-day record of the " + describeMovement(m) +
                            " cannot be stamped (UserCode, StationCode or RunDate is not 8 "
                            "digits); the posting stops");
    return Flow::Stop;
  }

  const int status = voucherDays_.call(rt, ca, own, rm::kInsert, kKey0, kNormal);
  if (status == rm::status::kOk) return Flow::GoOn;
  if (status != rm::status::kDuplicateKey) {
    failures.report(rt, "the voucher-day insert for the " + describeMovement(m) +
                            " answered status " + std::to_string(status) +
                            "; the posting stops before its ledger entry");
    return Flow::Stop;
  }
  // The voucher identity is on file: a movement in a foreign currency puts its currency there.
  if (asText(m.currencyCode()) == "000") return Flow::GoOn;
  // The read replaces the record area with the stored record, so the update changes the currency
  // alone and keeps the stored stamp and entry side. It also wipes the currency set before the
  // insert, which is why that is copied again below. With "001" and then "002" on one voucher,
  // "002" remains.
  const int read = voucherDays_.call(rt, ca, own, rm::kGetEqual, kKey0, kNormal);
  if (read != rm::status::kOk) {
    failures.report(rt, "the voucher-day record for the " + describeMovement(m) +
                            " could not be read back (status " + std::to_string(read) +
                            "); its currency was not replaced");
    // The voucher is already on file, so the movement still gets its ledger entry and total.
    return Flow::GoOn;
  }
  copyField(day.currencyCode(), m.currencyCode());
  const int updated = voucherDays_.call(rt, ca, own, rm::kUpdate, kKey0, kNormal);
  if (updated != rm::status::kOk)
    failures.report(rt, "the voucher-day update for the " + describeMovement(m) +
                            " answered status " + std::to_string(updated));
  return Flow::GoOn;
}

void LedgerUpkeep::insertLedgerEntry(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                     RunFailures& failures, const MovementRecord& m,
                                     int64_t auxiliaryTimesTen) {
  const Bytes bytes = ledger_.record();
  const LedgerEntryRecord entry(bytes);
  const ConstBytes movement = m.bytes();
  copyField(bytes.first(13), movement.first(13));  // company, product, currency
  copyField(entry.accountingOffice(), m.accountingOffice());
  copyField(entry.accountCode(), m.accountCode());
  copyField(entry.voucherOffice(), m.voucherOffice());
  copyField(entry.movementDate(), m.movementDate());
  // From here some fields move by raw offset, and the two layouts differ: the class codes sit at
  // 19-24 in the movement but at 57-62 in the ledger entry. A change to either layout must be
  // carried into these numbers.
  copyField(bytes.subspan(57, 6), movement.subspan(19, 6));  // both class codes
  copyField(bytes.subspan(63, 7), movement.subspan(33, 7));  // voucher type and number
  entry.entrySide() = m.entrySide();
  copyField(entry.noteNumber(), m.noteNumber());
  copyField(bytes.subspan(75, 43), movement.subspan(75, 43));  // concept and amount
  (void)putPacked(entry.auxiliaryValue(), auxiliaryTimesTen);  // checked by the caller
  copyField(entry.noteNumberCopy(), m.noteNumberCopy());
  entry.entryFlag() = ledgerFlag_;
  std::fill(entry.reserved().begin(), entry.reserved().end(), '0');
  // The entry keeps the movement's own stamp, unlike the voucher-day record, which gets one built
  // at posting time.
  copyField(entry.stamp(), m.stamp());

  const int status = ledger_.call(rt, ca, own, rm::kInsert, kKey0, kNormal);
  if (status != rm::status::kOk)
    failures.report(rt, "the ledger entry of the " + describeMovement(m) +
                            " was not written (status " + std::to_string(status) + ")");
}

// The record area of the totals file doubles as the key of the pending group, and
// voucherAccountSum_ holds its amount. Amounts 100 and 50 on one voucher, account, date and side
// make 150 pending; a movement with another voucher number files the 150 and starts again from
// zero.
Flow LedgerUpkeep::addToPendingTotal(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                     RunFailures& failures, const MovementRecord& m,
                                     int64_t amount) {
  const VoucherAccountTotalRecord total(totals_.record());
  const bool sameGroup = sameText(total.productType(), m.productType()) &&
                         sameText(total.productNumber(), m.productNumber()) &&
                         sameText(total.currencyCode(), m.currencyCode()) &&
                         sameText(total.accountingOffice(), m.accountingOffice()) &&
                         sameText(total.movementDate(), m.movementDate()) &&
                         sameText(total.accountCode(), m.accountCode()) &&
                         sameText(total.voucherNumber(), m.voucherNumber()) &&
                         total.entrySide() == m.entrySide();
  if (!sameGroup) {
    // Must precede the copies below, which overwrite the key fields the pending total is filed
    // under.
    if (writePendingTotal(rt, ca, own, failures) == Flow::Stop) return Flow::Stop;
    const Bytes bytes = total.bytes();
    copyField(bytes.first(13), m.bytes().first(13));  // company, product, currency
    copyField(total.accountingOffice(), m.accountingOffice());
    copyField(total.movementDate(), m.movementDate());
    copyField(total.accountCode(), m.accountCode());
    copyField(total.voucherNumber(), m.voucherNumber());
    total.entrySide() = m.entrySide();
  }
  // Set for every movement, not just the first, so the filed total carries the type and concept of
  // the group's last movement.
  total.voucherType() = m.voucherType();
  copyField(total.conceptText(), m.conceptText());
  const auto sum = addAmounts(voucherAccountSum_, amount);
  if (!sum) {
    failures.report(rt, "the voucher-account total of the " + describeMovement(m) +
                            " exceeds 15 digits; the posting stops");
    return Flow::Stop;
  }
  voucherAccountSum_ = *sum;
  return Flow::GoOn;
}

Flow LedgerUpkeep::writePendingTotal(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                     RunFailures& failures) {
  // Covers the first movement of a run, when no group is pending yet, and groups whose amounts
  // cancel out, such as 100 and -100, which write nothing.
  if (voucherAccountSum_ == 0) return Flow::GoOn;
  const VoucherAccountTotalRecord total(totals_.record());
  auto fail = [&](const std::string& what) {
    failures.report(rt, "the voucher-account total of account \"" +
                            std::string(trimRight(asText(total.accountCode()))) + "\" voucher " +
                            std::string(1, total.voucherType()) + "-" +
                            std::string(asText(total.voucherNumber())) + " date " +
                            std::string(asText(total.movementDate())) + " " + what +
                            "; the posting stops");
    return Flow::Stop;
  };

  putText(total.reserved(), "000000");
  if (const auto failed =
          addToStoredTotal(rt, ca, own, totals_, total.totalAmount(), voucherAccountSum_))
    return fail(*failed);
  // Cleared only after the total was stored; otherwise the next group would include this amount
  // again.
  voucherAccountSum_ = 0;
  return Flow::GoOn;
}

}  // namespace mrv
