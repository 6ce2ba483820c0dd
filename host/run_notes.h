#pragma once
// What the host reads from the store around one program of a run, to tell the operator what
// its RunResult alone does not: how many movements a posting took, the problems the check
// listed without blocking the posting, a day's summary of a day that was summarised before.
// The reads are the host's own (no access program runs), so the programs' records, listings
// and process log stay as they are.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mrv {

class Installation;
struct ListingOutput;
struct PreparedCall;
struct ProgramOutcome;

class RunNotes {
 public:
  // Reads what the call's notes need, just before it runs.
  RunNotes(Installation& installation, const PreparedCall& call);

  // After it ran: the words of its RunResult for this run and its warnings, into the outcome.
  // listings: the listings opened during the call.
  void describe(Installation& installation, ProgramOutcome& outcome,
                std::span<const ListingOutput> listings) const;

 private:
  enum class Kind { kOther, kDaySummary, kCheck };
  Kind kind_ = Kind::kOther;
  std::optional<uint64_t> movementsWaiting_;  // the check: nullopt when there is no file
  uint64_t unknownOfficesBefore_ = 0;         // the check: the journal's notices before it
  bool daySummarisedBefore_ = false;          // the day's summary, when it writes movements
  std::string runDate_;
};

}  // namespace mrv
