// FMRVT06A: checks the day's movements of the company before they are posted, lists every
// problem in the check listing, and when nothing blocks posts them through FMRVR25 inside a
// record-manager transaction and then deletes the movement file.
//
// The movements are read in MovementEntryKey order, voucher by voucher. Per movement the
// analytical ledger is searched for it (found with the same amount: listed, does not block)
// and, at each change of account, the chart of accounts for its account (missing: listed, does
// not block). At the end of each voucher its foreign-currency, national-currency and kind-B
// totals are compared and its date is tested against the accounting closing date; at the end
// of the input the run's foreign-currency totals are compared. A difference or a closed period
// blocks the posting of the whole run.
//
// The movement file is deleted inside the posting's transaction, just before its end, so the
// day is posted and its movements gone in one commit, or neither; without a transaction
// (TransactionMode "2") it is deleted after the posting, and a deletion that fails then is
// reported as a day posted whose movements must not be posted again.
//
// RunResult after the run: "0" posted (and the movement file deleted), "1" the transaction
// could not be begun or ended (nothing posted), "2" a blocking problem was found (nothing
// posted), "3" FMRVR25 left its posting incomplete, or the movement file could not be deleted
// inside the transaction (the transaction was aborted); not written when the movement file
// was not read to its end (a read error, or a movement of another company). In the cases
// without posting the movement file stays.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "COPYS/access_parameters.h"
#include "COPYS/account_group_record.h"
#include "COPYS/account_master_record.h"
#include "COPYS/accounting_calendar_record.h"
#include "COPYS/accounting_mode_record.h"
#include "COPYS/common_area.h"
#include "COPYS/ledger_entry_record.h"
#include "COPYS/movement_record.h"
#include "COPYS/parameters_record.h"
#include "COPYS/process_log.h"
#include "COPYS/program_calls.h"
#include "COPYS/run_failures.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "programa/FMRVT06A_listing.h"
#include "programa/FMRVT06A_totals.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {{"CommonArea", CommonArea::kSize}};

constexpr uint16_t kKey0 = 0;
constexpr uint16_t kDeleteFileKey = 9999;
constexpr int16_t kNormal = rm::kOpenNormal;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;

constexpr char kPosted = '0';
constexpr char kTransactionFailed = '1';
constexpr char kBlocked = '2';
constexpr char kIncompletePosting = '3';  // left by FMRVR25, or a deletion that failed
constexpr char kWithoutTransaction = '2';
constexpr char kAbortOnFailure = '1';

constexpr std::size_t kVoucherIdentity = 40;      // companyCode .. voucherNumber
constexpr std::size_t kCurrentVoucherBytes = 70;  // and accountCode

bool sameBytes(ConstBytes a, ConstBytes b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// The state of one run; every call starts from these values.
struct CheckRun {
  bool inputEnded = false;         // the movement file was read to its end
  bool differenceFound = false;    // blocks
  bool closedPeriodFound = false;  // blocks
  bool unusableMovement = false;   // an amount that cannot be read or summed: blocks
  bool accountMissing = false;     // does not block
  bool voucherStarted = false;
  std::array<char, MovementRecord::kSize> currentVoucher{};  // bytes 0-69 of its first movement
  std::array<char, 4> runCompany{};
  std::array<char, 4> lastCompany{'0', '0', '0', '0'};
  std::array<char, 30> lastAccount{};
  char groupClass = '1';
  std::array<char, 8> closingDate{'0', '0', '0', '0', '0', '0', '0', '0'};
  bool transactionOpen = false;
  bool posted = false;

  CheckRun() {
    currentVoucher.fill(' ');
    lastAccount.fill(' ');
  }
  bool blocked() const { return differenceFound || closedPeriodFound || unusableMovement; }
};

// What the processing of one movement leads to.
enum class Step { NextMovement, EndOfInput };

class Fmrvt06a : public Program {
 public:
  Fmrvt06a()
      : parameters_("FMRVA191", ParametersRecord::kSize),
        calendar_("FQALA115", AccountingCalendarRecord::kSize),
        movements_("Fmrva02", MovementRecord::kSize, {75, 75, 63, 71, 80}),
        accountModes_("FQALA133", AccountingModeRecord::kSize),
        ledger_("fmrva07", LedgerEntryRecord::kSize, {62, 75, 75}),
        accounts_("FQALA01", AccountMasterRecord::kSize, {73, 40}),
        accountGroups_("FQALA19", AccountGroupRecord::kSize, {49}) {}

  Signature signature() const override { return kParams; }

  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    return checkBeforePosting(rt, ca);
  }

 private:
  // The main line: the start of the run, the reading, then the posting control.
  int checkBeforePosting(Runtime& rt, CommonArea& ca) {
    run_ = CheckRun();
    totals_ = CheckTotals();
    kinds_ = AccountKindTable();
    failures_ = RunFailures();
    log_.begin(rt, ca, own_.fields());
    setRunningProgramName(ca, "FMRVT06A");
    listing_.startRun(rt, ca);
    readParameters(rt, ca);
    copyField(run_.runCompany, ca.companyCode());
    readClosingDate(rt, ca);
    readMovements(rt, ca);
    return finishCheckAndPost(rt, ca);
  }

  // The ParametersRecord of the company; a company without one keeps the "P" preset.
  void readParameters(Runtime& rt, const CommonArea& ca) {
    const ParametersRecord parameters(parameters_.record());
    copyField(parameters.companyCode(), ca.companyCode());
    parameters.nameSourceFlag() = ParametersRecord::kNamesFromProductMaster;
    parameters_.call(rt, ca, own_, rm::kGetEqual, kKey0, kReadOnly);
    listing_.setNameSource(parameters.nameSourceFlag());
  }

  // The accounting closing date; without a record it stays "00000000", which switches the
  // closed-period check off.
  void readClosingDate(Runtime& rt, const CommonArea& ca) {
    const AccountingCalendarRecord calendar(calendar_.record());
    copyField(calendar.companyCode(), ca.companyCode());
    putText(calendar.calendarCode(), "000");
    putText(calendar.closingDate(), "00000000");
    calendar_.call(rt, ca, own_, rm::kGetEqual, kKey0, kReadOnly);
    copyField(run_.closingDate, calendar.closingDate());
  }

  MovementRecord movement() { return MovementRecord(movements_.record()); }
  MovementRecord currentVoucher() { return MovementRecord(run_.currentVoucher); }

  // Reads the movement file from its first movement to its end. Only the end of file sets
  // InputEnded: a read error and a movement of another company end the run without posting.
  void readMovements(Runtime& rt, CommonArea& ca) {
    const int first = readFirstMovement(rt, ca);
    if (first == rm::status::kFileNotOpen || first == rm::status::kEndOfFile) {
      run_.inputEnded = true;
      return;
    }
    if (first != rm::status::kOk) {
      failures_.report(rt, "the first read of the movement file answered status " +
                               std::to_string(first) + "; nothing is posted");
      return;
    }
    readAccountKinds(rt, ca);
    for (;;) {
      if (processMovement(rt, ca) == Step::EndOfInput) {
        endOfInput(rt, ca);
        return;
      }
      const int status = movements_.call(rt, ca, own_, rm::kGetNext, kKey0, kReadOnly);
      if (status == rm::status::kEndOfFile) {
        endOfInput(rt, ca);
        run_.inputEnded = true;
        return;
      }
      if (status != rm::status::kOk) {
        failures_.report(rt, "the movement file read after the " + describeMovement(movement()) +
                                 " answered status " + std::to_string(status) +
                                 "; nothing is posted");
        return;
      }
    }
  }

  // Get greater or equal by MovementEntryKey from "0" digits (voucher type and account in
  // spaces): the first movement of the file.
  int readFirstMovement(Runtime& rt, const CommonArea& ca) {
    const MovementRecord m = movement();
    const Bytes key = m.entryIdentity();
    std::fill(key.begin(), key.end(), '0');
    m.voucherType() = ' ';
    fillSpaces(m.accountCode());
    return movements_.call(rt, ca, own_, rm::kGetGreaterOrEqual, kKey0, kReadOnly);
  }

  // The account-kind table of the company of the first movement; the defaults when it has no
  // record. The accounting mode is taken from the record area whatever the status.
  void readAccountKinds(Runtime& rt, const CommonArea& ca) {
    const AccountingModeRecord mode(accountModes_.record());
    copyField(mode.companyCode(), movement().companyCode());
    putText(mode.accountingMode(), "01");
    const int status = accountModes_.call(rt, ca, own_, rm::kGetEqual, kKey0, kReadOnly);
    if (status == rm::status::kOk) kinds_.takeEntries(mode);
    kinds_.takeAccountingMode(mode);
  }

  Step processMovement(Runtime& rt, CommonArea& ca) {
    const MovementRecord m = movement();
    normaliseAccount(m);
    if (!sameBytes(m.companyCode(), run_.runCompany)) {
      failures_.report(rt, "the " + describeMovement(m) + " is not of company \"" +
                               std::string(asText(run_.runCompany)) +
                               "\"; the check ends there and nothing is posted");
      return Step::EndOfInput;
    }
    checkLedger(rt, ca, m);
    checkAccount(rt, ca, m);
    if (!run_.voucherStarted ||
        !sameBytes(m.bytes().first(kVoucherIdentity),
                   ConstBytes(run_.currentVoucher).first(kVoucherIdentity))) {
      if (run_.voucherStarted) endVoucher(rt, ca);
      std::copy_n(m.bytes().begin(), kCurrentVoucherBytes, run_.currentVoucher.begin());
      run_.voucherStarted = true;
    }
    addToTotals(rt, m);
    return Step::NextMovement;
  }

  // An account "1101" followed by "00" and spaces is checked as "1101".
  static void normaliseAccount(const MovementRecord& m) {
    const Bytes account = m.accountCode();
    if (asText(account.subspan(4, 2)) == "00" && isAllSpaces(account.subspan(6)))
      fillSpaces(account.subspan(4, 2));
  }

  // A movement already in the analytical ledger with the same amount is listed.
  void checkLedger(Runtime& rt, CommonArea& ca, const MovementRecord& m) {
    const LedgerEntryRecord entry(ledger_.record());
    copyField(entry.companyCode(), m.companyCode());
    copyField(entry.productType(), m.productType());
    copyField(entry.productNumber(), m.productNumber());
    copyField(entry.currencyCode(), m.currencyCode());
    copyField(entry.accountingOffice(), m.accountingOffice());
    copyField(entry.accountCode(), m.accountCode());
    copyField(entry.voucherOffice(), m.voucherOffice());
    copyField(entry.movementDate(), m.movementDate());
    copyField(entry.classCode1(), m.classCode1());
    copyField(entry.classCode2(), m.classCode2());
    entry.voucherType() = m.voucherType();
    copyField(entry.voucherNumber(), m.voucherNumber());
    entry.entrySide() = m.entrySide();
    if (ledger_.call(rt, ca, own_, rm::kGetEqual, kKey0, kReadOnly) != rm::status::kOk) return;
    const auto posted = readPacked(entry.amount());
    const auto amount = readPacked(m.amount());
    if (posted && amount && *posted == *amount) listing_.printLedgerLine(rt, ca, own_.fields(), m);
  }

  // At each change of company or account: the account in the chart of accounts (missing:
  // listed) and the class of its group, which decides where a kind-B amount is summed.
  void checkAccount(Runtime& rt, CommonArea& ca, const MovementRecord& m) {
    if (sameBytes(m.companyCode(), run_.lastCompany) &&
        sameBytes(m.accountCode(), run_.lastAccount))
      return;
    const AccountMasterRecord account(accounts_.record());
    copyField(account.companyCode(), m.companyCode());
    copyField(account.accountCode(), m.accountCode());
    copyField(run_.lastCompany, m.companyCode());
    copyField(run_.lastAccount, m.accountCode());
    const int status = accounts_.call(rt, ca, own_, rm::kGetEqual, kKey0, kReadOnly);
    if (status != rm::status::kOk) {
      run_.groupClass = '1';
      run_.accountMissing = true;
      if (status == rm::status::kFileNotOpen || status == rm::status::kKeyNotFound)
        listing_.printAccountLine(rt, ca, own_.fields(), m);
      return;
    }
    const AccountGroupRecord group(accountGroups_.record());
    copyField(group.companyCode(), account.companyCode());
    copyField(group.accountGroup(), account.accountGroup());
    const int groupStatus = accountGroups_.call(rt, ca, own_, rm::kGetEqual, kKey0, kReadOnly);
    run_.groupClass = groupStatus == rm::status::kOk ? group.groupClass() : '1';
  }

  // The movement's amount into the totals. An amount that cannot be read, or a total that
  // would exceed 15 digits, is reported and blocks the posting: the check never passes what
  // it could not add up.
  void addToTotals(Runtime& rt, const MovementRecord& m) {
    const auto amount = readPacked(m.amount());
    if (!amount) {
      failures_.report(rt, "the amount of the " + describeMovement(m) +
                               " is not a packed decimal; nothing is posted");
      run_.unusableMovement = true;
      return;
    }
    if (!totals_.add(m, *amount, run_.groupClass, kinds_)) {
      failures_.report(rt, "the totals of the voucher of the " + describeMovement(m) +
                               " would exceed 15 digits; nothing is posted");
      run_.unusableMovement = true;
    }
  }

  // VoucherEnd, for the current voucher: its three differences, then its date against the
  // closing date.
  void endVoucher(Runtime& rt, CommonArea& ca) {
    const MovementRecord voucher = currentVoucher();
    const AccessFields own = own_.fields();
    const bool mode02 = kinds_.modeIs("02");
    if (totals_.voucherForeign.differ() && !(mode02 && asText(voucher.currencyCode()) != "000")) {
      run_.differenceFound = true;
      listing_.printVoucherDifference(rt, ca, own, voucher, VoucherDifference::Foreign,
                                      totals_.voucherForeign);
    }
    if (!mode02) {
      if (totals_.voucherNational.differ()) {
        run_.differenceFound = true;
        listing_.printVoucherDifference(rt, ca, own, voucher, VoucherDifference::National,
                                        totals_.voucherNational);
      }
      if (totals_.voucherKindB.differ()) {
        run_.differenceFound = true;
        listing_.printVoucherDifference(rt, ca, own, voucher, VoucherDifference::KindB,
                                        totals_.voucherKindB);
      }
    }
    totals_.clearVoucher();

    const std::string_view closing = asText(run_.closingDate);
    const std::string_view date = asText(voucher.movementDate());
    if (closing != "00000000" && date != "00000000" && date <= closing) {
      run_.closedPeriodFound = true;
      listing_.printClosedPeriod(rt, ca, own, voucher);
    }
  }

  // End of input (end of file, or a movement of another company): the last voucher, the
  // missing-accounts line, the run's foreign-currency difference.
  void endOfInput(Runtime& rt, CommonArea& ca) {
    if (run_.voucherStarted) endVoucher(rt, ca);
    if (run_.accountMissing) listing_.printMissingAccounts(rt, ca, own_.fields());
    if (totals_.runForeign.differ()) {
      run_.differenceFound = true;
      listing_.printRunDifference(rt, ca, own_.fields(), currentVoucher(), totals_.runForeign);
    }
    totals_.clearRun();
  }

  // FinishCheckAndPost: the end of every run.
  int finishCheckAndPost(Runtime& rt, CommonArea& ca) {
    listing_.finish(rt, ca);
    for (AccessCallArea* area :
         {&movements_, &ledger_, &accountGroups_, &calendar_, &accountModes_})
      area->close(rt, ca, own_);
    if (run_.inputEnded) {
      if (run_.blocked())
        ca.runResult() = kBlocked;
      else
        postMovements(rt, ca);
    }
    fillSpaces(ca.messageArea());
    return log_.write(rt, ca, own_.fields());
  }

  // The posting by FMRVR25, inside a transaction unless TransactionMode is "2". After a
  // complete posting the movement file is deleted inside the same transaction, so that the
  // day's posting and the removal of its movements are committed together or not at all;
  // without a transaction it is deleted after the posting.
  void postMovements(Runtime& rt, CommonArea& ca) {
    ca.reversalFlag() = ' ';
    ca.runResult() = kPosted;
    const char mode = ca.transactionMode();
    if (mode != kWithoutTransaction) {
      const int status = callTransaction(rt, ca, own_, kBeginConcurrentTransaction);
      if (status != rm::status::kOk) {
        ca.runResult() = kTransactionFailed;
        failures_.report(rt, "the transaction begin answered status " + std::to_string(status) +
                                 "; nothing is posted");
        return;
      }
      run_.transactionOpen = true;
    }

    fillSpaces(ca.messageArea());
    rt.call("FMRVR25", {ca.bytes()});
    rt.cancel("FMRVR25");

    const char result = ca.runResult();
    if (result == kIncompletePosting) {
      // Whatever TransactionMode says: an incomplete posting is never kept or followed by the
      // deletion of its movements.
      failures_.report(rt, run_.transactionOpen
                               ? "the posting is incomplete; the transaction is aborted and the "
                                 "movement file kept"
                               : "the posting is incomplete and ran without a transaction, so "
                                 "what it wrote stays; the movement file is kept");
      abortTransaction(rt, ca);
      return;
    }
    if (result != kPosted && mode == kAbortOnFailure) {
      abortTransaction(rt, ca);
      return;
    }
    if (result == kPosted) run_.posted = true;
    if (!run_.transactionOpen) {
      if (run_.posted && !deleteMovementFile(rt, ca))
        failures_.report(rt,
                         "the day is posted, but the movement file (FMRVA02) could not be "
                         "deleted: its movements must not be posted again");
      return;
    }
    if (run_.posted && !deleteMovementFile(rt, ca)) {
      ca.runResult() = kIncompletePosting;
      failures_.report(rt,
                       "the movement file (FMRVA02) could not be deleted inside the posting's "
                       "transaction; the transaction is aborted, nothing is posted and the "
                       "movement file kept");
      abortTransaction(rt, ca);
      return;
    }
    const int status = callTransaction(rt, ca, own_, rm::kEndTransaction);
    if (status != rm::status::kOk) {
      // Nothing was posted (the deletion is undone with it): the caller must not read this
      // run as posted.
      ca.runResult() = kTransactionFailed;
      failures_.report(rt, "the transaction end answered status " + std::to_string(status) +
                               "; the transaction is aborted and the movement file kept");
      abortTransaction(rt, ca);
      return;
    }
    run_.transactionOpen = false;
  }

  // The close of Fmrva02 with key number 9999, which removes the movement file; false when it
  // stays (the access program answers a failure status, and the removal has said why).
  bool deleteMovementFile(Runtime& rt, CommonArea& ca) {
    own_.fields().setStatus(rm::status::kOk);
    return movements_.call(rt, ca, own_, rm::kClose, kDeleteFileKey, kNormal) == rm::status::kOk;
  }

  void abortTransaction(Runtime& rt, CommonArea& ca) {
    if (run_.transactionOpen) {
      (void)callTransaction(rt, ca, own_, rm::kAbortTransaction);
      run_.transactionOpen = false;
    }
    run_.posted = false;
  }

  // TRANSAC with the program's own call fields; cancelled after every call.
  OwnAccessFields own_;
  ProcessLog log_{"Fmrvt06a"};
  RunFailures failures_;
  CheckRun run_;
  CheckTotals totals_;
  AccountKindTable kinds_;

  AccessCallArea parameters_;     // FMRVA191
  AccessCallArea calendar_;       // FQALA115: the closing date
  AccessCallArea movements_;      // Fmrva02
  AccessCallArea accountModes_;   // FQALA133: the account-kind table
  AccessCallArea ledger_;         // fmrva07
  AccessCallArea accounts_;       // FQALA01
  AccessCallArea accountGroups_;  // FQALA19
  CheckListing listing_;
};

}  // namespace

std::unique_ptr<Program> makeFmrvt06a() {
  return std::make_unique<Fmrvt06a>();
}

}  // namespace mrv
