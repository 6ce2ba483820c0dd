#pragma once
// The other modules' access programs and the account formatter.

namespace mrv {
class Runtime;
void registerOtherModules(Runtime& rt);
}  // namespace mrv
