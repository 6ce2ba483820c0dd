// FMRVT03A: the consistency listing of the movement file. It lists the movements of company
// "0001" chosen by up to four movement dates, each with a currency condition, grouped by
// product and currency, office, the two class codes, date, voucher type and voucher, with
// debit, credit and difference totals at every level, a line for every gap in the voucher
// numbering and a line for every annulled movement. It reads the movement file read-only and
// writes nothing but the listing.
//
// Parameters: CommonArea; four pairs of a date (YYYYMMDD, "00000000" = not given; for the
// first date: any date) and a currency condition ("1" national, "2" foreign, "3" any); the
// reading order ("N" MovementEntryKey with the office break on the voucher office, "S"
// MovementAccountKey with the break on the accounting office, any other value
// MovementAccountKey with the break on the voucher office); an eleventh item that is not read.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/movement_record.h"
#include "COPYS/parameters_record.h"
#include "COPYS/process_log.h"
#include "COPYS/program_calls.h"
#include "COPYS/run_failures.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "programa/FMRVT03A_listing.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {{"CommonArea", CommonArea::kSize},
                                 {"firstDate", 8},
                                 {"firstCondition", 1},
                                 {"secondDate", 8},
                                 {"secondCondition", 1},
                                 {"thirdDate", 8},
                                 {"thirdCondition", 1},
                                 {"fourthDate", 8},
                                 {"fourthCondition", 1, true},
                                 {"readingOrder", 1},
                                 {"notRead", 0, true}};

constexpr uint16_t kKey0 = 0;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;
constexpr std::string_view kNoDate = "00000000";

// One date of the selection and the currency condition that decides for it.
struct DateCondition {
  std::array<char, 8> date;
  char condition;
};

// SelectMovement's currency test: "1" national only, "2" foreign only ("000" and above in
// character order), "3" any; any other condition selects nothing.
bool currencyMeets(char condition, ConstBytes currencyCode) {
  const std::string_view currency = asText(currencyCode);
  switch (condition) {
    case '1':
      return currency == "000";
    case '2':
      return currency > "000";
    case '3':
      return true;
    default:
      return false;
  }
}

// The totals printed at each kind of break, in their order.
constexpr TotalLevel kAllTotals[] = {
    TotalLevel::Voucher, TotalLevel::VoucherType, TotalLevel::SecDes, TotalLevel::Date,
    TotalLevel::Origen,  TotalLevel::Office,      TotalLevel::General};
constexpr std::span<const TotalLevel> kProductTotals(kAllTotals);
constexpr std::span<const TotalLevel> kOfficeTotals = kProductTotals.first(6);
constexpr std::span<const TotalLevel> kClassCodeTotals = kProductTotals.first(5);
constexpr std::span<const TotalLevel> kDateTotals = kProductTotals.first(4);
constexpr std::span<const TotalLevel> kVoucherTypeTotals = kProductTotals.first(2);
constexpr std::span<const TotalLevel> kVoucherTotals = kProductTotals.first(1);
// The end of the run: "SEC.DES." and "ORIGEN" are not among them.
constexpr TotalLevel kEndTotals[] = {TotalLevel::Voucher, TotalLevel::VoucherType, TotalLevel::Date,
                                     TotalLevel::Office, TotalLevel::General};

// The saved keys of the current groups.
struct ConsistencyGroup {
  std::array<char, 10> productKey;  // company, productType, productNumber
  std::array<char, 3> currency;
  std::array<char, 3> office;  // of the office break (voucher or accounting office)
  std::array<char, 3> classCode1;
  std::array<char, 3> classCode2;
  std::array<char, 8> date;
  char voucherType;
  std::array<char, 6> voucherNumber;
  // The voucher office of the last listed movement: the office total of a group whose
  // voucher office is "000" is not printed.
  std::array<char, 3> voucherOffice;
};

struct TotalPair {
  int64_t debits = 0;
  int64_t credits = 0;
};

class Fmrvt03a : public Program {
 public:
  Fmrvt03a()
      : movements_("FMRVA02", MovementRecord::kSize, {75, 75, 63, 71, 80}),
        parameters_("FMRVA191", ParametersRecord::kSize) {}

  Signature signature() const override { return kParams; }

  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    for (std::size_t i = 0; i < dates_.size(); ++i) {
      copyField(dates_[i].date, items[1 + 2 * i]);
      dates_[i].condition = items[2 + 2 * i][0];
    }
    readingOrder_ = items[9][0];
    return printConsistencyListing(rt, ca);
  }

 private:
  // The main line: start, reading, end.
  int printConsistencyListing(Runtime& rt, CommonArea& ca) {
    startRun(rt, ca);
    readMovements(rt, ca);
    return finishConsistencyListing(rt, ca);
  }

  // Start: process log and heading lines, the spool job, the parameters, the run state.
  void startRun(Runtime& rt, CommonArea& ca) {
    const AccessFields fields = own_.fields();
    log_.begin(rt, ca, fields);
    setRunningProgramName(ca, "FMRVT03A");
    listing_.prepareHeadings(rt, ca);
    listing_.openJob(rt, ca, fields);
    readParameters(rt, ca);

    putText(group_.productKey, "0000000000");
    putText(group_.currency, "999");
    putText(group_.office, "000");
    putText(group_.classCode1, "000");
    putText(group_.classCode2, "000");
    putText(group_.date, kNoDate);
    group_.voucherType = ' ';
    putText(group_.voucherNumber, "000000");
    putText(group_.voucherOffice, "000");
    listedAny_ = false;
    previousVoucher_.reset();
    totals_.fill({});
    listing_.startRun();
  }

  // The ParametersRecord of the company; its status is not examined: a company without one
  // keeps the "P" preset.
  void readParameters(Runtime& rt, const CommonArea& ca) {
    const ParametersRecord parameters(parameters_.record());
    putText(parameters.companyCode(), asText(ca.companyCode()));
    parameters.nameSourceFlag() = ParametersRecord::kNamesFromProductMaster;
    parameters_.call(rt, ca, own_, rm::kGetEqual, kKey0, kReadOnly);
    listing_.setNameSource(parameters.nameSourceFlag());
  }

  bool readsByEntryKey() const { return readingOrder_ == 'N'; }
  // The office group is the accounting office under "S", the voucher office otherwise; the
  // office name shown is the voucher office's under "N" only, the accounting office's under
  // every other value ("X" breaks on the voucher office and names the accounting office).
  bool officeByAccounting() const { return readingOrder_ == 'S'; }
  bool officeNameByVoucher() const { return readingOrder_ == 'N'; }
  uint16_t keyNumber() const {
    return readsByEntryKey() ? MovementRecord::kMovementEntryKey.number
                             : MovementRecord::kMovementAccountKey.number;
  }

  MovementRecord movement() { return MovementRecord(movements_.record()); }

  // The first read starts at the listed company's first movement, whatever its product,
  // offices and account hold: the company, then the lowest value of every key byte.
  int readFirstMovement(Runtime& rt, const CommonArea& ca) {
    const Bytes key = readsByEntryKey() ? movement().entryIdentity() : movements_.keyArea(1);
    std::fill(key.begin(), key.end(), '\0');
    putText(key.first(4), ConsistencyListing::kListedCompany);
    return movements_.call(rt, ca, own_, rm::kGetGreaterOrEqual, keyNumber(), kReadOnly);
  }

  int readNextMovement(Runtime& rt, const CommonArea& ca) {
    return movements_.call(rt, ca, own_, rm::kGetNext, keyNumber(), kReadOnly);
  }

  // Reading: every movement of the file from the listed company on, to its end.
  void readMovements(Runtime& rt, CommonArea& ca) {
    int status = readFirstMovement(rt, ca);
    if (status == rm::status::kFileNotOpen || status == rm::status::kEndOfFile) {
      printTotals(rt, ca, kProductTotals);
      return;
    }
    for (;;) {
      if (status != rm::status::kOk) {
        failures_.report(rt, "the movement file read answered status " + std::to_string(status) +
                                 "; the listing ends there");
        return;
      }
      const MovementRecord m = movement();
      const int company =
          std::memcmp(m.companyCode().data(), ConsistencyListing::kListedCompany.data(), 4);
      if (company < 0) {
        printTotals(rt, ca, kProductTotals);
        return;
      }
      if (company > 0) {
        // A later company closes every group; the reading goes on to the end of the file.
        printTotals(rt, ca, kProductTotals);
      } else if (selectMovement(m) && processMovement(rt, ca, m) == Flow::Stop) {
        return;
      }
      status = readNextMovement(rt, ca);
      if (status == rm::status::kEndOfFile) {
        printTotals(rt, ca, kProductTotals);
        return;
      }
    }
  }

  // SelectMovement: the first date that equals the movement's (the first date also when it
  // is "00000000") decides by its currency condition; no later date is tried.
  bool selectMovement(const MovementRecord& m) const {
    const std::string_view date = asText(m.movementDate());
    for (std::size_t i = 0; i < dates_.size(); ++i) {
      const std::string_view given = asText(dates_[i].date);
      const bool anyDate = i == 0 && given == kNoDate;
      if (anyDate || (given != kNoDate && given == date))
        return currencyMeets(dates_[i].condition, m.currencyCode());
    }
    return false;
  }

  Flow processMovement(Runtime& rt, CommonArea& ca, const MovementRecord& m) {
    DetailAmount shown = DetailAmount::None;
    switch (m.entrySide()) {
      case '1':
        shown = DetailAmount::Debit;
        break;
      case '2':
        shown = DetailAmount::Credit;
        break;
      case '3':
        shown = DetailAmount::Annulled;
        break;
      default:
        break;
    }
    std::optional<int64_t> amount = 0;
    if (shown == DetailAmount::Debit || shown == DetailAmount::Credit)
      amount = readPacked(m.amount());
    if (!amount) {
      failures_.report(rt, "the amount of the " + describeMovement(m) +
                               " is not a packed decimal; the listing ends there");
      return Flow::Stop;
    }
    groupBreaks(rt, ca, m);
    if (shown == DetailAmount::Debit || shown == DetailAmount::Credit) {
      if (accumulate(shown == DetailAmount::Debit, *amount) == Flow::Stop) {
        failures_.report(rt, "with the " + describeMovement(m) +
                                 " a total would exceed 15 digits; the listing ends there");
        return Flow::Stop;
      }
    }
    copyField(group_.voucherOffice, m.voucherOffice());
    listing_.printDetail(rt, ca, own_, formatter_, m, shown, *amount);
    formatterCalled_ = true;
    return Flow::GoOn;
  }

  ConstBytes breakOffice(const MovementRecord& m) const {
    return officeByAccounting() ? m.accountingOffice() : m.voucherOffice();
  }

  // The control breaks, from the product group down; the first that applies takes the
  // movement's keys for its level and every level below it.
  void groupBreaks(Runtime& rt, CommonArea& ca, const MovementRecord& m) {
    // The first listed movement always opens a product group: the saved product key starts
    // as zeros and the listed company is "0001".
    listedAny_ = true;
    if (!sameText(m.bytes().first(10), group_.productKey) ||
        !sameText(m.currencyCode(), group_.currency)) {
      printTotals(rt, ca, kProductTotals);
      copyField(group_.productKey, m.bytes().first(10));
      copyField(group_.currency, m.currencyCode());
      takeOffice(m);
      listing_.lookUpProduct(rt, ca, own_, m);
      listing_.lookUpCurrency(rt, ca, own_, m);
      startPageGroup(rt, ca, m, true);
      return;
    }
    if (!sameText(breakOffice(m), group_.office)) {
      printTotals(rt, ca, kOfficeTotals);
      takeOffice(m);
      startPageGroup(rt, ca, m, true);
      return;
    }
    if (!sameText(m.classCode1(), group_.classCode1) ||
        !sameText(m.classCode2(), group_.classCode2)) {
      printTotals(rt, ca, kClassCodeTotals);
      takeClassCodes(m);
      startPageGroup(rt, ca, m, false);
      return;
    }
    if (!sameText(m.movementDate(), group_.date)) {
      printTotals(rt, ca, kDateTotals);
      takeDate(m);
      startPageGroup(rt, ca, m, false);
      return;
    }
    if (m.voucherType() != group_.voucherType) {
      printTotals(rt, ca, kVoucherTypeTotals);
      takeVoucherType(m);
      listing_.lookUpVoucherType(rt, ca, own_, m);
      return;
    }
    if (!sameText(m.voucherNumber(), group_.voucherNumber)) {
      printTotals(rt, ca, kVoucherTotals);
      checkVoucherSequence(rt, ca, m);
      copyField(group_.voucherNumber, m.voucherNumber());
    }
  }

  void takeOffice(const MovementRecord& m) {
    copyField(group_.office, breakOffice(m));
    takeClassCodes(m);
  }
  void takeClassCodes(const MovementRecord& m) {
    copyField(group_.classCode1, m.classCode1());
    copyField(group_.classCode2, m.classCode2());
    takeDate(m);
  }
  void takeDate(const MovementRecord& m) {
    copyField(group_.date, m.movementDate());
    takeVoucherType(m);
  }
  // A voucher type (and so every group above it) starts its own voucher sequence with its
  // first voucher.
  void takeVoucherType(const MovementRecord& m) {
    group_.voucherType = m.voucherType();
    copyField(group_.voucherNumber, m.voucherNumber());
    previousVoucher_ = readDigits(m.voucherNumber());
  }

  // The group lookups of a group from the date level up, which starts a new page.
  void startPageGroup(Runtime& rt, CommonArea& ca, const MovementRecord& m, bool withOffice) {
    if (withOffice) listing_.lookUpOffice(rt, ca, own_, m, officeNameByVoucher());
    listing_.setDate(m);
    listing_.lookUpVoucherType(rt, ca, own_, m);
    listing_.lookUpClassCodes(rt, ca, own_, m);
    listing_.newPageGroup();
  }

  // CheckVoucherSequence, at every voucher change within a voucher-type group: a voucher
  // number above the one expected after the previous voucher prints the gap between them.
  void checkVoucherSequence(Runtime& rt, CommonArea& ca, const MovementRecord& m) {
    const std::optional<uint64_t> number = readDigits(m.voucherNumber());
    if (previousVoucher_ && number && *number > *previousVoucher_ + 1)
      listing_.printGap(rt, ca, *previousVoucher_ + 1, *number - 1);
    previousVoucher_ = number;
  }

  // Adds an amount to the debit or credit member of every level's pair.
  Flow accumulate(bool debit, int64_t amount) {
    std::array<TotalPair, kTotalLevels> summed = totals_;
    for (TotalPair& pair : summed) {
      int64_t& member = debit ? pair.debits : pair.credits;
      const auto sum = addAmounts(member, amount);
      if (!sum) return Flow::Stop;
      member = *sum;
    }
    totals_ = summed;
    return Flow::GoOn;
  }

  // PrintVoucherTotals: each level prints when its pair is not zero (the office total not
  // for a group of voucher office "000"), then its pair is cleared.
  void printTotals(Runtime& rt, CommonArea& ca, std::span<const TotalLevel> levels) {
    for (TotalLevel level : levels) {
      TotalPair& pair = totals_[static_cast<std::size_t>(level)];
      const bool printed = pair.debits != 0 || pair.credits != 0;
      const bool officeWithout =
          level == TotalLevel::Office && asText(group_.voucherOffice) == "000";
      if (printed && !officeWithout) listing_.printTotal(rt, ca, level, pair.debits, pair.credits);
      pair = {};
    }
  }

  // FinishConsistencyListing: the end of every run.
  int finishConsistencyListing(Runtime& rt, CommonArea& ca) {
    if (listedAny_) printTotals(rt, ca, kEndTotals);
    listing_.finishJob(rt, ca);
    listing_.creditProducts().close(rt, ca, own_);
    listing_.accounts().close(rt, ca, own_);
    movements_.close(rt, ca, own_);
    listing_.voucherTypes().close(rt, ca, own_);
    listing_.currencies().close(rt, ca, own_);
    listing_.classCodes().close(rt, ca, own_);
    listing_.offices().close(rt, ca, own_);
    listing_.closeJob(rt, ca);
    if (formatterCalled_) rt.cancel("FQALR120");
    formatterCalled_ = false;
    return log_.write(rt, ca, own_.fields());
  }

  OwnAccessFields own_;
  ProcessLog log_{"Fmrvt03a"};
  RunFailures failures_;

  std::array<DateCondition, 4> dates_{};
  char readingOrder_ = ' ';

  ConsistencyGroup group_{};
  bool listedAny_ = false;
  std::optional<uint64_t> previousVoucher_;
  std::array<TotalPair, kTotalLevels> totals_{};
  bool formatterCalled_ = false;

  AccessCallArea movements_;   // FMRVA02: the movement and its key areas
  AccessCallArea parameters_;  // FMRVA191
  AccountFormatter formatter_;
  ConsistencyListing listing_;
};

}  // namespace

std::unique_ptr<Program> makeFmrvt03a() {
  return std::make_unique<Fmrvt03a>();
}

}  // namespace mrv
