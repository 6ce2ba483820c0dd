#pragma once
// How mrv shows what a call or a run left: items, the run's journal, JSON strings.

#include <ostream>
#include <string>
#include <string_view>

#include "host/program_call.h"

namespace mrv {

// The items after a call, one a line: name, size and the bytes between quotes.
void printItems(std::ostream& out, const CallResult& result);
// The spool jobs, text copies and errors of the journal, each list with its count.
void printJournal(std::ostream& out, const RunJournal& journal);

std::string jsonString(std::string_view text);

}  // namespace mrv
