// FMRVA191: access program of the parameters file, one record per company. Its file is created
// at any first open that finds it missing; under system code "KAVO" it lies at a fixed path on
// the installation's drive instead of the catalogue's.

#include <memory>
#include <string>

#include "COPYS/access_program.h"
#include "COPYS/parameters_record.h"

namespace mrv {

namespace {

void fixedPathUnderKavo(const CommonArea& ca, std::span<char, 44> path) {
  if (asText(ca.systemCode()) != "KAVO") return;
  putText(path, std::string(1, ca.driveLetter()) + ":\\Parametr\\Fmrva191.Dat");
}

constexpr AccessProgramDescription kFmrva191{
    .label = "FMRVA191",
    .logName = "Fmrva191",
    .recordLength = ParametersRecord::kSize,
    .create = CreateCondition::EveryFirstOpen,
    .cancelCreatorAfterCreate = true,
    .openPathRule = fixedPathUnderKavo,
    .existRoutine = "Exist",
};

}  // namespace

std::unique_ptr<Program> makeFmrva191() {
  return std::make_unique<AccessProgram>(kFmrva191);
}

}  // namespace mrv
