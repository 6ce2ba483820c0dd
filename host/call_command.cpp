/*
 * Calls one program in a session of its own and reports what it left, as one JSON object or as
 * readable text. The call is prepared first, then RunNotes and the count of listings are taken, so
 * that after the run the outcome can be described from what this call added. Results are gathered
 * only once finishJournal has run, and the exit status comes from the single outcome and the
 * number of errors.
 */
#include "host/commands.h"
#include "host/interrupt_notice.h"
#include "host/program_call.h"
#include "host/report_format.h"
#include "host/run_notes.h"
#include "host/session.h"

namespace mrv {

namespace {

void printJson(std::ostream& out, const CallOptions& options, const CallResult& result,
               const ProgramOutcome& outcome, std::size_t errorsReported) {
  out << "{\"program\": " << jsonString(options.program)
      << ", \"return_code\": " << result.outcome.returnCode
      << ", \"ended_by_end_run\": " << (result.outcome.endedByEndRun ? "true" : "false")
      << ", \"run_result\": " << jsonString(displayBytes(ConstBytes(&outcome.runResult, 1)))
      << ", \"items\": [";
  for (std::size_t i = 0; i < result.items.size(); ++i) {
    const CalledItem& item = result.items[i];
    // Each item is given twice from the same bytes: "text" to be read and "hex" for the exact
    // content.
    out << (i ? ", " : "") << "{\"name\": " << jsonString(item.name)
        << ", \"size\": " << item.bytes.size()
        << ", \"text\": " << jsonString(displayBytes(item.bytes)) << ", \"hex\": \""
        << hexBytes(item.bytes) << "\"}";
  }
  out << "], \"warnings\": [";
  for (std::size_t i = 0; i < outcome.warnings.size(); ++i)
    out << (i ? ", " : "") << jsonString(outcome.warnings[i].text);
  // The errors themselves were shown on standard error.
  out << "], \"errors_reported\": " << errorsReported << "}\n";
}

}  // namespace

int callCommand(const CallOptions& options, std::ostream& out) {
  auto installation = openSession(options.dataRoot, options.sets);
  Runtime& rt = installation->runtime();
  InterruptNotice interruptNotice(rt.journal());
  interruptNotice.setProgram(options.program);
  PreparedCall call = prepareCall(rt, options.program, options.items);
  const RunNotes notes(*installation, call);
  // Marks where this call's listings begin: with 2 before the run and 3 after it, subspan(2)
  // leaves just the new one.
  const std::size_t listingsBefore = rt.journal().listings.size();
  // The prepared call is moved into the run, so it must not be used below this line.
  const CallResult result = runPreparedCall(rt, installation->area(), std::move(call));
  finishJournal(rt);
  // The RunResult is read from the common area, so this has to come after the run.
  ProgramOutcome outcome{options.program, result.outcome, installation->commonArea().runResult()};
  notes.describe(*installation, outcome, std::span(rt.journal().listings).subspan(listingsBefore));
  // Counted after finishJournal and the notes, so that an error recorded by either is included.
  const std::size_t errors = rt.journal().errors.size();
  if (options.json) {
    printJson(out, options, result, outcome, errors);
  } else {
    printOutcome(out, outcome);
    printItems(out, result);
    if (errors > 0) out << "errors reported: " << errors << " (shown on standard error)\n";
  }
  return exitStatusOf(std::span(&outcome, 1), errors);
}

}  // namespace mrv
