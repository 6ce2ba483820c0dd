#pragma once
// The programs a user runs with `mrv run`: what each does, its parameters in order (the
// values each takes and what they mean), an example that works on the demo installation,
// the listing it prints and what each RunResult it leaves means. The parameter sizes come
// from the programs' own parameter lists, so the guide never disagrees with what a call checks.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/program.h"

namespace mrv {

class Runtime;

struct ParameterGuide {
  std::string_view values;   // short: "\"N\", \"S\" or any other"
  std::string_view meaning;  // what the values do
};

// What a RunResult left by a program means; notDone: the program's work was not done.
struct RunResultMeaning {
  char value;  // ' ': the program did not set it
  bool notDone;
  std::string_view words;
};

struct ProgramGuide {
  std::string_view name;
  std::string_view otherName;  // a second name the library gives the program; may be empty
  std::string_view purpose;    // one line
  std::string_view spoolName;  // the program name of its spool jobs; empty: none
  std::string_view listing;    // the listing it prints, in words
  std::span<const ParameterGuide> parameters;  // after the common area, in order
  std::span<const std::string_view> example;   // the items of an example on the demo installation
  std::span<const RunResultMeaning> runResults;
  std::string_view notes;  // further lines; may be empty
  // The program that calls it; set: it is not one of the day's programs a user runs.
  std::string_view calledBy = {};
  std::string_view exampleSet = {};  // FIELD=VALUE the example gives with --set; may be empty
};

// In the order of the day's cycle; those called by another program among them.
std::span<const ProgramGuide> programGuides();
// Ignoring case and trailing spaces; nullptr for a program without a guide.
const ProgramGuide* findProgramGuide(std::string_view name);
// The guide of the program whose spool jobs carry this program name ("FMRVT199").
const ProgramGuide* findListingGuide(std::string_view spoolName);

// What a RunResult means after the named program: its words from the guide; for a value the
// guide does not give (or a program without a guide), any value but "0" and " " is taken as
// work not done.
RunResultMeaning runResultMeaning(std::string_view program, char value);

// The names of the day's programs a user runs, "FMRVT199A, FMRVT03A, ...".
std::string guideNames();

// The help of one program: its purpose, each parameter with its size (from the signature),
// values and meaning, its RunResults, notes and the example. The signature is the program's
// own list, the common area first.
std::string programHelp(const ProgramGuide& guide, Signature signature);
// Its parameters on one line, for a message on a wrong call: "name (size: values), ...".
std::string parameterSummary(const ProgramGuide& guide, Signature signature);
// The example as a command line on an installation at /tmp/x.
std::string exampleCommand(const ProgramGuide& guide);

}  // namespace mrv
