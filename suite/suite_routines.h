#pragma once
// The suite's routines and the other modules' programs that the module calls by name.

namespace mrv {
class Runtime;
void registerSuiteRoutines(Runtime& rt);
}  // namespace mrv
