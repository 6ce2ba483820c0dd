// FMRVT28A: the trial balance of the trust module for one company and one report month, in
// national currency: the previous balance, the month's debits and credits and the current
// balance of each account group, with office totals; first every account that is not a
// memorandum account, then the memorandum accounts.
//
// Parameters after the common area: three level switches ("X": groups of the first 4, 6 or
// all 30 characters of the account; the first set wins, the title is the last set's), the
// voucher office ("000" every office) and a date whose characters 5-6 are the report month.
//
// The program builds a work copy of the balances first (FMRVA94): the posted balances with
// the months after the report month cleared; a report month that is the run month is rebuilt
// from the ledger entries of the month up to the run date. It prints the work copy and
// deletes it at the end of the run. A read or
// write that fails while the work copy is built prints nothing; every failure is reported with
// the record it concerns.

#include <algorithm>
#include <memory>
#include <string>

#include "COPYS/access_parameters.h"
#include "COPYS/balance_record.h"
#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "COPYS/process_log.h"
#include "COPYS/program_calls.h"
#include "COPYS/run_failures.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "programa/FMRVT28A_listing.h"
#include "programa/FMRVT28A_parameters.h"
#include "programa/FMRVT28A_printing.h"
#include "programa/FMRVT28A_work_copy.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {
    {"CommonArea", CommonArea::kSize},
    {"byAccount", 1},
    {"bySubAccount", 1},
    {"bySubSubAccount", 1},
    {"office", 3},
    {"date", 6, true},
};

constexpr uint16_t kDeleteOnClose = 9999;

class Fmrvt28a : public Program {
 public:
  Fmrvt28a()
      : workCopyArea_("FMRVA94", BalanceRecord::kSize, {53, 53, 53, 53}),
        workCopy_(workCopyArea_),
        printing_(workCopyArea_) {}

  Signature signature() const override { return kParams; }

  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    return trialBalance(rt, ca, items);
  }

 private:
  // The main line.
  int trialBalance(Runtime& rt, CommonArea& ca, Items items) {
    log_.begin(rt, ca, own_.fields());
    setRunningProgramName(ca, "FMRVT28A");
    if (readParameters(rt, ca, items) == Flow::GoOn) {
      listing().prepareHeadings(rt, ca, parameters_);
      listing().openJob(rt, ca, own_.fields());
      listing().readCompany(rt, ca, own_);
      if (workCopy_.build(rt, ca, own_, failures_, parameters_) == Flow::GoOn)
        printing_.print(rt, ca, own_, failures_, parameters_);
    }
    return finishTrialBalance(rt, ca);
  }

  // The switches, the office, the report month and the run company and date. A report month
  // that is not "01" to "13", or a run date whose month cannot select a month of the
  // balances, ends the run before anything is built or printed.
  Flow readParameters(Runtime& rt, const CommonArea& ca, Items items) {
    TrialBalanceParameters& p = parameters_;
    p.byAccount = items[1][0] == 'X';
    p.bySubAccount = items[2][0] == 'X';
    p.bySubSubAccount = items[3][0] == 'X';
    std::copy_n(items[4].begin(), p.office.size(), p.office.begin());
    std::copy_n(ca.companyCode().begin(), p.company.size(), p.company.begin());
    std::copy_n(ca.runDate().begin(), p.runDate.size(), p.runDate.begin());

    const ConstBytes date = items[5];
    const auto reportMonth = readDigits(date.subspan(4, 2));
    if (!reportMonth || *reportMonth < 1 || *reportMonth > 13) {
      failures_.report(rt, "the report month (characters 5-6 of the date \"" + printableText(date) +
                               "\") is not 01 to 13; nothing is printed");
      return Flow::Stop;
    }
    const auto runMonth = readDigits(ca.runDate().subspan(4, 2));
    if (!readDigits(ca.runDate()) || !runMonth || *runMonth < 1 || *runMonth > 12) {
      failures_.report(rt, "the run date \"" + printableText(ca.runDate()) +
                               "\" is not a date YYYYMMDD; nothing is printed");
      return Flow::Stop;
    }
    p.reportMonth = static_cast<int>(*reportMonth);
    p.runMonth = static_cast<int>(*runMonth);
    return Flow::GoOn;
  }

  TrialBalanceListing& listing() { return printing_.listing(); }

  // FinishTrialBalance: the end of every run; the close of the work copy deletes it.
  int finishTrialBalance(Runtime& rt, CommonArea& ca) {
    listing().finish(rt, ca);
    listing().accounts().close(rt, ca, own_);
    workCopy_.balances().close(rt, ca, own_);
    workCopy_.ledger().close(rt, ca, own_);
    listing().currencies().close(rt, ca, own_);
    listing().accountGroups().close(rt, ca, own_);
    listing().creditProducts().close(rt, ca, own_);
    listing().products().close(rt, ca, own_);
    workCopyArea_.call(rt, ca, own_, rm::kClose, kDeleteOnClose, rm::kOpenAccelerated);
    listing().offices().close(rt, ca, own_);
    listing().companies().close(rt, ca, own_);
    return log_.write(rt, ca, own_.fields());
  }

  OwnAccessFields own_;
  ProcessLog log_{"Fmrvt28a"};
  RunFailures failures_;
  TrialBalanceParameters parameters_;

  AccessCallArea workCopyArea_;  // FMRVA94: the work copy, built and then printed
  TrialBalanceWorkCopy workCopy_;
  TrialBalancePrinting printing_;
};

}  // namespace

std::unique_ptr<Program> makeFmrvt28a() {
  return std::make_unique<Fmrvt28a>();
}

}  // namespace mrv
