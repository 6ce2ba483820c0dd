/*
 * Reduces what the programs of a session left, and the number of errors reported, to one exit
 * status, and words each status for the help and the summary.
 */
#include "host/exit_status.h"

#include "host/program_guide.h"

namespace mrv {

// EndRun outranks everything and returns at once; a RunResult that means not done outranks
// reported errors. With two errors reported, a program that left its work undone gives 3, while
// programs that all did theirs give 1.
int exitStatusOf(std::span<const ProgramOutcome> programs, std::size_t errorsReported) {
  bool notDone = false;
  for (const ProgramOutcome& p : programs) {
    if (p.outcome.endedByEndRun) return kExitRunFailed;
    notDone = notDone || runResultMeaning(p.program, p.runResult).notDone;
  }
  if (notDone) return kExitNotDone;
  return errorsReported > 0 ? kExitRunFailed : kExitOk;
}

std::string_view exitStatusMeaning(int status) {
  switch (status) {
    case kExitOk:
      return "every program ended normally, left RunResult \"0\" or none, and no error was "
             "reported";
    case kExitRunFailed:
      return "a program was ended by EndRun, or an error was reported (and no program left a "
             "RunResult that means not done)";
    case kExitUsage:
      return "the command could not be carried out; nothing was run";
    case kExitNotDone:
      return "a program left a RunResult that means its work was not done";
    default:
      return "unknown";
  }
}

std::string exitStatusTable() {
  std::string out;
  // A new status has to be added to this list and to exitStatusMeaning, or the help leaves it out
  // or calls it unknown.
  for (int status : {kExitOk, kExitRunFailed, kExitUsage, kExitNotDone})
    out += "  " + std::to_string(status) + "  " + std::string(exitStatusMeaning(status)) + "\n";
  return out;
}

}  // namespace mrv
