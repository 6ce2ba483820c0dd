#include "programa/FMRVT28A_work_copy.h"

#include <algorithm>
#include <string>

#include "COPYS/balance_record.h"
#include "COPYS/error_display.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

namespace {

constexpr uint16_t kKey0 = 0;
constexpr uint16_t kLedgerDateKey = LedgerEntryRecord::kLedgerDateKey.number;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;
constexpr int16_t kAccelerated = rm::kOpenAccelerated;
constexpr uint16_t kDeleteOnClose = 9999;

// LedgerDateKey as FMRVT28A builds its start: company and product, date, voucher office,
// then the account and the rest.
constexpr std::size_t kKeyProductAt = 4, kKeyDateAt = 10, kKeyOfficeAt = 18, kKeyRestAt = 21;

std::string describeBalance(const BalanceRecord& b) {
  auto text = [](ConstBytes field) { return printableText(field); };
  return "balance of company \"" + text(b.companyCode()) + "\" product \"" + text(b.productType()) +
         "-" + text(b.productNumber()) + "\" currency " + text(b.currencyCode()) +
         " accounting office " + text(b.accountingOffice()) + " account \"" +
         std::string(trimRight(text(b.accountCode()))) + "\" voucher office " +
         text(b.voucherOffice()) + " note " + text(b.noteNumber());
}

std::string describeEntry(const LedgerEntryRecord& e) {
  auto text = [](ConstBytes field) { return printableText(field); };
  return "ledger entry of company \"" + text(e.companyCode()) + "\" product \"" +
         text(e.productType()) + "-" + text(e.productNumber()) + "\" date " +
         text(e.movementDate()) + " voucher " + text(ConstBytes(&e.voucherType(), 1)) + "-" +
         text(e.voucherNumber()) + " account \"" + std::string(trimRight(text(e.accountCode()))) +
         "\"";
}

// A new work record: the key part given, "00000000" in the reserved field and the last
// movement date, every amount zero, the stamp's numbers and date zero (its time as it was).
void buildNewRecord(const BalanceRecord& record, ConstBytes key) {
  copyField(record.keyPart(), key);
  putText(record.reserved(), "00000000");
  putText(record.lastMovementDate(), "00000000");
  for (Bytes amount :
       {record.openingDebit(), record.openingCredit(), record.debitTotal(), record.creditTotal()})
    (void)putPacked(amount, 0);
  for (int month = 1; month <= BalanceRecord::kMonthEntries; ++month) {
    (void)putPacked(record.monthDebit(month), 0);
    (void)putPacked(record.monthCredit(month), 0);
  }
  const Bytes stamp = record.stamp();
  (void)putPackedUnsigned(stamp.subspan(0, 5), 0);
  (void)putPackedUnsigned(stamp.subspan(5, 5), 0);
  (void)putPackedUnsigned(stamp.subspan(15, 5), 0);
}

}  // namespace

TrialBalanceWorkCopy::TrialBalanceWorkCopy(AccessCallArea& workCopy)
    : workCopy_(workCopy),
      balances_("FMRVA03", BalanceRecord::kSize, {53, 53, 53, 53}),
      ledger_("FMRVA07", LedgerEntryRecord::kSize, {62, 75, 75}) {
  lastAccount_.fill(' ');
  filed_.fill(' ');
  monthStart_.fill('0');
  window_.fill(' ');
  group_.key.fill(' ');
}

Flow TrialBalanceWorkCopy::build(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                 RunFailures& failures, const TrialBalanceParameters& parameters) {
  parameters_ = &parameters;
  if (removeLeftWorkCopy(rt, ca, own) == Flow::Stop) return Flow::Stop;
  if (copyBalances(rt, ca, own, failures) == Flow::Stop) return Flow::Stop;
  return sumLedger(rt, ca, own, failures);
}

// A work copy that a run ended before its close left in place would be printed again with
// this run's records: it is removed, and the first insert makes a new one.
Flow TrialBalanceWorkCopy::removeLeftWorkCopy(Runtime& rt, const CommonArea& ca,
                                              OwnAccessFields& own) {
  const BalanceRecord work(workCopy_.record());
  std::fill(work.keyPart().begin(), work.keyPart().end(), '\0');
  if (workCopy_.call(rt, ca, own, rm::kGetGreaterOrEqual, kKey0, kAccelerated) == rm::status::kOk)
    workCopy_.call(rt, ca, own, rm::kClose, kDeleteOnClose, kAccelerated);
  return Flow::GoOn;
}

// Pass over the balances: the company's, from its first balance on.
Flow TrialBalanceWorkCopy::copyBalances(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                        RunFailures& failures) {
  const BalanceRecord balance(balances_.record());
  // The company, then the lowest value of every byte, so that the read starts at the
  // company's first balance whatever its product holds.
  std::fill(balance.keyPart().begin(), balance.keyPart().end(), '\0');
  copyField(balance.companyCode(), parameters_->company);
  int status = balances_.call(rt, ca, own, rm::kGetGreaterOrEqual, kKey0, kReadOnly);
  if (status == rm::status::kFileNotOpen || status == rm::status::kEndOfFile) return Flow::GoOn;
  for (;;) {
    if (status == rm::status::kEndOfFile) return Flow::GoOn;
    if (status != rm::status::kOk) {
      failures.report(rt, "the balance file read answered status " + std::to_string(status) +
                              "; nothing is printed");
      return Flow::Stop;
    }
    if (!sameText(balance.companyCode(), parameters_->company)) return Flow::GoOn;
    const bool national = asText(balance.currencyCode()) == "000";
    const bool office =
        parameters_->allOffices() || sameText(balance.voucherOffice(), parameters_->office);
    if (national && office && fileBalance(rt, ca, own, failures) == Flow::Stop) return Flow::Stop;
    status = balances_.call(rt, ca, own, rm::kGetNext, kKey0, kReadOnly);
  }
}

// The balance into the work copy, under its filed account, with the months after the report
// month cleared.
Flow TrialBalanceWorkCopy::fileBalance(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                       RunFailures& failures) {
  const BalanceRecord balance(balances_.record());
  const BalanceRecord work(workCopy_.record());
  copyField(work.bytes(), balance.bytes());
  copyField(work.accountCode(), filedAccount(rt, ca, balance.accountCode()));
  // The report month itself is cleared only when the ledger rebuilds it, as the run month;
  // an earlier or later report month shows its month as posted.
  const int reportMonth = parameters_->reportMonth;
  const int firstCleared = reportMonth == parameters_->runMonth ? reportMonth : reportMonth + 1;
  for (int month = firstCleared; month <= BalanceRecord::kMonthEntries; ++month) {
    (void)putPacked(work.monthDebit(month), 0);
    (void)putPacked(work.monthCredit(month), 0);
  }
  copyField(work.companyCode(), parameters_->company);
  const int status = workCopy_.call(rt, ca, own, rm::kInsert, kKey0, kAccelerated);
  if (status == rm::status::kOk) return Flow::GoOn;
  failures.report(rt, "the work copy insert of the " + describeBalance(balance) +
                          " answered status " + std::to_string(status) + "; nothing is printed");
  return Flow::Stop;
}

// Pass over the ledger: the entries of the run month up to the run date, product by product.
Flow TrialBalanceWorkCopy::sumLedger(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                     RunFailures& failures) {
  // Only a report month that is the run month is rebuilt from the ledger: before it the run
  // month is not printed, after it the balances hold the run month as posted already.
  if (parameters_->runMonth != parameters_->reportMonth) return Flow::GoOn;
  copyField(monthStart_, parameters_->runDate);
  putText(Bytes(monthStart_).subspan(6), "01");
  // The lowest value of every byte, so that the first product read is the company's first
  // whatever it holds (a product in spaces sorts below "0").
  window_.fill('\0');
  group_.key.fill(' ');

  const LedgerEntryRecord entry(ledger_.record());
  int status = seekLedger(rt, ca, own, window_, false);
  for (;;) {
    if (status == rm::status::kEndOfFile || status == rm::status::kFileNotOpen) break;
    if (status != rm::status::kOk) {
      failures.report(
          rt, "the ledger read answered status " + std::to_string(status) + "; nothing is printed");
      return Flow::Stop;
    }
    // An opening entry is in the balance's opening pair already.
    const ConstBytes date = entry.movementDate();
    if (entry.voucherType() == 'A' && asText(date.subspan(4)) == "0101") {
      status = ledger_.call(rt, ca, own, rm::kGetNext, kLedgerDateKey, kReadOnly);
      continue;
    }
    if (!sameText(entry.companyCode(), parameters_->company)) break;
    // The key orders by product before the date: a later product is read from its earliest
    // entry, so its reading starts again at the first of the run month; past the run date
    // the reading goes on with the next product.
    const ConstBytes product = entry.bytes().subspan(kKeyProductAt, 6);
    if (!sameText(product, window_)) {
      copyField(window_, product);
      if (asText(date) < asText(monthStart_)) {
        status = seekLedger(rt, ca, own, window_, false);
        continue;
      }
    }
    if (asText(date) > asText(parameters_->runDate)) {
      status = seekLedger(rt, ca, own, window_, true);
      continue;
    }
    if (takeEntry(rt, ca, own, failures, entry) == Flow::Stop) return Flow::Stop;
    status = ledger_.call(rt, ca, own, rm::kGetNext, kLedgerDateKey, kReadOnly);
  }
  return writeGroup(rt, ca, own, failures);
}

int TrialBalanceWorkCopy::seekLedger(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                     ConstBytes product, bool toEnd) {
  const Bytes key = ledger_.keyArea(0);
  copyField(key, parameters_->company);
  copyField(key.subspan(kKeyProductAt, 6), product);
  if (toEnd) {
    std::fill(key.begin() + kKeyDateAt, key.end(), '\xff');
  } else {
    copyField(key.subspan(kKeyDateAt, 8), monthStart_);
    copyField(key.subspan(kKeyOfficeAt, 3), parameters_->office);
    std::fill(key.begin() + kKeyRestAt, key.end(), ' ');
  }
  return ledger_.call(rt, ca, own, rm::kGetGreaterOrEqual, kLedgerDateKey, kReadOnly);
}

Flow TrialBalanceWorkCopy::takeEntry(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                     RunFailures& failures, const LedgerEntryRecord& entry) {
  if (!parameters_->allOffices() && !sameText(entry.voucherOffice(), parameters_->office))
    return Flow::GoOn;
  if (asText(entry.currencyCode()) != "000") return Flow::GoOn;
  // Only debits and credits are in the balances: an annulled entry adds nothing.
  const char side = entry.entrySide();
  if (side != '1' && side != '2') return Flow::GoOn;

  std::array<char, 30> account;
  copyField(account, filedAccount(rt, ca, entry.accountCode()));
  const ConstBytes key = group_.key;
  const bool sameGroup = asText(key.first(16)) == asText(entry.bytes().first(16)) &&
                         sameText(key.subspan(16, 30), account) &&
                         sameText(key.subspan(46, 3), entry.voucherOffice()) &&
                         sameText(key.subspan(49, 4), entry.noteNumber());
  if (!sameGroup) {
    if (writeGroup(rt, ca, own, failures) == Flow::Stop) return Flow::Stop;
    if (startGroup(rt, ca, own, failures, entry, account) == Flow::Stop) return Flow::Stop;
  }

  const auto amount = readPacked(entry.amount());
  const auto sum =
      amount ? addAmounts(side == '1' ? group_.debit : group_.credit, *amount) : std::nullopt;
  if (!sum) {
    failures.report(rt, "the " + describeEntry(entry) +
                            (amount ? " brings the month's sum past 15 digits"
                                    : " holds an amount that is not a packed decimal") +
                            "; nothing is printed");
    return Flow::Stop;
  }
  (side == '1' ? group_.debit : group_.credit) = *sum;
  return Flow::GoOn;
}

// A new group: its key from the entry; the balance file tells whether the work copy holds the
// balance of that key.
Flow TrialBalanceWorkCopy::startGroup(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                      RunFailures& failures, const LedgerEntryRecord& entry,
                                      ConstBytes account) {
  const Bytes key = group_.key;
  copyField(key.first(49), entry.bytes().first(49));
  copyField(key.subspan(16, 30), account);
  copyField(key.subspan(49, 4), entry.noteNumber());
  group_.debit = group_.credit = 0;

  const BalanceRecord balance(balances_.record());
  copyField(balance.keyPart(), key);
  const int status = balances_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  if (status == rm::status::kKeyNotFound || status == rm::status::kOk) {
    group_.existing = status == rm::status::kOk;
    return Flow::GoOn;
  }
  failures.report(rt, "the balance read for the " + describeEntry(entry) + " answered status " +
                          std::to_string(status) + "; nothing is printed");
  return Flow::Stop;
}

// Writes the group in hand (none while its account is blank). A balance on file has its work
// record, filed by the pass over the balances with the run month cleared: the sums go into
// that record. A group without a balance becomes a work record of its own.
Flow TrialBalanceWorkCopy::writeGroup(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                      RunFailures& failures) {
  if (isAllSpaces(ConstBytes(group_.key).subspan(16, 30))) return Flow::GoOn;
  if (!group_.existing) return insertNewGroup(rt, ca, own, failures);

  const BalanceRecord work(workCopy_.record());
  copyField(work.keyPart(), group_.key);
  const int read = workCopy_.call(rt, ca, own, rm::kGetEqual, kKey0, kAccelerated);
  if (read == rm::status::kKeyNotFound) return insertNewGroup(rt, ca, own, failures);
  if (read != rm::status::kOk) {
    failures.report(rt, "the work copy read of the " + describeBalance(work) + " answered status " +
                            std::to_string(read) + "; nothing is printed");
    return Flow::Stop;
  }
  if (addToRunMonth(rt, failures) == Flow::Stop) return Flow::Stop;
  const int status = workCopy_.call(rt, ca, own, rm::kUpdate, kKey0, kAccelerated);
  if (status == rm::status::kOk) return Flow::GoOn;
  failures.report(rt, "the work copy update of the " + describeBalance(work) + " answered status " +
                          std::to_string(status) + "; nothing is printed");
  return Flow::Stop;
}

Flow TrialBalanceWorkCopy::insertNewGroup(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                          RunFailures& failures) {
  const BalanceRecord work(workCopy_.record());
  buildNewRecord(work, group_.key);
  copyField(work.companyCode(), parameters_->company);
  if (addToRunMonth(rt, failures) == Flow::Stop) return Flow::Stop;
  const int status = workCopy_.call(rt, ca, own, rm::kInsert, kKey0, kAccelerated);
  if (status == rm::status::kOk) return Flow::GoOn;
  failures.report(rt, "the work copy insert of the " + describeBalance(work) + " answered status " +
                          std::to_string(status) + "; nothing is printed");
  return Flow::Stop;
}

// The group's sums into the run month of the work record in the work copy's area.
Flow TrialBalanceWorkCopy::addToRunMonth(Runtime& rt, RunFailures& failures) {
  const BalanceRecord work(workCopy_.record());
  const Bytes debit = work.monthDebit(parameters_->runMonth);
  const Bytes credit = work.monthCredit(parameters_->runMonth);
  const auto debitNow = readPacked(debit);
  const auto creditNow = readPacked(credit);
  const auto newDebit = debitNow ? addAmounts(*debitNow, group_.debit) : std::nullopt;
  const auto newCredit = creditNow ? addAmounts(*creditNow, group_.credit) : std::nullopt;
  if (!newDebit || !newCredit) {
    failures.report(rt, "the run month of the " + describeBalance(work) +
                            " cannot take the ledger's sums (an amount that cannot be read, or "
                            "a sum past 15 digits); nothing is printed");
    return Flow::Stop;
  }
  (void)putPacked(debit, *newDebit);
  (void)putPacked(credit, *newCredit);
  return Flow::GoOn;
}

ConstBytes TrialBalanceWorkCopy::filedAccount(Runtime& rt, const CommonArea& ca,
                                              ConstBytes account) {
  if (!accountGiven_ || !sameText(account, lastAccount_)) {
    static constexpr std::array<char, 3> kNoOffice{' ', ' ', ' '};
    std::array<char, 40> noName;
    noName.fill(' ');
    formatter_.format(rt, ca, account, kNoOffice, noName, "05", "00");
    copyField(lastAccount_, account);
    copyField(filed_, formatter_.formattedAccount().first(30));
    accountGiven_ = true;
  }
  return filed_;
}

}  // namespace mrv
