/*
 * Checks the process-log record that ProcessLog fills at begin and sends at write. A recorder in
 * place of Sqalr974 keeps the last record in the runtime's settings, and the tests cut fields out
 * of it by byte offset. FRAMEACC shows the log working on a caller's fields, FRAMERUN on fields
 * that live on between runs, and one test calls begin and write directly to look at the record
 * between them. The last test covers the start-up helpers that set the program name, heading word
 * and entity name.
 */
#include "COPYS/process_log.h"

#include <gtest/gtest.h>

#include "COPYS/process_log_record.h"
#include "tests/frame_test_program.h"
#include "tests/installation.h"

namespace mrv {
namespace {

class FrameProcessLog : public ::testing::Test {
 protected:
  // Both registrations must come before the first call: without the recorder, sent() would not
  // find a record in the settings.
  FrameProcessLog() {
    registerFrameTestPrograms(inst.rt());
    registerRecorder(inst.rt(), "Sqalr974");
  }
  // The last record Sqalr974 received.
  std::string sent() { return inst.rt().settings()["Sqalr974"]; }
  static std::string field(std::string_view record, std::size_t offset, std::size_t width) {
    return std::string(record.substr(offset, width));
  }

  TestInstallation inst;
};

TEST_F(FrameProcessLog, CountsAndProgramTextFollowTheOperation) {
  struct Case {
    const char* operation;
    const char* programText;
    const char* inserts;
    const char* updates;
    const char* deletes;
  };
  // Operations "00002", "00003" and "00004" count one insert, update or delete; "00005" counts
  // nothing but still names the program, and "00006" leaves the name blank.
  const Case cases[] = {
      {"00002", "Frameacc", "0000001", "0000000", "0000000"},
      {"00003", "Frameacc", "0000000", "0000001", "0000000"},
      {"00004", "Frameacc", "0000000", "0000000", "0000001"},
      {"00005", "Frameacc", "0000000", "0000000", "0000000"},
      {"00006", "", "0000000", "0000000", "0000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // The blank label makes FRAMEACC skip the lookup, so the log sees the operation just as given.
    // Status "0000004" does not stop the count.
    inst.call("FRAMEACC", {c.operation, "", "", "0000004", "0002", "00q", ""});
    const std::string record = sent();
    // Stops here on a short record, since substr throws when the offset lies past the end.
    ASSERT_EQ(record.size(), ProcessLogRecord::kSize);
    std::string text = c.programText;
    text.resize(20, ' ');
    EXPECT_EQ(field(record, 262, 20), text);
    // The three counters are 7 digits each and adjoin: 303, 310 and 317, ending just before the
    // environment code at 324, the last byte of the 325.
    EXPECT_EQ(field(record, 303, 7), c.inserts);
    EXPECT_EQ(field(record, 310, 7), c.updates);
    EXPECT_EQ(field(record, 317, 7), c.deletes);
  }
}

TEST_F(FrameProcessLog, RecordCarriesTheCommonAreaAndBothTimes) {
  putText(inst.ca().processId(), "PROC-42");
  inst.ca().environmentCode() = '2';
  inst.call("FRAMEACC", {"00005", "", "", "0000000", "0000", "000", ""});
  const std::string record = sent();
  std::string expectedId = "PROC-42";
  expectedId.resize(18, ' ');
  EXPECT_EQ(field(record, 0, 18), expectedId);
  EXPECT_EQ(field(record, 18, 8), "00000001");  // user
  // Date and time, 8 digits each: 2024-01-05, 10:30:00.00. The end time that follows is equal
  // because the clock does not move during the call.
  EXPECT_EQ(field(record, 26, 16), "2024010510300000");
  EXPECT_EQ(field(record, 42, 16), "2024010510300000");  // filled before it is sent
  EXPECT_EQ(field(record, 58, 30), "PROCESO DIARIO DE FIDEICOMISOS");
  EXPECT_EQ(field(record, 158, 100), std::string(100, ' '));
  EXPECT_EQ(field(record, 258, 4), "0001");
  EXPECT_EQ(field(record, 282, 8), "00000001");  // station
  EXPECT_EQ(field(record, 290, 13), "000000000    ");
  EXPECT_EQ(record[324], '2');
  // Snoza04 kept the same record, one line of the process log.
  ASSERT_EQ(inst.processLog().size(), 1u);
  EXPECT_NE(inst.processLog()[0].find("program=\"Frameacc\" company=\"0001\""), std::string::npos);
  EXPECT_NE(inst.processLog()[0].find("process=\"PROC-42\""), std::string::npos);
}

TEST_F(FrameProcessLog, EndTimesStayZeroUntilTheLogIsWritten) {
  OwnAccessFields own;
  ProcessLog log("Fmrvt06a");
  log.begin(inst.rt(), inst.ca(), own.fields());
  EXPECT_EQ(asText(log.record().endDate()), "00000000");
  EXPECT_EQ(asText(log.record().endTime()), "00000000");
  // Moves the clock past midnight between begin and write, so a start date overwritten by write,
  // or an end time taken at begin, would show.
  inst.rt().clock().fix("20240106", "00000100");
  log.write(inst.rt(), inst.ca(), own.fields());
  EXPECT_EQ(asText(log.record().startDate()), "20240105");
  EXPECT_EQ(field(sent(), 42, 16), "2024010600000100");
}

TEST_F(FrameProcessLog, CallerFindsTheLogFieldsAndItsStatusAfterward) {
  const auto result = inst.call("FRAMEACC", {"00003", "", "", "0000005", "0006", "00r", ""});
  EXPECT_EQ(result.outcome.returnCode, 0);  // Snoza04's return code
  // The log works on the caller's own items, so its write replaces operation "00003", key number
  // "0006" and open mode "00r".
  EXPECT_EQ(inst.text(result.items[0]), "00002");
  EXPECT_EQ(inst.text(result.items[3]), "0000005");  // Snoza04 leaves the status alone
  EXPECT_EQ(inst.text(result.items[4]), "0000");
  EXPECT_EQ(inst.text(result.items[5]), "000");
  EXPECT_EQ(inst.rt().settings()["events"], "Sqalr974;");
}

TEST_F(FrameProcessLog, RunProgramCountsAnInsertFromItsSecondRun) {
  const auto insertCount = [&] { return field(sent(), 303, 7); };
  const auto programText = [&] { return field(sent(), 262, 8); };
  inst.call("FRAMERUN", {""});
  EXPECT_EQ(insertCount(), "0000000");  // fresh storage: spaces in its own operation field
  EXPECT_EQ(programText(), "Framerun");
  inst.call("FRAMERUN", {""});
  EXPECT_EQ(insertCount(), "0000001");  // "00002" left by the previous write
  // Cancelling drops the program's storage and with it the leftover "00002", so the next run
  // counts no insert again. The three log lines already written stay.
  inst.rt().cancel("FRAMERUN");
  inst.call("FRAMERUN", {""});
  EXPECT_EQ(insertCount(), "0000000");
  EXPECT_EQ(inst.processLog().size(), 3u);
}

TEST(FrameRunStartUp, NameHeadingWordAndEntity) {
  TestInstallation inst;
  std::array<char, 9> word;
  std::array<char, 88> entity;
  // A local std::array of char has no defined content until filled, and the check under
  // environment "1" expects nine blanks.
  word.fill(' ');
  setRunningProgramName(inst.ca(), "FMRVT06A");
  markPracticeEnvironment(inst.ca(), word);
  EXPECT_EQ(asText(word), "         ");  // environment "1"
  inst.ca().environmentCode() = '2';
  markPracticeEnvironment(inst.ca(), word);
  EXPECT_EQ(asText(word), "PRACTICAS");
  copyEntityName(inst.ca(), entity);
  EXPECT_EQ(asText(entity).substr(0, 20), "FIDUCIARIA DEMO S.A.");
  // The second name starts at byte 44, halfway through the 88.
  EXPECT_EQ(asText(entity).substr(44, 30), "ADMINISTRACION DE FIDEICOMISOS");
  // The name field is 35 wide: 8 characters and 27 spaces.
  EXPECT_EQ(asText(inst.ca().runningProgramName()), "FMRVT06A" + std::string(27, ' '));
}

}  // namespace
}  // namespace mrv
