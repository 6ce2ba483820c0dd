// The built mrv, run as a user runs it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/modules_support.h"
#include "tests/mrv_binary.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

// The installation made by the first init is used by both calls and by the second init, so the
// order counts: call needs a root that init has filled, and the last init must find it filled.
// Each ASSERT on a status prints the program's own text, since what follows means nothing after a
// failed step.
TEST(HostMrvBinary, InitThenCallTheCatalogue) {
  TempDir dir;
  const std::string root = (dir.path() / "x").string();
  const MrvOutput init = runMrv({"init", root});
  ASSERT_EQ(init.status, 0) << init.text;
  // The five items after the program name are operation, record, status, key number and open mode.
  // The record item carries just the eight-character label, trailing space included; the program
  // fills in the rest of the record, and the empty status comes back as "0000000".
  const MrvOutput call =
      runMrv({"--data", root, "call", "SQALA02", "00005", "FMRVA02 ", "", "0000", "00r"});
  ASSERT_EQ(call.status, 0) << call.text;
  EXPECT_NE(call.text.find("SQALA02: return code 0"), std::string::npos) << call.text;
  // The opening quote in the search string ties the label and path to the start of a shown item;
  // the closing quote in the next check ties the digits to the end of one.
  EXPECT_NE(call.text.find("\"FMRVA02 C:\\MRV\\DATOS\\FMRVA02.DAT"), std::string::npos)
      << call.text;
  EXPECT_NE(call.text.find("01514096\""), std::string::npos) << call.text;
  EXPECT_NE(call.text.find("\"0000000\""), std::string::npos) << call.text;

  const MrvOutput json =
      runMrv({"--data", root, "call", "--json", "SQALA02", "00005", "FMRVA02 ", "", "0000", "00r"});
  ASSERT_EQ(json.status, 0) << json.text;
  // The same call in JSON form must give the item's name, declared size and text together, so the
  // search covers all three in one string.
  EXPECT_NE(json.text.find("{\"name\": \"status\", \"size\": 7, \"text\": \"0000000\""),
            std::string::npos)
      << json.text;

  const MrvOutput again = runMrv({"init", root});
  // A refused command leaves with status 2, unlike a run that starts and then reports errors,
  // which leaves with 1.
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.text.find("holds an installation already"), std::string::npos) << again.text;
}

// Counts the places where part starts in text. The search goes on one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa".
std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Tells two kinds of failure apart: status 1 for a session that ran and reported an error, status
// 2 for a command line that was refused.
TEST(HostMrvBinary, RunReportsAnErrorOnceAndFailsTheExitStatus) {
  TempDir dir;
  const std::string root = (dir.path() / "x").string();
  ASSERT_EQ(runMrv({"init", root}).status, 0);
  // SQALR31 run as an entry program reports one error: the session fails.
  const MrvOutput run = runMrv({"--data", root, "run", "SQALR31", "FMRVA02 ", "hex:0200",
                                "hex:0500", "--", "EXIST", "C:\\NONE", ""});
  EXPECT_EQ(run.status, 1) << run.text;
  EXPECT_NE(run.text.find("SQALR31: return code 16"), std::string::npos) << run.text;
  // "--" starts the next program of the same session. EXIST still runs and returns 0 after the 16
  // of SQALR31, so a high return code does not end the session, yet the exit status stays 1.
  EXPECT_NE(run.text.find("EXIST: return code 0"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("errors reported: 1 (shown on standard error)"), std::string::npos)
      << run.text;
  // The item hex:0200 is shown back as operation 2. A count of exactly 1 fails both when the
  // report is lost and when the summary repeats it.
  EXPECT_EQ(occurrences(run.text, "file \"FMRVA02 \" operation 2"), 1u) << run.text;

  const MrvOutput unknown = runMrv({"--data", root, "run", "NOSUCHPGM"});
  EXPECT_EQ(unknown.status, 2) << unknown.text;
  EXPECT_NE(unknown.text.find("no program named"), std::string::npos) << unknown.text;

  // The test makes no none.csv either, but the message must name the unknown kind.
  const MrvOutput load = runMrv({"--data", root, "load", "nosuchkind", "none.csv"});
  EXPECT_EQ(load.status, 2) << load.text;
  EXPECT_NE(load.text.find("nosuchkind"), std::string::npos) << load.text;

  const MrvOutput help = runMrv({"call", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.text.find("Example:"), std::string::npos);
}

// The lines of the summary that name a listing and its text copy: listing title -> copy.
std::vector<std::pair<std::string, std::string>> listedCopies(const std::string& summary) {
  // The summary is read line by line with the last title kept in listing, so a copy line is paired
  // with the title above it. A listing without a copy line gives no pair, and a copy line before
  // any title would get an empty one.
  std::vector<std::pair<std::string, std::string>> copies;
  std::istringstream lines(summary);
  std::string listing;
  for (std::string line; std::getline(lines, line);) {
    // Two spaces of indent mark a title and four mark a detail below it, so the second test keeps
    // detail lines from replacing the title.
    if (line.starts_with("  ") && !line.starts_with("    ")) listing = line.substr(2);
    // The prefix is 14 characters long, four spaces and "text copy ", so the rest of the line is
    // the path.
    if (line.starts_with("    text copy ")) copies.emplace_back(listing, line.substr(14));
  }
  return copies;
}

// Answers an empty string when the file cannot be opened, which then fails the heading checks. The
// bytes are not converted: headings are in the records' character set, not UTF-8.
std::string firstLineOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  return line;
}

// The runs share one installation, so the spool job numbers go on from run to run, 1 to 5. Adding,
// dropping or moving a run that prints changes the numbers expected after it.
TEST(HostMrvBinary, ListingsNameTheirCopiesAndTheCompanysNames) {
  TempDir dir;
  const std::string root = (dir.path() / "d").string();
  ASSERT_EQ(runMrv({"init", root, "--demo", "--demo-dir", demoDirectory().string()}).status, 0);
  const std::string companies = (dir.path() / "companies.csv").string();
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before mrv load reads it.
  std::ofstream(companies) << "companyCode,entityNameFirst,entityNameSecond\n"
                              "0002,COMPAÑÍA FIDUCIARIA DEL SUR,DIRECCIÓN DE FIDEICOMISOS\n";
  ASSERT_EQ(runMrv({"--data", root, "load", "companies", companies}).status, 0);

  // The ASSERTs leave just this lambda, not the test. The size check has to stand before the loop,
  // which uses one index for both lists.
  const auto check = [](const MrvOutput& run,
                        const std::vector<std::pair<std::string, std::string>>& expected,
                        std::string_view entity) {
    ASSERT_EQ(run.status, 0) << run.text;
    const auto copies = listedCopies(run.text);
    ASSERT_EQ(copies.size(), expected.size()) << run.text;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      EXPECT_TRUE(copies[i].first.starts_with(expected[i].first)) << copies[i].first;
      // Each copy is its own listing's, and its heading names the company.
      const std::string heading = firstLineOf(copies[i].second);
      EXPECT_NE(heading.find(expected[i].second), std::string::npos) << heading;
      EXPECT_TRUE(heading.starts_with(entity)) << heading;
    }
  };
  // The companies file names the demo's company, not mrv.toml.
  check(runMrv({"--data", root, "run", "FMRVT199A", "", "S", "R", "R", "N"}),
        {{"FMRVT199 (day's summary): spool job 00000001", "FMRVT199A"}},
        "FIDUCIARIA DEL VALLE ALTO, S.A.");
  // Another company: its own names, in the records' character set.
  const std::vector<std::string> consistency = {
      "FMRVT03A", "00000000", "3", "00000000", "3", "00000000", "3", "00000000", "3", "N", ""};
  // The options stand before the program name; the words after the name are the program's items.
  std::vector<std::string> line = {"--data", root, "run", "--set", "company=0002"};
  line.insert(line.end(), consistency.begin(), consistency.end());
  // \xD1 and \xCD are Ñ and Í as single bytes. The literal is split after them because a hex
  // escape takes in every hex digit that follows, and the next letter is A.
  check(runMrv(line), {{"FMRVT03A (consistency listing): spool job 00000002", "FMRVT03A"}},
        "COMPA\xD1\xCD"
        "A FIDUCIARIA DEL SUR");
  // A name given on the command line wins over the companies file.
  line.insert(line.begin() + 5, {"--set", "entity_name_1=OTRA FIDUCIARIA"});
  // The new option went in at index 5, right after company=0002 and before the program name. The
  // space at the end of the expected text shows that nothing of the longer company name is left
  // behind the shorter one.
  check(runMrv(line), {{"FMRVT03A (consistency listing): spool job 00000003", "FMRVT03A"}},
        "OTRA FIDUCIARIA ");
  // Two programs in one session print two listings, each with its own job and copy. Without --set
  // the demo company's name is back, so an override lasts for its own run.
  check(
      runMrv({"--data", root, "run", "FMRVT06A", "--", "FMRVT28A", "X", " ", " ", "000", "202503"}),
      {{"FMRVR25 (balance-update listing): spool job 00000004", "FMRVR25"},
       {"FMRVT28A (trial balance): spool job 00000005", "FMRVT28A"}},
      "FIDUCIARIA DEL VALLE ALTO, S.A.");
}

}  // namespace
}  // namespace mrv
