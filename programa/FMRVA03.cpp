// FMRVA03: access program of the balance file, one balance per account, office and note.

#include <memory>

#include "COPYS/access_program.h"
#include "COPYS/balance_key_areas.h"

namespace mrv {

namespace {

constexpr AccessProgramDescription kFmrva03{
    .label = "FMRVA03 ",
    .logName = "Fmrva03",
    .recordLength = BalanceRecord::kSize,
    .keyAreas = kBalanceKeyAreas,
    .create = CreateCondition::OpenModeNormal,
};

}  // namespace

std::unique_ptr<Program> makeFmrva03() {
  return std::make_unique<AccessProgram>(kFmrva03);
}

}  // namespace mrv
