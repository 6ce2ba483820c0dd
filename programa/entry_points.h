#pragma once
// The library's list of entry points: which name runs which program.

namespace mrv {
class Runtime;
void registerModuleLibrary(Runtime& rt);
}  // namespace mrv
