// SQALR31: the error display of a failed record-manager call.

#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "platform/runtime/runtime.h"
#include "suite/routine_groups.h"

namespace mrv {

namespace {

// The return code of a report; LocateFile ends the run with it after a failed catalogue read,
// so the host sees the run as failed.
constexpr int kErrorReported = 16;

constexpr ParamSpec kParams[] = {
    {"common area", CommonArea::kSize}, {"label", 8}, {"operation", 2}, {"status", 2}};

class ErrorReportRoutine : public Program {
 public:
  Signature signature() const override { return kParams; }
  int call(Runtime& rt, Items items) override {
    displayError(rt,
                 formatErrorReport({runningPrograms(rt), printableText(items[1]),
                                    readSignedBinary16(items[2]), readSignedBinary16(items[3])}));
    return kErrorReported;
  }
};

}  // namespace

void registerErrorReport(Runtime& rt) {
  rt.registerProgram("SQALR31", makeProgram<ErrorReportRoutine>);
}

}  // namespace mrv
