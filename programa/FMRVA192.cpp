// FMRVA192: access program of the auxiliary file, an entry program of the library. Its file is
// created at any first open that finds it missing.

#include <memory>

#include "COPYS/access_program.h"
#include "COPYS/auxiliary_record.h"

namespace mrv {

namespace {

constexpr AccessProgramDescription kFmrva192{
    .label = "FMRVA192",
    .logName = "Fmrva192",
    .recordLength = AuxiliaryRecord::kSize,
    .create = CreateCondition::EveryFirstOpen,
    .cancelCreatorAfterCreate = true,
    .existRoutine = "Exist",
};

}  // namespace

std::unique_ptr<Program> makeFmrva192() {
  return std::make_unique<AccessProgram>(kFmrva192);
}

}  // namespace mrv
