// FMRVA94: access program of the balance work file of the trial balance. The file has the
// balance layout, is created only by an accelerated open and is removed by a close with key
// number "9999".

#include <memory>

#include "COPYS/access_program.h"
#include "COPYS/balance_key_areas.h"

namespace mrv {

namespace {

constexpr AccessProgramDescription kFmrva94{
    .label = "FMRVA94 ",
    .logName = "Fmrva94",
    .recordLength = BalanceRecord::kSize,
    .keyAreas = kBalanceKeyAreas,
    .deletesOnClose9999 = true,
    .create = CreateCondition::OpenModeAccelerated,
    .removeRoutine = "remove",
};

}  // namespace

std::unique_ptr<Program> makeFmrva94() {
  return std::make_unique<AccessProgram>(kFmrva94);
}

}  // namespace mrv
