/*
 * Counts and displays the failures of a run, and words a movement's identity for those messages.
 */
#include "COPYS/run_failures.h"

#include "COPYS/error_display.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

void RunFailures::report(Runtime& rt, const std::string& what) {
  // Counted before the display, so any() holds even if showing the line fails.
  ++count_;
  displayError(rt, "error in " + rt.callChain() + ": " + what);
}

std::string describeMovement(const MovementRecord& m) {
  auto text = [](ConstBytes field) { return printableText(field); };
  // The one-character fields are wrapped as one-byte views to pass through the same conversion.
  // The account alone is trimmed here.
  return "movement of company \"" + text(m.companyCode()) + "\" product \"" +
         text(m.productType()) + "-" + text(m.productNumber()) + "\" currency " +
         text(m.currencyCode()) + " accounting office " + text(m.accountingOffice()) +
         " voucher office " + text(m.voucherOffice()) + " date " + text(m.movementDate()) +
         " voucher " + text(ConstBytes(&m.voucherType(), 1)) + "-" + text(m.voucherNumber()) +
         " account \"" + std::string(trimRight(text(m.accountCode()))) + "\" note " +
         text(m.noteNumber()) + " side " + text(ConstBytes(&m.entrySide(), 1));
}

}  // namespace mrv
