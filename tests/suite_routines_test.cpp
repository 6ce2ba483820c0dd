/*
 * Exercises the suite's shared routines through the runtime: catalogue lookups, error reports, the
 * process log, transactions, file existence and removal, and text cleanup. Most tests build their
 * own TestInstallation, call a routine by name with text or "hex:" items, and read the answer from
 * the items that come back, because status travels there as digits. State carries from call to
 * call within one installation, so the order of calls inside a test matters, above all around
 * transactions. The tests of the log line and of the killed process work without an installation,
 * on a bare record and in a child process.
 */
#include "suite/suite_routines.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <fstream>

#include "COPYS/file_catalog_record.h"
#include "COPYS/process_log_record.h"
#include "platform/runtime/suite_path.h"
#include "suite/catalog_file.h"
#include "suite/process_log_file.h"
#include "suite/routine_groups.h"
#include "suite/text_cleanup.h"
#include "tests/frame_test_program.h"
#include "tests/installation.h"
#include "tests/recordmanager_process_support.h"

namespace mrv {
namespace {

// Cuts as well as pads: a text longer than width loses its tail, so the result is exactly width
// characters.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

TEST(SuiteCatalog, AnswersTheRecordNotFoundAndRefusesWrites) {
  TestInstallation inst;
  // Item 0 is the operation, item 1 carries the label in and the whole record out, and item 2
  // receives the seven-digit status. The lower-case name here and the upper-case one below must
  // reach the same routine.
  auto found = inst.call("sqala02", {"00005", "FMRVA02 ", "", "0000", "00r"});
  const std::string record = inst.text(found.items[1]);
  EXPECT_EQ(inst.text(found.items[2]), "0000000");
  EXPECT_EQ(record.substr(0, 8), "FMRVA02 ");
  EXPECT_EQ(record.substr(8, 44), padded("C:\\MRV\\DATOS\\FMRVA02.DAT", 44));
  // The record holds the path twice, at 8-51 and 52-95, and both copies must agree.
  EXPECT_EQ(record.substr(52, 44), record.substr(8, 44));
  EXPECT_EQ(record.substr(166, 8), "01514096");

  EXPECT_EQ(inst.text(inst.call("SQALA02", {"00005", "NOSUCH  ", "", "0000", "00r"}).items[2]),
            "0000004");
  EXPECT_EQ(inst.text(inst.call("SQALA02", {"00002", "NEWLABEL", "", "0000", "000"}).items[2]),
            "0000001");
  // An operation that is not all digits gets the same status as the refused write above, not a
  // failure of the call.
  EXPECT_EQ(inst.text(inst.call("SQALA02", {"0000x", "FMRVA02 ", "", "0000", "00r"}).items[2]),
            "0000001");
  // The catalogue walked in label order.
  auto first = inst.call("SQALA02", {"00012", "", "", "0000", "00r"});
  // The label was passed empty, so the one that comes back was chosen by key order: nothing in the
  // catalogue sorts before "FMRVA02 ".
  EXPECT_EQ(inst.text(first.items[2]), "0000000");
  EXPECT_EQ(inst.text(first.items[1]).substr(0, 8), "FMRVA02 ");
}

TEST(SuiteCatalog, EveryLabelOfTheInstallationIsThereWithItsLength) {
  TestInstallation inst;
  const struct {
    const char* label;
    const char* recordLength;
  } expected[] = {{"FMRVA02 ", "0151"}, {"FMRVA03 ", "0329"}, {"FMRVA94 ", "0329"},
                  {"FMRVA07 ", "0176"}, {"FMRVA09 ", "0112"}, {"FMRVA10 ", "0080"},
                  {"FMRVA38 ", "0054"}, {"FMRVA191", "0026"}, {"FMRVA192", "0080"},
                  {"SKIXA01 ", "0208"}, {"SKIXA02 ", "0318"}, {"SKIXA03 ", "0096"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.label);
    auto result = inst.call("SQALA02", {"00005", e.label, "", "0000", "00r"});
    EXPECT_EQ(inst.text(result.items[2]), "0000000");
    // The length is compared as four digits of text, so the leading zero counts: "0151", not
    // "151".
    EXPECT_EQ(inst.text(result.items[1]).substr(166, 4), e.recordLength);
  }
  // The spool names a job's line file after "SKIXA01.DAT" in positions 1-30 of its path.
  auto spool = inst.call("SQALA02", {"00005", "SKIXA01 ", "", "0000", "00r"});
  // The offset is zero-based from the start of the path, so positions 1-30 are offsets 0-29. A
  // path such as C:\MRV\DATOS\SKIXA01.DAT would give 13.
  const std::size_t at = inst.text(spool.items[1]).substr(8, 42).find("SKIXA01.DAT");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(at, 30u);
}

TEST(SuiteErrorReport, OneLineNamingProgramsLabelOperationAndStatus) {
  TestInstallation inst;
  // The numbers are two-byte binary items, low byte first: 0200 is operation 2 and 0500 is status
  // 5.
  const auto result = inst.call("SQALR31", {"FMRVA02 ", "hex:0200", "hex:0500"});
  EXPECT_EQ(result.outcome.returnCode, 16);
  ASSERT_EQ(inst.errors().size(), 1u);
  EXPECT_EQ(inst.errors()[0],
            "error in the host: file \"FMRVA02 \" operation 2 (insert) status 5 (duplicate key "
            "value)");
  const auto reports = inst.errorReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].label, "FMRVA02 ");
  EXPECT_EQ(reports[0].operation, 2);
  EXPECT_EQ(reports[0].status, 5);
  // A label with a line break cannot break the report's line.
  inst.call("SQALR31", {"hex:410a4220202020", "hex:0000", "hex:0c00"});
  // The bytes 41 0a 42 are "A", a line feed and "B". The line feed is shown as "?", and the label
  // is still eight characters wide.
  EXPECT_EQ(inst.errorReports().at(1).label, "A?B     ");
}

TEST(SuiteProcessLog, SnozaLeavesItsItemsAndOutlivesAnAbortedTransaction) {
  TestInstallation inst;
  registerFrameTestPrograms(inst.rt());
  auto begin = inst.call("TRANSAC", {"01419", "", "0000", "000"});
  ASSERT_EQ(inst.text(begin.items[1]), "0000000");
  inst.call("FRAMEACC", {"00002", "", "", "0000009", "0000", "000", ""});
  auto abort = inst.call("TRANSAC", {"00021", "", "0000", "000"});
  ASSERT_EQ(inst.text(abort.items[1]), "0000000");
  // The insert was made inside the transaction just aborted, yet its log line, with
  // inserts=0000001, must remain: the log is not rolled back with the store.
  const auto log = inst.processLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0],
            "start=20240105.10300000 end=20240105.10300000 program=\"Frameacc\" company=\"0001\" "
            "user=00000001 station=00000001 environment=1 inserts=0000001 updates=0000000 "
            "deletes=0000000 process=\"MRV\" title=\"PROCESO DIARIO DE FIDEICOMISOS\"");

  std::string record(325, ' ');
  auto direct =
      inst.call("Snoza04", {"00002", "hex:" + std::string(650, '4'), "", "0000004", "0000", "000"});
  EXPECT_EQ(direct.outcome.returnCode, 0);
  // The status item went in as 0000004 and must come back unchanged although the line was written.
  // Success shows only in the return code.
  EXPECT_EQ(inst.text(direct.items[3]), "0000004");
  EXPECT_EQ(inst.processLog().size(), 2u);
  // Only inserts are logged; anything else is refused with a return code and a report.
  auto refused = inst.call("Snoza04", {"00003", "", "", "0000000", "0000", "000"});
  EXPECT_NE(refused.outcome.returnCode, 0);
  EXPECT_EQ(inst.processLog().size(), 2u);
  EXPECT_EQ(inst.errors().size(), 1u);
}

// The line of a record: a byte outside printable ASCII anywhere in it (also in a field the line
// does not show) leaves the other fields as they are; in a shown field it shows as UTF-8 or '?'.
TEST(SuiteProcessLog, ALineShowsEachFieldOfItsRecord) {
  std::string record(ProcessLogRecord::kSize, ' ');
  // A view over the string, not a copy: what is put through r lands in record, which
  // processLogLine then reads.
  ProcessLogRecord r(record);
  putText(r.processId(), "MRV");
  putText(r.userCode(), "00000001");
  putText(r.startDate(), "20240105");
  putText(r.startTime(), "10300000");
  putText(r.endDate(), "20240105");
  putText(r.endTime(), "10300100");
  putText(r.processTitle(), "CIERRE");
  putText(r.companyCode(), "0001");
  putText(r.programText(), "Fmrva02");
  putText(r.stationCode(), "00000002");
  putText(r.zeroes(), "000000000");
  putText(r.insertCount(), "0000001");
  putText(r.updateCount(), "0000000");
  putText(r.deleteCount(), "0000000");
  r.environmentCode() = '1';
  const std::string line =
      "start=20240105.10300000 end=20240105.10300100 program=\"Fmrva02\" company=\"0001\" "
      "user=00000001 station=00000002 environment=1 inserts=0000001 updates=0000000 "
      "deletes=0000000 process=\"MRV\" title=\"CIERRE\"";
  EXPECT_EQ(processLogLine(record), line);
  std::string unshown = record;
  unshown[200] = '\0';  // reserved
  EXPECT_EQ(processLogLine(unshown), line);
  std::string shown = record;
  // The literal is split because a hex escape takes every hex digit that follows, so "\xD1A" would
  // be read as one escape. The new title is five bytes over the six of "CIERRE", and the expected
  // line shows no leftover "E", so putText must blank the rest of the field.
  putText(ProcessLogRecord(shown).processTitle(),
          "CA\xD1"
          "A\x07");
  // The eight characters cut off are "CIERRE" with its two quotes. Byte D1 becomes the two-byte
  // UTF-8 Ñ, and the control byte 07 becomes "?".
  EXPECT_EQ(processLogLine(shown), line.substr(0, line.size() - 8) + "\"CAÑA?\"");
}

TEST(SuiteProcessLog, AKilledProcessLeavesEveryLineItWrote) {
  constexpr int kLines = 40;
  TempDir dir;
  rm::testing::Pipe written;
  const pid_t child = rm::testing::runChild([&] {
    Runtime rt(dir.path());
    registerProcessLogRoutines(rt);
    std::string area(CommonArea::kSize, ' '), record(ProcessLogRecord::kSize, ' '), key(60, ' ');
    std::string operation = "00002", status = "0000000", keyNumber = "0000", openMode = "000";
    for (int i = 0; i < kLines; ++i) {
      if (rt.call("Snoza04", {Item(area), Item(operation), Item(record), Item(key), Item(status),
                              Item(keyNumber), Item(openMode)}) != 0)
        return 1;
    }
    // Sent only after all the calls have returned, so the parent cannot kill the child halfway
    // through the loop.
    written.send('w');
    // Returning instead would destroy the Runtime and give it a chance to flush. SIGKILL runs no
    // destructors, so the lines counted below must have left the process during the calls
    // themselves.
    pause();  // killed here, with the log still open
    return 2;
  });
  ASSERT_EQ(written.receive(), 'w');
  kill(child, SIGKILL);
  // Tells death by signal from a normal end, which would give the child's own 1 or 2.
  EXPECT_EQ(rm::testing::waitChild(child), -1);
  std::ifstream in(processLogPath(dir.path()));
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, kLines);
}

TEST(SuiteTransactions, BeginEndAbortForTheCommonAreaClient) {
  TestInstallation inst;
  const auto transac = [&](const char* operation) {
    return inst.text(inst.call("TRANSAC", {operation, "", "0000", "000"}).items[1]);
  };
  EXPECT_EQ(transac("00020"), "0000039");  // no transaction
  EXPECT_EQ(transac("01419"), "0000000");
  // The refused second begin must leave the first transaction open, since the end on the next line
  // succeeds.
  EXPECT_EQ(transac("01419"), "0000037");  // one already
  EXPECT_EQ(transac("00020"), "0000000");
  EXPECT_EQ(transac("00005"), "0000001");  // not a transaction operation
  EXPECT_EQ(transac("abcde"), "0000001");

  // An abort takes back what the client wrote inside the transaction.
  ASSERT_EQ(transac("01419"), "0000000");
  std::string record(FileCatalogRecord::kSize, ' ');
  // "INTRANS" and one blank fill the eight-byte label, so the path starts at offset 8, where the
  // catalogue record keeps it.
  putText(record, "INTRANS C:\\X.DAT");
  {
    // Open and insert share this block, which ties the insert to the file just opened, so it must
    // live across both calls.
    std::array<char, rm::kPositionBlockSize> position{};
    std::array<char, 9> owner;
    owner.fill(' ');
    std::array<char, 44> path;
    putText(path, kCatalogPath);
    uint16_t length = 9;
    // The store is called directly here, but under the tag and number of the installation's own
    // common area. That makes the insert part of the transaction TRANSAC began; under another
    // client the abort would not cover it.
    const CommonArea ca = inst.ca();
    ASSERT_EQ(inst.store().call(rm::kOpen, position, owner, length, path, 0, ca.clientTag(),
                                ca.clientNumber()),
              0);
    // The length variable serves both calls: it held the nine bytes of the owner for the open and
    // must now give the size of the record.
    length = FileCatalogRecord::kSize;
    std::string bytes = record;
    // The same eight digits the first test reads as 01514096, with the record length in the first
    // four.
    putText(std::span<char>(bytes).subspan(166, 8), "00100100");
    ASSERT_EQ(inst.store().call(rm::kInsert, position, bytes, length, bytes, 0, ca.clientTag(),
                                ca.clientNumber()),
              0);
  }
  EXPECT_EQ(transac("00021"), "0000000");
  EXPECT_EQ(inst.text(inst.call("SQALA02", {"00005", "INTRANS ", "", "0000", "00r"}).items[2]),
            "0000004");
}

TEST(SuiteFiles, ExistAndRemoveAskTheStoreThenTheFileSystem) {
  TestInstallation inst;
  const auto exist = [&](const std::string& path) {
    return inst.text(inst.call("EXIST", {path, ""}).items[1]);
  };
  const auto remove = [&](const std::string& path) {
    return inst.text(inst.call("Remove", {path, ""}).items[1]);
  };
  // A file of the store, named as the catalogue names it, in any case.
  EXPECT_EQ(exist(padded(std::string(kCatalogPath), 44)), "00");
  // Forward slashes and lower case must find the same file as the catalogue's spelling.
  EXPECT_EQ(exist("c:/suite/sqala02.dat"), "00");
  // A plain file under the data root, in the spool's 42-character form.
  const auto plain = inst.dataRoot() / "drives" / "C" / "ZELK" / "NOTE.TXT";
  std::filesystem::create_directories(plain.parent_path());
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // EXIST looks for it.
  std::ofstream(plain) << "x";
  EXPECT_EQ(exist(padded("C:\\ZELK\\NOTE.TXT", 42)), "00");
  EXPECT_EQ(remove("C:\\ZELK\\NOTE.TXT"), "00");
  EXPECT_FALSE(std::filesystem::exists(plain));
  EXPECT_EQ(exist("C:\\ZELK\\NOTE.TXT"), "01");
  EXPECT_EQ(remove("C:\\ZELK\\NOTE.TXT"), "01");
  // Directories and paths that leave the data root are never touched.
  EXPECT_EQ(remove("C:\\ZELK"), "01");
  EXPECT_TRUE(std::filesystem::is_directory(plain.parent_path()));
  EXPECT_EQ(exist("C:\\..\\..\\etc\\passwd"), "01");
  EXPECT_EQ(remove("C:\\..\\mrv.toml"), "01");
  EXPECT_TRUE(std::filesystem::exists(inst.dataRoot() / "mrv.toml"));
  // The store's file goes.
  EXPECT_EQ(remove(std::string(kCatalogPath)), "00");
  EXPECT_EQ(exist(std::string(kCatalogPath)), "01");
  // An answer of "01" is an ordinary result: none of the refusals above may leave an error report.
  EXPECT_TRUE(inst.errors().empty());
}

TEST(SuiteTextCleanup, UnprintableBytesBecomeSpaces) {
  std::string text =
      "A\tB\x7f"
      "C\x85"
      "D\xd1"
      "\x01";
  // Tab, 7F, 85 and 01 each turn into one space, so the length stays the same, while D1 counts as
  // printable and is kept.
  cleanText(text, text.size());
  EXPECT_EQ(text, "A B C D\xd1 ");
  std::string partly = "\x01\x02\x03";
  // The length bounds the work: with 2, the third byte stays 03.
  cleanText(partly, 2);
  EXPECT_EQ(partly, "  \x03");

  TestInstallation inst;
  // The length item is a four-byte binary number, low byte first, so 02000000 is 2 and covers "N"
  // and the line feed.
  auto result = inst.call("QUITA", {"hex:4e0a4f", "hex:02000000"});
  EXPECT_EQ(inst.text(result.items[0]).substr(0, 3), "N \x4f");
  result = inst.call("QUITA", {"hex:000000", "hex:ffffffff"});  // beyond the text: all of it
  EXPECT_EQ(inst.text(result.items[0]).substr(0, 3), "   ");
}

TEST(SuiteFiles, SuiteCreatorLeavesCreationToTheCaller) {
  TestInstallation inst;
  // The binary items repeat the catalogue's figures for FMRVA02: 9700 is hex 0097, or 151, and
  // 0010 is hex 1000, or 4096. Even with matching values the last item must answer "01".
  auto result =
      inst.call("Sqalr776", {"FMRVA02 ", "FMRVA02 ", "C:\\X.DAT", "hex:9700", "hex:0010", ""});
  EXPECT_EQ(inst.text(result.items[5]), "01");
}

}  // namespace
}  // namespace mrv
