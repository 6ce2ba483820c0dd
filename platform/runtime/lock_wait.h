#pragma once
// The bounded wait for the record store while another station holds it. The record manager
// waits for the store's write lock itself, within the installation's bound, read from this
// runtime's clock; a call that is still answered 84 is repeated at once by the routines that
// repeat it (the access programs), within the same bound: the wait of one call (LockWait)
// counts from its first wait, in the record manager or in the repetition. Past the bound, 84
// goes to the caller, which reports it as any other failure. Time is read from a monotonic
// clock (never the suite's settable clock), which tests can drive. An observer (the host's
// progress line on a terminal) is told what is waited for and for how long.
//
//   LockWait wait(rt);
//   do status = call(...);
//   while (status == rm::status::kLocked && wait.again(label, "get equal"));

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/recordmanager/store_lock_wait.h"

namespace mrv {

class Runtime;

// The bound, the clock and the observer of every wait of a runtime, the record manager's
// included.
class LockWaits : public rm::LockWaitPolicy {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;

  // What one wait is for, as the observer is told.
  struct Waiting {
    std::string programs;        // the programs running, outermost first: "FMRVR25 > FMRVA03"
    std::string_view file;       // the file's label, or its path
    std::string_view operation;  // "update", "remove"
    Duration waited{};
    bool over = false;  // the wait has ended: the store came free or the bound was reached
  };
  using Observer = std::function<void(const Waiting&)>;

  static constexpr std::chrono::minutes kDefaultBound{10};

  // programs: the programs running when a wait is told.
  explicit LockWaits(std::function<std::string()> programs) : programs_(std::move(programs)) {}

  void setBound(Duration bound) { bound_ = bound; }
  Duration bound() const override { return bound_; }
  // Tests: the clock the waits read; steady_clock when none is set.
  void setClock(std::function<TimePoint()> clock) { clock_ = std::move(clock); }
  TimePoint now() const override { return clock_ ? clock_() : std::chrono::steady_clock::now(); }
  void setObserver(Observer observer) { observer_ = std::move(observer); }
  void tell(const Waiting& waiting) const {
    if (observer_) observer_(waiting);
  }

  // The record manager's waits.
  TimePoint waitBegan(TimePoint now) override;
  void tell(const rm::LockWaiting& waiting) override;

 private:
  friend class LockWait;

  std::function<std::string()> programs_;
  Duration bound_ = kDefaultBound;
  std::function<TimePoint()> clock_;
  Observer observer_;
  // The LockWaits alive (calls that repeat 84, nested) and when the outermost one's wait
  // began, once it has.
  int calls_ = 0;
  std::optional<TimePoint> callWaitBegan_;
};

// The wait of one call, from its first wait (in the record manager or at its first 84), with
// every wait of the calls it makes.
class LockWait {
 public:
  explicit LockWait(Runtime& rt);
  // Tells the observer that a wait still going on is over (the store came free).
  ~LockWait();
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

  // After status 84: true while this call has waited less than the bound (the operation is
  // repeated at once), false once it has.
  bool again(std::string_view file, std::string_view operation);

 private:
  void tell(bool over);

  Runtime& rt_;
  bool waiting_ = false;
  LockWaits::Duration waited_{};
  std::string file_;
  std::string operation_;
};

}  // namespace mrv
