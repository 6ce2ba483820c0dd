#pragma once
// The exit status of a command that runs programs, so that a script can tell whether the
// work was done:
//
//   0  every program ended normally, left RunResult "0" (or did not set it), no error was
//      reported and no warning given
//   1  a program was ended by EndRun, or an error was reported while every program that ended
//      left a RunResult that means its work was done
//   2  the command could not be carried out (a usage error, an unknown program, items that do
//      not fit its list, an installation or a setting that cannot be used); nothing was run
//   3  a program ended and left a RunResult that means its work was not done (the errors
//      reported, if any, say why)
//   4  the work was done, with a warning the summary gives: problems the check or the posting
//      found that did not block the posting, or the day's summary wrote a day that was
//      summarised before
//
// A chain of programs stops after a program ended by EndRun, one that left a RunResult that
// means not done, and a day's summary of a day summarised before; the summary names the
// programs not run.
// The statuses of the command-line library never reach the caller.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/runtime.h"

namespace mrv {

constexpr int kExitOk = 0;
constexpr int kExitRunFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotDone = 3;
constexpr int kExitWarning = 4;

// A warning on a program's work that was done.
struct RunWarning {
  std::string text;
  bool stopsChain = false;  // the programs after it are not run
};

// What one entry program left.
struct ProgramOutcome {
  std::string program;
  RunOutcome outcome;
  char runResult = ' ';
  std::string words = {};  // what the RunResult means for this run; empty: the guide's words
  std::vector<RunWarning> warnings = {};
};

// Whether the programs after this one are to be run.
bool chainGoesOn(const ProgramOutcome& program);

int exitStatusOf(std::span<const ProgramOutcome> programs, std::size_t errorsReported);

// One line on a status, for the summary.
std::string_view exitStatusMeaning(int status);
// The table of the statuses, one line each, for the help.
std::string exitStatusTable();

}  // namespace mrv
