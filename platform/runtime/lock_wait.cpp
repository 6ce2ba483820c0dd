/*
 * Measures how long a call has waited for the record store and reports it to the observer. Nested
 * LockWaits share the start time kept in LockWaits, so together they use up one bound instead of
 * one each.
 */
#include "platform/runtime/lock_wait.h"

#include "platform/runtime/runtime.h"

namespace mrv {

LockWaits::TimePoint LockWaits::waitBegan(TimePoint now) {
  // With no LockWait alive, nothing is remembered and the wait counts from now.
  if (calls_ == 0) return now;
  if (!callWaitBegan_) callWaitBegan_ = now;
  return *callWaitBegan_;
}

void LockWaits::tell(const rm::LockWaiting& waiting) {
  if (observer_)
    observer_({programs_ ? programs_() : std::string(), waiting.file, waiting.operation,
               waiting.waited, waiting.over});
}

LockWait::LockWait(Runtime& rt) : rt_(rt) {
  LockWaits& waits = rt_.lockWaits();
  if (waits.calls_++ == 0) waits.callWaitBegan_.reset();
}

LockWait::~LockWait() {
  if (waiting_) tell(true);
  --rt_.lockWaits().calls_;
}

bool LockWait::again(std::string_view file, std::string_view operation) {
  LockWaits& waits = rt_.lockWaits();
  const LockWaits::TimePoint now = waits.now();
  if (!waiting_) {
    waiting_ = true;
    file_.assign(file);
    operation_.assign(operation);
  }
  waited_ = now - waits.waitBegan(now);
  const bool repeat = waited_ < waits.bound();
  tell(!repeat);
  // Once the bound is reached the end has been told, and clearing this keeps the destructor from
  // telling it again.
  waiting_ = repeat;
  return repeat;
}

void LockWait::tell(bool over) {
  rt_.lockWaits().tell(LockWaits::Waiting{rt_.callChain(), file_, operation_, waited_, over});
}

}  // namespace mrv
