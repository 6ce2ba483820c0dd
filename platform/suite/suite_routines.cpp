/*
 * Registers nothing; calling it leaves the runtime as it was.
 */
#include "platform/suite/suite_routines.h"

#include "platform/runtime/runtime.h"

namespace mrv {

void registerSuiteRoutines(Runtime& rt) {
  (void)rt;
}

}  // namespace mrv
