// Every repetition on status 84 waits within one bound, read from a monotonic clock: the
// access programs (both rules), the catalogue lookup, the spool's job counter and the removal
// of a file. Past the bound, 84 reaches the caller and is reported; the observer is told what
// is waited for and when the wait is over.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "platform/runtime/lock_wait.h"
#include "tests/access_support.h"
#include "tests/recordmanager_support.h"
#include "tests/spool_test_listing.h"

namespace mrv::testing {
namespace {

using namespace std::chrono_literals;

// A test installation whose waits read a clock that moves on by a minute at each look, with a
// bound of three minutes: a call that keeps meeting 84 tries four times.
struct WaitingInstallation {
  WaitingInstallation() {
    auto now = std::make_shared<LockWaits::TimePoint>();
    inst.rt().lockWaits().setClock([now] { return *now += 1min; });
    inst.rt().lockWaits().setBound(3min);
    inst.rt().lockWaits().setObserver([this](const LockWaits::Waiting& w) {
      told.push_back(w.programs + " " + std::string(w.file) + " " + std::string(w.operation) +
                     (w.over ? " over" : " waiting"));
    });
  }
  // Answers 84 to every operation op on the file (a store name); counts them.
  void lockedFor(int16_t op, std::string file) {
    inst.store().setFaultHook([this, op, file](int16_t o, std::string_view f) {
      if (o != op || f != file) return std::optional<int16_t>();
      ++attempts;
      return std::optional<int16_t>(rm::status::kLocked);
    });
  }

  TestInstallation inst;
  int attempts = 0;
  std::vector<std::string> told;
};

TEST(LockWait, EveryRepetitionOn84EndsAtTheBoundAndIsReported) {
  struct Case {
    const char* what;
    int16_t operation;
    std::string file;  // store name
    std::function<void(WaitingInstallation&)> run;
    std::string label;  // of the report
    std::string lastTold;
  };
  const Member& movements = member("FMRVA02");
  const Member& totals = member("FMRVA09");
  const Case cases[] = {
      {"an access program", rm::kGetEqual, std::string(movements.path),
       [&](WaitingInstallation& w) {
         EXPECT_EQ(access(w.inst, movements, {"00005", recordOf(movements, "0001")}).status(),
                   "0000084");
       },
       "FMRVA02 ", "FMRVA02 FMRVA02  get equal over"},
      {"FMRVA09 below its AccessRetryLimit", rm::kInsert, std::string(totals.path),
       [&](WaitingInstallation& w) {
         putText(w.inst.ca().accessRetryLimit(), "9999");
         EXPECT_EQ(access(w.inst, totals, {"00002", recordOf(totals, "0001")}).status(), "0000084");
       },
       "FMRVA09 ", "FMRVA09 FMRVA09  insert over"},
      {"the catalogue lookup", rm::kGetEqual, "C:\\SUITE\\SQALA02.DAT",
       [](WaitingInstallation& w) {
         // A member not opened yet looks its file up first.
         const auto result = w.inst.call("FMRVA38", {"00005", "", "", "0000", "00r"});
         EXPECT_TRUE(result.outcome.endedByEndRun);
       },
       "SQALA02 ", "FMRVA38 SQALA02  get equal over"},
      {"the spool's job counter", rm::kGetEqual, "F:\\SPOOL\\SKIXA01.DAT",
       [](WaitingInstallation& w) {
         registerSpoolTestListings(w.inst.rt());
         w.inst.call("SPOOLTST", {"OPEN", "", "FMRVT28A15230"});
       },
       "SKIXA01 ", "SPOOLTST SKIXA01  get equal over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaitingInstallation w;
    // The files exist before the store is locked.
    ASSERT_EQ(access(w.inst, movements, {"00002", recordOf(movements, "0001")}).status(),
              "0000000");
    ASSERT_EQ(access(w.inst, totals, {"00002", recordOf(totals, "0002")}).status(), "0000000");
    w.lockedFor(c.operation, c.file);
    c.run(w);
    w.inst.store().setFaultHook(nullptr);
    EXPECT_EQ(w.attempts, 4);
    bool reported = false;
    for (const ErrorReport& r : w.inst.errorReports())
      reported = reported || (r.label == c.label && r.status == rm::status::kLocked);
    EXPECT_TRUE(reported) << (w.inst.errors().empty() ? "no report" : w.inst.errors().back());
    ASSERT_EQ(w.told.size(), 4u);
    EXPECT_EQ(w.told.back(), c.lastTold);
  }
}

// The store held by another station through the whole bound: the removal of a file by a close
// with key number 9999 gives up, is reported, and the caller's status says the file stayed.
TEST(LockWait, ARemovalWaitsWithinTheBoundToo) {
  WaitingInstallation w;
  const Member& movements = member("FMRVA02");
  ASSERT_EQ(access(w.inst, movements, {"00002", recordOf(movements, "0001")}).status(), "0000000");
  auto other =
      rm::RecordManager::open(w.inst.dataRoot() / "records.sqlite", rm::StoreOpening::kExisting);
  rm::testing::Client station(*other, "OTHER-STATION");
  ASSERT_EQ(station.begin(), 0);
  EXPECT_EQ(access(w.inst, movements, {"00001", "", "9999", "000", {}, "0000000"}).status(),
            "0000002");
  ASSERT_EQ(station.end(), 0);
  EXPECT_TRUE(w.inst.store().fileExists(movements.path));
  // The record manager waits, a minute a look, until the bound; the removal does not repeat.
  ASSERT_EQ(w.told.size(), 5u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NE(w.told[i].find("FMRVA02.DAT remove waiting"), std::string::npos) << w.told[i];
  EXPECT_NE(w.told.back().find("FMRVA02.DAT remove over"), std::string::npos) << w.told.back();
  ASSERT_FALSE(w.inst.errors().empty());
  EXPECT_NE(w.inst.errors().back().find("cannot be removed: status 84"), std::string::npos)
      << w.inst.errors().back();
}

// The store held through the whole bound while FMRVA09 inserts: the record manager waits the
// bound once, and the member's repetitions with a fresh open (AccessRetryLimit) count from the
// same start, so none of them waits again.
TEST(LockWait, TheRepetitionsOfOneCallShareTheRecordManagersWait) {
  WaitingInstallation w;
  const Member& totals = member("FMRVA09");
  ASSERT_EQ(access(w.inst, totals, {"00002", recordOf(totals, "0001")}).status(), "0000000");
  putText(w.inst.ca().accessRetryLimit(), "9999");
  auto other =
      rm::RecordManager::open(w.inst.dataRoot() / "records.sqlite", rm::StoreOpening::kExisting);
  rm::testing::Client station(*other, "OTHER-STATION");
  ASSERT_EQ(station.begin(), 0);
  int inserts = 0;
  w.inst.store().setFaultHook([&inserts](int16_t op, std::string_view) {
    inserts += op == rm::kInsert;
    return std::optional<int16_t>();
  });
  EXPECT_EQ(access(w.inst, totals, {"00002", recordOf(totals, "0002")}).status(), "0000084");
  w.inst.store().setFaultHook(nullptr);
  ASSERT_EQ(station.end(), 0);
  EXPECT_EQ(inserts, 1) << "no repetition after the bound";
  std::size_t waiting = 0;
  for (const std::string& line : w.told) waiting += line.find(" waiting") != std::string::npos;
  EXPECT_EQ(waiting, 3u) << "one bound of three minutes, a minute a look";
  ASSERT_FALSE(w.told.empty());
  EXPECT_NE(w.told.back().find(" over"), std::string::npos) << w.told.back();
  ASSERT_EQ(w.inst.errorReports().size(), 1u);
  EXPECT_EQ(w.inst.errorReports()[0].status, rm::status::kLocked);
}

// A store that comes free within the bound: the call goes through, nothing is reported, and
// the observer hears that the wait is over.
TEST(LockWait, AWaitThatEndsInTimeIsToldOver) {
  WaitingInstallation w;
  const Member& movements = member("FMRVA02");
  ASSERT_EQ(access(w.inst, movements, {"00002", recordOf(movements, "0001")}).status(), "0000000");
  w.inst.store().setFaultHook([&w, left = 2](int16_t op, std::string_view) mutable {
    if (op != rm::kGetEqual || left == 0) return std::optional<int16_t>();
    --left;
    return std::optional<int16_t>(rm::status::kLocked);
  });
  EXPECT_EQ(access(w.inst, movements, {"00005", recordOf(movements, "0001")}).status(), "0000000");
  w.inst.store().setFaultHook(nullptr);
  EXPECT_TRUE(w.inst.errors().empty());
  EXPECT_EQ(w.told, (std::vector<std::string>{"FMRVA02 FMRVA02  get equal waiting",
                                              "FMRVA02 FMRVA02  get equal waiting",
                                              "FMRVA02 FMRVA02  get equal over"}));
}

}  // namespace
}  // namespace mrv::testing
