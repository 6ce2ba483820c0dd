#pragma once
// How a step of a run program tells the main line to go on or to end the run, and the failures
// of a run: each is shown with the movement or record it concerns and counted, so that the
// program can tell its caller the run is incomplete.

#include <string>

#include "COPYS/codecs.h"
#include "COPYS/movement_record.h"

namespace mrv {

class Runtime;

enum class Flow { GoOn, Stop };

class RunFailures {
 public:
  // Shows one line (standard error and the run's journal) and counts the failure.
  void report(Runtime& rt, const std::string& what);
  bool any() const { return count_ > 0; }

 private:
  int count_ = 0;
};

// The identity of a movement for a report: its key fields, printable.
std::string describeMovement(const MovementRecord& movement);

}  // namespace mrv
