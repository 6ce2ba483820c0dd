#pragma once
// The work copy of the trial balance (BalanceWorkFile of FMRVA94): the company's
// national-currency balances of FMRVA03 with the months after the report month cleared.
// When the report month is the run month, that month is cleared too and rebuilt from the
// ledger entries of FMRVA07 from the first of the run month to the run date.
//
// Every balance and entry is filed under the account FQALR120 gives for it (function "05"),
// asked once for each run of one account.

#include <array>
#include <cstdint>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/ledger_entry_record.h"
#include "COPYS/program_calls.h"
#include "COPYS/run_failures.h"
#include "programa/FMRVT28A_parameters.h"

namespace mrv {

class Runtime;

class TrialBalanceWorkCopy {
 public:
  // workCopy: the caller's FMRVA94 call area, which the printing reads afterwards.
  explicit TrialBalanceWorkCopy(AccessCallArea& workCopy);

  // Builds the work copy; Stop when a read or write failed (the failure was reported).
  Flow build(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, RunFailures& failures,
             const TrialBalanceParameters& parameters);

  // The access programs read here, closed at the end of the run.
  AccessCallArea& balances() { return balances_; }
  AccessCallArea& ledger() { return ledger_; }

 private:
  // The ledger group in hand: the key part of its work record and the run month's sums.
  struct LedgerGroup {
    std::array<char, 53> key;
    bool existing = false;  // a balance of the key is on file (and so in the work copy)
    int64_t debit = 0;
    int64_t credit = 0;
  };

  Flow removeLeftWorkCopy(Runtime& rt, const CommonArea& ca, OwnAccessFields& own);
  Flow copyBalances(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, RunFailures& failures);
  Flow fileBalance(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, RunFailures& failures);
  Flow sumLedger(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, RunFailures& failures);
  // Get greater or equal by LedgerDateKey from the product's entries of the run month on
  // (toEnd: past all the product's entries); answers the status.
  int seekLedger(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, ConstBytes product,
                 bool toEnd);
  Flow takeEntry(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, RunFailures& failures,
                 const LedgerEntryRecord& entry);
  Flow startGroup(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, RunFailures& failures,
                  const LedgerEntryRecord& entry, ConstBytes account);
  Flow writeGroup(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, RunFailures& failures);
  Flow insertNewGroup(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                      RunFailures& failures);
  Flow addToRunMonth(Runtime& rt, RunFailures& failures);
  // The account a balance or entry is filed under.
  ConstBytes filedAccount(Runtime& rt, const CommonArea& ca, ConstBytes account);

  const TrialBalanceParameters* parameters_ = nullptr;
  AccessCallArea& workCopy_;  // FMRVA94
  AccessCallArea balances_;   // FMRVA03
  AccessCallArea ledger_;     // FMRVA07
  AccountFormatter formatter_;

  bool accountGiven_ = false;
  std::array<char, 30> lastAccount_;  // the account last given to FQALR120
  std::array<char, 30> filed_;        // and the account it is filed under
  std::array<char, 8> monthStart_;    // YYYYMM01 of the run month
  std::array<char, 6> window_;        // product whose entries of the run month are being read
  LedgerGroup group_;
};

}  // namespace mrv
