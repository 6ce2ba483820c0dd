// FMRVR127 (also called as FQALR127): sums the company's movements into the period totals.
//
// The movements are read in MovementAccountDateKey order; consecutive movements of one
// product, currency, accounting office, period (year and month of the date), voucher type,
// account and entry side are summed in the program's storage and written as one
// PeriodTotalRecord: inserted when the combination is new, added to the stored total when it is
// on file. A reversal run (ReversalFlag "X") takes the sums off the stored totals again and
// deletes a total that reaches zero or less. Annulled movements are not counted. The program
// prints nothing.
//
// The program begins no transaction: what it wrote before a failure stays unless its caller
// holds one open. A failure ends the run with the pending total unwritten; it is shown with
// the movement or total it concerns. RunResult is not written.

#include <algorithm>
#include <memory>
#include <string>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "COPYS/movement_account.h"
#include "COPYS/movement_record.h"
#include "COPYS/period_total_record.h"
#include "COPYS/process_log.h"
#include "COPYS/program_calls.h"
#include "COPYS/run_failures.h"
#include "COPYS/stored_total.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {{"CommonArea", CommonArea::kSize}};

constexpr uint16_t kKey0 = 0;
constexpr uint16_t kMovementAccountDateKey = MovementRecord::kMovementAccountDateKey.number;
constexpr int16_t kNormal = rm::kOpenNormal;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;
constexpr std::size_t kStartKeyArea = 2;  // key area 3: the key buffer of key number 5
// PeriodSum holds 17 digits.
constexpr int64_t kMaxPeriodSum = 99'999'999'999'999'999;

// What the processing of one movement leads to.
enum class Step { NextMovement, EndOfInput, Stop };

class Fmrvr127 : public Program {
 public:
  Fmrvr127()
      : movements_("Fmrva02", MovementRecord::kSize, {75, 72, 63, 71, 80}),
        totals_("Fmrva10", PeriodTotalRecord::kSize, {54, 54}) {}

  Signature signature() const override { return kParams; }

  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    return sumPeriodTotals(rt, ca);
  }

 private:
  // SumPeriodTotals: the main line.
  int sumPeriodTotals(Runtime& rt, CommonArea& ca) {
    log_.begin(rt, ca, own_.fields());
    setRunningProgramName(ca, "FMRVR127");
    putText(ca.messageArea(), "PARAR PROCESO ");
    startRun(ca);
    readMovements(rt, ca);
    return endOfRun(rt, ca);
  }

  // PeriodSum zero and a pending record no movement matches; every run starts so, also when
  // the program was not cancelled after its previous run.
  void startRun(const CommonArea& ca) {
    failures_ = RunFailures();
    reversal_ = ca.reversalFlag() == 'X';
    periodSum_ = 0;
    const PeriodTotalRecord pending = pendingTotal();
    fillSpaces(pending.bytes());
    copyField(pending.companyCode(), ca.companyCode());
    putText(pending.productType(), "00");
    putText(pending.productNumber(), "0000");
    putText(pending.currencyCode(), "000");
    putText(pending.accountingOffice(), "000");
    putText(pending.period(), "000000");
    pending.voucherType() = '0';
    pending.entrySide() = '0';
    (void)putPacked(pending.totalAmount(), 0);
    putText(pending.reserved(), std::string(pending.reserved().size(), '0'));
  }

  void readMovements(Runtime& rt, CommonArea& ca) {
    int status = readMovement(rt, ca, rm::kGetGreaterOrEqual);
    for (bool first = true;; first = false) {
      if (status == rm::status::kFileNotOpen || status == rm::status::kEndOfFile) {
        (void)writePeriodTotal(rt, ca);  // end of input
        return;
      }
      if (status != rm::status::kOk) {
        reportReadFailure(rt, status, first);
        return;
      }
      const Step step = processMovement(rt, ca);
      if (step == Step::Stop) return;
      if (step == Step::EndOfInput) {
        (void)writePeriodTotal(rt, ca);
        return;
      }
      status = readMovement(rt, ca, rm::kGetNext);
    }
  }

  // Reads the company's first movement (get greater or equal by MovementAccountDateKey) or the
  // next one; answers the status.
  int readMovement(Runtime& rt, const CommonArea& ca, uint16_t operation) {
    if (operation == rm::kGetGreaterOrEqual) {
      // The company, then the lowest value of every byte, so that the read starts at the
      // company's first movement whatever its product holds (a preset of "0" digits would
      // pass over a product type or number in spaces).
      const Bytes key = movements_.keyArea(kStartKeyArea);
      std::fill(key.begin(), key.end(), '\0');
      copyField(key.first(4), ca.companyCode());
    }
    return movements_.call(rt, ca, own_, operation, kMovementAccountDateKey, kReadOnly);
  }

  void reportReadFailure(Runtime& rt, int status, bool first) {
    const std::string where =
        !first ? "the movement file read after the " + describeMovement(movement())
               : std::string("the first read of the movement file");
    failures_.report(rt, where + " answered status " + std::to_string(status) +
                             "; the run stops there, its pending period total unwritten");
  }

  MovementRecord movement() { return MovementRecord(movements_.record()); }
  PeriodTotalRecord pendingTotal() { return PeriodTotalRecord(totals_.record()); }

  Step processMovement(Runtime& rt, CommonArea& ca) {
    const MovementRecord m = movement();
    normaliseAccount(m);
    if (!sameText(m.companyCode(), ca.companyCode())) return Step::EndOfInput;
    if (m.entrySide() == '3') return Step::NextMovement;  // annulled
    const ConstBytes period = m.movementDate().first(6);
    if (!inPendingGroup(m, period)) {
      if (writePeriodTotal(rt, ca) == Flow::Stop) return Step::Stop;
      takeGroup(m, period);
    }
    return addAmount(rt, m) == Flow::Stop ? Step::Stop : Step::NextMovement;
  }

  bool inPendingGroup(const MovementRecord& m, ConstBytes period) {
    const PeriodTotalRecord pending = pendingTotal();
    return sameText(m.currencyCode(), pending.currencyCode()) &&
           sameText(m.productType(), pending.productType()) &&
           sameText(m.productNumber(), pending.productNumber()) &&
           sameText(m.accountingOffice(), pending.accountingOffice()) &&
           sameText(period, pending.period()) && m.voucherType() == pending.voucherType() &&
           sameText(m.accountCode(), pending.accountCode()) && m.entrySide() == pending.entrySide();
  }

  void takeGroup(const MovementRecord& m, ConstBytes period) {
    const PeriodTotalRecord pending = pendingTotal();
    copyField(pending.productType(), m.productType());
    copyField(pending.productNumber(), m.productNumber());
    copyField(pending.currencyCode(), m.currencyCode());
    copyField(pending.accountingOffice(), m.accountingOffice());
    copyField(pending.period(), period);
    pending.voucherType() = m.voucherType();
    copyField(pending.accountCode(), m.accountCode());
    pending.entrySide() = m.entrySide();
  }

  // PeriodSum += amount, within the 17 digits of PeriodSum.
  Flow addAmount(Runtime& rt, const MovementRecord& m) {
    const auto amount = readPacked(m.amount());
    if (!amount) {
      failures_.report(rt, "the amount of the " + describeMovement(m) +
                               " is not a packed decimal; the run stops there, its pending "
                               "period total unwritten");
      return Flow::Stop;
    }
    const int64_t sum = periodSum_ + *amount;
    if (sum > kMaxPeriodSum || sum < -kMaxPeriodSum) {
      failures_.report(rt, "the period sum up to the " + describeMovement(m) +
                               " exceeds 17 digits; the run stops there, its pending period "
                               "total unwritten");
      return Flow::Stop;
    }
    periodSum_ = sum;
    return Flow::GoOn;
  }

  // WritePeriodTotal: the pending sum into its total on file; nothing when it is zero (also
  // before the first movement).
  Flow writePeriodTotal(Runtime& rt, CommonArea& ca) {
    if (periodSum_ == 0) return Flow::GoOn;
    const Flow written = reversal_ ? takeOffStoredTotal(rt, ca) : addToTotal(rt, ca);
    if (written == Flow::Stop) return Flow::Stop;
    periodSum_ = 0;
    return Flow::GoOn;
  }

  // Normal run: insert, or on a duplicate get equal, add and update.
  Flow addToTotal(Runtime& rt, CommonArea& ca) {
    const PeriodTotalRecord pending = pendingTotal();
    putText(pending.reserved(), std::string(pending.reserved().size(), '0'));
    if (const auto failed =
            addToStoredTotal(rt, ca, own_, totals_, pending.totalAmount(), periodSum_))
      return fail(rt, *failed);
    return Flow::GoOn;
  }

  // Reversal run: the sum taken off the total on file; a total not on file is left alone, one
  // that reaches zero or less is deleted.
  Flow takeOffStoredTotal(Runtime& rt, CommonArea& ca) {
    const PeriodTotalRecord pending = pendingTotal();
    const int read = totals_.call(rt, ca, own_, rm::kGetEqual, kKey0, kNormal);
    if (read == rm::status::kFileNotOpen || read == rm::status::kKeyNotFound) return Flow::GoOn;
    if (read != rm::status::kOk)
      return fail(rt, "could not be read (status " + std::to_string(read) + ")");
    const auto stored = readPacked(pending.totalAmount());
    if (!stored) return fail(rt, "on file holds an amount that cannot be read");
    const int64_t rest = *stored - periodSum_;
    if (rest > 0) {
      if (!putPacked(pending.totalAmount(), rest))
        return fail(rt, "on file would exceed 15 digits");
      const int updated = totals_.call(rt, ca, own_, rm::kUpdate, kKey0, kNormal);
      if (updated != rm::status::kOk)
        return fail(rt, "was not updated (status " + std::to_string(updated) + ")");
      return Flow::GoOn;
    }
    const int deleted = totals_.call(rt, ca, own_, rm::kDelete, kKey0, kNormal);
    if (deleted != rm::status::kOk)
      return fail(rt, "was not deleted (status " + std::to_string(deleted) + ")");
    return Flow::GoOn;
  }

  Flow fail(Runtime& rt, const std::string& what) {
    failures_.report(rt, "the " + describePendingTotal() + " " + what +
                             "; the run stops there, its sum unwritten");
    return Flow::Stop;
  }

  std::string describePendingTotal() {
    const PeriodTotalRecord t = pendingTotal();
    auto text = [](ConstBytes field) { return printableText(field); };
    return "period total of company \"" + text(t.companyCode()) + "\" product \"" +
           text(t.productType()) + "-" + text(t.productNumber()) + "\" currency " +
           text(t.currencyCode()) + " accounting office " + text(t.accountingOffice()) +
           " period " + text(t.period()) + " voucher type " +
           text(ConstBytes(&t.voucherType(), 1)) + " account \"" +
           std::string(trimRight(text(t.accountCode()))) + "\" side " +
           text(ConstBytes(&t.entrySide(), 1)) + " (sum " + std::to_string(periodSum_) +
           " hundredths)";
  }

  // End of the run: both files closed (with key number "0000", so no file is deleted), the
  // process log written.
  int endOfRun(Runtime& rt, CommonArea& ca) {
    movements_.close(rt, ca, own_);
    totals_.close(rt, ca, own_);
    return log_.write(rt, ca, own_.fields());
  }

  OwnAccessFields own_;
  ProcessLog log_{"FMRVR127"};
  RunFailures failures_;
  bool reversal_ = false;
  int64_t periodSum_ = 0;  // PeriodSum, hundredths

  AccessCallArea movements_;  // Fmrva02: the movement and its key areas
  AccessCallArea totals_;     // Fmrva10: the pending PeriodTotalRecord and its key areas
};

}  // namespace

std::unique_ptr<Program> makeFmrvr127() {
  return std::make_unique<Fmrvr127>();
}

}  // namespace mrv
