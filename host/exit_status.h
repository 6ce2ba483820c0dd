#pragma once
// The exit status of a command that runs programs, so that a script can tell whether the
// work was done:
//
//   0  every program ended normally, left RunResult "0" (or did not set it) and no error was
//      reported
//   1  a program was ended by EndRun (the programs after it were not run), or an error was
//      reported while every program that ended left a RunResult that means its work was done
//   2  the command could not be carried out (a usage error, an unknown program, items that do
//      not fit its list, an installation or a setting that cannot be used); nothing was run
//   3  a program ended and left a RunResult that means its work was not done (the errors
//      reported, if any, say why); a later program still ran
//
// The statuses of the command-line library never reach the caller.

#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"

namespace mrv {

constexpr int kExitOk = 0;
constexpr int kExitRunFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotDone = 3;

// What one entry program left.
struct ProgramOutcome {
  std::string program;
  RunOutcome outcome;
  char runResult = ' ';
};

int exitStatusOf(std::span<const ProgramOutcome> programs, std::size_t errorsReported);

// One line on a status, for the summary.
std::string_view exitStatusMeaning(int status);
// The table of the statuses, one line each, for the help.
std::string exitStatusTable();

}  // namespace mrv
