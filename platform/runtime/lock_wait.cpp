/*
 * Times the repeats of one locked call from its first refusal and reports each step to the
 * observer.
 */
#include "platform/runtime/lock_wait.h"

#include "platform/runtime/runtime.h"

namespace mrv {

LockWait::~LockWait() {
  if (waiting_) tell(true);
}

bool LockWait::again(std::string_view file, std::string_view operation) {
  const LockWaits& waits = rt_.lockWaits();
  const LockWaits::TimePoint now = waits.now();
  if (!waiting_) {
    waiting_ = true;
    start_ = now;
    file_.assign(file);
    operation_.assign(operation);
  }
  waited_ = now - start_;
  const bool repeat = waited_ < waits.bound();
  tell(!repeat);
  // Cleared once the bound is reached, so the destructor does not report the end a second time.
  waiting_ = repeat;
  return repeat;
}

void LockWait::tell(bool over) {
  rt_.lockWaits().tell({rt_.callChain(), file_, operation_, waited_, over});
}

}  // namespace mrv
