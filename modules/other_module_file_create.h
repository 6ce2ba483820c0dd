#pragma once
// Creates the missing file of one of the other modules' access programs.

namespace mrv {
class Runtime;
// Registers the routine under kOtherModuleFileCreateRoutine.
void registerOtherModuleFileCreate(Runtime& rt);
}  // namespace mrv
