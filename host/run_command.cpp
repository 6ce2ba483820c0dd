#include <memory>

#include "COPYS/common_area.h"
#include "host/commands.h"
#include "host/program_call.h"
#include "host/report_format.h"
#include "host/run_progress.h"
#include "host/session.h"

namespace mrv {

namespace {

struct EntryCall {
  std::string program;
  std::vector<std::string> arguments;
};

// NAME [ARG...] [-- NAME [ARG...] ...]
std::vector<EntryCall> splitEntryCalls(const std::vector<std::string>& arguments) {
  std::vector<EntryCall> calls(1);
  for (const std::string& argument : arguments) {
    if (argument == "--") {
      calls.emplace_back();
    } else if (calls.back().program.empty()) {
      calls.back().program = argument;
    } else {
      calls.back().arguments.push_back(argument);
    }
  }
  for (const EntryCall& call : calls)
    if (call.program.empty()) throw ItemError("run takes NAME [ARG...], with -- between programs");
  return calls;
}

}  // namespace

int runCommand(const std::filesystem::path& dataRoot, const std::vector<std::string>& arguments,
               const std::vector<std::string>& sets, std::ostream& out) {
  const std::vector<EntryCall> calls = splitEntryCalls(arguments);
  auto installation = openSession(dataRoot, sets);
  auto progress = std::make_unique<RunProgress>(*installation);  // stderr, when a terminal
  Runtime& rt = installation->runtime();

  bool ended = false;
  std::size_t done = 0;
  for (const EntryCall& call : calls) {
    CallResult result;
    try {
      result = callWithArguments(rt, installation->area(), call.program, call.arguments);
    } catch (const std::exception& e) {  // the run could not be made or broke off
      out << call.program << ": failed: " << e.what() << "\n";
      rt.journal().errors.push_back(call.program + ": failed: " + e.what());
      ++done;
      ended = true;
      break;
    }
    ++done;
    progress->clear();
    out << call.program << ": return code " << result.outcome.returnCode << ", RunResult \""
        << displayBytes(std::span<const char>(&installation->commonArea().runResult(), 1)) << "\""
        << (result.outcome.endedByEndRun ? ", ended by EndRun" : "") << "\n";
    if (result.outcome.endedByEndRun) {
      ended = true;
      break;
    }
  }
  if (done < calls.size()) {
    out << "not run:";
    for (std::size_t i = done; i < calls.size(); ++i) out << " " << calls[i].program;
    out << "\n";
  }
  progress.reset();
  printJournal(out, rt.journal());
  return ended || !rt.journal().errors.empty() ? kExitRunFailed : kExitOk;
}

}  // namespace mrv
