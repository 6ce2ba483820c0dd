/*
 * Registers the access programs, their file creation routine and the account formatter with the
 * runtime.
 */
#include "modules/modules.h"

#include <utility>

#include "modules/account_formatter.h"
#include "modules/other_module_file_create.h"
#include "modules/other_module_files.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

// One factory per program: each makes the flow with its own description.
template <std::size_t I>
std::unique_ptr<Program> makeOtherModuleProgram() {
  return std::make_unique<AccessProgram>(otherModuleFiles()[I].access);
}

// Expands to one registration per index. The index is a template argument, so each factory is a
// plain function that needs no captured state to find its description.
template <std::size_t... I>
void registerAccessPrograms(Runtime& rt, std::index_sequence<I...>) {
  (rt.registerProgram(otherModuleFiles()[I].program, makeOtherModuleProgram<I>), ...);
}

}  // namespace

void registerOtherModules(Runtime& rt) {
  registerAccessPrograms(rt, std::make_index_sequence<kOtherModuleProgramCount>());
  registerOtherModuleFileCreate(rt);
  registerAccountFormatter(rt);
}

}  // namespace mrv
