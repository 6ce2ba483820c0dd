#pragma once
// FMRVR25's upkeep of the analytical ledger, the voucher-day file and the voucher-account
// totals: the voucher-day code of each account group, and for every movement the voucher-day
// step, the ledger entry and the summing of consecutive equal movements into one total.

#include <array>
#include <cstdint>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/movement_record.h"
#include "COPYS/program_calls.h"
#include "COPYS/run_failures.h"

namespace mrv {

class Runtime;

class LedgerUpkeep {
 public:
  LedgerUpkeep();

  // At each account group start: the voucher-day code of the group's account, or spaces.
  void determineVoucherDayCode(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                               AccountFormatter& formatter, ConstBytes account,
                               ConstBytes voucherOffice, ConstBytes accountName);

  // The steps of one movement after its detail line. auxiliaryTimesTen is the movement's
  // auxiliary value multiplied by 10, checked to fit its field. Stop: the run ends here.
  [[nodiscard]] Flow recordMovement(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                    AccountFormatter& formatter, RunFailures& failures,
                                    const MovementRecord& movement, ConstBytes account,
                                    ConstBytes voucherOffice, ConstBytes accountName, bool reversal,
                                    int64_t amount, int64_t auxiliaryTimesTen);

  // WriteVoucherAccountTotal: files the pending total (nothing while its sum is zero).
  [[nodiscard]] Flow writePendingTotal(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                       RunFailures& failures);

  AccessCallArea& voucherDayCodes() { return voucherDayCodes_; }
  AccessCallArea& voucherDays() { return voucherDays_; }

 private:
  [[nodiscard]] Flow voucherDayStep(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                    RunFailures& failures, const MovementRecord& movement);
  void insertLedgerEntry(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                         RunFailures& failures, const MovementRecord& movement,
                         int64_t auxiliaryTimesTen);
  [[nodiscard]] Flow addToPendingTotal(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                       RunFailures& failures, const MovementRecord& movement,
                                       int64_t amount);

  std::array<char, 4> voucherDayCode_;
  char ledgerFlag_ = '0';
  int64_t voucherAccountSum_ = 0;

  AccessCallArea voucherDayCodes_;  // FQALA21
  AccessCallArea voucherDays_;      // Fmrva38
  AccessCallArea ledger_;           // fmrva07
  AccessCallArea totals_;           // Fmrva09: its record is the pending total
};

}  // namespace mrv
