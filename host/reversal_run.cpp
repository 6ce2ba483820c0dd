/*
 * Decides when a balance posting may run by itself and runs it as one unit of work. runCommand
 * calls refuseBalancePostingAlone while it checks the calls, and later sends a balance posting
 * through runInOneTransaction. There an OpenTransaction aborts on every way out that did not end
 * the transaction, exceptions included.
 */
#include "host/reversal_run.h"

#include <stdexcept>
#include <string>

#include "COPYS/codecs.h"
#include "COPYS/program_calls.h"
#include "host/commands.h"
#include "host/program_guide.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

namespace {

constexpr std::string_view kBalancePosting = "FMRVR25";
constexpr char kReversal = 'X';

// TRANSAC's operations as FMRVT06A gives them.
constexpr uint16_t kBegin = kBeginConcurrentTransaction;
constexpr uint16_t kEnd = rm::kEndTransaction;
constexpr uint16_t kAbort = rm::kAbortTransaction;

// One TRANSAC call with the common area and fields of its own; answers its status.
int transaction(Runtime& rt, Bytes area, uint16_t operation) {
  OwnAccessFields own;
  return callTransaction(rt, CommonArea(area), own, operation);
}

// Aborts the transaction unless it was ended.
class OpenTransaction {
 public:
  OpenTransaction(Runtime& rt, Bytes area) : rt_(rt), area_(area) {}
  ~OpenTransaction() {
    // The status is dropped because a destructor has no caller to hand it to, and it may run while
    // an exception is on its way.
    if (open_) (void)transaction(rt_, area_, kAbort);
  }
  OpenTransaction(const OpenTransaction&) = delete;
  OpenTransaction& operator=(const OpenTransaction&) = delete;
  void end() {
    const int status = transaction(rt_, area_, kEnd);
    if (status == 0) {
      open_ = false;
      return;
    }
    // open_ is still true here, so the destructor aborts as this exception leaves
    // runInOneTransaction.
    throw std::runtime_error("its transaction could not end (status " + std::to_string(status) +
                             "): it was aborted and nothing of it was kept");
  }

 private:
  Runtime& rt_;
  Bytes area_;
  bool open_ = true;
};

}  // namespace

bool isBalancePosting(std::string_view program) {
  // Asking the guide lets a name in other case or with trailing spaces count as well.
  const ProgramGuide* guide = findProgramGuide(program);
  return guide && guide->name == kBalancePosting;
}

void refuseBalancePostingAlone(std::string_view program, const CommonArea& ca) {
  if (!isBalancePosting(program) || ca.reversalFlag() == kReversal) return;
  throw UsageError(std::string(trimRight(program)) +
                   " is called by FMRVT06A, which checks the movements first and posts them "
                   "inside one transaction: run FMRVT06A (alone, " +
                   std::string(kBalancePosting) +
                   " runs only a reversal, with --set reversal_flag=X); mrv run FMRVR25 --help "
                   "explains it");
}

CallResult runInOneTransaction(Runtime& rt, Bytes area, PreparedCall call) {
  const int begun = transaction(rt, area, kBegin);
  if (begun != 0)
    throw std::runtime_error("its transaction could not begin (status " + std::to_string(begun) +
                             "): nothing was run");
  // Made only after the begin succeeded: a failed begin must not be followed by an abort.
  OpenTransaction open(rt, area);
  // Copied because the call is moved away on the next line, while the name is still needed for the
  // cancel and the meaning.
  const std::string program = call.program;
  CallResult result = runPreparedCall(rt, area, std::move(call));
  // As after FMRVT06A's call: its next call starts from its initial storage.
  rt.cancel(program);
  // Read before the transaction ends or aborts, since those calls are given the same area. Work
  // not done is no exception: the result is returned as usual and the abort happens on the way
  // out.
  const char runResult = CommonArea(area).runResult();
  if (!result.outcome.endedByEndRun && !runResultMeaning(program, runResult).notDone) open.end();
  return result;
}

}  // namespace mrv
