/*
 * Carries out mrv run: parseRunArguments turns the command line into a RunRequest, and runCommand
 * runs its programs in order in one session. Each program passes through the same steps: notes
 * before, the call, the outcome with its notes, and the decision whether the chain goes on. The
 * programs are given the same common area one after another and share one journal. That journal is
 * finished and printed at the end, also when an exception broke the run off.
 */
#include <memory>

#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "host/commands.h"
#include "host/interrupt_notice.h"
#include "host/program_call.h"
#include "host/report_format.h"
#include "host/reversal_run.h"
#include "host/run_notes.h"
#include "host/run_progress.h"
#include "host/session.h"
#include "platform/runtime/character_set.h"

namespace mrv {

namespace {

constexpr std::string_view kRunHelp = "; mrv run --help explains the command";

// "--name=value" or "--name value": the value, taking the next argument when needed.
std::string optionValue(const std::vector<std::string>& arguments, std::size_t& i,
                        std::string_view name) {
  const std::string& argument = arguments[i];
  // "--data=" gives an empty value, while "--data" as the last argument throws.
  if (argument.size() > name.size() && argument[name.size()] == '=')
    return argument.substr(name.size() + 1);
  if (i + 1 >= arguments.size())
    throw UsageError(std::string(name) + " takes a value" + std::string(kRunHelp));
  // Moves the caller's index too, so the loop does not read the value again as an argument. The
  // value is taken as it stands, even when it begins with "--".
  return arguments[++i];
}

bool isOption(const std::string& argument, std::string_view name) {
  // "--dataset" is not taken for "--data", because "=" has to follow the name. The index stays
  // inside the string: an argument as long as the name has already matched by equality, or does
  // not start with it.
  return argument == name || (argument.starts_with(name) && argument[name.size()] == '=');
}

}  // namespace

RunRequest parseRunArguments(const std::vector<std::string>& arguments) {
  RunRequest request;
  // The last call is the one being filled, so there has to be one before the first argument. "A 8
  // -- B" gives A with the item 8, then B without items.
  request.calls.emplace_back();
  bool help = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      request.calls.emplace_back();
    } else if (isOption(argument, "--data")) {
      if (request.dataRoot) throw UsageError("--data is given twice" + std::string(kRunHelp));
      request.dataRoot = optionValue(arguments, i, "--data");
    } else if (isOption(argument, "--set")) {
      request.sets.push_back(optionValue(arguments, i, "--set"));
    } else if (argument == "--help" || argument == "-h") {
      help = true;
      // Help belongs to the program of the current call. In "A -- --help" that call has no name
      // yet, so helpProgram stays unset and the check after the loop throws.
      if (!request.calls.back().program.empty()) request.helpProgram = request.calls.back().program;
    } else if (argument.starts_with("--")) {
      // Only two dashes make an unknown option; "-5" goes on as a program name or an item.
      throw UsageError("unknown option " + shownValue(argument) +
                       " (an item that begins with \"--\" is given with hex:)" +
                       std::string(kRunHelp));
    } else if (request.calls.back().program.empty()) {
      request.calls.back().program = argument;
    } else {
      request.calls.back().arguments.push_back(argument);
    }
  }
  if (help && !request.helpProgram)
    throw UsageError("--help goes after a program's name: mrv run NAME --help");
  // Returns before the check for empty calls, so "A --help --" still gives the help of A.
  if (request.helpProgram) return request;
  for (const EntryCall& call : request.calls)
    if (call.program.empty())
      throw UsageError("run takes NAME [ITEM...], with -- between programs" +
                       std::string(kRunHelp));
  return request;
}

int runCommand(const std::filesystem::path& dataRoot, const RunRequest& request,
               std::ostream& out) {
  auto installation = openSession(dataRoot, request.sets);
  Runtime& rt = installation->runtime();
  // Every call is checked before the first one runs, so that a typing error in the last
  // program does not leave the day half run.
  std::vector<PreparedCall> prepared;
  for (const EntryCall& call : request.calls) {
    prepared.push_back(prepareCall(rt, call.program, call.arguments));
    refuseBalancePostingAlone(call.program, installation->commonArea());
  }

  // Held by pointer so that it can be destroyed, and its line cleared, before the journal is
  // printed.
  auto progress = std::make_unique<RunProgress>(*installation);  // stderr, when a terminal
  InterruptNotice interruptNotice(rt.journal());
  std::vector<ProgramOutcome> outcomes;
  bool brokeOff = false;
  for (PreparedCall& call : prepared) {
    // The call is moved away below, but its name is needed afterwards. The notes are made first
    // for the same reason, and because the program may change what they read.
    const std::string program = call.program;
    const RunNotes notes(*installation, call);
    // The journal covers the whole command; the listings from this index on are the ones opened by
    // this program.
    const std::size_t listingsBefore = rt.journal().listings.size();
    CallResult result;
    interruptNotice.setProgram(program);
    try {
      result = isBalancePosting(program)
                   ? runInOneTransaction(rt, installation->area(), std::move(call))
                   : runPreparedCall(rt, installation->area(), std::move(call));
    } catch (const std::exception& e) {  // the run broke off
      // Without this the error would be written behind the progress line.
      progress->clear();
      displayError(rt, program + ": failed: " + e.what());
      brokeOff = true;
      break;
    }
    progress->clear();
    ProgramOutcome outcome{program, result.outcome, installation->commonArea().runResult()};
    notes.describe(*installation, outcome,
                   std::span(rt.journal().listings).subspan(listingsBefore));
    outcomes.push_back(std::move(outcome));
    printOutcome(out, outcomes.back());
    if (!chainGoesOn(outcomes.back())) break;
  }
  // The program that broke off left no outcome but did run. If the second of four breaks off, one
  // outcome plus one makes 2, and the third and fourth are named as not run.
  const std::size_t ran = outcomes.size() + (brokeOff ? 1 : 0);
  if (ran < prepared.size()) {
    out << "not run:";
    for (std::size_t i = ran; i < prepared.size(); ++i) out << " " << request.calls[i].program;
    out << "\n";
  }
  progress.reset();
  finishJournal(rt);
  printJournal(out, rt.journal());
  // A run that broke off has its own status, whatever the programs before it left.
  const int status = brokeOff ? kExitRunFailed : exitStatusOf(outcomes, rt.journal().errors.size());
  out << "exit status " << status << ": " << exitStatusMeaning(status) << "\n";
  return status;
}

}  // namespace mrv
