// TRANSAC: record-manager transactions of the client named in the common area.

#include <array>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "COPYS/record_manager_call.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "suite/routine_groups.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {{"common area", CommonArea::kSize},
                                 {"operation", kOperationSize},
                                 {"status", kStatusSize},
                                 {"key number", kKeyNumberSize},
                                 {"open mode", kOpenModeSize}};

// Begin ("01419": 19 with its modifiers), end ("00020") or abort ("00021"); the status item
// gets the record manager's status, "0000000" when done. Any other operation is refused with
// status 1 and reaches no file. The other items are left as they came.
class Transactions : public Program {
 public:
  Signature signature() const override { return kParams; }
  int call(Runtime& rt, Items items) override {
    const CommonArea ca(items[0]);
    const AccessFields fields{items[1], items[2], items[3], items[4]};
    const auto operation = fields.operationNumber();
    const uint64_t base = operation ? *operation % 100 : 0;
    if (!operation || *operation > INT16_MAX ||
        (base != rm::kBeginTransaction && base != rm::kEndTransaction &&
         base != rm::kAbortTransaction)) {
      fields.setStatus(rm::status::kInvalidOperation);
      return 0;
    }
    std::array<char, rm::kPositionBlockSize> position{};
    uint16_t length = 0;
    const int16_t status = callRecordManager(rt, ca, static_cast<int16_t>(*operation), position,
                                             Bytes(), length, Bytes(), 0);
    fields.setStatus(static_cast<uint16_t>(status));
    settleTextCopies(rt, base, status);
    return 0;
  }

 private:
  // The text copies of jobs written inside the transaction take their own names when it
  // commits and are removed when it is aborted, as their jobs are.
  static void settleTextCopies(Runtime& rt, uint64_t operation, int16_t status) {
    RunJournal& journal = rt.journal();
    if (operation == rm::kBeginTransaction) {
      if (status != rm::status::kOk) return;
      journal.transactionOpen = true;
      ++journal.transactionNumber;
    } else if (operation == rm::kEndTransaction) {
      if (status != rm::status::kOk) return;  // the caller aborts next
      journal.transactionOpen = false;
      for (const std::string& failure : journal.finishAwaitingCopies())
        displayError(rt, "error in " + runningPrograms(rt) + ": " + failure);
    } else {
      journal.removeTransactionCopies();
      journal.transactionOpen = false;
    }
  }
};

}  // namespace

void registerTransactionRoutine(Runtime& rt) {
  rt.registerProgram("TRANSAC", makeProgram<Transactions>);
}

}  // namespace mrv
