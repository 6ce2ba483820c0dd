#include "programa/entry_points.h"

#include "platform/runtime/runtime.h"

namespace mrv {

void registerModuleLibrary(Runtime& rt) { (void)rt; }

}  // namespace mrv
