#pragma once
// The bounded wait for the record store while another station holds it. A call answered with
// status 84 (locked) is repeated at once; the whole wait of that one call is bounded by the
// installation's setting: past it, 84 goes to the caller, which reports it as any other
// failure. Time is read from a monotonic clock (never the suite's settable clock), which tests
// can drive. An observer (the host's progress line on a terminal) is told what is waited for
// and for how long.
//
//   LockWait wait(rt);
//   do status = call(...);
//   while (status == rm::status::kLocked && wait.again(label, "get equal"));

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace mrv {

class Runtime;

// The bound, the clock and the observer of every wait of a runtime.
class LockWaits {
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

  void setBound(Duration bound) { bound_ = bound; }
  Duration bound() const { return bound_; }
  // Tests: the clock the waits read; steady_clock when none is set.
  void setClock(std::function<TimePoint()> clock) { clock_ = std::move(clock); }
  TimePoint now() const { return clock_ ? clock_() : std::chrono::steady_clock::now(); }
  void setObserver(Observer observer) { observer_ = std::move(observer); }
  void tell(const Waiting& waiting) const {
    if (observer_) observer_(waiting);
  }

 private:
  Duration bound_ = kDefaultBound;
  std::function<TimePoint()> clock_;
  Observer observer_;
};

// The wait of one call, from its first status 84.
class LockWait {
 public:
  explicit LockWait(Runtime& rt) : rt_(rt) {}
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
  LockWaits::TimePoint start_{};
  LockWaits::Duration waited_{};
  std::string file_;
  std::string operation_;
};

}  // namespace mrv
