// FMRVA10: access program of the period totals. Key area 2 names key number 2, which the file
// does not have: the record manager answers such a call.

#include <memory>

#include "COPYS/access_program.h"
#include "COPYS/period_total_record.h"

namespace mrv {

namespace {

constexpr KeyAreaDescription kKeyAreas[] = {
    keyAreaOf("keyArea1", 54, PeriodTotalRecord::kPeriodAccountKey),
    {"keyArea2", 54, 2, 0},
};

constexpr AccessProgramDescription kFmrva10{
    .label = "FMRVA10 ",
    .logName = "Fmrva10",
    .recordLength = PeriodTotalRecord::kSize,
    .keyAreas = kKeyAreas,
    .create = CreateCondition::OpenModeNormal,
};

}  // namespace

std::unique_ptr<Program> makeFmrva10() {
  return std::make_unique<AccessProgram>(kFmrva10);
}

}  // namespace mrv
