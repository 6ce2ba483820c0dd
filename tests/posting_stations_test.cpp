// Two stations on one data root while a day is posted: a second posting of the day started at
// any moment of the first posts nothing; a reader sees the store as it was before the posting
// or as the posting left it, never in between; an update of a balance the posting changed is
// refused and reported, and the posting's change stays.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "COPYS/access_parameters.h"
#include "COPYS/balance_record.h"
#include "COPYS/error_display.h"
#include "COPYS/program_calls.h"
#include "host/installation.h"
#include "tests/mrv_binary.h"
#include "tests/posting_day_support.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMovements = forThisBuild(500);
constexpr std::string_view kBalanceFile = "C:\\MRV\\DATOS\\FMRVA03.DAT";
constexpr std::string_view kLedgerFile = "C:\\MRV\\DATOS\\FMRVA07.DAT";

std::vector<std::string> postingRun(const fs::path& root) {
  return {"--data", root.string(), "run", "FMRVT06A"};
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The day before its posting and after one uninterrupted posting, with the length of a run.
struct PostedDay {
  DayStates states;
  Clock::duration length{};
  fs::path posted;  // a data root holding the posted day
};

PostedDay postOnce(const fs::path& day, const fs::path& dir) {
  PostedDay result;
  result.states.before = canonicalDump(day, DumpScope::kPostingFiles);
  result.posted = dir / "uninterrupted";
  copyDataRoot(day, result.posted);
  const auto start = Clock::now();
  EXPECT_EQ(waitMrv(startMrv(postingRun(result.posted), dir / "uninterrupted.txt")), 0);
  result.length = Clock::now() - start;
  result.states.once = canonicalDump(result.posted, DumpScope::kPostingFiles);
  return result;
}

TEST(PostingStations, TwoPostingsOfOneDayStartedAtTwentyOffsetsPostItOnce) {
  const fs::path& day = preparedPostingDay(kMovements);
  TempDir dir;
  const PostedDay posted = postOnce(day, dir.path());
  constexpr int kOffsets = 20;
  int refused = 0, oneAfterTheOther = 0;
  for (int offset = 0; offset < kOffsets && !HasFailure(); ++offset) {
    SCOPED_TRACE("second posting started at " + std::to_string(offset * 5) + "% of the first");
    const fs::path root = dir.path() / ("offset" + std::to_string(offset));
    copyDataRoot(day, root);
    const pid_t first = startMrv(postingRun(root), root / "first.txt");
    std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(
        posted.length * (static_cast<double>(offset) / kOffsets)));
    const pid_t second = startMrv(postingRun(root), root / "second.txt");
    waitMrv(first);
    waitMrv(second);
    EXPECT_EQ(integrityCheck(root), "ok");
    EXPECT_EQ(timesPosted(canonicalDump(root, DumpScope::kPostingFiles), posted.states), 1)
        << "first:\n"
        << contentsOf(root / "first.txt") << "second:\n"
        << contentsOf(root / "second.txt");
    // The one that does not post either could not begin its transaction while the other held
    // the store (reported), or began it after the other's commit and found the movements gone.
    const std::string both = contentsOf(root / "first.txt") + contentsOf(root / "second.txt");
    (both.find("transaction begin answered status 84") != std::string::npos ? refused
                                                                            : oneAfterTheOther) +=
        1;
    fs::remove_all(root);
  }
  std::printf(
      "[ stations ] %d offsets: the day posted once every time; %d times one posting was "
      "refused its transaction, %d times the later found nothing left to post\n",
      kOffsets, refused, oneAfterTheOther);
}

TEST(PostingStations, AReaderDuringAPostingSeesTheLastCommittedState) {
  const fs::path& day = preparedPostingDay(kMovements);
  TempDir dir;
  const PostedDay posted = postOnce(day, dir.path());
  const auto fileOf = [](const fs::path& root, std::string_view file) {
    auto store = rm::RecordManager::open(root / "records.sqlite", rm::StoreOpening::kExisting);
    return store->dumpRecords(file, 0);
  };
  const std::vector<std::string> balancesBefore = fileOf(day, kBalanceFile);
  const std::vector<std::string> balancesAfter = fileOf(posted.posted, kBalanceFile);
  const std::size_t ledgerBefore = fileOf(day, kLedgerFile).size();
  const std::size_t ledgerAfter = fileOf(posted.posted, kLedgerFile).size();
  ASSERT_NE(balancesBefore, balancesAfter);

  const fs::path root = dir.path() / "day";
  copyDataRoot(day, root);
  auto reader = rm::RecordManager::open(root / "records.sqlite", rm::StoreOpening::kExisting);
  const pid_t posting = startMrv(postingRun(root), root / "run.txt");
  int readsBefore = 0, readsAfter = 0;
  for (int status = 0; waitpid(posting, &status, WNOHANG) == 0;) {
    const std::vector<std::string> balances = reader->dumpRecords(kBalanceFile, 0);
    const std::size_t ledger = reader->dumpRecords(kLedgerFile, 0).size();
    ASSERT_TRUE(balances == balancesBefore || balances == balancesAfter)
        << "the balances read in part posted";
    ASSERT_TRUE(ledger == ledgerBefore || ledger == ledgerAfter) << ledger << " ledger entries";
    (balances == balancesBefore ? readsBefore : readsAfter) += 1;
  }
  EXPECT_EQ(reader->dumpRecords(kBalanceFile, 0), balancesAfter);
  EXPECT_GT(readsBefore, 0) << "no read while the posting ran";
  std::printf(
      "[ stations ] a reader during the posting: %d reads before its commit, %d after, "
      "none in between\n",
      readsBefore, readsAfter);
}

// A station reads a balance, the posting changes it, and the station then updates it from its
// stale copy: the update waits while the posting holds the store, meets the posting's change
// and is refused (80, reported once); the balance keeps what the posting wrote.
TEST(PostingStations, AnUpdateDuringAPostingIsRefusedAndThePostingKept) {
  const fs::path& day = preparedPostingDay(kMovements);
  TempDir dir;
  const PostedDay posted = postOnce(day, dir.path());
  std::string balance;  // a balance on file before the posting and changed by it
  std::vector<std::string> postedBalances;
  {
    auto before = rm::RecordManager::open(day / "records.sqlite", rm::StoreOpening::kExisting);
    auto after =
        rm::RecordManager::open(posted.posted / "records.sqlite", rm::StoreOpening::kExisting);
    postedBalances = after->dumpRecords(kBalanceFile, 0);
    for (const std::string& record : before->dumpRecords(kBalanceFile, 0))
      if (std::find(postedBalances.begin(), postedBalances.end(), record) == postedBalances.end())
        balance = record;
  }
  ASSERT_FALSE(balance.empty());

  const fs::path root = dir.path() / "day";
  copyDataRoot(day, root);
  Installation station(root);
  Runtime& rt = station.runtime();
  CommonArea ca = station.commonArea();
  AccessCallArea balances("FMRVA03", BalanceRecord::kSize, {53, 53, 53, 53});
  OwnAccessFields own;
  std::copy(balance.begin(), balance.end(), balances.record().begin());
  ASSERT_EQ(balances.call(rt, ca, own, rm::kGetEqual, 0, rm::kOpenNormal), 0);

  const pid_t posting = startMrv(postingRun(root), root / "run.txt");
  // Wait until the posting holds the store.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((root / "records.sqlite").c_str(), &db), SQLITE_OK);
  bool held = false;
  for (int status = 0; !held && waitpid(posting, &status, WNOHANG) == 0;) {
    held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
    if (!held) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  sqlite3_close(db);
  ASSERT_TRUE(held) << "the posting ended before it was seen holding the store";

  EXPECT_EQ(balances.call(rt, ca, own, rm::kUpdate, 0, rm::kOpenNormal), rm::status::kConflict);
  EXPECT_EQ(waitMrv(posting), 0) << contentsOf(root / "run.txt");
  const auto& errors = rt.journal().errors;
  ASSERT_EQ(errors.size(), 1u);
  const std::optional<ErrorReport> report = parseErrorReport(errors[0]);
  ASSERT_TRUE(report) << errors[0];
  EXPECT_EQ(report->label, "FMRVA03 ");
  EXPECT_EQ(report->operation, rm::kUpdate);
  EXPECT_EQ(report->status, rm::status::kConflict);
  EXPECT_EQ(station.store().dumpRecords(kBalanceFile, 0), postedBalances);
  EXPECT_EQ(canonicalDump(root, DumpScope::kPostingFiles), posted.states.once);
}

}  // namespace
}  // namespace mrv
