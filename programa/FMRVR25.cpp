// FMRVR25: posts the day's movements of the company into the balance records, the analytical
// ledger, the voucher-day file and the voucher-account totals, and prints the balance-update
// listing while it posts.
//
// The movements are read in MovementAccountKey order and grouped by currency and product,
// accounting office and account (account, note number, voucher office): one account group is
// one balance record, written back when the group closes. Opening entries ("A" on 1 January)
// go to the opening pair, every other movement to the month of its date, and every movement
// to the running totals. A reversal run (ReversalFlag "X") takes the amounts off the balances
// again and writes no voucher-day record and no voucher-account total.
//
// The program is called inside the posting transaction and cancelled right after, so every
// call starts from fresh storage. When the posting is incomplete (the run stopped before the
// end of its input, a movement could not be posted, or a balance, ledger, voucher-day or total
// write failed) it leaves RunResult "3", and its caller does not keep the posting; every such
// failure is shown with the movement or record it concerns.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "COPYS/access_parameters.h"
#include "COPYS/balance_record.h"
#include "COPYS/common_area.h"
#include "COPYS/movement_account.h"
#include "COPYS/movement_record.h"
#include "COPYS/parameters_record.h"
#include "COPYS/process_log.h"
#include "COPYS/program_calls.h"
#include "COPYS/record_stamp.h"
#include "COPYS/run_failures.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "programa/FMRVR25_ledger.h"
#include "programa/FMRVR25_listing.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {{"CommonArea", CommonArea::kSize}};

constexpr uint16_t kKey0 = 0;
constexpr uint16_t kMovementAccountKey = MovementRecord::kMovementAccountKey.number;
constexpr int16_t kNormal = rm::kOpenNormal;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;
constexpr char kIncompletePosting = '3';

// The values of the group being posted.
struct PostingGroup {
  std::array<char, 4> company;
  std::array<char, 4> currency;     // "0" + currencyCode
  std::array<char, 4> productType;  // "00" + productType
  std::array<char, 4> productNumber;
  std::array<char, 3> accountingOffice;
  std::array<char, 30> account;
  std::array<char, 4> noteNumber;
  std::array<char, 3> voucherOffice;

  ConstBytes currencyCode() const { return ConstBytes(currency).subspan(1); }
  ConstBytes productTypeCode() const { return ConstBytes(productType).subspan(2); }
};

// What the checks of a movement found it to carry, decoded.
struct CheckedMovement {
  int64_t amount = 0;
  int month = 0;  // 1-12
  bool openingEntry = false;
  int64_t auxiliaryTimesTen = 0;
};

// What the processing of one movement leads to.
enum class Step { NextMovement, EndOfInput, Stop };

class Fmrvr25 : public Program {
 public:
  Fmrvr25()
      : movements_("Fmrva02", MovementRecord::kSize, {75, 75, 63, 71, 80}),
        balances_("fmrva03", BalanceRecord::kSize, {53, 53, 53, 39}),
        parameters_("FMRVA191", ParametersRecord::kSize) {}

  Signature signature() const override { return kParams; }

  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    return postBalances(rt, ca);
  }

 private:
  // PostBalances: the main line.
  int postBalances(Runtime& rt, CommonArea& ca) {
    const AccessFields fields = own_.fields();
    log_.begin(rt, ca, fields);
    listing_.prepareHeadings(rt, ca);
    putText(ca.runningProgramName(), "FMRVR25");
    listing_.openJob(rt, ca, fields);
    readParameters(rt, ca);
    putText(ca.messageArea(), "PARAR PROCESO ");
    startRun(ca);

    reversal_ = ca.reversalFlag() == 'X';
    const int first = readMovement(rt, ca, rm::kGetGreaterOrEqual);
    if (first == rm::status::kOk) {
      postMovements(rt, ca);
    } else if (first != rm::status::kFileNotOpen && first != rm::status::kEndOfFile) {
      failures_.report(rt, "the first read of the movement file answered status " +
                               std::to_string(first) + "; nothing was posted");
    }
    return finishBalanceUpdate(rt, ca);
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

  void startRun(const CommonArea& ca) {
    copyField(group_.company, ca.companyCode());
    putText(group_.currency, "9999");
    putText(group_.productType, "0000");
    putText(group_.productNumber, "0000");
    putText(group_.accountingOffice, "000");
    fillSpaces(group_.account);
    putText(group_.noteNumber, "0000");
    putText(group_.voucherOffice, "000");
    accountDebitSum_ = accountCreditSum_ = 0;
    officeDebitSum_ = officeCreditSum_ = 0;
    companyDebitSum_ = companyCreditSum_ = 0;
    listing_.startRun();
  }

  // Reads the first movement of the company (get greater or equal by MovementAccountKey)
  // or the next one; answers the status.
  int readMovement(Runtime& rt, const CommonArea& ca, uint16_t operation) {
    if (operation == rm::kGetGreaterOrEqual) {
      // The whole 75-character key: the company, then the lowest value of every byte, so
      // that the read starts at the company's first movement whatever its product, offices
      // and account hold (a preset of "0" digits would pass over a product type in spaces).
      const Bytes key = movementKeyArea();
      std::fill(key.begin(), key.end(), '\0');
      copyField(key.first(4), ca.companyCode());
    }
    return movements_.call(rt, ca, own_, operation, kMovementAccountKey, kReadOnly);
  }

  Bytes movementKeyArea() { return movements_.keyArea(1); }

  void postMovements(Runtime& rt, CommonArea& ca) {
    for (;;) {
      const Step step = processMovement(rt, ca);
      if (step == Step::Stop) return;
      if (step == Step::EndOfInput) {
        endOfInput(rt, ca);
        return;
      }
      const int status = readMovement(rt, ca, rm::kGetNext);
      if (status == rm::status::kEndOfFile) {
        endOfInput(rt, ca);
        return;
      }
      if (status != rm::status::kOk) {
        failures_.report(rt, "the movement file read after the " + describeMovement(movement()) +
                                 " answered status " + std::to_string(status) +
                                 "; the posting stops there");
        return;
      }
    }
  }

  // End of input: the open groups are closed, the pending voucher-account total is filed.
  void endOfInput(Runtime& rt, CommonArea& ca) {
    if (closeAccountGroup(rt, ca) == Flow::Stop) return;
    if (closeOfficeGroup(rt, ca) == Flow::Stop) return;
    closeCompanyGroup(rt, ca);
    (void)ledger_.writePendingTotal(rt, ca, own_, failures_);
  }

  MovementRecord movement() { return MovementRecord(movements_.record()); }

  Step processMovement(Runtime& rt, CommonArea& ca) {
    const MovementRecord m = movement();
    normaliseAccount(m);
    const int company = std::memcmp(m.companyCode().data(), ca.companyCode().data(), 4);
    if (company < 0) return Step::NextMovement;
    if (company > 0) return Step::EndOfInput;

    const std::optional<CheckedMovement> checked = checkMovement(rt, m);
    if (!checked) return Step::Stop;
    if (groupBreaks(rt, ca, m) == Flow::Stop) return Step::Stop;
    listing_.prepareDetail(m, checked->amount);
    if (postAmount(rt, m, *checked) == Flow::Stop) return Step::Stop;
    listing_.printDetail(rt, ca, runningBalance_);
    if (ledger_.recordMovement(rt, ca, own_, formatter_, failures_, m, group_.account,
                               group_.voucherOffice, listing_.accountName(), reversal_,
                               checked->amount, checked->auxiliaryTimesTen) == Flow::Stop)
      return Step::Stop;
    return Step::NextMovement;
  }

  // A movement is posted only when its date, amount and auxiliary value can be used: its
  // month must select one of the twelve months of the balance, and the ledger keeps the
  // auxiliary value times ten in 15 digits.
  std::optional<CheckedMovement> checkMovement(Runtime& rt, const MovementRecord& m) {
    auto refuse = [&](const std::string& why) -> std::optional<CheckedMovement> {
      failures_.report(rt, "the " + describeMovement(m) + " cannot be posted: " + why +
                               "; the posting stops there");
      return std::nullopt;
    };
    CheckedMovement c;
    const ConstBytes date = m.movementDate();
    const auto month = readDigits(date.subspan(4, 2));
    const auto day = readDigits(date.subspan(6, 2));
    if (!readDigits(date) || !month || !day) return refuse("its date is not 8 digits");
    if (*month < 1 || *month > 12) return refuse("its month is not 01-12");
    if (*day < 1 || *day > 31) return refuse("its day is not 01-31");
    c.month = static_cast<int>(*month);
    c.openingEntry = m.voucherType() == 'A' && *month == 1 && *day == 1;
    const auto amount = readPacked(m.amount());
    if (!amount) return refuse("its amount is not a packed decimal");
    c.amount = *amount;
    const auto auxiliary = readPacked(m.auxiliaryValue());
    if (!auxiliary) return refuse("its auxiliary value is not a packed decimal");
    if (*auxiliary > kMaxAmount / 10 || *auxiliary < -kMaxAmount / 10)
      return refuse("its auxiliary value times 10 does not fit 15 digits");
    c.auxiliaryTimesTen = *auxiliary * 10;
    return c;
  }

  // The group breaks, the first that applies.
  Flow groupBreaks(Runtime& rt, CommonArea& ca, const MovementRecord& m) {
    std::array<char, 4> currency, productType;
    currency[0] = '0';
    copyField(Bytes(currency).subspan(1), m.currencyCode());
    putText(productType, "00");
    copyField(Bytes(productType).subspan(2), m.productType());

    if (!sameText(currency, group_.currency) || !sameText(productType, group_.productType) ||
        !sameText(m.productNumber(), group_.productNumber)) {
      if (closeAccountGroup(rt, ca) == Flow::Stop) return Flow::Stop;
      if (closeOfficeGroup(rt, ca) == Flow::Stop) return Flow::Stop;
      closeCompanyGroup(rt, ca);
      group_.currency = currency;
      group_.productType = productType;
      copyField(group_.productNumber, m.productNumber());
      copyField(group_.accountingOffice, m.accountingOffice());
      takeAccount(m);
      listing_.newPageGroup();
      listing_.setOfficeText(rt, ca, own_, m);
      listing_.setProductText(rt, ca, own_, m);
      listing_.setCurrencyTexts(rt, ca, own_, group_.currencyCode());
      return startAccountGroup(rt, ca, m);
    }
    if (!sameText(m.accountingOffice(), group_.accountingOffice)) {
      if (closeAccountGroup(rt, ca) == Flow::Stop) return Flow::Stop;
      if (closeOfficeGroup(rt, ca) == Flow::Stop) return Flow::Stop;
      takeAccount(m);
      copyField(group_.accountingOffice, m.accountingOffice());
      listing_.newPageGroup();
      listing_.setOfficeText(rt, ca, own_, m);
      return startAccountGroup(rt, ca, m);
    }
    if (!sameText(m.accountCode(), group_.account) ||
        !sameText(m.noteNumber(), group_.noteNumber)) {
      if (closeAccountGroup(rt, ca) == Flow::Stop) return Flow::Stop;
      takeAccount(m);
      return startAccountGroup(rt, ca, m);
    }
    if (!sameText(m.voucherOffice(), group_.voucherOffice)) {
      if (closeAccountGroup(rt, ca) == Flow::Stop) return Flow::Stop;
      copyField(group_.voucherOffice, m.voucherOffice());
      return startAccountGroup(rt, ca, m);
    }
    return Flow::GoOn;
  }

  void takeAccount(const MovementRecord& m) {
    copyField(group_.account, m.accountCode());
    copyField(group_.noteNumber, m.noteNumber());
    copyField(group_.voucherOffice, m.voucherOffice());
  }

  // StartAccountGroup: the account lookup and voucher-day code, the balance record of the
  // group (read, or built new), and the account header line.
  Flow startAccountGroup(Runtime& rt, CommonArea& ca, const MovementRecord& m) {
    listing_.lookUpAccount(rt, ca, own_, group_.account);
    ledger_.determineVoucherDayCode(rt, ca, own_, formatter_, group_.account, group_.voucherOffice,
                                    listing_.accountName());

    const BalanceRecord balance(balances_.record());
    setBalanceKey(balance);
    const int status = balances_.call(rt, ca, own_, rm::kGetEqual, kKey0, kNormal);
    if (status == rm::status::kKeyNotFound) {
      balanceIsNew_ = true;
      runningBalance_ = 0;
      setBalanceKey(balance);
      putText(balance.reserved(), "00000000");
      for (Bytes amount : {balance.openingDebit(), balance.openingCredit(), balance.debitTotal(),
                           balance.creditTotal()})
        (void)putPacked(amount, 0);
      for (int month = 1; month <= BalanceRecord::kMonthEntries; ++month) {
        (void)putPacked(balance.monthDebit(month), 0);
        (void)putPacked(balance.monthCredit(month), 0);
      }
      putText(balance.lastMovementDate(), "00000000");
      listing_.printAccountHeader(rt, ca, formatter_, group_.account, m.voucherOffice(),
                                  m.movementDate(), 0);
      return Flow::GoOn;
    }
    if (status != rm::status::kOk) {
      failures_.report(rt, "the balance read for the " + describeMovement(m) + " answered status " +
                               std::to_string(status) + "; the posting stops there");
      return Flow::Stop;
    }
    balanceIsNew_ = false;
    const auto debit = readPacked(balance.debitTotal());
    const auto credit = readPacked(balance.creditTotal());
    const auto balanceNow =
        debit && credit ? addAmounts(*debit, -*credit) : std::optional<int64_t>();
    if (!balanceNow) {
      failures_.report(rt, "the balance record of the " + describeMovement(m) +
                               " holds totals that cannot be read or do not fit 15 digits; "
                               "the posting stops there");
      return Flow::Stop;
    }
    runningBalance_ = *balanceNow;
    listing_.printAccountHeader(rt, ca, formatter_, group_.account, m.voucherOffice(),
                                balance.lastMovementDate(), runningBalance_);
    return Flow::GoOn;
  }

  // The key part of the balance record: the group's company, product, currency, offices,
  // account and note number.
  void setBalanceKey(const BalanceRecord& balance) const {
    copyField(balance.companyCode(), group_.company);
    copyField(balance.productType(), group_.productTypeCode());
    copyField(balance.productNumber(), group_.productNumber);
    copyField(balance.currencyCode(), group_.currencyCode());
    copyField(balance.accountingOffice(), group_.accountingOffice);
    copyField(balance.accountCode(), group_.account);
    copyField(balance.voucherOffice(), group_.voucherOffice);
    copyField(balance.noteNumber(), group_.noteNumber);
  }

  // The amount posting of one movement: its listing sums and running balance, and (plus in a
  // normal run, minus in a reversal run) its balance fields. Nothing changes unless every
  // result fits its field.
  Flow postAmount(Runtime& rt, const MovementRecord& m, const CheckedMovement& c) {
    const BalanceRecord balance(balances_.record());
    copyField(balance.lastMovementDate(), m.movementDate());
    const char side = m.entrySide();
    if (side != '1' && side != '2') return Flow::GoOn;

    const bool debit = side == '1';
    int64_t& listingSum = debit ? accountDebitSum_ : accountCreditSum_;
    const Bytes entry = c.openingEntry
                            ? (debit ? balance.openingDebit() : balance.openingCredit())
                            : (debit ? balance.monthDebit(c.month) : balance.monthCredit(c.month));
    const Bytes total = debit ? balance.debitTotal() : balance.creditTotal();
    const int64_t posted = reversal_ ? -c.amount : c.amount;

    const auto newSum = addAmounts(listingSum, c.amount);
    const auto newRunning = addAmounts(runningBalance_, debit ? c.amount : -c.amount);
    const auto entryNow = readPacked(entry);
    const auto totalNow = readPacked(total);
    const auto newEntry = entryNow ? addAmounts(*entryNow, posted) : std::nullopt;
    const auto newTotal = totalNow ? addAmounts(*totalNow, posted) : std::nullopt;
    if (!newSum || !newRunning || !newEntry || !newTotal) {
      failures_.report(rt, "the " + describeMovement(m) +
                               " cannot be posted: its balance holds amounts that cannot be "
                               "read, or a sum would exceed 15 digits; the posting stops there");
      return Flow::Stop;
    }
    listingSum = *newSum;
    runningBalance_ = *newRunning;
    (void)putPacked(entry, *newEntry);
    (void)putPacked(total, *newTotal);
    return Flow::GoOn;
  }

  // CloseAccountGroup: the account total line, the sums into the office, the balance written.
  Flow closeAccountGroup(Runtime& rt, CommonArea& ca) {
    if (accountDebitSum_ != 0 || accountCreditSum_ != 0)
      listing_.printTotal(rt, ca, TotalLine::Account, accountDebitSum_, accountCreditSum_);
    if (rollInto(rt, officeDebitSum_, officeCreditSum_, accountDebitSum_, accountCreditSum_,
                 "office") == Flow::Stop)
      return Flow::Stop;
    writeBalance(rt, ca);
    accountDebitSum_ = accountCreditSum_ = 0;
    return Flow::GoOn;
  }

  // WriteBalance: nothing for a group without debits or credits (annulled movements only, or
  // the empty group before the first movement).
  void writeBalance(Runtime& rt, CommonArea& ca) {
    if (accountDebitSum_ == 0 && accountCreditSum_ == 0) return;
    const BalanceRecord balance(balances_.record());
    if (!buildRecordStamp(balance.stamp(), ca, rt.currentTime(), StampForm::WithoutStatusByte)) {
      failures_.report(rt, "the balance of account \"" + balanceAccountText(balance) +
                               "\" was not written: its stamp cannot be built (UserCode, "
                               "StationCode or RunDate is not 8 digits)");
      return;
    }
    const uint16_t operation = balanceIsNew_ ? rm::kInsert : rm::kUpdate;
    const int status = balances_.call(rt, ca, own_, operation, kKey0, kNormal);
    if (status != rm::status::kOk)
      failures_.report(rt, std::string("the balance ") + (balanceIsNew_ ? "insert" : "update") +
                               " of account \"" + balanceAccountText(balance) + "\" company " +
                               std::string(asText(balance.companyCode())) + " currency " +
                               std::string(asText(balance.currencyCode())) + " office " +
                               std::string(asText(balance.accountingOffice())) +
                               " answered status " + std::to_string(status));
  }

  static std::string balanceAccountText(const BalanceRecord& balance) {
    std::string account(asText(balance.accountCode()));
    account.erase(account.find_last_not_of(' ') + 1);
    return account;
  }

  // CloseOfficeGroup: the office total line, unless the group's voucher office is "000".
  Flow closeOfficeGroup(Runtime& rt, CommonArea& ca) {
    if ((officeDebitSum_ != 0 || officeCreditSum_ != 0) && asText(group_.voucherOffice) != "000")
      listing_.printTotal(rt, ca, TotalLine::Office, officeDebitSum_, officeCreditSum_);
    if (rollInto(rt, companyDebitSum_, companyCreditSum_, officeDebitSum_, officeCreditSum_,
                 "company") == Flow::Stop)
      return Flow::Stop;
    officeDebitSum_ = officeCreditSum_ = 0;
    return Flow::GoOn;
  }

  void closeCompanyGroup(Runtime& rt, CommonArea& ca) {
    if (companyDebitSum_ != 0 || companyCreditSum_ != 0)
      listing_.printTotal(rt, ca, TotalLine::Company, companyDebitSum_, companyCreditSum_);
    companyDebitSum_ = companyCreditSum_ = 0;
  }

  // Adds a group's sums into the enclosing group's.
  Flow rollInto(Runtime& rt, int64_t& debitSum, int64_t& creditSum, int64_t debit, int64_t credit,
                const char* group) {
    const auto newDebit = addAmounts(debitSum, debit);
    const auto newCredit = addAmounts(creditSum, credit);
    if (!newDebit || !newCredit) {
      failures_.report(rt, std::string("the ") + group +
                               " sums of the listing exceed 15 digits; the posting stops there");
      return Flow::Stop;
    }
    debitSum = *newDebit;
    creditSum = *newCredit;
    return Flow::GoOn;
  }

  // FinishBalanceUpdate: the end of every run.
  int finishBalanceUpdate(Runtime& rt, CommonArea& ca) {
    listing_.finish(rt, ca);
    listing_.accounts().close(rt, ca, own_);
    movements_.close(rt, ca, own_);
    balances_.close(rt, ca, own_);
    listing_.currencies().close(rt, ca, own_);
    ledger_.voucherDayCodes().close(rt, ca, own_);
    ledger_.voucherDays().close(rt, ca, own_);
    listing_.offices().close(rt, ca, own_);
    listing_.accountGroups().close(rt, ca, own_);
    if (failures_.any()) ca.runResult() = kIncompletePosting;
    return log_.write(rt, ca, own_.fields());
  }

  OwnAccessFields own_;
  ProcessLog log_{"FMRVR25"};
  RunFailures failures_;
  bool reversal_ = false;

  PostingGroup group_;
  int64_t accountDebitSum_ = 0;
  int64_t accountCreditSum_ = 0;
  int64_t officeDebitSum_ = 0;
  int64_t officeCreditSum_ = 0;
  int64_t companyDebitSum_ = 0;
  int64_t companyCreditSum_ = 0;
  int64_t runningBalance_ = 0;
  bool balanceIsNew_ = true;

  AccessCallArea movements_;   // Fmrva02: the movement and its key areas
  AccessCallArea balances_;    // fmrva03: the balance record of the current account group
  AccessCallArea parameters_;  // FMRVA191
  AccountFormatter formatter_;
  BalanceUpdateListing listing_;
  LedgerUpkeep ledger_;
};

}  // namespace

std::unique_ptr<Program> makeFmrvr25() {
  return std::make_unique<Fmrvr25>();
}

}  // namespace mrv
