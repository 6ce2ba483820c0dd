#include "host/commands.h"
#include "host/program_call.h"
#include "host/report_format.h"
#include "host/session.h"

namespace mrv {

namespace {

void printJson(std::ostream& out, const CallOptions& options, const CallResult& result,
               const RunJournal& journal) {
  out << "{\"program\": " << jsonString(options.program)
      << ", \"return_code\": " << result.outcome.returnCode
      << ", \"ended_by_end_run\": " << (result.outcome.endedByEndRun ? "true" : "false")
      << ", \"items\": [";
  for (std::size_t i = 0; i < result.items.size(); ++i) {
    const CalledItem& item = result.items[i];
    out << (i ? ", " : "") << "{\"name\": " << jsonString(item.name)
        << ", \"size\": " << item.bytes.size()
        << ", \"text\": " << jsonString(displayBytes(item.bytes)) << ", \"hex\": \""
        << hexBytes(item.bytes) << "\"}";
  }
  out << "], \"errors\": [";
  for (std::size_t i = 0; i < journal.errors.size(); ++i)
    out << (i ? ", " : "") << jsonString(journal.errors[i]);
  out << "]}\n";
}

}  // namespace

int callCommand(const CallOptions& options, std::ostream& out) {
  auto installation = openSession(options.dataRoot, options.sets);
  Runtime& rt = installation->runtime();
  const CallResult result =
      callWithArguments(rt, installation->area(), options.program, options.items);
  if (options.json) {
    printJson(out, options, result, rt.journal());
  } else {
    out << options.program << ": return code " << result.outcome.returnCode
        << (result.outcome.endedByEndRun ? " (the run was ended by EndRun)" : "") << "\n";
    printItems(out, result);
    if (!rt.journal().errors.empty()) printJournal(out, rt.journal());
  }
  return result.outcome.endedByEndRun || !rt.journal().errors.empty() ? kExitRunFailed : kExitOk;
}

}  // namespace mrv
