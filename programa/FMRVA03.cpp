// FMRVA03: access program of the balance file, one balance per account, office and note.

#include <memory>

#include "COPYS/access_program.h"
#include "COPYS/balance_record.h"

namespace mrv {

namespace {

constexpr KeyAreaDescription kKeyAreas[] = {
    {"keyArea1", 53, BalanceRecord::kBalanceAccountPartKey.number,
     BalanceRecord::kBalanceAccountPartKey.length},
    {"keyArea2", 53, BalanceRecord::kBalanceAccountKey.number,
     BalanceRecord::kBalanceAccountKey.length},
    {"keyArea3", 53, BalanceRecord::kBalanceOfficeKey.number,
     BalanceRecord::kBalanceOfficeKey.length},
    {"keyArea4", 39, BalanceRecord::kBalanceOfficeCurrencyKey.number,
     BalanceRecord::kBalanceOfficeCurrencyKey.length},
};

constexpr AccessProgramDescription kFmrva03{
    .label = "FMRVA03 ",
    .logName = "Fmrva03",
    .recordLength = BalanceRecord::kSize,
    .keyAreas = kKeyAreas,
    .create = CreateCondition::OpenModeNormal,
};

}  // namespace

std::unique_ptr<Program> makeFmrva03() {
  return std::make_unique<AccessProgram>(kFmrva03);
}

}  // namespace mrv
