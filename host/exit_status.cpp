/*
 * Reduces what each program of a run left to two answers: whether the chain goes on to the next
 * program, and which exit status the command ends with. Both ask runResultMeaning in the program
 * guide what a RunResult stands for, so an entry changed there moves both. The words for a status
 * serve the summary and, through exitStatusTable, the help.
 */
#include "host/exit_status.h"

#include "host/program_guide.h"

namespace mrv {

bool chainGoesOn(const ProgramOutcome& program) {
  if (program.outcome.endedByEndRun) return false;
  if (runResultMeaning(program.program, program.runResult).notDone) return false;
  for (const RunWarning& warning : program.warnings)
    if (warning.stopsChain) return false;
  return true;
}

int exitStatusOf(std::span<const ProgramOutcome> programs, std::size_t errorsReported) {
  bool notDone = false, warned = false;
  for (const ProgramOutcome& p : programs) {
    // Returns at once, so EndRun outranks a not-done RunResult of an earlier program.
    if (p.outcome.endedByEndRun) return kExitRunFailed;
    notDone = notDone || runResultMeaning(p.program, p.runResult).notDone;
    warned = warned || !p.warnings.empty();
  }
  // Tested before the errors: a program that left "3" after two reported errors gives 3, not 1.
  if (notDone) return kExitNotDone;
  if (errorsReported > 0) return kExitRunFailed;
  return warned ? kExitWarning : kExitOk;
}

std::string_view exitStatusMeaning(int status) {
  switch (status) {
    case kExitOk:
      return "every program ended normally, left RunResult \"0\" or none, and no error was "
             "reported nor warning given";
    case kExitRunFailed:
      return "a program was ended by EndRun (the programs after it were not run), or an error "
             "was reported (and no program left a RunResult that means not done)";
    case kExitUsage:
      return "the command could not be carried out; nothing was run";
    case kExitNotDone:
      return "a program left a RunResult that means its work was not done (the programs after "
             "it were not run)";
    case kExitWarning:
      return "the work was done, with a warning the summary gives: problems the check or the "
             "posting found that did not block the posting, or a day summarised before that "
             "was summarised again (the programs after it were not run)";
    default:
      return "unknown";
  }
}

std::string exitStatusTable() {
  std::string out;
  // A status added to the constants needs a place here and a case in exitStatusMeaning.
  for (int status : {kExitOk, kExitRunFailed, kExitUsage, kExitNotDone, kExitWarning})
    out += "  " + std::to_string(status) + "  " + std::string(exitStatusMeaning(status)) + "\n";
  return out;
}

}  // namespace mrv
