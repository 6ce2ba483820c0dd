// FMRVA38: access program of the voucher-day file, the first voucher of each voucher identity
// met by the posting.

#include <memory>

#include "COPYS/access_program.h"
#include "COPYS/voucher_day_record.h"

namespace mrv {

namespace {

constexpr AccessProgramDescription kFmrva38{
    .label = "FMRVA38 ",
    .logName = "Fmrva38",
    .recordLength = VoucherDayRecord::kSize,
    .create = CreateCondition::OpenModeNormal,
};

}  // namespace

std::unique_ptr<Program> makeFmrva38() {
  return std::make_unique<AccessProgram>(kFmrva38);
}

}  // namespace mrv
