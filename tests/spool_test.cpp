// The print spool driven through the runtime by a test listing program; the spool files are
// read back from the store and the text copies from disk.

#include "COPYS/spool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/suite_path.h"
#include "platform/runtime/text_file.h"
#include "tests/installation.h"
#include "tests/run_journal.h"
#include "tests/spool_test_listing.h"

namespace mrv {
namespace {

// Holds two kinds of 208-byte record under one 11-character key, "00", the environment digit and 8
// digits: the environment's counter, whose digits are all zero, and its jobs, whose digits are the
// job number.
constexpr std::string_view kControlFile = "F:\\SPOOL\\SKIXA01.DAT";
constexpr std::string_view kIndexFile = "F:\\SPOOL\\SKIXA03.DAT";
// Eight characters of program code and five digits. The job record stores them the other way
// round, as "15230FMRVT28A" at offset 187.
constexpr std::string_view kTrialBalance = "FMRVT28A15230";

// Also cuts: a text longer than the width loses its end, so callers can compare with a fixed-width
// field directly.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// A field that is no packed number fails the test and reads as 0, so an expected 0 cannot pass by
// accident. The caller must know that the record reaches offset + width, as nothing here checks
// it.
uint64_t packedAt(const std::string& record, std::size_t offset, std::size_t width) {
  const auto value = readPackedUnsigned(ConstBytes(record.data() + offset, width));
  EXPECT_TRUE(value.has_value());
  return value.value_or(0);
}

// A file that cannot be opened gives no lines, so a missing copy shows up as a wrong line count.
std::vector<std::string> fileLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Googletest builds a new fixture for each test, so each one starts with an empty spool and
// numbers its jobs from 1. The helpers drive a listing program by action: OPEN starts a job, LINE
// prints, FINI and CLOS end it. The tests then read the store, the journal and the disk to see
// what was left behind.
class SpoolTest : public ::testing::Test {
 protected:
  // The body runs after inst is built, although inst is declared last, and the programs must be
  // registered before the first call.
  SpoolTest() { registerSpoolTestListings(inst.rt()); }

  // The program takes its three items by position, so an action that needs no code or text still
  // passes empty strings for them.
  void run(std::string_view action, std::string_view code = "", std::string_view text = "",
           std::string_view program = "SPOOLTST") {
    inst.call(program, {std::string(action), std::string(code), std::string(text)});
  }
  void open(std::string_view settings = kTrialBalance, std::string_view program = "SPOOLTST") {
    run("OPEN", "", settings, program);
  }
  void line(std::string_view code, std::string_view text, std::string_view program = "SPOOLTST") {
    run("LINE", code, text, program);
  }
  void finishAndClose(std::string_view program = "SPOOLTST") {
    run("FINI", "", "", program);
    run("CLOS", "", "", program);
  }

  // Records come in the order of key 0, and the tests rely on that order when they index the
  // result.
  std::vector<std::string> records(std::string_view file) {
    return inst.store().dumpRecords(file, 0);
  }
  // The stored job record of a job key ("001" + 8 digits), if any.
  std::optional<std::string> jobRecord(std::string_view key) {
    // With the full 11 characters at most one record can match; a shorter key would give the first
    // in key order.
    for (std::string& r : records(kControlFile))
      if (r.starts_with(key)) return r;
    return std::nullopt;
  }
  // The last number given sits at offset 120 in 5 packed bytes, which hold nine digits, one more
  // than a job number has. A missing counter fails the test and reads as 0.
  uint64_t counterOf(char environment) {
    auto counter = jobRecord(std::string("00") + environment + "00000000");
    EXPECT_TRUE(counter.has_value());
    return counter ? packedAt(*counter, 120, 5) : 0;
  }

  // Rewrites an environment's counter record as the suite's spool module may.
  void setCounter(char environment, uint64_t last, std::string_view restartMark = "001") {
    // Goes straight to the store as client 9 with a position block of its own, leaving the listing
    // programs' open files alone. The control file must exist already, so tests run a job first. A
    // failed ASSERT leaves this helper only, and the calling test goes on.
    rm::RecordManager& store = inst.store();
    std::array<char, rm::kPositionBlockSize> position{};
    std::string path(kControlFile), owner(" "), record(208, ' ');
    std::string key = std::string("00") + environment + "00000000";
    uint16_t length = 0;
    ASSERT_EQ(store.call(rm::kOpen, position, owner, length, path, 0, "TESTER", 9), 0);
    length = 208;
    // The get must come before the update: it fills the record, whose other fields are written
    // back unchanged, and sets the position that the update acts on.
    ASSERT_EQ(store.call(rm::kGetEqual, position, record, length, key, 0, "TESTER", 9), 0);
    // A view over record, not a copy: the two puts below change the bytes that the update then
    // writes.
    SpoolCounterRecord counter(record);
    ASSERT_TRUE(putPackedUnsigned(counter.lastJobNumber(), last));
    putText(counter.restartMark(), restartMark);
    ASSERT_EQ(store.call(rm::kUpdate, position, record, length, key, 0, "TESTER", 9), 0);
    ASSERT_EQ(store.call(rm::kClose, position, owner, length, path, 0, "TESTER", 9), 0);
  }

  // One job of the program, opened and closed, so that the spool files exist.
  void oneJob(std::string_view program = "SPOOLTST") {
    // No line is printed, yet this is a complete job with its number, job record and index entry.
    open(kTrialBalance, program);
    finishAndClose(program);
  }

  TestInstallation inst;
};

TEST_F(SpoolTest, FirstJobCreatesTheSpoolFilesWithBothCounters) {
  ASSERT_FALSE(inst.store().fileExists(kControlFile));
  open();
  EXPECT_TRUE(inst.errors().empty());

  const auto control = inst.store().fileInfo(kControlFile);
  ASSERT_TRUE(control.has_value());
  EXPECT_EQ(control->specification.recordLength, 208);
  EXPECT_EQ(control->specification.fileFlags, 0x20);
  ASSERT_EQ(control->specification.keys.size(), 2u);
  EXPECT_EQ(control->specification.keys[1].size(), 3u);
  // Segment positions count from 1: the program code starts at offset 192 of the job record, after
  // the five digits at 187.
  EXPECT_EQ(control->specification.keys[1][1].position, 193);
  EXPECT_EQ(control->specification.keys[1][1].flags, 0x13);

  // Key order gives 00100000000 (counter 1), 00100000001 (job 1), 00200000000 (counter 2), so the
  // job stands between the two counters.
  auto stored = records(kControlFile);
  ASSERT_EQ(stored.size(), 3u);
  // The counter of environment 1 gave job 1; the one of environment 2 gave nothing yet.
  std::string counter2 = stored[2];
  EXPECT_EQ(counter2.substr(0, 11), "00200000000");
  EXPECT_EQ(counter2.substr(11, 100), std::string(100, ' '));
  EXPECT_EQ(packedAt(counter2, 120, 5), 0u);
  // With the mark "000" the next job restarts at 1 whatever the last number is.
  EXPECT_EQ(counter2.substr(138, 3), "000");
  EXPECT_EQ(counter2.substr(187, 5), "00001");
  EXPECT_EQ(counter2.substr(200, 8), "00000000");
  EXPECT_EQ(counterOf('1'), 1u);

  std::string job = stored[1];
  EXPECT_EQ(job.substr(0, 11), "00100000001");
  EXPECT_EQ(job.substr(11, 100), padded("PROCESO DIARIO DE FIDEICOMISOS", 100));
  // No page yet, as the job is open and nothing has been printed.
  EXPECT_EQ(packedAt(job, 111, 4), 0u);
  EXPECT_EQ(packedAt(job, 120, 5), 20240105u);
  // Hours and minutes only; the seconds of the job's time appear in the name of its text copy.
  EXPECT_EQ(packedAt(job, 125, 3), 1030u);
  EXPECT_EQ(packedAt(job, 128, 5), 1u);
  EXPECT_EQ(packedAt(job, 133, 5), 1u);
  EXPECT_EQ(job.substr(138, 7), "101MRV ");
  EXPECT_EQ(job.substr(145, 42), padded("F:\\SPOOL\\00000001.1", 42));
  EXPECT_EQ(job.substr(187, 21), "15230FMRVT28A00000000");

  const auto index = records(kIndexFile);
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].substr(0, 11), "00100000001");
  // Folder of the user code, then the process title with underscores, then day, month, year and
  // the time down to the hundredth. This name has 77 characters, so 8 spaces fill the field.
  EXPECT_EQ(index[0].substr(11),
            padded("C:\\ZELK\\TEXTOS\\00000001\\PROCESO_DIARIO_DE_FIDEICOMISOS_05_01_2024_10_"
                   "30_00_00",
                   85));
  const auto lineFile = inst.store().fileInfo("F:\\SPOOL\\00000001.1");
  ASSERT_TRUE(lineFile.has_value());
  // 14 characters of page, line and carriage code, 300 of text and 4 at the end make 318.
  EXPECT_EQ(lineFile->specification.recordLength, 318);
  ASSERT_EQ(lineFile->specification.keys.size(), 1u);
  EXPECT_EQ(lineFile->specification.keys[0][0].flags, 0x03);

  const std::vector<ListingOutput> jobs = spoolJobs(inst.rt().journal());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].program, "FMRVT28A");
  EXPECT_EQ(jobs[0].job, "00000001");
  EXPECT_EQ(jobs[0].environment, '1');
  EXPECT_EQ(jobs[0].lineFile, "F:\\SPOOL\\00000001.1");
  EXPECT_FALSE(jobs[0].textCopy.empty()) << "a job and its text copy are one entry";
  finishAndClose();

  // The first job of the other environment is its own number 1.
  inst.ca().environmentCode() = '2';
  // Both environments can have a job 1 because the environment is part of the record key and is
  // also the extension of the line file, .1 or .2.
  oneJob();
  EXPECT_TRUE(jobRecord("00200000001").has_value());
  EXPECT_EQ(counterOf('2'), 1u);
  EXPECT_TRUE(inst.errors().empty());
}

// The cases build on each other: each one leaves a job behind that the later ones must step over,
// so their order matters.
TEST_F(SpoolTest, JobNumbersFromTheCounter) {
  oneJob();
  // Traced: 199,999,999 + 1 ends in eight zeros, which is the counter's key, and jobs 1 and 2
  // exist, so the number moves on to 200,000,003 and job 3. After 999,999,999 the count restarts
  // at 1, finds jobs 1 to 3 taken and gives 4. The counter keeps the number finally used, not the
  // first one tried.
  const struct {
    uint64_t stored;
    std::string_view restartMark;
    std::string_view jobKey;
    uint64_t counterAfter;
  } cases[] = {
      {41, "000", "00100000002", 2},                     // restart at 1; job 1 exists: the next one
      {123'456'788, "001", "00123456789", 123'456'789},  // the last 8 digits of the counter
      {199'999'999, "001", "00100000003", 200'000'003},  // ...00000000 is the counter's key
      {999'999'999, "001", "00100000004", 4},            // the 9-digit counter starts over
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jobKey);
    setCounter('1', c.stored, c.restartMark);
    oneJob();
    EXPECT_TRUE(jobRecord(c.jobKey).has_value());
    EXPECT_EQ(counterOf('1'), c.counterAfter);
  }
  // In an environment without job 1 the restart gives job 1.
  setCounter('2', 41, "000");
  inst.ca().environmentCode() = '2';
  oneJob();
  EXPECT_TRUE(jobRecord("00200000001").has_value());
  EXPECT_EQ(counterOf('2'), 1u);
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(SpoolTest, SecondStationWithTheSameNumberTakesTheNext) {
  oneJob();
  // The other station read the counter before this one's update and wrote the same value.
  setCounter('1', 0);
  // A copy of the common area stands for the other station, so changing its codes leaves the first
  // station's as they were. It uses a second program because a program has one storage per
  // runtime, whoever calls it.
  std::vector<char> otherArea(inst.area().begin(), inst.area().end());
  CommonArea other(otherArea);
  putText(other.stationCode(), "00000077");
  putBinary16(other.btrieveClientNumber(), 2);
  callWithArguments(inst.rt(), otherArea, "SPOOLTS2", {"OPEN", "", std::string(kTrialBalance)});
  callWithArguments(inst.rt(), otherArea, "SPOOLTS2", {"CLOS", "", ""});

  // The counter said 0, so number 1 was tried, found taken and passed over. The counter ends at 2,
  // in step with the jobs again.
  auto job = jobRecord("00100000002");
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(packedAt(*job, 128, 5), 77u);
  EXPECT_EQ(counterOf('1'), 2u);
  EXPECT_TRUE(inst.errors().empty());
}

// The hook is set after the first job, so the conflict hits the second one. It fires once; without
// the flag each new attempt would meet the same conflict. The job still gets number 2 and no error
// is reported.
TEST_F(SpoolTest, CounterChangedSinceItsReadIsReadAgain) {
  oneJob();
  bool conflicted = false;
  inst.store().setFaultHook([&](int16_t op, std::string_view file) -> std::optional<int16_t> {
    if (op == rm::kUpdate && file == kControlFile && !conflicted) {
      conflicted = true;
      return rm::status::kConflict;
    }
    return std::nullopt;
  });
  oneJob();
  EXPECT_TRUE(conflicted);
  EXPECT_TRUE(jobRecord("00100000002").has_value());
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(SpoolTest, LineFileBesideTheControlFile) {
  oneJob();
  // Last number 6 makes the next job 7, which tells the number in the file name apart from a plain
  // first job.
  setCounter('2', 6);
  inst.ca().environmentCode() = '2';
  open();
  auto job = jobRecord("00200000007");
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(job->substr(145, 42), padded("F:\\SPOOL\\00000007.2", 42));
  line("99", "PAGE ONE");
  finishAndClose();
  const auto lines = records("F:\\SPOOL\\00000007.2");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 14), "00000101000099");
}

TEST_F(SpoolTest, ControlPathWithoutItsFileNameInPlaceGivesNoJob) {
  // "SKIXA01.DAT" from position 32, and a control file of another name.
  for (std::string_view path :
       {"F:\\SPOOLDIRECTORY\\OF\\THE\\SUITE\\SKIXA01.DAT", "F:\\SPOOL\\SPOOLCTL.DAT"}) {
    SCOPED_TRACE(path);
    // Each path needs its own installation, because the catalog entry must be in place before the
    // first job creates the control file.
    TestInstallation fresh;
    registerSpoolTestListings(fresh.rt());
    fresh.setCatalogEntry("SKIXA01 ", path, 208);
    fresh.call("SPOOLTST", {"OPEN", "", std::string(kTrialBalance)});
    EXPECT_TRUE(fresh.errors().empty());
    // The counter advanced; no job record, no index record, no line file.
    const auto control = fresh.store().dumpRecords(path, 0);
    // Just the counters of the two environments.
    ASSERT_EQ(control.size(), 2u);
    std::string counter = control[0];
    EXPECT_EQ(packedAt(counter, 120, 5), 1u);
    EXPECT_TRUE(fresh.store().dumpRecords(kIndexFile, 0).empty());
    // The fixture's own installation has run no job, so its file count is the starting point; a
    // line file would make the difference 3.
    EXPECT_EQ(fresh.store().listFiles().size(), inst.store().listFiles().size() + 2);

    // Its lines reach the text copy only; each stored one fails as the file is not open.
    fresh.call("SPOOLTST", {"LINE", "99", "PAGE ONE"});
    fresh.call("SPOOLTST", {"FINI", "", ""});
    fresh.call("SPOOLTST", {"CLOS", "", ""});
    const auto reports = fresh.errorReports();
    // One printed line gives one report; finishing and closing a job without a line file add none.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].label, "SKIXA02 ");
    EXPECT_EQ(reports[0].operation, rm::kInsert);
    EXPECT_EQ(reports[0].status, rm::status::kFileNotOpen);
    ASSERT_EQ(textCopies(fresh.rt().journal()).size(), 1u);
    EXPECT_EQ(fileLines(textCopies(fresh.rt().journal())[0]).size(), 1u);
  }
}

TEST_F(SpoolTest, LinesAreNumberedIntoPages) {
  open();
  line("01", "BEFORE THE FIRST PAGE");
  line("02", "STILL BEFORE");
  line("99", "PAGE 1 LINE 1");
  line("01", "LINE 2");
  line("02", "LINE 3");
  line("01", "LINE 4");
  line("01", "LINE 5 FIRST");
  line("00", "LINE 5 OVERPRINT");
  line("01", "LINE 6");
  line("99", "PAGE 2 LINE 1");
  finishAndClose();
  EXPECT_TRUE(inst.errors().empty());

  const auto stored = records("F:\\SPOOL\\00000001.1");
  std::vector<std::string> keysAndTexts;
  for (const std::string& r : stored)
    keysAndTexts.push_back(r.substr(0, 14) + "|" + std::string(trimRight(r.substr(14, 300))));
  // The overprint comes after the line it covers although its code is lower, so a reader of the
  // file gets the two in the order they were printed.
  EXPECT_EQ(keysAndTexts, (std::vector<std::string>{
                              "00000101000099|PAGE 1 LINE 1",
                              "00000102000001|LINE 2",
                              "00000103000002|LINE 3",
                              "00000104000001|LINE 4",
                              "00000105000001|LINE 5 FIRST",
                              "00000105000000|LINE 5 OVERPRINT",
                              "00000106000001|LINE 6",
                              "00000201000099|PAGE 2 LINE 1",
                          }));
  for (const std::string& r : stored) EXPECT_EQ(r.substr(314, 4), "0000");

  // Every line is in the text copy, 500 characters, without its carriage code.
  const auto copy = fileLines(textCopies(inst.rt().journal()).at(0));
  // Ten lines here against eight in the store: the copy also takes the two printed before the
  // first page.
  ASSERT_EQ(copy.size(), 10u);
  EXPECT_EQ(copy[0], padded("BEFORE THE FIRST PAGE", 500));
  EXPECT_EQ(copy[7], padded("LINE 5 OVERPRINT", 500));
}

// The line number has two digits, so the 100th line of a page becomes 00 and the 101st becomes 01
// again. The page number does not change, and the repeated 01 is still stored, so no line is lost.
TEST_F(SpoolTest, LineNinetyNineIsFollowedByLineZero) {
  open();
  line("99", "HEADING");
  for (int i = 2; i <= 101; ++i) line("01", "LINE " + std::to_string(i));
  finishAndClose();
  const auto stored = records("F:\\SPOOL\\00000001.1");
  ASSERT_EQ(stored.size(), 101u);
  // Key order: line 00 and 01 of the wrap come before line 02.
  EXPECT_EQ(stored[0].substr(0, 8), "00000100");
  EXPECT_EQ(trimRight(stored[0].substr(14, 300)), "LINE 100");
  EXPECT_EQ(trimRight(stored[1].substr(14, 300)), "HEADING");
  EXPECT_EQ(trimRight(stored[2].substr(14, 300)), "LINE 101");
  EXPECT_EQ(stored[100].substr(0, 8), "00000199");
}

TEST_F(SpoolTest, TotalsOfAJobAndAFreshStartAfterClose) {
  open();
  for (int page = 1; page <= 3; ++page) {
    line("99", "HEADING");
    for (int i = 0; i < 49; ++i) line("01", "DETAIL");
  }
  finishAndClose();
  auto job = jobRecord("00100000001");
  ASSERT_TRUE(job.has_value());
  // Three headings give 3 pages, and 3 x (1 + 49) gives 150 lines.
  EXPECT_EQ(packedAt(*job, 111, 4), 3u);
  EXPECT_EQ(packedAt(*job, 115, 5), 150u);
  EXPECT_EQ(records("F:\\SPOOL\\00000001.1").size(), 150u);

  // The next job of the same program counts from zero and starts again before page 1.
  open();
  // The program's storage outlives the job, so this line would be stored and counted if closing
  // had not put the page count back to zero.
  line("01", "BEFORE");
  line("99", "HEADING");
  finishAndClose();
  job = jobRecord("00100000002");
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(packedAt(*job, 111, 4), 1u);
  EXPECT_EQ(packedAt(*job, 115, 5), 1u);
  EXPECT_EQ(records("F:\\SPOOL\\00000002.1")[0].substr(0, 8), "00000101");
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(SpoolTest, HeadingMarkGoesWithTheLines) {
  open();
  // The mark stays on until it is cleared and is stored with each line as "99" or "00" at offset
  // 316, whatever the line's carriage code.
  run("MARK", "", "1");
  line("99", "HEADING 1");
  line("01", "HEADING 2");
  run("MARK", "", "0");
  line("01", "DETAIL");
  finishAndClose();
  const auto stored = records("F:\\SPOOL\\00000001.1");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].substr(316, 2), "99");
  EXPECT_EQ(stored[1].substr(316, 2), "99");
  EXPECT_EQ(stored[2].substr(316, 2), "00");
}

// The lines are mixed on purpose, and one job closes while the other is still printing: page, line
// and totals must live in each program's own storage.
TEST_F(SpoolTest, TwoProgramsWriteTwoIndependentJobs) {
  open(kTrialBalance, "SPOOLTST");
  inst.rt().clock().fix("20240105", "10300001");  // a text copy of its own
  open("FMRVR25 10132", "SPOOLTS2");
  line("99", "A1", "SPOOLTST");
  line("99", "B1", "SPOOLTS2");
  line("01", "A2", "SPOOLTST");
  finishAndClose("SPOOLTS2");
  line("01", "A3", "SPOOLTST");
  finishAndClose("SPOOLTST");
  EXPECT_TRUE(inst.errors().empty());
  EXPECT_EQ(records("F:\\SPOOL\\00000001.1").size(), 3u);
  EXPECT_EQ(records("F:\\SPOOL\\00000002.1").size(), 1u);
  EXPECT_EQ(packedAt(*jobRecord("00100000001"), 115, 5), 3u);
  EXPECT_EQ(packedAt(*jobRecord("00100000002"), 115, 5), 1u);
  EXPECT_EQ(jobRecord("00100000002")->substr(187, 13), "10132FMRVR25 ");
  ASSERT_EQ(textCopies(inst.rt().journal()).size(), 2u);
  EXPECT_EQ(fileLines(textCopies(inst.rt().journal())[0]).size(), 3u);
  EXPECT_EQ(fileLines(textCopies(inst.rt().journal())[1]).size(), 1u);
}

TEST_F(SpoolTest, JobsOfOneHundredthKeepTheirOwnTextCopies) {
  // The fixed clock gives every job the same time: each later job takes the next hundredth.
  inst.rt().clock().fix("20240305", "09073099");
  putText(inst.ca().userCode(), "00001234");
  putText(inst.ca().processTitle(), "PROCESO DIARIO");
  for (int job = 0; job < 3; ++job) oneJob();
  EXPECT_TRUE(inst.errors().empty());
  const std::string directory = "C:\\ZELK\\TEXTOS\\00001234\\PROCESO_DIARIO_05_03_2024_09_07_";
  const auto copies = textCopies(inst.rt().journal());
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[0], mapSuitePath(inst.dataRoot(), directory + "30_99")->string());
  EXPECT_EQ(copies[1], mapSuitePath(inst.dataRoot(), directory + "31_00")->string());
  // A taken name moves on by one hundredth and carries like a clock: 30.99, then 31.00, then
  // 31.01.
  EXPECT_EQ(copies[2], mapSuitePath(inst.dataRoot(), directory + "31_01")->string());
  for (const std::string& copy : copies) EXPECT_TRUE(std::filesystem::is_regular_file(copy));
}

// The switch governs the text copy alone; the job, its index record and its lines are stored as
// usual.
TEST_F(SpoolTest, NoTextCopyWhenTheSwitchSaysN) {
  inst.ca().textCopySwitch() = 'N';
  open();
  line("99", "HEADING");
  finishAndClose();
  EXPECT_TRUE(inst.errors().empty());
  EXPECT_FALSE(std::filesystem::exists(inst.dataRoot() / "drives" / "C" / "ZELK"));
  EXPECT_TRUE(textCopies(inst.rt().journal()).empty());
  // A program that never built a name indexes its job with spaces.
  const auto index = records(kIndexFile);
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].substr(11), std::string(85, ' '));
  EXPECT_EQ(records("F:\\SPOOL\\00000001.1").size(), 1u);
}

TEST_F(SpoolTest, TextCopyNames) {
  inst.rt().clock().fix("20240305", "09073025");
  putText(inst.ca().userCode(), "00001234");
  const std::string title61 = "CONSISTENCIA DE MOVIMIENTOS POR OFICINA, PRODUCTO Y MONEDA XY";
  ASSERT_EQ(title61.size(), 61u);
  // Periods, slashes and spaces become underscores, but in these titles a space stays when one of
  // the two characters after it is a space. That is why the first gap in "ALTA  SALDOS" and the
  // one before "A LA" survive.
  const struct {
    std::string title;
    std::string name;
  } cases[] = {
      {"BALANCE DE COMPROBACION", "BALANCE_DE_COMPROBACION_05_03_2024_09_07_30_25"},
      {"RESUMEN. OPERACIONES/DIA", "RESUMEN__OPERACIONES_DIA_05_03_2024_09_07_30_25"},
      {"ALTA  SALDOS", "ALTA _SALDOS_05_03_2024_09_07_30_25"},
      {"SALDOS A LA FECHA", "SALDOS A_LA_FECHA_05_03_2024_09_07_30_25"},
      {title61 + " AND MORE",
       // Positions 67-85 are not cleaned; no three spaces: the suffix comes after position 85.
       "CONSISTENCIA_DE_MOVIMIENTOS_POR_OFICINA,_PRODUCTO Y MONEDA XY_05_03_2024_09_07_30_25"},
  };
  std::size_t job = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    putText(inst.ca().processTitle(), c.title);
    oneJob();
    const std::string name = "C:\\ZELK\\TEXTOS\\00001234\\" + c.name;
    const auto index = records(kIndexFile);
    ASSERT_EQ(index.size(), ++job);
    // The index keeps 85 characters. The last title fills them exactly, 24 of folder and 61 of
    // title, so its index entry has no date or time, while the file on disk has the full name.
    EXPECT_EQ(index.back().substr(11), padded(name.substr(0, 85), 85));
    const auto mapped = mapSuitePath(inst.dataRoot(), name);
    ASSERT_TRUE(mapped.has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(*mapped)) << *mapped;
    EXPECT_EQ(textCopies(inst.rt().journal()).back(), mapped->string());
  }
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(SpoolTest, PageSettingsByForm) {
  // The last three digits of the settings are compared with the form limit: 220 is above 132 and
  // gives page code 2 with 45 lines, but with a limit of 220 it fits and gives code 1 with 60.
  const struct {
    std::string_view settings;
    std::string_view standardFormLimit;
    std::string_view pageCode;
    std::string_view linesPerPage;
  } cases[] = {
      {"FMRVT19901113", "0132", "0001", "0060"}, {"FMRVR25 10132", "0132", "0001", "0060"},
      {"FMRVT03A01220", "0132", "0002", "0045"}, {"FMRVT03A01220", "0220", "0001", "0060"},
      {"FMRVT28A15230", "0220", "0002", "0045"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    putText(inst.ca().standardFormLimit(), c.standardFormLimit);
    open(c.settings);
    finishAndClose();
    EXPECT_EQ(asText(inst.ca().pageCode()), c.pageCode);
    EXPECT_EQ(asText(inst.ca().linesPerPage()), c.linesPerPage);
  }
}

TEST_F(SpoolTest, FinishAndCloseWithoutAJobDoNothing) {
  finishAndClose();
  EXPECT_TRUE(inst.errors().empty());
  EXPECT_FALSE(inst.store().fileExists(kControlFile));
}

TEST_F(SpoolTest, FailuresAreReportedAndTheListingGoesOn) {
  oneJob();
  // An environment without a counter record: no job.
  inst.ca().environmentCode() = '3';
  open();
  auto reports = inst.errorReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].label, "SKIXA01 ");
  EXPECT_EQ(reports[0].operation, rm::kGetEqual);
  EXPECT_EQ(reports[0].status, rm::status::kKeyNotFound);
  finishAndClose();
  // Still two counters and the one job: the failed open wrote nothing.
  EXPECT_EQ(records(kControlFile).size(), 3u);

  // A line that cannot be stored is lost but counted.
  inst.ca().environmentCode() = '1';
  inst.store().setFaultHook([](int16_t op, std::string_view file) -> std::optional<int16_t> {
    // Strikes the lines of job 2 only, so its job and index records are stored normally.
    if (op == rm::kInsert && file == "F:\\SPOOL\\00000002.1") return rm::status::kStoreFull;
    return std::nullopt;
  });
  open();
  line("99", "LOST");
  finishAndClose();
  reports = inst.errorReports();
  // Reports add up over the test; the second is the lost line, and closing the failed job above
  // added none.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].label, "SKIXA02 ");
  EXPECT_EQ(reports[1].operation, rm::kInsert);
  EXPECT_EQ(reports[1].status, rm::status::kStoreFull);
  EXPECT_EQ(packedAt(*jobRecord("00100000002"), 115, 5), 1u);
}

TEST_F(SpoolTest, UserOrStationThatIsNoNumberWritesNoJob) {
  putText(inst.ca().stationCode(), "ST-01");
  open();
  line("99", "HEADING");
  finishAndClose();
  EXPECT_FALSE(jobRecord("00100000001").has_value());
  // The number was already taken from the counter when the station code was refused, so number 1
  // is used up without a job.
  EXPECT_EQ(counterOf('1'), 1u);
  ASSERT_FALSE(inst.errors().empty());
  EXPECT_NE(inst.errors()[0].find("StationCode \"ST-01   \""), std::string::npos)
      << inst.errors()[0];
}

// A copy is written under its unfinished name and takes its own name when its job closes, so a
// listing that was cut off (a killed run) never looks finished.
TEST_F(SpoolTest, ACopyIsUnfinishedUntilItsJobCloses) {
  open();
  line("99", "HEADING");
  const ListingOutput& listing = inst.rt().journal().listings.at(0);
  // The path is copied because the journal entry changes when the job closes; the state is read
  // from the journal again afterwards.
  const std::filesystem::path own = listing.textCopy;
  EXPECT_EQ(listing.textCopyState, TextCopyState::kWriting);
  EXPECT_FALSE(std::filesystem::exists(own));
  EXPECT_TRUE(std::filesystem::exists(unfinishedPath(own)));
  finishAndClose();
  EXPECT_EQ(inst.rt().journal().listings.at(0).textCopyState, TextCopyState::kFinished);
  EXPECT_EQ(fileLines(own).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(unfinishedPath(own)));
  EXPECT_TRUE(inst.errors().empty());
}

// A job written inside a transaction is kept or undone with it, and so is its copy.
TEST_F(SpoolTest, ACopyWrittenInsideATransactionFollowsItsEnd) {
  oneJob();  // the spool files exist before the transaction
  // Runs one transaction operation and expects status zero. As used below, 00019 begins, 00020
  // keeps the work and 00021 undoes it.
  const auto transaction = [&](std::string_view operation) {
    const CallResult result = inst.call("TRANSAC", {std::string(operation), "", "", ""});
    EXPECT_EQ(displayBytes(result.items.at(1).bytes), "0000000");
  };
  const struct {
    std::string_view end;
    TextCopyState state;
    bool kept;
  } cases[] = {{"00020", TextCopyState::kFinished, true}, {"00021", TextCopyState::kUndone, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    transaction("00019");
    open();
    line("99", "HEADING");
    finishAndClose();
    const ListingOutput& listing = inst.rt().journal().listings.back();
    const std::filesystem::path own = listing.textCopy;
    // Closing the job is not enough here: the copy waits under its unfinished name until the
    // transaction's end decides.
    EXPECT_EQ(listing.textCopyState, TextCopyState::kAwaitingCommit);
    EXPECT_FALSE(std::filesystem::exists(own)) << "not finished before the transaction ends";
    transaction(c.end);
    EXPECT_EQ(inst.rt().journal().listings.back().textCopyState, c.state);
    EXPECT_EQ(std::filesystem::exists(own), c.kept);
    EXPECT_FALSE(std::filesystem::exists(unfinishedPath(own)));
    // The number comes from the journal, as it differs from case to case.
    EXPECT_EQ(jobRecord("001" + inst.rt().journal().listings.back().job).has_value(), c.kept);
  }
  EXPECT_TRUE(inst.errors().empty());

  // Two jobs of one hundredth (the clock is fixed) inside one transaction: the second copy
  // takes the next name, though the first has no file under its own yet.
  transaction("00019");
  oneJob();
  oneJob();
  transaction("00020");
  const auto copies = textCopies(inst.rt().journal());
  ASSERT_GE(copies.size(), 2u);
  // Looking for an existing file would not be enough to keep the names apart, since neither copy
  // has its own name before the commit.
  EXPECT_NE(copies[copies.size() - 1], copies[copies.size() - 2]);
  EXPECT_TRUE(std::filesystem::is_regular_file(copies[copies.size() - 1]));
  EXPECT_TRUE(std::filesystem::is_regular_file(copies[copies.size() - 2]));
}

// A copy that cannot be made (a file where its folder should be) or completed (a full disk)
// is one error with its path and the system's reason; the job itself is stored as before.
TEST_F(SpoolTest, ACopyThatCannotBeWrittenIsReportedOnce) {
  putText(inst.ca().userCode(), "00001234");
  const std::filesystem::path folder = inst.dataRoot() / "drives/C/ZELK/TEXTOS";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "00001234") << "not a folder";
  open();
  // Several lines, so that a report per line would show up as more than one error.
  for (int i = 0; i < 3; ++i) line("99", "HEADING");
  finishAndClose();
  ASSERT_EQ(inst.errors().size(), 1u);
  EXPECT_NE(inst.errors()[0].find("the text copy " + (folder / "00001234").string()),
            std::string::npos)
      << inst.errors()[0];
  EXPECT_NE(inst.errors()[0].find("cannot be made: Not a directory"), std::string::npos)
      << inst.errors()[0];
  EXPECT_EQ(inst.rt().journal().listings.at(0).textCopyState, TextCopyState::kFailed);
  EXPECT_EQ(records("F:\\SPOOL\\00000001.1").size(), 3u);

  std::filesystem::remove(folder / "00001234");
  std::filesystem::create_directories(folder / "00001234");
  const auto full = [&](const std::filesystem::path& copy) {
    // The link waits where the copy will be written: opening it works, and writing to /dev/full
    // then fails as on a full disk.
    std::filesystem::create_symlink("/dev/full", unfinishedPath(copy));
  };
  // The clock is fixed so that the copy's name is known before the job opens and the link can be
  // put there first.
  inst.rt().clock().fix("20240305", "09073025");
  full(folder / "00001234/PROCESO_DIARIO_DE_FIDEICOMISOS_05_03_2024_09_07_30_25");
  open();
  // 100 lines of 500 characters are about 50,000 bytes, more than the stream is likely to hold
  // back, so writing fails while lines are still coming. It must still be reported once.
  for (int i = 0; i < 100; ++i) line("99", "HEADING");
  finishAndClose();
  ASSERT_EQ(inst.errors().size(), 2u);
  EXPECT_NE(inst.errors()[1].find("cannot be written to its end"), std::string::npos)
      << inst.errors()[1];
  EXPECT_NE(inst.errors()[1].find("No space left on device"), std::string::npos)
      << inst.errors()[1];
  EXPECT_EQ(inst.rt().journal().listings.at(1).textCopyState, TextCopyState::kFailed);
  EXPECT_EQ(records("F:\\SPOOL\\00000002.1").size(), 100u);
}

}  // namespace
}  // namespace mrv
