#pragma once
// FMRVR25 posts the movements into balances, ledger and totals; FMRVT06A calls it after the
// check, inside the posting's transaction. The host runs it alone only for a reversal
// (ReversalFlag "X"), and then inside one transaction of its own, kept whole or not at all.

#include <string_view>

#include "COPYS/common_area.h"
#include "host/program_call.h"

namespace mrv {

class Runtime;

bool isBalancePosting(std::string_view program);

// Throws UsageError for FMRVR25 when ReversalFlag is not "X": run alone it would post the
// movement file without the check and keep it, so that FMRVT06A would post it again.
void refuseBalancePostingAlone(std::string_view program, const CommonArea& ca);

// Runs the call inside one transaction of the session's client: ended when the program left a
// RunResult that means done, aborted otherwise (also when it was ended by EndRun or broke
// off). The program is cancelled after its call, as FMRVT06A cancels it. Throws std::runtime_error when the transaction cannot begin (nothing ran) or end
// (nothing was kept).
CallResult runInOneTransaction(Runtime& rt, Bytes area, PreparedCall call);

}  // namespace mrv
