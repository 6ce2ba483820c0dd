// FMRVA02: access program of the movement file, the entries of the vouchers waiting to be
// posted. A close with key number "9999" removes the file (after a posting).

#include <memory>

#include "COPYS/access_program.h"
#include "COPYS/movement_record.h"

namespace mrv {

namespace {

constexpr KeyAreaDescription kKeyAreas[] = {
    keyAreaOf("keyArea1", 75, MovementRecord::kMovementDateKey),
    keyAreaOf("keyArea2", 72, MovementRecord::kMovementAccountKey),
    keyAreaOf("keyArea3", 63, MovementRecord::kMovementAccountDateKey),
    keyAreaOf("keyArea4", 71, MovementRecord::kMovementVoucherOfficeKey),
    {"keyArea5", 80, std::nullopt, 0},  // passed, never used
};

constexpr AccessProgramDescription kFmrva02{
    .label = "FMRVA02 ",
    .logName = "Fmrva02",
    .recordLength = MovementRecord::kSize,
    .keyAreas = kKeyAreas,
    .cleanUp = TextCleanUp{MovementRecord::kConceptOffset, MovementRecord::kConceptLength},
    .deletesOnClose9999 = true,
    .create = CreateCondition::OpenModeNormal,
};

}  // namespace

std::unique_ptr<Program> makeFmrva02() {
  return std::make_unique<AccessProgram>(kFmrva02);
}

}  // namespace mrv
