// Every operation that needs the store's write lock, against a store that another station
// holds for a moment: with the wait setting at 0 it answers 84 (or its caller's failure) at
// once; with a minute it waits, tells what it waits for, and is done once the holder lets go.
// Each case runs on its own thread with its own installation, so the holds overlap.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "modules/master_data_loader.h"
#include "platform/runtime/lock_wait.h"
#include "tests/access_support.h"
#include "tests/recordmanager_support.h"
#include "tests/spool_test_listing.h"

namespace mrv::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The checks compare against half of this: at setting 0 an answer must come in under 500 ms, and a
// call that waited must take at least 500 ms. A shorter hold narrows the margin on both sides.
constexpr std::chrono::milliseconds kHold{1000};

// Another station, on a thread and a record manager object of its own, holds the store in a
// transaction from its construction for kHold.
class Holder {
 public:
  // Returns only once the other thread has tried its begin, so an operation started afterwards
  // meets the store already held. The path is captured by copy because the thread outlives the
  // parameter.
  explicit Holder(const std::filesystem::path& store) {
    std::promise<void> held;
    std::future<void> isHeld = held.get_future();
    thread_ = std::thread([store, held = std::move(held)]() mutable {
      auto manager = rm::RecordManager::open(store, rm::StoreOpening::kExisting);
      rm::testing::Client station(*manager, "HOLDING-STATION");
      const bool began = station.begin() == rm::status::kOk;
      // Signalled before the result is looked at, so the constructor returns after a failed begin
      // too. The store is then free, and the runs at setting 0 fail because their operation gets
      // done.
      held.set_value();
      if (!began) return;
      std::this_thread::sleep_for(kHold);
      station.end();
    });
    isHeld.wait();
  }
  // Blocks until the hold has ended, so a run that was answered at once still stays in the
  // holder's scope for the rest of the second.
  ~Holder() { thread_.join(); }

 private:
  std::thread thread_;
};

struct Case {
  const char* what;
  // May be null. It runs before the store is held, so what it sets up never meets the lock.
  std::function<void(TestInstallation&)> prepare;
  // Runs the operation; answers whether it was done.
  std::function<bool(TestInstallation&)> run;
  bool waits = true;  // false: it needs no write lock
  // Its failure is reported (the caller is told otherwise: TRANSAC's status, a load's error).
  bool reports = true;
};

std::string status(const CallResult& result, std::size_t item) {
  return TestInstallation::text(result.items[item]);
}

const Member& balances() {
  return member("FMRVA03");
}

// A failed assertion leaves only this helper; runHeld still goes on to the operation.
void insertBalance(TestInstallation& inst, std::string_view code) {
  ASSERT_EQ(access(inst, balances(), {"00002", recordOf(balances(), code)}).status(), "0000000");
}

// Reads the balance, then runs the operation on it.
bool onBalance(TestInstallation& inst, std::string operation) {
  const Member& m = balances();
  if (access(inst, m, {"00005", recordOf(m, "0001")}).status() != "0000000") return false;
  std::string changed = recordOf(m, "0001");
  // Seven letters over seven bytes keep the record's length. The delete is handed the changed copy
  // as well.
  changed.replace(100, 7, "changed");
  return access(inst, m, {std::move(operation), changed}).status() == "0000000";
}

// Inserts into the work copy through an accelerated open (made when missing); answers whether
// every insert was done and the file holds them.
bool insertIntoWorkCopy(TestInstallation& inst, std::initializer_list<const char*> codes) {
  const Member& m = member("FMRVA94");
  for (const char* code : codes)
    if (access(inst, m, {"00002", recordOf(m, code), "0000", "00q"}).status() != "0000000")
      return false;
  // Counts the records whose first four bytes are one of the codes. With 0001 already in the file
  // and codes 0002 and 0003, held is 2 and equals the number of codes; a record written twice
  // would make it differ.
  std::size_t held = 0;
  for (const std::string& record : inst.store().dumpRecords(m.path, 0))
    for (const char* code : codes) held += record.compare(0, 4, code) == 0;
  return held == codes.size();
}

// Built once and never changed, because each run keeps a pointer to its element.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"a transaction begin through TRANSAC", nullptr,
       [](TestInstallation& inst) {
         // A refused begin returns here, without the second call.
         const CallResult begun = inst.call("TRANSAC", {"01419", "", "0000", "000"});
         if (status(begun, 1) != "0000000") return false;
         return status(inst.call("TRANSAC", {"00020", "", "0000", "000"}), 1) == "0000000";
       },
       true, false},
      {"an insert", [](TestInstallation& inst) { insertBalance(inst, "0001"); },
       [](TestInstallation& inst) {
         // 0001 is on file already, so this measures an insert into an existing file; the create
         // has its own case.
         return access(inst, balances(), {"00002", recordOf(balances(), "0002")}).status() ==
                "0000000";
       }},
      {"an update", [](TestInstallation& inst) { insertBalance(inst, "0001"); },
       [](TestInstallation& inst) { return onBalance(inst, "00003"); }},
      {"a delete", [](TestInstallation& inst) { insertBalance(inst, "0001"); },
       [](TestInstallation& inst) { return onBalance(inst, "00004"); }},
      {"a file create (first insert into a missing file)", nullptr,
       [](TestInstallation& inst) {
         // Nothing is prepared, so the insert has to create the file first.
         const Member& m = member("FMRVA10");
         return access(inst, m, {"00002", recordOf(m, "0001")}).status() == "0000000";
       }},
      {"the work copy's create (accelerated open)", nullptr,
       [](TestInstallation& inst) { return insertIntoWorkCopy(inst, {"0001"}); }},
      {"a group of accelerated writes",
       [](TestInstallation& inst) { ASSERT_TRUE(insertIntoWorkCopy(inst, {"0001"})); },
       [](TestInstallation& inst) {
         return insertIntoWorkCopy(inst, {"0002", "0003"});
       }},
      {"a removal through Remove", [](TestInstallation& inst) { insertBalance(inst, "0001"); },
       [](TestInstallation& inst) {
         const CallResult removed = inst.call("Remove", {std::string(balances().path), ""});
         return status(removed, 1) == "00";
       }},
      {"EXIST", [](TestInstallation& inst) { insertBalance(inst, "0001"); },
       [](TestInstallation& inst) {
         return status(inst.call("EXIST", {std::string(balances().path), ""}), 1) == "00";
       },
       false},
      {"a spool open (the job counter)",
       [](TestInstallation& inst) { registerSpoolTestListings(inst.rt()); },
       [](TestInstallation& inst) {
         // The results of both calls are ignored: the journal decides, with exactly one listing
         // that has a job.
         inst.call("SPOOLTST", {"OPEN", "", "FMRVT28A15230"});
         inst.call("SPOOLTST", {"CLOS", "", ""});
         return inst.rt().journal().listings.size() == 1 &&
                !inst.rt().journal().listings[0].job.empty();
       }},
      {"a load", nullptr,
       [](TestInstallation& inst) {
         const std::vector<std::string> records = {recordOf(member("FMRVA02"), "0001")};
         try {
           // An exception leaving a thread's function would end the whole test program, so the
           // load's error becomes a plain false here.
           loadRecords(inst.rt(), inst.ca(), "movements", records, "test movements");
         } catch (const LoadError&) {
           return false;
         }
         return inst.store().dumpRecords(member("FMRVA02").path, 0).size() == 1;
       },
       true, false},
  };
  return all;
}

struct Outcome {
  bool done = false;
  Clock::duration took{};
  std::vector<std::string> errors;
  std::vector<std::string> told;
};

Outcome runHeld(const Case& c, std::chrono::minutes bound) {
  TestInstallation inst;
  if (c.prepare) c.prepare(inst);
  Outcome outcome;
  std::mutex toldMutex;
  inst.rt().lockWaits().setBound(bound);
  // The same line told several times in a row is kept once: waiting, waiting, over becomes two
  // entries. That is why the test asks for at least two, not for an exact number of looks.
  inst.rt().lockWaits().setObserver([&](const LockWaits::Waiting& w) {
    const std::string line =
        std::string(w.file) + " " + std::string(w.operation) + (w.over ? " over" : " waiting");
    const std::lock_guard<std::mutex> lock(toldMutex);
    if (outcome.told.empty() || outcome.told.back() != line) outcome.told.push_back(line);
  });
  {
    Holder holder(inst.dataRoot() / "records.sqlite");
    // Started after the holder has the store and read before its destructor joins, so neither the
    // setup nor the rest of the hold counts.
    const Clock::time_point start = Clock::now();
    outcome.done = c.run(inst);
    outcome.took = Clock::now() - start;
  }
  // The observer refers to outcome and toldMutex, which are destroyed before inst, so it is
  // detached first.
  inst.rt().lockWaits().setObserver(nullptr);
  outcome.errors = inst.errors();
  return outcome;
}

TEST(LockWaitStations, EveryWriteWaitsForTheStoreWithinTheSetting) {
  struct Run {
    const Case* c;
    std::chrono::minutes bound;
    Outcome outcome;
  };
  // Filled completely before a thread starts: the threads write through references to its
  // elements, which a growing vector would invalidate.
  std::vector<Run> runs;
  for (const Case& c : cases())
    for (const auto bound : {0min, 1min}) runs.push_back({&c, bound, {}});
  std::vector<std::thread> threads;
  for (Run& run : runs) threads.emplace_back([&run] { run.outcome = runHeld(*run.c, run.bound); });
  // Outcomes are read only after every thread has ended, so they need no lock.
  for (std::thread& thread : threads) thread.join();

  for (const Run& run : runs) {
    SCOPED_TRACE(std::string(run.c->what) + (run.bound == 0min ? ", setting 0" : ", 1 minute"));
    const Outcome& o = run.outcome;
    const auto shown = [&] {
      std::string all;
      for (const std::string& e : o.errors) all += e + "\n";
      return all;
    };
    if (!run.c->waits) {
      EXPECT_TRUE(o.done);
      EXPECT_LT(o.took, kHold / 2);
      EXPECT_TRUE(o.errors.empty()) << shown();
    } else if (run.bound == 0min) {
      EXPECT_FALSE(o.done);
      EXPECT_LT(o.took, kHold / 2) << "84 at once";
      // A case that reports must leave an error, and one that does not must leave none: the update
      // needs at least one, TRANSAC an empty list.
      EXPECT_EQ(o.errors.empty(), !run.c->reports) << shown();
    } else {
      EXPECT_TRUE(o.done) << shown();
      EXPECT_GE(o.took, kHold / 2) << "it waited for the holder";
      EXPECT_TRUE(o.errors.empty()) << shown();
      // Stops the test here, since front and back of an empty list are undefined.
      ASSERT_GE(o.told.size(), 2u);
      EXPECT_NE(o.told.front().find(" waiting"), std::string::npos) << o.told.front();
      EXPECT_NE(o.told.back().find(" over"), std::string::npos) << o.told.back();
    }
  }
}

}  // namespace
}  // namespace mrv::testing
