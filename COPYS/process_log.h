#pragma once
// The process log every program leaves: BeginProcessLog on entry, WriteProcessLog on exit.

#include <array>
#include <string>
#include <string_view>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/process_log_record.h"

namespace mrv {

class Runtime;

class ProcessLog {
 public:
  // logName: the program's log name ("Fmrva02", "FMRVR25", ...).
  explicit ProcessLog(std::string_view logName);

  // BeginProcessLog: builds the record from the common area, the clock and the operation
  // field (the caller's in an access program, the program's own in the others).
  void begin(Runtime& rt, const CommonArea& ca, const AccessFields& fields);

  // WriteProcessLog: stamps the end, hands the record to Sqalr974, leaves the call fields at
  // "00002", "0000", "000", inserts the record through Snoza04 and answers Snoza04's return
  // code, with which the program leaves (returning from the program the host started ends the
  // run with that code).
  int write(Runtime& rt, const CommonArea& ca, const AccessFields& fields);

  ProcessLogRecord record() { return ProcessLogRecord(record_); }

 private:
  std::string logName_;
  std::array<char, 35> programText_;
  std::array<char, ProcessLogRecord::kSize> record_;
  std::array<char, 60> key_;
};

// The start-up steps every run program takes right after BeginProcessLog, each where its own
// start-up puts it:
// RunningProgramName := the program's upper-case name ("FMRVT06A"), space-filled.
void setRunningProgramName(const CommonArea& ca, std::string_view upperCaseName);
// In the practice environment (EnvironmentCode "2") the 9-character heading word becomes
// "PRACTICAS"; otherwise it is left as it is.
void markPracticeEnvironment(const CommonArea& ca, Bytes headingWord);
// The heading storage (88 characters) := EntityName.
void copyEntityName(const CommonArea& ca, Bytes heading);

}  // namespace mrv
