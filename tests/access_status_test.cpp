// The access flow's handling of the record manager's statuses, of files it cannot make
// available and of calls it refuses.

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "COPYS/access_program.h"
#include "platform/runtime/suite_path.h"
#include "tests/access_support.h"
#include "tests/recordmanager_support.h"

namespace mrv::testing {
namespace {

// Injects statuses into the calls on one file and counts every call made on it.
struct Script {
  // Must be in the form the store passes to the hook, which is why scriptFor converts the
  // catalogue path; calls on other files are neither counted nor changed.
  std::string file;                                     // store name of the member's file
  // Each status is used once. When the queue of an operation is empty, the call goes on to the
  // store and gets its real answer.
  std::map<int16_t, std::deque<int16_t>> answers = {};  // per operation, statuses in order
  // Looked up before answers, so an operation listed here never reaches its queue and never
  // reaches the store.
  std::map<int16_t, int16_t> always = {};               // per operation, a status every time
  // Counts injected answers as well as real ones, starting from install(); calls a test makes
  // before that are not included.
  std::map<int16_t, int> seen = {};

  // The hook keeps a pointer to this Script, so install it on the variable the test reads
  // afterwards. A copy would keep its own counts, which the hook does not update.
  void install(TestInstallation& inst) {
    inst.store().setFaultHook([this](int16_t op, std::string_view name) -> std::optional<int16_t> {
      if (name != file) return std::nullopt;
      ++seen[op];
      if (auto it = always.find(op); it != always.end()) return it->second;
      // For an operation without a script, operator[] adds an empty queue, which then means "no
      // injected status".
      std::deque<int16_t>& queue = answers[op];
      if (queue.empty()) return std::nullopt;
      const int16_t status = queue.front();
      queue.pop_front();
      return status;
    });
  }
};

Script scriptFor(const Member& m) {
  return Script{storeFileName(m.path)};
}

// A failed ASSERT_EQ here leaves only this helper, not the calling test; it keeps reports[0] from
// being read when there is no report. The label is compared with its padding to 8 characters.
void expectOneReport(TestInstallation& inst, std::string_view label, int operation, int status) {
  const auto reports = inst.errorReports();
  ASSERT_EQ(reports.size(), 1u) << (inst.errors().empty() ? "" : inst.errors().back());
  EXPECT_EQ(reports[0].label, label);
  EXPECT_EQ(reports[0].operation, operation);
  EXPECT_EQ(reports[0].status, status);
  EXPECT_FALSE(inst.rt().isLoaded("SQALR31")) << "SQALR31 is cancelled after its report";
}

// The first insert attempt takes the only queued status; the program opens the file again and the
// second attempt finds the queue empty and reaches the store. Hence two inserts seen, and two
// records with the one stored beforehand.
TEST(AccessStatus, Reopen3006OpensAgainAndRepeats) {
  TestInstallation inst;
  const Member& m = member("FMRVA02");
  ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001A")}).status(), "0000000");
  Script script = scriptFor(m);
  script.answers[rm::kInsert] = {rm::status::kReopen};
  script.install(inst);
  EXPECT_EQ(access(inst, m, {"00002", recordOf(m, "0001B")}).status(), "0000000");
  // The file was first opened before the script was installed, so this one open is the reopen.
  EXPECT_EQ(script.seen[rm::kOpen], 1);
  EXPECT_EQ(script.seen[rm::kInsert], 2);
  EXPECT_EQ(inst.store().dumpRecords(m.path, 0).size(), 2u);
  EXPECT_TRUE(inst.errors().empty());
}

TEST(AccessStatus, Reopen3006OnARemovedFileAnswers3) {
  // Another program removes the file under the open handle: a read-only caller gets 3 (the
  // reopen finds no file) instead of meeting the stale handle again and again.
  TestInstallation inst;
  const Member& m = member("FMRVA02");
  ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001A")}).status(), "0000000");
  ASSERT_EQ(inst.store().removeFile(m.path), 0);
  // The mode matters: under "000" FMRVA02 creates its missing file, while "00r" does not, so the
  // missing file shows up as status 3.
  EXPECT_EQ(access(inst, m, {"00009", "", "0000", "00r"}).status(), "0000003");
  EXPECT_TRUE(inst.errors().empty());
}

// Five queued 84s and then the real answer make six attempts on the same open file. No retry limit
// is set in the common area, unlike in the FMRVA09 test that follows.
TEST(AccessStatus, Locked84RepeatsWithoutLimit) {
  TestInstallation inst;
  const Member& m = member("FMRVA02");
  ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001A")}).status(), "0000000");
  Script script = scriptFor(m);
  script.answers[rm::kGetEqual] = {84, 84, 84, 84, 84};
  script.install(inst);
  EXPECT_EQ(access(inst, m, {"00005", recordOf(m, "0001A")}).status(), "0000000");
  EXPECT_EQ(script.seen[rm::kGetEqual], 6);
  EXPECT_EQ(script.seen[rm::kOpen], 0) << "no reopen for 84";
  EXPECT_TRUE(inst.errors().empty());
}

// The lock never clears here, so the attempts are the first one plus the limit: "0003" gives 4,
// and a limit of spaces counts as 0 and gives 1. When the limit is used up, 84 goes back to the
// caller and is reported.
TEST(AccessStatus, VoucherAccountTotalsRepeat84UpToAccessRetryLimit) {
  struct Case {
    std::string limit;
    std::string operation;
    int attempts;
  };
  const Case cases[] = {
      {"0000", "00005", 1}, {"0003", "00005", 4}, {"0003", "00002", 4}, {"0003", "00006", 4},
      {"0001", "00004", 2}, {"    ", "00005", 1}, {"0003", "00012", 1},  // get first: never
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("limit \"" + c.limit + "\" operation " + c.operation);
    TestInstallation inst;
    const Member& m = member("FMRVA09");
    putText(inst.ca().accessRetryLimit(), c.limit);
    // Stores the record and opens the file before the lock is injected, so the closes and opens
    // counted below belong to the repetitions alone.
    ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000000");
    Script script = scriptFor(m);
    // The operation text is also the record manager's operation number once its zeros are dropped:
    // "00005" becomes 5, the key under which the script answers and counts.
    const int16_t op = static_cast<int16_t>(std::stoi(c.operation));
    script.always[op] = rm::status::kLocked;
    script.install(inst);
    const Access a = access(inst, m, {c.operation, recordOf(m, "0001")});
    EXPECT_EQ(a.status(), "0000084");
    EXPECT_EQ(script.seen[op], c.attempts);
    // Each repetition closes the file and opens it again.
    EXPECT_EQ(script.seen[rm::kClose], c.attempts - 1);
    // With limit "0003" there are 4 attempts and so 3 closes and 3 opens, none after the last
    // attempt.
    EXPECT_EQ(script.seen[rm::kOpen], c.attempts - 1);
    expectOneReport(inst, "FMRVA09 ", op, 84);
  }
}

// A station reads a record, another station changes it, and the first then updates it from its
// copy: the update is refused with 80 and reported once, the other station's change stays, and
// so does every further update until the record is read again. An update of a record whose
// bytes the other station left as they were goes through.
TEST(AccessStatus, AnUpdateNeverWritesOverAnotherStationsChange) {
  TestInstallation inst;
  const Member& m = member("FMRVA03");
  ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000000");
  ASSERT_EQ(access(inst, m, {"00005", recordOf(m, "0001")}).status(), "0000000");
  auto other =
      rm::RecordManager::open(inst.dataRoot() / "records.sqlite", rm::StoreOpening::kExisting);
  rm::testing::Client station(*other, "OTHER-STATION");
  rm::testing::Block block{};
  ASSERT_EQ(station.open(block, m.path), 0);
  std::string key = recordOf(m, "0001"), read;
  ASSERT_EQ(station.read(rm::kGetEqual, block, key, read, 0, m.recordLength), 0);
  // The other station writes the bytes it read: nothing changed for this one.
  ASSERT_EQ(station.write(rm::kUpdate, block, read), 0);
  std::string mine = recordOf(m, "0001");
  mine.replace(100, 4, "mine");  // outside the key part
  ASSERT_EQ(access(inst, m, {"00003", mine}).status(), "0000000");
  EXPECT_TRUE(inst.errors().empty());

  ASSERT_EQ(access(inst, m, {"00005", recordOf(m, "0001")}).status(), "0000000");
  std::string theirs = mine;
  theirs.replace(100, 6, "theirs");
  ASSERT_EQ(station.read(rm::kGetEqual, block, key, read, 0, m.recordLength), 0);
  ASSERT_EQ(station.write(rm::kUpdate, block, theirs), 0);
  std::string stale = mine;
  stale.replace(110, 5, "stale");
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_EQ(access(inst, m, {"00003", stale}).status(), "0000080") << attempt;
  EXPECT_EQ(inst.store().dumpRecords(m.path, 0).at(0), theirs);
  ASSERT_EQ(inst.errorReports().size(), 2u);
  EXPECT_EQ(inst.errorReports()[0].label, "FMRVA03 ");
  EXPECT_EQ(inst.errorReports()[0].operation, rm::kUpdate);
  EXPECT_EQ(inst.errorReports()[0].status, rm::status::kConflict);
  // Read again, the update is made over the other station's change knowingly.
  ASSERT_EQ(access(inst, m, {"00005", recordOf(m, "0001")}).status(), "0000000");
  EXPECT_EQ(access(inst, m, {"00003", stale}).status(), "0000000");
  EXPECT_EQ(inst.store().dumpRecords(m.path, 0).at(0), stale);
}

// An 80 from the record manager is never answered by a repeat: one update, no re-read.
TEST(AccessStatus, Conflict80ThroughTheRecordIsReportedWithoutARepeat) {
  TestInstallation inst;
  const Member& m = member("FMRVA03");
  ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000000");
  Script script = scriptFor(m);
  script.always[rm::kUpdate] = rm::status::kConflict;
  script.install(inst);
  EXPECT_EQ(access(inst, m, {"00003", recordOf(m, "0001")}).status(), "0000080");
  EXPECT_EQ(script.seen[rm::kUpdate], 1);
  EXPECT_EQ(script.seen[rm::kGetEqual], 0);
  expectOneReport(inst, "FMRVA03 ", 3, 80);
}

// Key number 2 makes a key area the key buffer of FMRVA02, and then 80 is final: one update, no
// re-read, and the status goes to the caller. Compare the preceding test, where key number 0 goes
// through the record.
TEST(AccessStatus, Conflict80ThroughAKeyAreaIsReported) {
  TestInstallation inst;
  const Member& m = member("FMRVA02");
  ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000000");
  Script script = scriptFor(m);
  script.always[rm::kUpdate] = rm::status::kConflict;
  script.install(inst);
  EXPECT_EQ(access(inst, m, {"00003", recordOf(m, "0001"), "0002"}).status(), "0000080");
  EXPECT_EQ(script.seen[rm::kUpdate], 1);
  EXPECT_EQ(script.seen[rm::kGetEqual], 0);
  expectOneReport(inst, "FMRVA02 ", 3, 80);
}

// The order of calls matters. One record is stored, so a search for "0002" gives 4 and a second
// insert of "0001" gives 5; get first then stands on that record, and the next operation finds
// nothing after it and gives 9.
TEST(AccessStatus, StatusesTheCallerActsOnComeBackUnreported) {
  TestInstallation inst;
  const Member& m = member("FMRVA03");
  ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000000");
  EXPECT_EQ(access(inst, m, {"00005", recordOf(m, "0002")}).status(), "0000004");
  EXPECT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000005");
  EXPECT_EQ(access(inst, m, {"00012", recordOf(m, "")}).status(), "0000000");
  EXPECT_EQ(access(inst, m, {"00006", recordOf(m, "")}).status(), "0000009");
  EXPECT_TRUE(inst.errors().empty());
}

TEST(AccessStatus, AnyOtherStatusIsReportedUnderTheOwnLabel) {
  for (const Member& m : members()) {
    TestInstallation inst;
    // FMRVA94 creates its file only under "00q", so a fixed "000" would fail for it. The later
    // call can use the default mode because the file is already open.
    ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001"), "0000", creatingOpenMode(m)}).status(),
              "0000000");
    Script script = scriptFor(m);
    script.always[rm::kGetEqual] = rm::status::kIoError;
    script.install(inst);
    EXPECT_EQ(access(inst, m, {"00005", recordOf(m, "0001")}).status(), "0000002");
    // Report labels are 8 characters wide: "FMRVA02" gets one space, "FMRVA192" none.
    std::string label(m.name);
    label.resize(8, ' ');
    expectOneReport(inst, label, 5, 2);
  }
}

// The record manager writes the found key into the key buffer, so an area shorter than the key
// must be refused with 21 before the call. For FMRVA02, key 4 uses the second area: 72 bytes are
// passed where the members table has 75.
TEST(AccessStatus, KeyAreaShorterThanItsKeyIsRefusedBeforeTheRecordManager) {
  struct Case {
    std::string_view member;
    std::string keyNumber;
    std::size_t area;  // index of the area that carries the key
    // Length of the area as passed in this test, less than the size in the member's areaSizes.
    std::size_t listed;
  };
  const Case cases[] = {
      {"FMRVA02", "0004", 1, 72},
      {"FMRVA03", "0006", 3, 39},
      {"FMRVA94", "0006", 3, 39},
      {"FMRVA07", "0001", 0, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " key " + c.keyNumber);
    TestInstallation inst;
    const Member& m = member(c.member);
    const std::string mode = creatingOpenMode(m);
    ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001"), "0000", mode}).status(), "0000000");
    Script script = scriptFor(m);
    script.install(inst);
    std::vector<std::string> areas;
    for (std::size_t size : m.areaSizes) areas.emplace_back(size, '#');
    // Only the area under test is shortened; the others keep their full size, so the refusal can
    // come from this one alone.
    areas[c.area] = std::string(c.listed, '#');
    const Access a = access(inst, m, {"00009", recordOf(m, ""), c.keyNumber, mode, areas});
    EXPECT_EQ(a.status(), "0000021");
    // The area still holds its '#' filler, so nothing was written into it.
    EXPECT_EQ(a.area(c.area), areas[c.area]);
    EXPECT_EQ(script.seen[rm::kGetGreaterOrEqual], 0);
    std::string label(m.name);
    label.resize(8, ' ');
    expectOneReport(inst, label, 9, 21);
  }
}

TEST(AccessStatus, OnlyAReadOnlyCallUnlocksOnItsWayOut) {
  TestInstallation inst;
  const Member& m = member("FMRVA07");
  Script script = scriptFor(m);
  // Installed before the first call, unlike in the other tests, so the single open at the end
  // covers all three calls and proves the file stayed open between them.
  script.install(inst);
  ASSERT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000000");
  EXPECT_EQ(script.seen[rm::kUnlock], 0);
  // The open mode counts for the unlock of every call, not only for the one that opened.
  EXPECT_EQ(access(inst, m, {"00005", recordOf(m, "0001"), "0000", "00r"}).status(), "0000000");
  EXPECT_EQ(script.seen[rm::kUnlock], 1);
  EXPECT_EQ(access(inst, m, {"00002", recordOf(m, "0002"), "0000", "000"}).status(), "0000000");
  EXPECT_EQ(script.seen[rm::kUnlock], 1);
  EXPECT_EQ(script.seen[rm::kOpen], 1);
}

// FMRVR05 standing in for a create that fails: it answers "09" and counts its calls.
int refusedCreates = 0;
// The order and sizes must match what the access programs pass to FMRVR05; call() writes its
// answer into the last item, index 6.
constexpr ParamSpec kCreatorParams[] = {{"CommonArea", CommonArea::kSize},
                                        {"callerLabel", 8},
                                        {"label", 8},
                                        {"path", 44},
                                        {"recordLength", 2},
                                        {"pageSize", 2},
                                        {"result", 2}};
class RefusingCreator : public Program {
 public:
  Signature signature() const override { return kCreatorParams; }
  // Returns 0 even though the create is refused: the failure is told through the result item, not
  // the return value.
  int call(Runtime&, Items items) override {
    ++refusedCreates;
    putText(items[6], "09");
    return 0;
  }
};

// The two members stand for two create conditions, on a normal open and at every first open; mode
// "000" meets both, so both try to create.
TEST(AccessStatus, AFailedCreateAnswersFileNotAvailableAndTriesAgainNextCall) {
  for (std::string_view name : {"FMRVA02", "FMRVA192"}) {
    SCOPED_TRACE(name);
    TestInstallation inst;
    const Member& m = member(name);
    inst.rt().registerProgram("FMRVR05", makeProgram<RefusingCreator>);
    // The counter is shared by all instances of the program, so it starts again for each member.
    refusedCreates = 0;
    EXPECT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000012");
    // The same answer with a second create counted shows that the failure is not remembered
    // between calls.
    EXPECT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000012");
    EXPECT_EQ(refusedCreates, 2);
    EXPECT_FALSE(inst.store().fileExists(m.path));
    // The failed create is not cancelled, even where a good one is.
    EXPECT_TRUE(inst.rt().isLoaded("FMRVR05"));
  }
}

// Without the entry the program gets no path for the file, so it answers 12, as after a failed
// create, and not 3, the answer for a missing file.
TEST(AccessStatus, AFileWithoutCatalogueEntryIsNotAvailable) {
  TestInstallation inst;
  const Member& m = member("FMRVA38");
  inst.removeCatalogEntry("FMRVA38");
  EXPECT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000012");
  EXPECT_FALSE(inst.store().fileExists(m.path));
  EXPECT_TRUE(inst.errorReports().empty());
}

// The caller asked for operation 5, but the report names 0, the open, because the read was never
// tried.
TEST(AccessStatus, ARefusedOpenIsReportedWithOperation0) {
  TestInstallation inst;
  const Member& m = member("FMRVA10");
  Script script = scriptFor(m);
  script.always[rm::kOpen] = rm::status::kIoError;
  script.install(inst);
  EXPECT_EQ(access(inst, m, {"00005", recordOf(m, "0001")}).status(), "0000002");
  expectOneReport(inst, "FMRVA10 ", 0, 2);
  EXPECT_EQ(script.seen[rm::kGetEqual], 0);
}

// A member that must never create its file, registered from its description alone.
constexpr AccessProgramDescription kNeverCreates{.label = "FMRVA38 ",
                                                 .logName = "Fmrva38",
                                                 .recordLength = 54,
                                                 .create = CreateCondition::Never};

TEST(AccessStatus, AMemberThatNeverCreatesAnswersAMissingFileWith3) {
  TestInstallation inst;
  // Registered under the usual name, so the parameter list in members() still fits. The regular
  // FMRVA38 would create the file under this call's mode "000".
  inst.rt().registerProgram("FMRVA38", makeAccessProgram<kNeverCreates>);
  const Member& m = member("FMRVA38");
  EXPECT_EQ(access(inst, m, {"00002", recordOf(m, "0001")}).status(), "0000003");
  EXPECT_FALSE(inst.store().fileExists(m.path));
  EXPECT_TRUE(inst.errors().empty());
}

// An operation that is no number, or is too large for 16 bits such as 99999, gives status 1 and is
// reported as -1. A bad key number gives 6 under the requested operation, a bad open mode 6 under
// operation 0.
TEST(AccessStatus, FieldsThatHoldNoNumberAreRefused) {
  struct Case {
    std::string operation, keyNumber, openMode;
    int reportedOperation, status;
  };
  const Case cases[] = {
      {"0000x", "0000", "000", -1, 1},
      {"99999", "0000", "000", -1, 1},
      {"00005", "00 1", "000", 5, 6},
      {"00005", "0000", "0x0", 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation + " " + c.keyNumber + " " + c.openMode);
    TestInstallation inst;
    const Member& m = member("FMRVA38");
    // access() also checks here that a refused call resets the fields, so even "0000x" comes back
    // as "00002".
    const Access a = access(inst, m, {c.operation, recordOf(m, "0001"), c.keyNumber, c.openMode});
    EXPECT_EQ(a.status(), statusText(c.status));
    expectOneReport(inst, "FMRVA38 ", c.reportedOperation, c.status);
  }
}

}  // namespace
}  // namespace mrv::testing
