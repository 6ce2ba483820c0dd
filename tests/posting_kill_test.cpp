// `mrv run FMRVT06A` killed with SIGKILL at points spread over the posting, its commit and the
// removal of the movement file, one round after another on a fresh copy of the day. Every
// round the store passes SQLite's integrity check and the record manager's own, and holds the
// day posted zero times or once, never in part; a run afterwards leaves it posted once, never
// twice. The figures are printed; larger: scripts/posting_kill_loop.sh.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/mrv_binary.h"
#include "tests/posting_day_support.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::size_t fromEnvironment(const char* name, std::size_t fallback) {
  const char* given = std::getenv(name);
  return given ? std::stoul(given) : fallback;
}

std::vector<std::string> postingRun(const fs::path& root) {
  return {"--data", root.string(), "run", "FMRVT06A"};
}

TEST(PostingKill, AKilledPostingIsPostedOnceAfterARunNeverTwice) {
  const std::size_t rounds = fromEnvironment("MRV_KILL_ROUNDS", 30);
  const fs::path& day =
      preparedPostingDay(fromEnvironment("MRV_KILL_MOVEMENTS", forThisBuild(500)));
  TempDir dir;
  DayStates states{canonicalDump(day, DumpScope::kPostingFiles), ""};

  // An uninterrupted run gives the posted state and the length of a run.
  const fs::path whole = dir.path() / "uninterrupted";
  copyDataRoot(day, whole);
  const auto start = Clock::now();
  ASSERT_EQ(waitMrv(startMrv(postingRun(whole), dir.path() / "uninterrupted.txt")), 0);
  const auto length = Clock::now() - start;
  states.once = canonicalDump(whole, DumpScope::kPostingFiles);

  int notPosted = 0, postedOnce = 0, finished = 0, postedTwice = 0;
  for (std::size_t round = 0; round < rounds && !HasFailure(); ++round) {
    // Two thirds of the kills spread over the whole run, the last third over its end, where
    // the movement file is removed and the transaction committed.
    const double at = round < rounds * 2 / 3
                          ? 0.9 * static_cast<double>(round) / static_cast<double>(rounds * 2 / 3)
                          : 0.85 + 0.2 * static_cast<double>(round - rounds * 2 / 3) /
                                       static_cast<double>(rounds - rounds * 2 / 3);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed at " +
                 std::to_string(static_cast<int>(at * 100)) + "% of a run");
    const fs::path root = dir.path() / ("round" + std::to_string(round));
    copyDataRoot(day, root);
    const pid_t child = startMrv(postingRun(root), root / "run.txt");
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(length * at));
    kill(child, SIGKILL);
    if (waitMrv(child) >= 0) ++finished;

    EXPECT_EQ(integrityCheck(root), "ok");
    const int times = timesPosted(canonicalDump(root, DumpScope::kPostingFiles), states);
    EXPECT_TRUE(times == 0 || times == 1) << "the day is posted in part or twice";
    (times == 0 ? notPosted : times == 1 ? postedOnce : postedTwice) += 1;

    const MrvOutput rerun = runMrv(postingRun(root));
    EXPECT_EQ(rerun.status, 0) << rerun.text;
    EXPECT_EQ(integrityCheck(root), "ok");
    const int afterRerun = timesPosted(canonicalDump(root, DumpScope::kPostingFiles), states);
    EXPECT_EQ(afterRerun, 1) << "posted once after the run that follows the kill";
    if (afterRerun < 0) ++postedTwice;
    fs::remove_all(root);
  }
  std::printf(
      "[ kills    ] %zu rounds: %d killed before the commit (nothing posted), %d after it "
      "(posted once), %d of them ended before the kill; %d posted in part or twice\n",
      rounds, notPosted, postedOnce, finished, postedTwice);
  EXPECT_EQ(postedTwice, 0);
}

}  // namespace
}  // namespace mrv
