/*
 * Passes one Runtime to each of the six group functions, which register their routines in it.
 */
#include "suite/suite_routines.h"

#include "suite/routine_groups.h"

namespace mrv {

void registerSuiteRoutines(Runtime& rt) {
  registerCatalogRoutines(rt);
  registerErrorReport(rt);
  registerProcessLogRoutines(rt);
  registerTransactionRoutine(rt);
  registerFileRoutines(rt);
  registerTextCleanup(rt);
}

}  // namespace mrv
