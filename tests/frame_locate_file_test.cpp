/*
 * Drives FileLocator against a small test installation and checks what a lookup leaves behind:
 * path, record length, page size, status word, the caller's access fields and the common area.
 * Apart from the failed-read case, which runs FRAMEACC because it needs a program whose run can
 * end, the tests go through the fixture's locate, which fills the access fields, calls the locator
 * and hands back the status word. Locator and status word belong to the fixture, so a second
 * lookup in a test starts from the outputs of the first.
 */
#include "COPYS/locate_file.h"

#include <gtest/gtest.h>

#include "platform/runtime/suite_path.h"
#include "suite/catalog_file.h"
#include "tests/frame_test_program.h"
#include "tests/installation.h"

namespace mrv {
namespace {

// Expected paths are compared at the full field width: "C:\MRV\DATOS\FMRVA02.DAT" has 24
// characters and gets 20 spaces to reach 44. A text longer than the width would be cut.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

class FrameLocateFile : public ::testing::Test {
 protected:
  FrameLocateFile() { registerFrameTestPrograms(inst.rt()); }

  // One lookup in the run-program form, with the given call fields before it.
  int16_t locate(std::string_view label, std::string_view operation = "00003",
                 std::string_view keyNumber = "0002", std::string_view openMode = "00q") {
    putText(own.operation, operation);
    putText(own.keyNumber, keyNumber);
    putText(own.openMode, openMode);
    // A status that no test expects, so "0000000" or "0000004" afterwards must come from the
    // lookup.
    putText(own.status, "1234567");
    putText(locator.label, label);
    locator.locate(inst.rt(), inst.ca(), own.fields(), statusWord);
    return statusWord;
  }
  // Makes the catalogue's get equal answer the statuses given, one per read, then work.
  void failCatalogueReads(std::vector<int16_t> statuses) {
    // The hook uses up its own copy of the statuses, which is why the lambda is mutable. It counts
    // through this, so it must not outlive the fixture.
    inst.store().setFaultHook(
        [this, statuses](int16_t op, std::string_view file) mutable -> std::optional<int16_t> {
          if (op != rm::kGetEqual || file != storeFileName(kCatalogPath)) return std::nullopt;
          ++catalogueReads;
          // The count is raised before this check, so the read that finally works is counted too.
          if (statuses.empty()) return std::nullopt;
          const int16_t status = statuses.front();
          statuses.erase(statuses.begin());
          return status;
        });
  }

  TestInstallation inst;
  FileLocator locator;
  OwnAccessFields own;
  // Starts non-zero, so a 0 after the first lookup shows that the locator wrote it.
  int16_t statusWord = -1;
  int catalogueReads = 0;
};

TEST_F(FrameLocateFile, LowerCaseLabelIsFoundInUpperCaseAndCallFieldsComeBack) {
  putText(inst.ca().messageArea(), "A NOTE OF THE CALLER");
  ASSERT_EQ(locate("fmrva02 "), 0);
  EXPECT_EQ(asText(locator.label), "FMRVA02 ");
  EXPECT_EQ(asText(locator.path), padded("C:\\MRV\\DATOS\\FMRVA02.DAT", 44));
  EXPECT_EQ(locator.recordLength, 151);
  EXPECT_EQ(locator.pageSize, 4096);
  // Operation, key number and open mode as before; the status is the catalogue read's.
  EXPECT_EQ(asText(own.operation), "00003");
  EXPECT_EQ(asText(own.keyNumber), "0002");
  EXPECT_EQ(asText(own.openMode), "00q");
  EXPECT_EQ(asText(own.status), "0000000");
  // What the lookup leaves in the common area.
  EXPECT_EQ(asText(inst.ca().catalogOpSave()), "000003");
  // Operation, key number and open mode end to end: 5 + 4 + 3 = 12 characters.
  EXPECT_EQ(asText(inst.ca().locateCallSave()),
            "000030002"
            "00q");
  EXPECT_EQ(readBinary16(inst.ca().upperCaseLength()), 42);
  EXPECT_EQ(asText(inst.ca().messageArea()).substr(0, 20), "A NOTE OF THE CALLER");
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(FrameLocateFile, LabelWithoutEntryCallsSqalr01WithTheRunningProgram) {
  putText(inst.ca().runningProgramName(), "FMRVT06A");
  putText(inst.ca().messageArea(), "A NOTE OF THE CALLER");
  EXPECT_EQ(locate("nolabel "), kLocateNoPath);
  EXPECT_EQ(asText(own.status), "0000004");
  EXPECT_EQ(asText(own.operation), "00003");
  EXPECT_TRUE(isAllSpaces(locator.path));
  EXPECT_EQ(locator.recordLength, 0);
  // A missing entry blanks the caller's message, whereas a successful lookup leaves it alone.
  EXPECT_TRUE(isAllSpaces(inst.ca().messageArea()));
  ASSERT_EQ(inst.errors().size(), 1u);
  EXPECT_EQ(inst.errors()[0],
            "error in FMRVT06A: file \"NOLABEL \" has no entry in the file catalogue");
}

TEST_F(FrameLocateFile, BlankFirstPathHasNoPathOnlyUnderEnvironmentOne) {
  inst.setCatalogEntry("BLANKPTH", "", 80, 1024);
  for (const char environment : {'1', '2', ' '}) {
    SCOPED_TRACE(environment);
    inst.ca().environmentCode() = environment;
    const int16_t word = locate("BLANKPTH");
    EXPECT_TRUE(isAllSpaces(locator.path));
    if (environment == '1') {
      EXPECT_EQ(word, kLocateNoPath);
      EXPECT_EQ(locator.recordLength, 0);
    } else {
      EXPECT_EQ(word, 0);
      EXPECT_EQ(locator.recordLength, 80);
      EXPECT_EQ(locator.pageSize, 1024);
    }
  }
  // A blank path in an existing entry adds no error message, even where the lookup answers
  // kLocateNoPath; a label without an entry does add one.
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(FrameLocateFile, Skixa01KeepsThePreviousOutputsOtherLabelsClearThem) {
  inst.setCatalogEntry("SKIXA01", "", 208);
  inst.setCatalogEntry("SKIXA03", "", 96);
  // Fills the outputs first. The record length found here, 318, differs from the 208 and 96 set
  // above, so a leftover value can be told from one read for the later labels.
  ASSERT_EQ(locate("SKIXA02 "), 0);
  EXPECT_EQ(locate("SKIXA01 "), kLocateNoPath);  // blank path under environment "1"
  EXPECT_EQ(asText(locator.path), padded("F:\\SPOOL\\SKIXA02.DAT", 44));
  EXPECT_EQ(locator.recordLength, 318);
  // The path is blank and the leftovers are the same as for SKIXA01, so the label alone accounts
  // for the cleared outputs.
  EXPECT_EQ(locate("SKIXA03 "), kLocateNoPath);
  EXPECT_TRUE(isAllSpaces(locator.path));
  EXPECT_EQ(locator.recordLength, 0);
  EXPECT_EQ(locator.pageSize, 0);
}

TEST_F(FrameLocateFile, LockedCatalogueIsReadAgainUntilFree) {
  failCatalogueReads({rm::status::kLocked, rm::status::kLocked, rm::status::kLocked});
  EXPECT_EQ(locate("FMRVA03 "), 0);
  // Three locked answers and the read that succeeds: 3 + 1 = 4.
  EXPECT_EQ(catalogueReads, 4);
  EXPECT_EQ(locator.recordLength, 329);
  EXPECT_EQ(asText(own.operation), "00003");
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(FrameLocateFile, FailedCatalogueReadEndsTheRunWithoutALog) {
  failCatalogueReads({rm::status::kIoError});
  // The list leaves out the common area, so result.items[0] is the operation, [3] the status and
  // [5] the open mode, one less than the indexes inside FRAMEACC.
  const auto result =
      inst.call("FRAMEACC", {"00002", "fmrva07 ", "", "0000000", "0000", "000", ""});
  EXPECT_TRUE(result.outcome.endedByEndRun);
  EXPECT_EQ(result.outcome.returnCode, 16);  // SQALR31's
  const auto reports = inst.errorReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].label, "SQALA02 ");
  EXPECT_EQ(reports[0].operation, rm::kGetEqual);
  EXPECT_EQ(reports[0].status, rm::status::kIoError);
  EXPECT_EQ(reports[0].programs, "FRAMEACC");
  EXPECT_EQ(inst.ca().catalogErrorFlag(), 'N');
  // FRAMEACC writes its log after the lookup, and the run ended inside the lookup.
  EXPECT_TRUE(inst.processLog().empty());
  // The call fields stay as the failed read left them: nothing after the report runs.
  EXPECT_EQ(inst.text(result.items[0]), "00002");
  EXPECT_EQ(inst.text(result.items[3]), "0000002");
  EXPECT_EQ(inst.text(result.items[5]), "00r");
}

TEST_F(FrameLocateFile, CompletionRoutinesRunByLabelAndAreCancelled) {
  registerRecorder(inst.rt(), "Sqalr995");
  registerRecorder(inst.rt(), "Sqalr991");
  inst.setCatalogEntry("FQALTEST", "C:\\CONTA\\FQALTEST.DAT", 100);
  ASSERT_EQ(locate("FMRVA02 "), 0);
  EXPECT_EQ(inst.rt().settings()["events"], "Sqalr995;");
  ASSERT_EQ(locate("FQALTEST"), 0);
  // The events add up over both lookups: the first entry is from FMRVA02, the last two from
  // FQALTEST, with Sqalr995 before Sqalr991.
  EXPECT_EQ(inst.rt().settings()["events"], "Sqalr995;Sqalr995;Sqalr991;");
  // Sqalr995 got the label; Sqalr991 the whole catalogue record.
  EXPECT_EQ(inst.rt().settings()["Sqalr995"], "FQALTEST");
  // The label takes 8 characters and the path 21, which makes the 29 compared.
  EXPECT_EQ(inst.rt().settings()["Sqalr991"].substr(0, 29), "FQALTESTC:\\CONTA\\FQALTEST.DAT");
  EXPECT_FALSE(inst.rt().isLoaded("Sqalr995"));
  EXPECT_FALSE(inst.rt().isLoaded("Sqalr991"));
}

TEST_F(FrameLocateFile, PathIsUpperCasedAndCompletedWithTheDrive) {
  // The entry has no drive, so the letter set in the common area and a colon must be put in front:
  // 22 characters become 24.
  inst.setCatalogEntry("FMRVA38", "\\mrv\\datos\\fmrva38.dat", 54);
  inst.ca().driveLetter() = 'D';
  ASSERT_EQ(locate("FMRVA38 "), 0);
  EXPECT_EQ(asText(locator.path), padded("D:\\MRV\\DATOS\\FMRVA38.DAT", 44));
}

}  // namespace
}  // namespace mrv
