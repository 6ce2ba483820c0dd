/*
 * Registers nothing and leaves the runtime as it was.
 */
#include "platform/modules/modules.h"

#include "platform/runtime/runtime.h"

namespace mrv {

void registerOtherModules(Runtime& rt) {
  (void)rt;
}

}  // namespace mrv
