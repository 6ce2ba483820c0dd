// FMRVT199A: the summary of the day's operations and their copy into trust movements.
//
// The day's operations of the credit module (owuva189) are read in the order of the grouping
// switch and grouped by top group (company, currency and product, or the user who entered
// them), accounting office, date and account group (account with voucher office, then note
// number). Every account group prints one detail line of the summary listing with its debit
// and credit sums; the date, office and top-group totals follow. By the copy mode the
// movement file (Fmrva02) receives a copy of every operation, one day-summary movement per
// side of every account group ("RESUMEN DEL DIA"), or both; each top, office and date group
// takes its voucher number from the suite's voucher counter (FQALA06). At the end the run
// date is marked in the process calendar (FQALA192), and that change goes to the integration
// file.
//
// Every write of the run lies inside one record-manager transaction (unless TransactionMode
// is "2"). A run that cannot go on to the end of the day's operations (a read, an amount, a
// sum, a product lookup or a movement write that fails) undoes its writes by aborting the
// transaction, does not mark the day and leaves RunResult "3"; every such failure is shown
// with the operation it concerns.
//
// Parameters: CommonArea; a second item that is not read; MovementWriteSwitch ("N" writes no
// movement); CopyMode ("D" copies only, "R" day summaries only, anything else both);
// SummaryVoucherType; GroupingSwitch ("N" key 6 by product, "S" key 7 by user, anything else
// key 7 by product).

#include <algorithm>
#include <array>
#include <memory>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/day_operation_keys.h"
#include "COPYS/error_display.h"
#include "COPYS/movement_record.h"
#include "COPYS/parameters_record.h"
#include "COPYS/process_calendar_record.h"
#include "COPYS/process_log.h"
#include "COPYS/program_calls.h"
#include "COPYS/record_stamp.h"
#include "COPYS/run_failures.h"
#include "COPYS/voucher_counter_record.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"
#include "programa/FMRVT199A_integration.h"
#include "programa/FMRVT199A_listing.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {{"CommonArea", CommonArea::kSize}, {"notReferenced", 0, true},
                                 {"MovementWriteSwitch", 1},        {"CopyMode", 1},
                                 {"SummaryVoucherType", 1},         {"GroupingSwitch", 1}};

constexpr uint16_t kKey0 = 0;
constexpr uint16_t kDeleteOnClose = 9999;
constexpr int16_t kNormal = rm::kOpenNormal;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;
constexpr char kRunDone = '0';
constexpr char kBeginRefused = '1';
constexpr char kRunIncomplete = '3';
constexpr char kAnnulledSide = '3';

constexpr std::string_view kCalendarProgramText = "FMRVT199";
constexpr std::string_view kCalendarLabel = "FQALA192";
constexpr std::string_view kDaySummaryConcept = "RESUMEN DEL DIA  ";

// Digits of the signed packed sums of each level.
constexpr std::size_t kAccountDigits = 15, kDateDigits = 16, kOfficeDigits = 17, kTopDigits = 18;

// sum + value when the result fits the digits of the level.
bool addWithin(int64_t& sum, int64_t value, std::size_t digits) {
  const int64_t limit = maxForDigits(digits);
  if ((value > 0 && sum > limit - value) || (value < 0 && sum < -limit - value)) return false;
  sum += value;
  return true;
}

// The run's switches, one character each.
struct Switches {
  char movementWriteSwitch = ' ';
  char copyMode = ' ';
  char summaryVoucherType = ' ';
  char groupingSwitch = ' ';

  bool writesMovements() const { return movementWriteSwitch != 'N'; }
  bool copiesOperations() const { return writesMovements() && copyMode != 'R'; }
  bool buildsDaySummaries() const { return copyMode != 'D'; }
  bool byUser() const { return groupingSwitch == 'S'; }
};

// The values of the groups being summed (GroupValues).
struct GroupValues {
  std::array<char, 4> company;
  std::array<char, 3> currency;
  std::array<char, 10> companyProduct;  // company, product type and number
  std::array<char, 8> userCode;
  std::array<char, 3> accountingOffice;
  std::array<char, 8> movementDate;
  std::array<char, 33> accountPair;  // account (30) and voucher office (3)
  std::array<char, 4> noteNumber;

  GroupValues() {
    for (Bytes field :
         {Bytes(company), Bytes(currency), Bytes(companyProduct), Bytes(userCode),
          Bytes(accountingOffice), Bytes(movementDate), Bytes(accountPair), Bytes(noteNumber)})
      fillSpaces(field);
  }
  ConstBytes account() const { return ConstBytes(accountPair).first(30); }
  ConstBytes voucherOffice() const { return ConstBytes(accountPair).subspan(30); }
};

// A debit and a credit sum.
struct SumPair {
  int64_t debit = 0;
  int64_t credit = 0;
  bool zero() const { return debit == 0 && credit == 0; }
};

class Fmrvt199a : public Program {
 public:
  Fmrvt199a()
      : operations_("owuva189", MovementRecord::kSize, {75, 72, 63, 74, 80}),
        movements_("Fmrva02", MovementRecord::kSize, {75, 72, 63, 71, 80}),
        counters_("FQALA06", VoucherCounterRecord::kSize, {5}),
        calendar_("FQALA192", ProcessCalendarRecord::kSize),
        parameters_("FMRVA191", ParametersRecord::kSize) {}

  Signature signature() const override { return kParams; }

  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    switches_ = {items[2][0], items[3][0], items[4][0], items[5][0]};
    return summariseDay(rt, ca);
  }

 private:
  // The main line: start of the run, the reading loop, the end of the run.
  int summariseDay(Runtime& rt, CommonArea& ca) {
    failures_ = RunFailures();
    stopped_ = false;
    log_.begin(rt, ca, own_.fields());
    setRunningProgramName(ca, "FMRVT199A");
    listing_.prepareHeadings(rt, ca);
    readParameters(rt, ca);
    ca.runResult() = kRunDone;
    if (!beginTransaction(rt, ca)) {
      ca.runResult() = kBeginRefused;
      return finishDaySummary(rt, ca);
    }
    listing_.openJob(rt, ca, own_.fields());
    startRun();
    readOperations(rt, ca);
    return finishDaySummary(rt, ca);
  }

  // The ParametersRecord of the company; a company without one keeps the "P" preset.
  void readParameters(Runtime& rt, const CommonArea& ca) {
    const ParametersRecord parameters(parameters_.record());
    copyField(parameters.companyCode(), ca.companyCode());
    parameters.nameSourceFlag() = ParametersRecord::kNamesFromProductMaster;
    parameters_.call(rt, ca, own_, rm::kGetEqual, kKey0, kReadOnly);
  }

  char nameSourceFlag() { return ParametersRecord(parameters_.record()).nameSourceFlag(); }

  bool beginTransaction(Runtime& rt, const CommonArea& ca) {
    if (ca.transactionMode() == '2') return true;
    if (callTransaction(rt, ca, own_, kBeginConcurrentTransaction) != rm::status::kOk) return false;
    transactionOpen_ = '1';
    return true;
  }

  void startRun() {
    listing_.startRun();
    voucherTaken_ = '0';
    putText(group_.company, "0001");
    putText(group_.movementDate, "00000000");
    putText(group_.userCode, "00000000");
    account_ = date_ = office_ = top_ = SumPair{};
  }

  MovementRecord operation() { return MovementRecord(operations_.record()); }
  uint16_t operationKeyNumber() const {
    return switches_.groupingSwitch == 'N' ? kOperationProductKey.number : kOperationUserKey.number;
  }

  int readOperation(Runtime& rt, const CommonArea& ca, uint16_t op) {
    return operations_.call(rt, ca, own_, op, operationKeyNumber(), kReadOnly);
  }

  // The start keys of both reading orders lie before every operation of a company above
  // "0000".
  void presetStartKeys() {
    const Bytes byProduct = operations_.keyArea(3);
    std::fill(byProduct.begin(), byProduct.end(), '0');
    fillSpaces(byProduct.subspan(24, 31));
    const Bytes byUser = operations_.keyArea(4);
    std::fill(byUser.begin(), byUser.end(), '0');
    fillSpaces(byUser.subspan(29, 30));
    byUser[63] = ' ';
  }

  void readOperations(Runtime& rt, CommonArea& ca) {
    presetStartKeys();
    int status = readOperation(rt, ca, rm::kGetGreaterOrEqual);
    if (status == rm::status::kFileNotOpen || status == rm::status::kEndOfFile) return;
    if (status != rm::status::kOk) {
      failRun(rt, "the first read of the day's operations answered status " +
                      std::to_string(status) + "; nothing was summarised");
      return;
    }
    for (;;) {
      if (processOperation(rt, ca) == Flow::Stop) return;
      status = readOperation(rt, ca, rm::kGetNext);
      if (status == rm::status::kEndOfFile) {
        (void)closeGroupsFromTop(rt, ca);
        return;
      }
      if (status != rm::status::kOk) {
        failRun(rt, "the read of the day's operations after the " + describeMovement(operation()) +
                        " answered status " + std::to_string(status) + "; the summary stops there");
        return;
      }
    }
  }

  // ProcessOperation: the group breaks, the sum and the copy of one operation.
  Flow processOperation(Runtime& rt, CommonArea& ca) {
    const MovementRecord op = operation();
    const auto amount = readPacked(op.amount());
    if (!amount)
      return failRun(rt, "the amount of the " + describeMovement(op) +
                             " is not a packed decimal; the summary stops there");
    std::array<char, 8> userCode{};
    if (switches_.byUser()) {
      const auto user = readPackedUnsigned(op.stamp().first(5));
      if (!user || !putDigits(userCode, *user))
        return failRun(rt, "the user code in the stamp of the " + describeMovement(op) +
                               " is not an 8-digit packed number; the summary stops there");
    }

    if (topGroupChanges(op, userCode)) {
      if (closeGroupsFromTop(rt, ca) == Flow::Stop) return Flow::Stop;
      copyField(group_.company, op.companyCode());
      copyField(group_.currency, op.currencyCode());
      listing_.showCurrencyName(rt, ca, own_, op);
      if (switches_.byUser()) {
        group_.userCode = userCode;
        listing_.showUserName(rt, ca, own_, userCode);
      } else {
        copyField(group_.companyProduct, op.bytes().first(10));
        if (listing_.showProductName(rt, ca, own_, op, nameSourceFlag(), failures_) == Flow::Stop)
          return stop();
        listing_.clearUserText();
      }
      saveDate(op);
      copyField(group_.accountingOffice, op.accountingOffice());
      listing_.showOfficeName(rt, ca, own_, op);
      newPageGroup();
    }
    if (!sameText(op.accountingOffice(), group_.accountingOffice)) {
      if (printAccountTotal(rt, ca) == Flow::Stop || closeDateTotal(rt, ca) == Flow::Stop ||
          closeOfficeTotal(rt, ca) == Flow::Stop)
        return Flow::Stop;
      saveDate(op);
      copyField(group_.accountingOffice, op.accountingOffice());
      newPageGroup();
      listing_.showOfficeName(rt, ca, own_, op);
    }
    if (!sameText(op.movementDate(), group_.movementDate)) {
      if (printAccountTotal(rt, ca) == Flow::Stop || closeDateTotal(rt, ca) == Flow::Stop)
        return Flow::Stop;
      saveDate(op);
      newPageGroup();
    }
    if (!sameText(accountPairOf(op), group_.accountPair)) {
      if (printAccountTotal(rt, ca) == Flow::Stop) return Flow::Stop;
      saveAccount(op);
    }
    if (!sameText(op.noteNumber(), group_.noteNumber)) {
      if (printAccountTotal(rt, ca) == Flow::Stop) return Flow::Stop;
      copyField(group_.noteNumber, op.noteNumber());
    }

    // An annulled operation is copied as it stands but summed on neither side, so that no
    // day-summary movement books it.
    if (op.entrySide() != kAnnulledSide) {
      int64_t& sum = op.entrySide() == '2' ? account_.credit : account_.debit;
      if (!addWithin(sum, *amount, kAccountDigits))
        return failRun(rt, "the account sum with the " + describeMovement(op) +
                               " exceeds 15 digits; the summary stops there");
    }
    return copyOperation(rt, ca, op);
  }

  // CopyOperation: the operation, all 151 bytes, into the movement file.
  Flow copyOperation(Runtime& rt, const CommonArea& ca, const MovementRecord& op) {
    if (!switches_.copiesOperations()) return Flow::GoOn;
    copyField(movements_.record(), op.bytes());
    const int status = movements_.call(rt, ca, own_, rm::kInsert, kKey0, kNormal);
    if (status != rm::status::kOk)
      return failRun(rt, "the copy of the " + describeMovement(op) +
                             " into the movement file answered status " + std::to_string(status) +
                             "; the summary stops there");
    return Flow::GoOn;
  }

  bool topGroupChanges(const MovementRecord& op, const std::array<char, 8>& userCode) const {
    if (!sameText(op.currencyCode(), group_.currency) ||
        !sameText(op.companyCode(), group_.company))
      return true;
    if (switches_.byUser()) return !sameText(userCode, group_.userCode);
    return !sameText(op.bytes().first(10), group_.companyProduct);
  }

  static std::array<char, 33> accountPairOf(const MovementRecord& op) {
    std::array<char, 33> pair;
    copyField(pair, op.accountCode());
    copyField(Bytes(pair).subspan(30), op.voucherOffice());
    return pair;
  }

  // The date with the account group and note number that open it; the date is the title's.
  void saveDate(const MovementRecord& op) {
    copyField(group_.movementDate, op.movementDate());
    listing_.setTitleDate(group_.movementDate);
    saveAccount(op);
  }

  void saveAccount(const MovementRecord& op) {
    group_.accountPair = accountPairOf(op);
    copyField(group_.noteNumber, op.noteNumber());
  }

  void newPageGroup() {
    listing_.newPageGroup();
    voucherTaken_ = '0';
  }

  // PrintAccountTotal: the detail line and the day-summary movements of the account group,
  // then its sums into the date's.
  Flow printAccountTotal(Runtime& rt, CommonArea& ca) {
    if (!account_.zero()) {
      if (voucherTaken_ == '0') takeVoucherNumber(rt, ca);
      listing_.printDetail(rt, ca, own_, formatter_, group_.company, group_.account(),
                           group_.voucherOffice(), account_.debit, account_.credit);
      if (switches_.buildsDaySummaries()) {
        buildDaySummary();
        if (account_.credit != 0 && writeDaySummary(rt, ca, '2', account_.credit) == Flow::Stop)
          return Flow::Stop;
        if (account_.debit != 0 && writeDaySummary(rt, ca, '1', account_.debit) == Flow::Stop)
          return Flow::Stop;
      }
    }
    if (rollInto(rt, date_, account_, kDateDigits, "date") == Flow::Stop) return Flow::Stop;
    account_ = SumPair{};
    return Flow::GoOn;
  }

  Flow closeDateTotal(Runtime& rt, CommonArea& ca) {
    if (!date_.zero()) listing_.printTotal(rt, ca, SummaryTotal::Date, date_.debit, date_.credit);
    if (rollInto(rt, office_, date_, kOfficeDigits, "office") == Flow::Stop) return Flow::Stop;
    date_ = SumPair{};
    return Flow::GoOn;
  }

  Flow closeOfficeTotal(Runtime& rt, CommonArea& ca) {
    if (!office_.zero())
      listing_.printTotal(rt, ca, SummaryTotal::Office, office_.debit, office_.credit);
    if (rollInto(rt, top_, office_, kTopDigits, "top group") == Flow::Stop) return Flow::Stop;
    office_ = SumPair{};
    return Flow::GoOn;
  }

  void closeTopTotal(Runtime& rt, CommonArea& ca) {
    if (!top_.zero()) listing_.printTotal(rt, ca, SummaryTotal::TopGroup, top_.debit, top_.credit);
    top_ = SumPair{};
  }

  Flow closeGroupsFromTop(Runtime& rt, CommonArea& ca) {
    if (printAccountTotal(rt, ca) == Flow::Stop || closeDateTotal(rt, ca) == Flow::Stop ||
        closeOfficeTotal(rt, ca) == Flow::Stop)
      return Flow::Stop;
    closeTopTotal(rt, ca);
    return Flow::GoOn;
  }

  Flow rollInto(Runtime& rt, SumPair& into, const SumPair& from, std::size_t digits,
                const char* level) {
    SumPair sum = into;
    if (!addWithin(sum.debit, from.debit, digits) || !addWithin(sum.credit, from.credit, digits))
      return failRun(rt, std::string("the ") + level + " sums of the summary exceed " +
                             std::to_string(digits) + " digits; the summary stops there");
    into = sum;
    return Flow::GoOn;
  }

  // TakeVoucherNumber: the counter of the group's company, office, year and voucher type,
  // advanced by one. A counter that cannot be read or advanced leaves the group without a
  // voucher number (its next account total tries again) and is shown.
  void takeVoucherNumber(Runtime& rt, const CommonArea& ca) {
    const VoucherCounterRecord counter(counters_.record());
    copyField(counter.companyCode(), group_.company);
    copyField(counter.officeCode(), group_.accountingOffice);
    copyField(counter.year(), ConstBytes(group_.movementDate).first(4));
    counter.voucherType() = switches_.summaryVoucherType;
    (void)putPacked(counter.counter(), 1);
    heldVoucherNumber_ = 1;
    const std::string which = "voucher counter of company " + std::string(asText(group_.company)) +
                              " office " + std::string(asText(group_.accountingOffice)) + " year " +
                              std::string(asText(counter.year())) + " type " +
                              std::string(1, switches_.summaryVoucherType);
    auto notTaken = [&](const std::string& why) {
      failures_.report(rt, "no voucher number was taken: the " + which + " " + why +
                               "; the day-summary movements carry voucher number " +
                               std::to_string(heldVoucherNumber_ % 1'000'000));
    };
    int status = counters_.call(rt, ca, own_, rm::kGetEqual, kKey0, kNormal);
    if (status != rm::status::kOk)
      return notTaken("read answered status " + std::to_string(status));
    const auto value = readPacked(counter.counter());
    if (!value || *value < 0) return notTaken("holds no counter of 7 digits");
    heldVoucherNumber_ = static_cast<uint64_t>(*value);
    if (!putPacked(counter.counter(), *value + 1)) return notTaken("is at its last number");
    status = counters_.call(rt, ca, own_, rm::kUpdate, kKey0, kNormal);
    if (status != rm::status::kOk)
      return notTaken("update answered status " + std::to_string(status));
    heldVoucherNumber_ = static_cast<uint64_t>(*value + 1);
    voucherTaken_ = '1';
    listing_.setVoucherText(switches_.summaryVoucherType, heldVoucherNumber_);
  }

  // The day-summary movement of the account group, without its side and amount. It stands
  // for all the operations of its voucher, so it carries no single operation's class codes
  // (the voucher's movements would differ in them and split it); the product is the top
  // group's when the group is one product and operations are copied as well.
  void buildDaySummary() {
    const MovementRecord out(movements_.record());
    copyField(out.companyCode(), group_.company);
    if (switches_.copyMode == 'R' || switches_.byUser()) {
      fillSpaces(out.productType());
      fillSpaces(out.productNumber());
    } else {
      copyField(out.productType(), ConstBytes(group_.companyProduct).subspan(4, 2));
      copyField(out.productNumber(), ConstBytes(group_.companyProduct).subspan(6, 4));
    }
    fillSpaces(out.classCode1());
    fillSpaces(out.classCode2());
    copyField(out.currencyCode(), group_.currency);
    copyField(out.voucherOffice(), group_.voucherOffice());
    if (asText(group_.accountingOffice) == "000")
      copyField(out.accountingOffice(), group_.accountingOffice);
    else
      copyField(out.accountingOffice(), listing_.officeAccountingOffice());
    copyField(out.movementDate(), group_.movementDate);
    out.voucherType() = switches_.summaryVoucherType;
    putDigitsExact(out.voucherNumber(), heldVoucherNumber_ % 1'000'000);
    copyField(out.accountCode(), group_.account());
    copyField(out.noteNumber(), group_.noteNumber);
    putText(out.conceptText(), kDaySummaryConcept);
    (void)putPacked(out.auxiliaryValue(), 0);
    copyField(out.noteNumberCopy(), group_.noteNumber);
  }

  // WriteDaySummary: one side of the account group, stamped at the write.
  Flow writeDaySummary(Runtime& rt, const CommonArea& ca, char side, int64_t amount) {
    const MovementRecord out(movements_.record());
    out.entrySide() = side;
    (void)putPacked(out.amount(), amount);  // fits: the account sums keep to 15 digits
    if (!switches_.writesMovements()) return Flow::GoOn;
    if (!buildRecordStamp(out.stamp(), ca, rt.currentTime(), StampForm::WithStatusByte))
      return failRun(rt, "the day-summary movement of account \"" +
                             std::string(trimRight(asText(group_.account()))) +
                             "\" cannot be stamped (UserCode, StationCode or RunDate is not 8 "
                             "digits); the summary stops there");
    const int status = movements_.call(rt, ca, own_, rm::kInsert, kKey0, kNormal);
    if (status != rm::status::kOk)
      return failRun(rt, "the day-summary movement of account \"" +
                             std::string(trimRight(asText(group_.account()))) + "\" side " +
                             std::string(1, side) + " answered status " + std::to_string(status) +
                             "; the summary stops there");
    return Flow::GoOn;
  }

  // FinishDaySummary: the end of every run.
  int finishDaySummary(Runtime& rt, CommonArea& ca) {
    listing_.finishJob(rt, ca);
    listing_.accounts().close(rt, ca, own_);
    listing_.currencies().close(rt, ca, own_);
    listing_.users().close(rt, ca, own_);
    operations_.call(rt, ca, own_, rm::kClose, kDeleteOnClose, kNormal);
    counters_.close(rt, ca, own_);
    movements_.close(rt, ca, own_);
    listing_.offices().close(rt, ca, own_);
    listing_.closeJob(rt, ca);
    // A day is marked processed only by a run that summarised it to the end.
    if (ca.runResult() == kRunDone && !stopped_) markDayProcessed(rt, ca);
    endTransaction(rt, ca);
    return log_.write(rt, ca, own_.fields());
  }

  // The end of the run's transaction: ended after a run that went to its end, aborted after
  // one that stopped, so that a run keeps all its writes or none.
  void endTransaction(Runtime& rt, CommonArea& ca) {
    if (transactionOpen_ != '1') {
      if (stopped_) {
        ca.runResult() = kRunIncomplete;
        failures_.report(rt, "the run had no transaction: what it wrote before it stopped stays");
      }
      return;
    }
    transactionOpen_ = '0';
    if (stopped_) {
      (void)callTransaction(rt, ca, own_, rm::kAbortTransaction);
      ca.runResult() = kRunIncomplete;
      failures_.report(rt, "the run's writes were undone (transaction aborted)");
      return;
    }
    const int status = callTransaction(rt, ca, own_, rm::kEndTransaction);
    if (status != rm::status::kOk) {
      // Whatever the end left of the transaction is undone, so that no write stays pending.
      (void)callTransaction(rt, ca, own_, rm::kAbortTransaction);
      ca.runResult() = kRunIncomplete;
      failures_.report(rt, "the transaction end answered status " + std::to_string(status) +
                               "; the run's writes were not kept");
    }
  }

  // MarkDayProcessed: the run date's mark in the company's process calendar of the month; a
  // change of the calendar goes to the integration file.
  void markDayProcessed(Runtime& rt, CommonArea& ca) {
    const ProcessCalendarRecord calendar(calendar_.record());
    const auto day = readDigits(ca.runDate().subspan(6, 2));
    if (!day || *day < 1 || *day > 31) {
      failures_.report(rt, "the run date \"" + printableText(ca.runDate()) +
                               "\" has no day 01-31: no day was marked in the process calendar");
      return;
    }
    copyField(calendar.companyCode(), ca.companyCode());
    copyField(calendar.yearMonth(), ca.runDate().first(6));
    putText(calendar.programText(), kCalendarProgramText);
    const int dayNumber = static_cast<int>(*day);

    int status = calendar_.call(rt, ca, own_, rm::kGetEqual, kKey0, kNormal);
    std::string_view change;
    uint16_t write;
    if (status == rm::status::kOk) {
      if (calendar.dayMark(dayNumber) == ProcessCalendarRecord::kDayProcessed) return;
      change = IntegrationWriter::kUpdated;
      write = rm::kUpdate;
    } else if (status == rm::status::kFileNotOpen || status == rm::status::kKeyNotFound) {
      fillSpaces(calendar.dayMarks());
      change = IntegrationWriter::kInserted;
      write = rm::kInsert;
    } else {
      failures_.report(rt, "the process calendar read answered status " + std::to_string(status) +
                               ": the run date was not marked");
      return;
    }
    calendar.dayMark(dayNumber) = ProcessCalendarRecord::kDayProcessed;
    if (!buildRecordStamp(calendar.stamp(), ca, rt.currentTime(), StampForm::WithStatusByte)) {
      failures_.report(rt,
                       "the process calendar record cannot be stamped (UserCode, StationCode "
                       "or RunDate is not 8 digits): the run date was not marked");
      return;
    }
    status = calendar_.call(rt, ca, own_, write, kKey0, kNormal);
    if (status != rm::status::kOk) {
      failures_.report(rt, std::string("the process calendar ") +
                               (write == rm::kInsert ? "insert" : "update") + " answered status " +
                               std::to_string(status) + ": the run date was not marked");
      return;
    }
    integration_.writeChange(rt, ca, kCalendarLabel, calendar.bytes(), change);
  }

  // Reports a failure that ends the run before the end of the day's operations.
  Flow failRun(Runtime& rt, const std::string& what) {
    failures_.report(rt, what);
    return stop();
  }
  Flow stop() {
    stopped_ = true;
    return Flow::Stop;
  }

  OwnAccessFields own_;
  ProcessLog log_{"Fmrvt199a"};
  RunFailures failures_;
  Switches switches_;
  bool stopped_ = false;  // the run stopped before the end of the day's operations

  GroupValues group_;
  SumPair account_, date_, office_, top_;  // SummaryTotals
  char voucherTaken_ = '0';
  char transactionOpen_ = '0';
  uint64_t heldVoucherNumber_ = 1;

  AccessCallArea operations_;  // owuva189: OperationRecord and its key areas
  AccessCallArea movements_;   // Fmrva02: MovementOut
  AccessCallArea counters_;    // FQALA06: VoucherCounterRecord
  AccessCallArea calendar_;    // FQALA192: ProcessCalendarRecord
  AccessCallArea parameters_;  // FMRVA191
  AccountFormatter formatter_;
  SummaryListing listing_;
  IntegrationWriter integration_;
};

}  // namespace

std::unique_ptr<Program> makeFmrvt199a() {
  return std::make_unique<Fmrvt199a>();
}

}  // namespace mrv
