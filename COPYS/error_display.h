#pragma once
// The suite's error display: the report lines that SQALR31 and the other routines show.
//
// Every report goes to standard error as one line, the first time it comes, and is kept in the
// runtime's journal, where the host lists it after a run and a test can read it back.

#include <optional>
#include <string>
#include <string_view>

#include "COPYS/codecs.h"

namespace mrv {

class Runtime;

// One failed record-manager call as SQALR31 reports it.
struct ErrorReport {
  std::string programs;  // the programs running, outermost first: "FMRVT06A > FMRVA02"
  std::string label;     // the 8-character file label, as shown (printableText)
  int operation = 0;
  int status = 0;
};

std::string formatErrorReport(const ErrorReport& report);
// The name of a record-manager operation in a report ("get equal"); "operation" when unknown.
std::string_view operationName(int operation);
// Reads back a line made by formatErrorReport; nullopt for any other line.
std::optional<ErrorReport> parseErrorReport(std::string_view line);

// The programs running below the routine that reports, outermost first, joined by " > ".
std::string runningPrograms(const Runtime& rt);

// Shows one line: standard error and the journal's error list. A line reported before is
// only counted; displayRepeatCounts shows, at the end of a command, how often each came.
void displayError(Runtime& rt, const std::string& line);
void displayRepeatCounts(Runtime& rt);

// Text fit for one line of a report on a UTF-8 terminal: each character of the records' set
// (Windows-1252) as UTF-8, so "Ñ" shows as itself; control characters and the set's undefined
// bytes become '?', so a field never breaks or hides a line.
std::string printableText(ConstBytes text);
// The same, appended to a line being built.
void appendPrintable(std::string& line, ConstBytes text);
// The same, written at out, which must have room for kPrintableBytesPerByte bytes per byte of
// text (every character of the set is below U+10000); answers the end of what it wrote.
inline constexpr std::size_t kPrintableBytesPerByte = 3;
char* putPrintable(char* out, ConstBytes text);

}  // namespace mrv
