/*
 * Holds the user-facing knowledge of the programs as constant tables and answers lookups and help
 * texts from them. The small tables of parameters, examples and RunResults come first and kGuides
 * ties them to a program; the find functions search kGuides by program or spool name, and the text
 * functions join a guide's words with the names and sizes in the program's signature. The tables
 * also steer a run: runResultMeaning decides from them whether a program's work counts as done,
 * and the chain and the exit status follow that.
 */
#include "host/program_guide.h"

#include <algorithm>

#include "platform/runtime/character_set.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

namespace {

using P = ParameterGuide;
using R = RunResultMeaning;

// The entries stand in the order of the program's items after the common area: itemText pairs
// entry i with signature[i + 1], so an entry left out or moved would describe the wrong item.
constexpr P kDaySummaryParameters[] = {
    {"any (not read)", "give ''"},
    {"\"N\" or any other",
     "MovementWriteSwitch: \"N\" writes nothing into the movement file (the listing only); any "
     "other value writes as CopyMode says"},
    {"\"D\", \"R\" or any other",
     "CopyMode: \"D\" copies every operation into the movement file, no summaries; \"R\" writes "
     "the day-summary movements only (one per account group and side); any other value (\"X\") "
     "writes both, and a posting then books the day twice"},
    {"a character",
     "SummaryVoucherType: the voucher type of the day-summary movements, the last character of "
     "their voucher counter's key (the demo's counters are kept for \"R\")"},
    {"\"N\", \"S\" or any other",
     "GroupingSwitch: \"N\" groups the operations by product (read by key 6); \"S\" by the user "
     "who entered them (key 7); any other value reads by key 7 and groups by product"},
};
// One value for each parameter above, in the same order. "S" writes into the movement file, and
// CopyMode "R" writes summaries only, so that a posting books the day once; voucher type "R" has
// counters in the demo, and "N" groups by product.
constexpr std::string_view kDaySummaryExample[] = {"", "S", "R", "R", "N"};
// A value not listed is judged by runResultMeaning's fallback: a space or "0" is taken as done, so
// a "2" from this program would count as not done.
constexpr R kDaySummaryResults[] = {
    {'0', false, "the day was summarised"},
    {'1', true, "the transaction could not begin: nothing was read or written"},
    {'3', true,
     "the day was not summarised: the run stopped or its transaction could not end, and its "
     "writes were undone (with TransactionMode \"2\", what it wrote before it stopped stays)"},
};

constexpr std::string_view kDateValues = "YYYYMMDD or \"00000000\"";
constexpr std::string_view kConditionValues = "\"1\", \"2\" or \"3\"";
constexpr std::string_view kConditionMeaning =
    "the currency of the movements of that date: \"1\" national (\"000\") only, \"2\" foreign "
    "only, \"3\" any; any other value selects nothing";
// Four pairs of a date and its currency condition, then the reading order and an item that is not
// read. The pairs share their texts; the first date differs, since its zeros take every date while
// zeros in the others take none.
constexpr P kConsistencyParameters[] = {
    {kDateValues, "the first movement date; \"00000000\" takes every date"},
    {kConditionValues, kConditionMeaning},
    {kDateValues, "the second movement date; \"00000000\": none"},
    {kConditionValues, kConditionMeaning},
    {kDateValues, "the third movement date; \"00000000\": none"},
    {kConditionValues, kConditionMeaning},
    {kDateValues, "the fourth movement date; \"00000000\": none"},
    {kConditionValues, kConditionMeaning},
    {"\"N\", \"S\" or any other",
     "reading order and office break: \"N\" in the order the movements were entered, a break "
     "on the voucher office; \"S\" by account, a break on the accounting office; any other "
     "value by account, a break on the voucher office"},
    {"any (not read)", "give ''"},
};
// Lists the whole movement file: the first date of zeros takes every date, with "3" for any
// currency, the other three dates are off, and "N" keeps the order of entry.
constexpr std::string_view kConsistencyExample[] = {
    "00000000", "3", "00000000", "3", "00000000", "3", "00000000", "3", "N", ""};

// The space has to be listed here: without its entry the fallback would read a RunResult that was
// not set as done, and the chain would go on after a check that did not reach the end of the
// movement file.
constexpr R kCheckResults[] = {
    {' ', true,
     "not set: the movement file was not read to its end (a read error, or a movement of "
     "another company); nothing was posted"},
    {'0', false, "posted; the movement file was deleted"},
    {'1', true, "the transaction could not be ended, or its begin was refused: nothing was posted"},
    {'2', true, "the check found problems (the check listing names them): nothing was posted"},
    {'3', true,
     "the posting was incomplete and nothing was kept: its transaction was aborted (with "
     "TransactionMode \"2\", what it wrote stays); the movement file was kept"},
};

// "0" and a space are left to the fallback, which takes both as done.
constexpr R kBalanceUpdateResults[] = {
    {'3', true,
     "the posting was incomplete (the errors say where); under mrv run its transaction was "
     "aborted and nothing of it was kept, under mrv call what it wrote stays"},
};

// The three switches work together: with the second and third set, the groups follow the second (6
// characters) and the title the third.
constexpr P kTrialBalanceParameters[] = {
    {"\"X\" or \" \"", "by account: the first 4 characters of the account make a group"},
    {"\"X\" or \" \"", "by account and sub-account: the first 6 characters"},
    {"\"X\" or \" \"",
     "by account, sub-account and sub-subaccount: all 30 characters. The first switch set "
     "chooses the groups (none: all 30), the last one set the title"},
    {"\"000\" or an office", "\"000\" takes every voucher office, any other the one office"},
    {"YYYYMM (6 characters or more)",
     "only characters 5-6 are read: the report month, \"01\" to \"13\""},
};
// Groups by the first 4 characters of the account, takes every voucher office, and reads month
// "03" from characters 5-6 of "202503".
constexpr std::string_view kTrialBalanceExample[] = {"X", " ", " ", "000", "202503"};

// The order here is the order in which guideNames lists the programs. An empty field switches
// something off: without spoolName findListingGuide passes the guide over, without listing,
// runResults or notes the help drops that part, and a calledBy that is set keeps the program out
// of guideNames. The spans point at the constant tables above, so guides can be handed out by
// pointer for as long as the process lives.
constexpr ProgramGuide kGuides[] = {
    {.name = "FMRVT199A",
     .otherName = {},
     .purpose = "the day's summary: the day's operations summed into movements",
     .spoolName = "FMRVT199",
     .listing = "day's summary",
     .parameters = kDaySummaryParameters,
     .example = kDaySummaryExample,
     .runResults = kDaySummaryResults,
     .notes = "The day is marked in the process calendar only when it was summarised. A day "
              "the calendar marks already is summarised again all the same (a posting would "
              "then book it twice): with a MovementWriteSwitch other than \"N\" the summary "
              "warns, the programs after it are not run and the exit status is 4."},
    {.name = "FMRVT03A",
     .otherName = {},
     .purpose = "the consistency listing of the movement file, by up to four dates",
     .spoolName = "FMRVT03A",
     .listing = "consistency listing",
     .parameters = kConsistencyParameters,
     .example = kConsistencyExample,
     .runResults = {},
     .notes = "It lists the movements of company \"0001\", whatever CompanyCode says."},
    {.name = "FQALR127",
     .otherName = "FMRVR127",
     .purpose = "the period totals of the movements (also called as FMRVR127)",
     .spoolName = {},
     .listing = {},
     .parameters = {},
     .example = {},
     .runResults = {},
     .notes = {}},
    {.name = "FMRVT06A",
     .otherName = {},
     .purpose = "the check before posting; posts the movements through FMRVR25 when nothing "
                "blocks, inside one transaction, and then deletes the movement file",
     .spoolName = "FMRVT06A",
     .listing = "check listing",
     .parameters = {},
     .example = {},
     .runResults = kCheckResults,
     .notes = "The check listing is printed only when the check finds a problem; the posting "
              "prints the balance-update listing. With RunResult \"0\" the summary says how "
              "many movements were posted (\"nothing to post\" when there were none); problems "
              "that did not block the posting (a movement already in the ledger, an account "
              "missing from the chart, an office not on file) are a warning with their count "
              "and listing (exit status 4)."},
    {.name = "FMRVR25",
     .otherName = {},
     .purpose = "the posting of the movements into balances, ledger and totals; FMRVT06A calls "
                "it after the check, inside the posting's transaction",
     .spoolName = "FMRVR25",
     .listing = "balance-update listing",
     .parameters = {},
     .example = {},
     .runResults = kBalanceUpdateResults,
     .notes = "mrv run takes it alone only for a reversal (--set reversal_flag=X: the movements "
              "are taken out of the balances again), which then runs inside one transaction, "
              "kept whole or not at all; without it the run is refused, since FMRVT06A posts "
              "the day. mrv call FMRVR25 calls it as it stands, without a transaction.",
     .calledBy = "FMRVT06A",
     .exampleSet = "reversal_flag=X"},
    {.name = "FMRVT28A",
     .otherName = {},
     .purpose = "the trial balance of one company and report month (national currency)",
     .spoolName = "FMRVT28A",
     .listing = "trial balance",
     .parameters = kTrialBalanceParameters,
     .example = kTrialBalanceExample,
     .runResults = {},
     .notes = {}},
};

// Trailing spaces and case do not count: "fmrvr25  " matches "FMRVR25". The sizes are compared
// first because std::equal reads as many characters of b as a has, and would run past a shorter b.
bool sameName(std::string_view a, std::string_view b) {
  a = trimRight(a);
  b = trimRight(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperCaseByte(x) == upperCaseByte(y);
         });
}

// An empty word becomes '', so that the shell still passes an argument and the items after it keep
// their places; a single space is quoted for the same reason. Letters and digits alone stay bare.
std::string shellWord(std::string_view word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  return plain ? std::string(word) : "'" + std::string(word) + "'";
}

// A size of 6 gives "6", at least 6 gives "6 or more", and at least 0 sets no bound at all.
std::string sizeText(const ParamSpec& spec) {
  if (spec.atLeast && spec.size == 0) return "any size";
  return std::to_string(spec.size) + (spec.atLeast ? " or more" : "");
}

// "name (size" of the item that the guide's parameter i describes (the common area first).
std::string itemText(Signature signature, std::size_t i) {
  // A guide entry beyond the signature gets question marks instead of a read past its end. Both
  // results leave the parenthesis open, since the callers add their own text before closing it.
  if (i + 1 >= signature.size()) return "? (?";
  const ParamSpec& spec = signature[i + 1];
  return std::string(spec.name) + " (" + sizeText(spec);
}

}  // namespace

std::span<const ProgramGuide> programGuides() {
  return kGuides;
}

const ProgramGuide* findProgramGuide(std::string_view name) {
  // The check for an empty otherName is needed: an empty or blank name would otherwise equal the
  // missing second name of the first guide. "FMRVR127" finds the guide of FQALR127 through that
  // field.
  for (const ProgramGuide& guide : kGuides)
    if (sameName(guide.name, name) || (!guide.otherName.empty() && sameName(guide.otherName, name)))
      return &guide;
  return nullptr;
}

// Takes the name of the spool job, which can differ from the program's: the day's summary is
// FMRVT199A but prints as FMRVT199. Returns null when no guide prints under that name.
const ProgramGuide* findListingGuide(std::string_view spoolName) {
  for (const ProgramGuide& guide : kGuides)
    if (!guide.spoolName.empty() && sameName(guide.spoolName, spoolName)) return &guide;
  return nullptr;
}

// The program's own table comes first and the general reading second, so the same value can differ
// by program: a space left by FMRVT06A means not done, while one left by FMRVT03A, which has no
// table, falls through to "not set" and counts as done. Programs without a guide get the general
// reading alone.
RunResultMeaning runResultMeaning(std::string_view program, char value) {
  if (const ProgramGuide* guide = findProgramGuide(program))
    for (const RunResultMeaning& meaning : guide->runResults)
      if (meaning.value == value) return meaning;
  if (value == ' ') return {value, false, "not set"};
  if (value == '0') return {value, false, "done"};
  // Doubt counts as not done: an unexpected value stops the chain rather than letting later
  // programs build on the work.
  return {value, true, "a value this program does not leave: its work is taken as not done"};
}

// Leaves out programs that another one calls, so FMRVR25 is not offered, although findProgramGuide
// still finds it.
std::string guideNames() {
  std::string out;
  for (const ProgramGuide& guide : kGuides)
    if (guide.calledBy.empty()) out += (out.empty() ? "" : ", ") + std::string(guide.name);
  return out;
}

// For the day's summary this gives "mrv --data /tmp/x run FMRVT199A '' S R R N"; for FMRVR25 the
// setting comes before the name, as "--set reversal_flag=X FMRVR25".
std::string exampleCommand(const ProgramGuide& guide) {
  std::string out = "mrv --data /tmp/x run ";
  if (!guide.exampleSet.empty()) out += "--set " + std::string(guide.exampleSet) + " ";
  out += std::string(guide.name);
  for (std::string_view item : guide.example) out += " " + shellWord(item);
  return out;
}

std::string parameterSummary(const ProgramGuide& guide, Signature signature) {
  std::string out;
  for (std::size_t i = 0; i < guide.parameters.size(); ++i) {
    if (!out.empty()) out += ", ";
    // Closes the parenthesis itemText left open: a one-byte item reads as its name, then "(1: ",
    // the values and ")".
    out += itemText(signature, i) + ": " + std::string(guide.parameters[i].values) + ")";
  }
  return out.empty() ? "no items" : out;
}

// Names and sizes of the items come from the signature and their explanations from the guide, so a
// changed size shows in the help without an edit here. The number of items listed is the guide's,
// not the signature's.
std::string programHelp(const ProgramGuide& guide, Signature signature) {
  std::string out = std::string(guide.name) + ": " + std::string(guide.purpose) + "\n";
  if (!guide.calledBy.empty())
    out += "Called by " + std::string(guide.calledBy) + "; not one of the day's programs.\n";
  if (!guide.listing.empty())
    out += "Prints the " + std::string(guide.listing) + " (spool jobs named " +
           std::string(guide.spoolName) + ").\n";
  if (guide.parameters.empty()) {
    out += "Items: none after the common area.\n";
  } else {
    out += "Items after the common area, in order:\n";
    for (std::size_t i = 0; i < guide.parameters.size(); ++i) {
      out += "  " + std::to_string(i + 1) + ". " + itemText(signature, i) +
             "): " + std::string(guide.parameters[i].values) + "\n     " +
             std::string(guide.parameters[i].meaning) + "\n";
    }
  }
  if (!guide.runResults.empty()) {
    out += "RunResult it leaves:\n";
    // The status is written out in the text, so it has to stay equal to kExitNotDone, which
    // exitStatusOf gives for such a result.
    for (const RunResultMeaning& meaning : guide.runResults)
      out += std::string("  ") +
             (meaning.value == ' ' ? "not set" : "\"" + std::string(1, meaning.value) + "\"") +
             ": " + std::string(meaning.words) + (meaning.notDone ? " (exit status 3)" : "") + "\n";
  }
  if (!guide.notes.empty()) out += std::string(guide.notes) + "\n";
  out += "Example (on the demo installation, mrv init /tmp/x --demo):\n  " + exampleCommand(guide) +
         "\n";
  return out;
}

}  // namespace mrv
