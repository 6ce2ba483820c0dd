#pragma once
// The wait for the store's write lock while another station holds it. Every operation that
// writes (a transaction begin, a record write, a create, a removal, a group of accelerated
// writes) tries again every millisecond until the store comes free or the wait reaches its
// bound, then answers 84. The record manager's owner (the runtime) gives the bound, the clock
// and a watcher told what is waited for; without one, a wait ends after
// Options::lockWaitMilliseconds.

#include <chrono>
#include <string_view>

namespace mrv::rm {

// What one wait is for, as the watcher is told.
struct LockWaiting {
  std::string_view file;       // the store name of the file; empty for a transaction begin
  std::string_view operation;  // "insert", "begin transaction"
  std::chrono::steady_clock::duration waited{};
  bool over = false;  // the store came free or the bound was reached
};

class LockWaitPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~LockWaitPolicy() = default;

  // The clock every wait reads (monotonic; tests may drive it).
  virtual Clock::time_point now() const = 0;
  // The longest wait; zero answers 84 at once.
  virtual Clock::duration bound() const = 0;
  // When the wait starting at now began: earlier when it goes on with the wait of a call that
  // already waited (an access program repeating 84), so that one call never waits the bound
  // twice.
  virtual Clock::time_point waitBegan(Clock::time_point now) = 0;
  // Told at every try while the store is held, and once when the wait is over.
  virtual void tell(const LockWaiting& waiting) = 0;
};

}  // namespace mrv::rm
