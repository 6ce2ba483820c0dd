#pragma once
// The printing of the trial balance: the work copy read twice from its beginning, first every
// account that is not a memorandum account, then the memorandum accounts. Groups nest as
// product and currency, accounting office and account group (the first 4, 6 or 30
// characters of the account); an account group prints one line of its previous balance, the
// month's debits and credits and its current balance, and each office its total.

#include <array>
#include <cstdint>
#include <string_view>

#include "COPYS/access_parameters.h"
#include "COPYS/balance_record.h"
#include "COPYS/common_area.h"
#include "COPYS/program_calls.h"
#include "COPYS/run_failures.h"
#include "programa/FMRVT28A_listing.h"
#include "programa/FMRVT28A_parameters.h"

namespace mrv {

class Runtime;

class TrialBalancePrinting {
 public:
  // workCopy: the caller's FMRVA94 call area, built before.
  explicit TrialBalancePrinting(AccessCallArea& workCopy);

  TrialBalanceListing& listing() { return listing_; }

  // PrintTrialBalance: both passes. A failed read of the work copy or a sum that does not fit
  // ends the printing there (the failure is reported).
  void print(Runtime& rt, CommonArea& ca, OwnAccessFields& own, RunFailures& failures,
             const TrialBalanceParameters& parameters);

 private:
  // The sums of the account group in hand.
  struct AccountSums {
    int64_t previousDebits = 0;
    int64_t previousCredits = 0;
    int64_t monthDebits = 0;
    int64_t monthCredits = 0;
  };

  Flow printPass(Runtime& rt, CommonArea& ca, OwnAccessFields& own, RunFailures& failures);
  void startPass(Runtime& rt, const CommonArea& ca, OwnAccessFields& own);
  Flow takeRecord(Runtime& rt, CommonArea& ca, OwnAccessFields& own, RunFailures& failures);
  void readParameters(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, ConstBytes company);
  Flow accumulate(Runtime& rt, RunFailures& failures);
  Flow accountTotal(Runtime& rt, CommonArea& ca, RunFailures& failures);
  Flow officeTotal(Runtime& rt, CommonArea& ca);
  BalanceRecord work() { return BalanceRecord(workCopy_.record()); }

  const TrialBalanceParameters* parameters_ = nullptr;
  AccessCallArea& workCopy_;      // FMRVA94
  AccessCallArea parameters191_;  // FMRVA191
  AccountFormatter formatter_;
  TrialBalanceListing listing_;

  TrialBalancePass pass_ = TrialBalancePass::Integrated;
  std::array<char, 4> savedCurrency_;  // "0" + currencyCode
  std::array<char, 6> savedProduct_;   // productType + productNumber
  std::array<char, 3> savedOffice_;
  std::array<char, 30> savedAccount_;  // the account group's characters, the rest blank
  std::string_view officeLabel_ = "TOTAL GENERAL";
  AccountSums account_;
  TrialBalanceColumns office_;
};

}  // namespace mrv
