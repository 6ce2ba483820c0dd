#pragma once
// Progress of a long run on standard error: the programs running and the records read and
// written so far, counted at the record manager, and while a call waits for a store that another
// station holds, what it waits for and for how long; shown at most a few times a second, only
// when standard error is a terminal.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/runtime/lock_wait.h"

namespace mrv {

class Installation;

class RunProgress {
 public:
  // Starts counting when standard error is a terminal; otherwise does nothing.
  explicit RunProgress(Installation& installation);
  // Stops counting and clears the progress line.
  ~RunProgress();
  // Clears the progress line before other output; counting goes on.
  void clear();
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

 private:
  void count(int16_t operation);
  void show();
  void showWait(const LockWaits::Waiting& waiting);
  std::string runningProgram() const;

  Installation& installation_;
  bool active_ = false;
  bool shown_ = false;
  uint64_t reads_ = 0;
  uint64_t writes_ = 0;
  uint64_t calls_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastShown_;
};

}  // namespace mrv
