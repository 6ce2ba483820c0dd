// FMRVA09: access program of the voucher-account totals. A lock (84) is tried again only up to
// AccessRetryLimit times, each time on a freshly opened file.

#include <memory>

#include "COPYS/access_program.h"
#include "COPYS/voucher_account_total_record.h"

namespace mrv {

namespace {

constexpr AccessProgramDescription kFmrva09{
    .label = "FMRVA09 ",
    .logName = "Fmrva09",
    .recordLength = VoucherAccountTotalRecord::kSize,
    .cleanUp = TextCleanUp{VoucherAccountTotalRecord::kConceptOffset,
                           VoucherAccountTotalRecord::kConceptLength},
    .create = CreateCondition::OpenModeNormal,
    .retryOnLocked = RetryOnLocked::UpToAccessRetryLimit,
};

}  // namespace

std::unique_ptr<Program> makeFmrva09() {
  return std::make_unique<AccessProgram>(kFmrva09);
}

}  // namespace mrv
