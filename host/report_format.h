#pragma once
// How mrv shows what a call or a run left: items, each program's outcome, the listings of the
// run, JSON strings.

#include <ostream>
#include <string>
#include <string_view>

#include "host/exit_status.h"
#include "host/program_call.h"

namespace mrv {

// The items after a call, one a line: name, size and the bytes between quotes.
void printItems(std::ostream& out, const CallResult& result);
// One line for a program that ran: its return code, EndRun, and the RunResult it left with
// what it means for that program; then one line for each warning on its work.
void printOutcome(std::ostream& out, const ProgramOutcome& program);
// The listings of the journal, each spool job with its listing's title, its line file and its
// text copy; then the number of errors reported (each was shown once, on standard error).
void printJournal(std::ostream& out, const RunJournal& journal);

// Ends a command's journal: the text copies of a transaction that never ended are removed (the
// store keeps nothing of it), and each error reported more than once is shown on
// standard error with the times it came.
void finishJournal(Runtime& rt);

// A JSON string of UTF-8 text: control characters escaped, a byte that is not UTF-8 as U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace mrv
