// A day of a few thousand movements posted through FMRVT06A while the k-th write of the
// record manager fails part way, for k spread over the whole posting: balance inserts and
// updates, ledger inserts, voucher-day and voucher-account-total writes, the spool's job and
// lines, the removal of the movement file and the end of the transaction; some failures leave
// the transaction open, others end it as a full disk does. After each, either nothing of the
// day is in the store (every record file as it was, the movements kept) or the day is posted
// exactly once with nothing left to post, and the store is sound (no record without its key
// entries, which a failed write undone only in part would leave), and the balance-update
// listing's text copy is kept exactly when the day is posted; a clean run afterwards leaves
// the store as an uninterrupted posting does.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/installation.h"
#include "host/report_format.h"
#include "platform/runtime/text_file.h"
#include "tests/posting_day_support.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;
using WriteFault = rm::RecordManager::WriteFault;

// The day's movements, and whether every kind of write takes every kind of fault in every
// TransactionMode; by default the kinds of fault take turns over the modes. Larger:
// MRV_SWEEP_MOVEMENTS=20000 MRV_SWEEP_EVERY_FAULT=1 build/mrv_tests --gtest_filter='*FaultSweep*'
std::size_t sweepMovements() {
  const char* given = std::getenv("MRV_SWEEP_MOVEMENTS");
  return given ? std::stoul(given) : forThisBuild(1000);
}
bool everyFaultInEveryMode() {
  return std::getenv("MRV_SWEEP_EVERY_FAULT") != nullptr;
}
constexpr std::string_view kSpoolFiles = "F:\\SPOOL\\";

// One write of the posting as the record manager's hook sees it.
struct Write {
  std::string write;
  std::string file;
  bool operator==(const Write&) const = default;
};

// The kind of a write, by what it writes to: a short name for the report of the sweep.
std::string kindOf(const Write& w) {
  if (w.write == "end" || w.write == "remove") return w.write;
  const std::string tail = w.file.substr(w.file.rfind('\\') + 1);
  return w.write + " " +
         (w.file.starts_with(kSpoolFiles) && tail != "SKIXA01.DAT" && tail != "SKIXA03.DAT"
              ? "spool lines"
              : tail);
}

struct Outcome {
  char runResult = ' ';
  bool endedByEndRun = false;
  std::string everyFile;
  std::string postingFiles;
  bool movementsLeft = false;
  std::vector<Write> writes;  // every write reaching the store, in order
  bool faultInjected = false;
  std::vector<ListingOutput> balanceUpdateListings;  // FMRVR25's, as the run's journal left them
};

// FMRVT06A on the data root under the TransactionMode in a session of its own, as `mrv run`
// does it; the write numbered faultAt (from 1; 0 none) fails as the fault says. The store is
// read back after the session, by another.
Outcome post(const fs::path& root, char mode, std::size_t faultAt = 0, WriteFault fault = {}) {
  Outcome outcome;
  {
    Installation inst(root);
    CommonArea ca = inst.commonArea();
    ca.transactionMode() = mode;
    inst.store().setWriteFaultHook(
        [&](std::string_view write, std::string_view file) -> std::optional<WriteFault> {
          outcome.writes.push_back({std::string(write), std::string(file)});
          if (outcome.writes.size() != faultAt) return std::nullopt;
          return fault;
        });
    outcome.endedByEndRun = inst.runtime().runMain("FMRVT06A", {inst.area()}).endedByEndRun;
    finishJournal(inst.runtime());  // as mrv does when the run is over
    inst.store().setWriteFaultHook(nullptr);
    outcome.faultInjected = inst.store().writeFaultsInjected() == 1;
    outcome.runResult = ca.runResult();
    for (const ListingOutput& listing : inst.runtime().journal().listings)
      if (listing.program == "FMRVR25") outcome.balanceUpdateListings.push_back(listing);
  }
  auto store = rm::RecordManager::open(root / "records.sqlite", rm::StoreOpening::kExisting);
  outcome.everyFile = canonicalDump(*store, DumpScope::kEveryFile);
  outcome.postingFiles = canonicalDump(*store, DumpScope::kPostingFiles);
  outcome.movementsLeft = store->fileExists(kDayMovementFile);
  return outcome;
}

// The balance-update listing's text copy is kept exactly when the posting is: a copy of a
// posting that was undone is removed with its spool job, never left to look like a posting's.
void expectCopyFollowsThePosting(const Outcome& outcome, bool posted) {
  ASSERT_LE(outcome.balanceUpdateListings.size(), 1u);
  if (outcome.balanceUpdateListings.empty()) {
    EXPECT_FALSE(posted) << "a posting prints its balance-update listing";
    return;
  }
  const ListingOutput& listing = outcome.balanceUpdateListings.front();
  if (posted) {
    EXPECT_EQ(listing.textCopyState, TextCopyState::kFinished);
    EXPECT_TRUE(fs::is_regular_file(listing.textCopy)) << listing.textCopy;
  } else {
    EXPECT_TRUE(listing.textCopyState == TextCopyState::kUndone ||
                listing.textCopyState == TextCopyState::kNone)
        << static_cast<int>(listing.textCopyState);
    if (!listing.textCopy.empty()) {
      EXPECT_FALSE(fs::exists(listing.textCopy)) << listing.textCopy;
    }
  }
  if (!listing.textCopy.empty()) {
    EXPECT_FALSE(fs::exists(unfinishedPath(listing.textCopy)));
  }
}

// The faults of the sweep, for every kind of write: its first occurrence failing part way with
// the transaction left open, its middle one ending the transaction, the one three quarters on
// failing at its release; the three take turns over the TransactionModes (modeIndex 0 to 2),
// unless every fault is asked for. A write that is refused before the statement (an insert
// meeting a duplicate key, as the posting expects for some, more often late in the run)
// leaves nothing to fail: the kind's first write is taken instead, or else any other.
struct PlannedFault {
  std::vector<std::size_t> candidates;  // write numbers of the kind, the one planned first
  WriteFault fault;
  std::string kind;
  bool spool;  // a write of the spool's files
};

std::vector<PlannedFault> planFaults(const std::vector<Write>& writes, std::size_t modeIndex) {
  std::map<std::string, std::vector<std::size_t>> byKind;
  for (std::size_t i = 0; i < writes.size(); ++i) byKind[kindOf(writes[i])].push_back(i + 1);
  std::vector<PlannedFault> planned;
  std::size_t kindIndex = 0;
  for (const auto& [kind, positions] : byKind) {
    const bool spool = writes[positions.front() - 1].file.starts_with(kSpoolFiles);
    // The kind's i-th write, then its first (refused writes gather late in the run), then
    // every other one.
    const auto from = [&](std::size_t i) {
      std::vector<std::size_t> candidates = {positions[i], positions[0]};
      for (std::size_t position : positions)
        if (std::find(candidates.begin(), candidates.end(), position) == candidates.end())
          candidates.push_back(position);
      return candidates;
    };
    const PlannedFault faults[] = {
        {from(0), WriteFault{.statement = 3}, kind, spool},
        {from(positions.size() / 2), WriteFault{.statement = 2, .endsTransaction = true}, kind,
         spool},
        {from(positions.size() * 3 / 4), WriteFault{.statement = 99}, kind, spool}};
    for (std::size_t f = 0; f < std::size(faults); ++f)
      if (everyFaultInEveryMode() || f == (kindIndex + modeIndex) % std::size(faults))
        planned.push_back(faults[f]);
    ++kindIndex;
  }
  return planned;
}

class PostingFaultSweep : public ::testing::TestWithParam<char> {};

TEST_P(PostingFaultSweep, ADayIsPostedWholeOrNotAtAll) {
  const char mode = GetParam();
  const std::size_t modeIndex = mode == ' ' ? 0 : mode == '0' ? 1 : 2;
  const fs::path& day = preparedPostingDay(sweepMovements());
  TempDir dir;
  const std::string before = canonicalDump(day, DumpScope::kEveryFile);
  DayStates states{canonicalDump(day, DumpScope::kPostingFiles), ""};

  copyDataRoot(day, dir.path() / "uninterrupted");
  const Outcome uninterrupted = post(dir.path() / "uninterrupted", mode);
  ASSERT_EQ(uninterrupted.runResult, '0');
  ASSERT_FALSE(uninterrupted.movementsLeft);
  states.once = uninterrupted.postingFiles;

  int injected = 0, notPosted = 0, postedOnce = 0, postedTwice = 0;
  const std::vector<PlannedFault> planned = planFaults(uninterrupted.writes, modeIndex);
  for (std::size_t i = 0; i < planned.size() && !HasFailure(); ++i) {
    const PlannedFault& p = planned[i];
    const fs::path root = dir.path() / ("case" + std::to_string(i));
    Outcome faulted;
    std::size_t at = 0;
    for (std::size_t candidate : p.candidates) {
      fs::remove_all(root);
      copyDataRoot(day, root);
      at = candidate;
      faulted = post(root, mode, at, p.fault);
      if (faulted.faultInjected) break;
    }
    SCOPED_TRACE("write " + std::to_string(at) + " of " +
                 std::to_string(uninterrupted.writes.size()) + " (" + p.kind +
                 ") failing at statement " + std::to_string(p.fault.statement) +
                 (p.fault.endsTransaction ? ", ending the transaction" : ""));
    fprintf(stdout, "[ tries    ] %s %d %zu\n", p.kind.c_str(), p.fault.statement,
            std::find(p.candidates.begin(), p.candidates.end(), at) - p.candidates.begin() + 1);
    ASSERT_TRUE(faulted.faultInjected) << "no write of the kind could be made to fail";
    ASSERT_EQ(faulted.writes[at - 1], uninterrupted.writes[at - 1]) << "the same write";
    ++injected;
    EXPECT_EQ(integrityCheck(root), "ok");

    // A failed spool write loses a line of the listing, or the whole listing, but not the
    // posting; any other failure, and any lost transaction, takes the whole day back.
    const bool keepsThePosting = p.spool && !p.fault.endsTransaction;
    const int times = timesPosted(faulted.postingFiles, states);
    (times == 0 ? notPosted : times == 1 ? postedOnce : postedTwice) += 1;
    expectCopyFollowsThePosting(faulted, times == 1);
    if (keepsThePosting) {
      EXPECT_EQ(times, 1);
      EXPECT_EQ(faulted.runResult, '0');
      EXPECT_FALSE(faulted.movementsLeft) << "nothing left to post";
    } else {
      EXPECT_EQ(times, 0);
      EXPECT_TRUE(faulted.everyFile == before) << "every record file as before the posting";
      EXPECT_TRUE(faulted.movementsLeft);
      // Not "posted", unless the run was ended altogether (a catalogue read that failed).
      EXPECT_TRUE(faulted.runResult != '0' || faulted.endedByEndRun) << faulted.runResult;
    }

    const Outcome rerun = post(root, mode);
    EXPECT_EQ(integrityCheck(root), "ok");
    EXPECT_EQ(rerun.runResult, '0');
    EXPECT_EQ(timesPosted(rerun.postingFiles, states), 1) << "a clean run posts the day once";
    expectCopyFollowsThePosting(rerun, true);
    if (!keepsThePosting) {
      EXPECT_TRUE(rerun.everyFile == uninterrupted.everyFile)
          << "the store as after an uninterrupted posting";
    }
  }
  std::printf(
      "[ sweep    ] TransactionMode \"%c\": %zu writes, %d faults injected: %d days not "
      "posted, %d posted once, %d posted in part or twice\n",
      mode, uninterrupted.writes.size(), injected, notPosted, postedOnce, postedTwice);
  EXPECT_EQ(postedTwice, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, PostingFaultSweep, ::testing::Values(' ', '0', '1'),
                         [](const ::testing::TestParamInfo<char>& info) {
                           return info.param == ' ' ? std::string("Space")
                                                    : std::string("Mode") + info.param;
                         });

}  // namespace
}  // namespace mrv
