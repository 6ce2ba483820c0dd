// The log name every program of the module leaves in its process-log record (bytes 262-281),
// each called once with a minimal parameter list on a small installation; and FQALR127, the
// second name of FMRVR127, which logs as FMRVR127 and shares its storage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COPYS/process_log_record.h"
#include "tests/access_support.h"
#include "tests/frame_test_program.h"
#include "tests/installation.h"

namespace mrv {
namespace {

struct LogNameCase {
  std::string_view program;
  std::string_view logName;
  std::vector<std::string> items;  // after the common area; none for an access program
};

const std::vector<LogNameCase>& logNameCases() {
  static const std::vector<LogNameCase> cases = {
      {"FMRVA02", "Fmrva02", {}},
      {"FMRVA03", "Fmrva03", {}},
      {"FMRVA07", "Fmrva07", {}},
      {"FMRVA09", "Fmrva09", {}},
      {"FMRVA10", "Fmrva10", {}},
      {"FMRVA38", "Fmrva38", {}},
      {"FMRVA191", "Fmrva191", {}},
      {"FMRVA94", "Fmrva94", {}},
      {"FMRVA192", "Fmrva192", {}},
      {"FMRVT199A", "Fmrvt199a", {"", "S", "X", "R", "N"}},
      {"FMRVT03A",
       "Fmrvt03a",
       {"00000000", "3", "00000000", "", "00000000", "", "00000000", "", "N", ""}},
      {"FMRVT06A", "Fmrvt06a", {}},
      {"FMRVT28A", "Fmrvt28a", {"", "", "", "000", "20240105"}},
      {"FMRVR05", "FMRVR05", {"FMRVA10 ", "FMRVA10 ", "C:\\T\\A.DAT", "hex:5000", "hex:0010", ""}},
      {"FMRVR25", "FMRVR25", {}},
      {"FMRVR127", "FMRVR127", {}},
  };
  return cases;
}

bool isAccessProgram(std::string_view program) {
  for (const testing::Member& m : testing::members())
    if (m.name == program) return true;
  return false;
}

class FrameLogNames : public ::testing::Test {
 protected:
  FrameLogNames() { registerRecorder(inst.rt(), "Sqalr974"); }

  // Calls the program once: an access program with a get equal under the open mode that
  // creates its file, any other with the case's items.
  void callOnce(const LogNameCase& c) {
    if (isAccessProgram(c.program)) {
      const testing::Member& m = testing::member(c.program);
      testing::access(inst, m,
                      {.operation = "00005", .record = "", .openMode = creatingOpenMode(m)});
    } else {
      inst.call(c.program, c.items);
    }
  }
  // The record the last program sent to Sqalr974 (the run programs send theirs last).
  ProcessLogRecord sent() {
    record_ = inst.rt().settings()["Sqalr974"];
    return ProcessLogRecord(Bytes(record_.data(), record_.size()));
  }

  TestInstallation inst;

 private:
  std::string record_;
};

TEST_F(FrameLogNames, EveryProgramLogsItsOwnName) {
  ASSERT_EQ(logNameCases().size(), 16u);
  for (const LogNameCase& c : logNameCases()) {
    SCOPED_TRACE(c.program);
    inst.rt().settings()["Sqalr974"].clear();
    callOnce(c);
    std::string expected(c.logName);
    expected.resize(20, ' ');
    EXPECT_EQ(asText(sent().programText()), expected);
  }
  EXPECT_TRUE(inst.errors().empty()) << inst.errors().front();
}

// One program under two names: the run under the second name leaves "00002" in the one
// storage's operation field, so the next run, under either name, counts an insert; a cancel
// under either name gives fresh storage to both.
TEST_F(FrameLogNames, SecondNameOfThePeriodTotalsIsTheSameProgram) {
  const auto run = [&](std::string_view name) {
    inst.call(name, {});
    return std::string(asText(sent().insertCount()));
  };
  EXPECT_EQ(run("FQALR127"), "0000000");
  EXPECT_EQ(asText(sent().programText()).substr(0, 9), "FMRVR127 ");
  EXPECT_EQ(run("FMRVR127"), "0000001");
  EXPECT_EQ(run("FQALR127"), "0000001");
  inst.rt().cancel("FQALR127");
  EXPECT_FALSE(inst.rt().isLoaded("FMRVR127"));
  EXPECT_EQ(run("FMRVR127"), "0000000");
  inst.rt().cancel("FMRVR127");
  EXPECT_FALSE(inst.rt().isLoaded("FQALR127"));
  EXPECT_EQ(run("FQALR127"), "0000000");
  EXPECT_TRUE(inst.errors().empty()) << inst.errors().front();
}

}  // namespace
}  // namespace mrv
