// What the operator is told through the built mrv when something goes wrong: a text copy that
// cannot be written, a listing that did not finish or was undone, errors that come many
// times, an installation that cannot be written, a bad count, an interrupted run. One row a
// case: the command, the exit status and the words expected.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/text_file.h"
#include "tests/modules_support.h"
#include "tests/mrv_binary.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;

// The demo's fixed clock, user and title name every listing's text copy alike.
constexpr std::string_view kCopyFolder = "drives/C/ZELK/TEXTOS/00000001";
// This is the name a finished copy carries; while a listing is being written the same name ends in
// ".unfinished", and the cases below tell the two apart.
constexpr std::string_view kCopyName = "PROCESO_DIARIO_DE_FIDEICOMISOS_14_03_2025_18_00_00_00";

// Starts with its own "run", so it can follow --data ROOT as it stands. kConsistency leaves "run"
// out because it is also placed after a "--" in the middle of a chain.
const std::vector<std::string> kDaySummary = {"run", "FMRVT199A", "", "S", "R", "R", "N"};
const std::vector<std::string> kConsistency = {
    "FMRVT03A", "00000000", "3", "00000000", "3", "00000000", "3", "00000000", "3", "N", ""};

std::vector<std::string> consistencyRun() {
  std::vector<std::string> arguments = {"run"};
  arguments.insert(arguments.end(), kConsistency.begin(), kConsistency.end());
  return arguments;
}

// The consistency listing between a transaction begin and, when given, its end or abort.
std::vector<std::string> consistencyInATransaction(std::string_view end) {
  // The rows use "00021" as the end that undoes the listing and "00020" as the one that keeps it.
  // An empty end leaves the transaction open, which the SIGTERM row needs so that there is
  // something to roll back.
  std::vector<std::string> arguments = {"run", "TRANSAC", "00019", "", "", "", "--"};
  arguments.insert(arguments.end(), kConsistency.begin(), kConsistency.end());
  if (!end.empty())
    arguments.insert(arguments.end(), {"--", "TRANSAC", std::string(end), "", "", ""});
  return arguments;
}

// A file that cannot be opened reads as an empty string, so a missing output shows up as expected
// words not found.
std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The search moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
// The part must not be empty, since an empty one matches at every position.
std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// A process log that nobody reads: the run stops at its first log line, with its listing's
// text copy open, until it is signalled.
void blockTheProcessLog(const fs::path& root) {
  // mkfifo fails on a name that exists, so any log left by init goes first. Opening a FIFO for
  // writing waits for a reader, and that wait is what holds the run. A failed assertion leaves
  // just this helper, not the test that called it.
  fs::remove(root / "process.log");
  ASSERT_EQ(mkfifo((root / "process.log").c_str(), 0644), 0);
}

// Runs mrv until the listing's unfinished copy exists (the run is held at the process log
// then), sends the signal and answers what mrv wrote.
std::string signalledRun(const fs::path& root, const std::vector<std::string>& arguments,
                         int signal) {
  std::vector<std::string> line = {"--data", root.string()};
  line.insert(line.end(), arguments.begin(), arguments.end());
  const fs::path output = root / "signalled.txt";
  const pid_t pid = startMrv(line, output);
  // The copy under its unfinished name is the sign that the listing has begun. Signalling earlier
  // could stop mrv before any program ran, and the expected words name FMRVT03A.
  const fs::path unfinished = root / kCopyFolder / (std::string(kCopyName) + ".unfinished");
  // Waits up to 1000 steps of 10 ms, about ten seconds. Running out of steps is not a failure
  // here: the signal is sent anyway and the checks that follow decide.
  for (int i = 0; i < 1000 && !fs::exists(unfinished); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The file appears slightly before the run reaches the blocked log, so this pause gives it time
  // to get there.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(pid, signal);
  // SIGTERM and SIGINT must end the process as signals too, even though mrv prints a message
  // first. The check is an EXPECT because a fatal assertion cannot be used in a function that
  // returns a value.
  EXPECT_EQ(waitMrv(pid), -1) << "ended by the signal";
  // Read after the wait, when the process can write nothing more.
  return contentsOf(output);
}

struct Row {
  std::string what;
  // May be null, for a row that runs on the installation just as init left it.
  std::function<void(const fs::path& root)> prepare;
  std::vector<std::string> arguments;  // after --data ROOT
  int signal = 0;                      // sent while the run is held at the process log
  // Compared only when signal is 0; for a signalled run, signalledRun makes the check for -1
  // itself.
  int status = 0;                      // -1: ended by the signal
  std::vector<std::string> words;      // "ROOT" stands for the data root
  std::function<void(const fs::path& root, const std::string& text)> afterwards = nullptr;
};

// Replaces every "ROOT", searching from the start again after each replacement, so the loop ends
// only when the root path does not itself contain "ROOT".
std::string withRoot(std::string text, const fs::path& root) {
  for (std::size_t at; (at = text.find("ROOT")) != std::string::npos;)
    text.replace(at, 4, root.string());
  return text;
}

fs::path copyIn(const fs::path& root) {
  return root / kCopyFolder / kCopyName;
}

TEST(HostOperatorMessages, EachCaseSaysWhatHappened) {
  // Relative to the data root, so a row can write "ROOT/" before it and let withRoot complete the
  // path.
  const std::string copy = std::string(kCopyFolder) + "/" + std::string(kCopyName);
  const Row rows[] = {
      {"a text copy whose folder cannot be made (a file stands in its place)",
       [](const fs::path& root) {
         // Makes the parent, drives/C/ZELK/TEXTOS, and then a plain file called 00000001 inside
         // it. The copy's path would have to pass through that file, hence "Not a directory".
         fs::create_directories(root / kCopyFolder.substr(0, kCopyFolder.rfind('/')));
         std::ofstream(root / kCopyFolder) << "not a folder";
       },
       kDaySummary,
       0,
       1,
       {"mrv: error in FMRVT199A: the text copy ROOT/" + copy +
            ".unfinished cannot be made: Not a directory\n",
        "    no complete text copy: it cannot be made: Not a directory\n",
        "errors reported: 1 (shown on standard error)\n"}},
      {"a text copy on a full disk",
       [](const fs::path& root) {
         // /dev/full opens normally and refuses each write with "No space left on device". The
         // link stands at the unfinished name because that is where the listing writes; the final
         // name must then never appear.
         fs::create_directories(root / kCopyFolder);
         fs::create_symlink("/dev/full", unfinishedPath(copyIn(root)));
       },
       kDaySummary,
       0,
       1,
       {"the text copy ROOT/" + copy +
            ".unfinished cannot be written to its end (it is cut off, under its unfinished "
            "name): No space left on device\n",
        "errors reported: 1 (shown on standard error)\n"},
       [](const fs::path& root, const std::string&) { EXPECT_FALSE(fs::exists(copyIn(root))); }},
      {"a listing killed while it prints keeps its unfinished name; the rerun's copy takes "
       "the listing's own",
       blockTheProcessLog,
       consistencyRun(),
       SIGKILL,
       -1,
       {},
       [](const fs::path& root, const std::string&) {
         // SIGKILL cannot be caught, so mrv has no chance to tidy up: what is on disk is what it
         // had written under the unfinished name.
         EXPECT_FALSE(fs::exists(copyIn(root)));
         EXPECT_TRUE(fs::exists(unfinishedPath(copyIn(root))));
         // Without this the rerun would stop at the same FIFO and never return.
         fs::remove(root / "process.log");
         std::vector<std::string> rerun = {"--data", root.string()};
         for (const std::string& a : consistencyRun()) rerun.push_back(a);
         const MrvOutput again = runMrv(rerun);
         EXPECT_EQ(again.status, 0) << again.text;
         // The newline closes the match, so a copy reported with ".unfinished" after its name
         // would not pass.
         EXPECT_NE(again.text.find("    text copy " + copyIn(root).string() + "\n"),
                   std::string::npos)
             << again.text;
         // Checks that the killed run's leftover is gone as well, not just that a finished copy
         // now stands beside it.
         EXPECT_FALSE(fs::exists(unfinishedPath(copyIn(root))));
       }},
      {"a listing undone with its transaction",
       nullptr,
       consistencyInATransaction("00021"),
       0,
       0,
       {"  FMRVT03A (consistency listing): spool job 00000001 undone, environment 1",
        "    no text copy: the job was undone with its aborted transaction, and its copy "
        "removed\n"},
       [](const fs::path& root, const std::string&) {
         // Neither name may remain: an aborted transaction takes back a listing that had already
         // finished. The command still exits with 0, since the abort was asked for.
         EXPECT_FALSE(fs::exists(copyIn(root)));
         EXPECT_FALSE(fs::exists(unfinishedPath(copyIn(root))));
       }},
      {"a listing kept with its transaction",
       nullptr,
       consistencyInATransaction("00020"),
       0,
       0,
       {"  FMRVT03A (consistency listing): spool job 00000001, environment 1",
        "    text copy ROOT/" + copy + "\n"}},
      {"a process log that cannot be written is told once, with the times it came",
       [](const fs::path& root) {
         // A directory in the log's place cannot be opened for writing even by root, so this case
         // does not depend on who runs the test, as removed permissions would.
         fs::remove(root / "process.log");
         fs::create_directory(root / "process.log");
       },
       kDaySummary,
       0,
       1,
       {"mrv: error in the process log: ROOT/process.log cannot be written: Is a directory\n",
        " different (each shown once on standard error, with the times it came)\n"},
       [](const fs::path&, const std::string& text) {
         // The two counts look for different lines: the first message has "mrv: " directly before
         // "error", the closing summary has "times in all: " there. Each must come exactly once,
         // however often the log failed.
         EXPECT_EQ(occurrences(text, "mrv: error in the process log"), 1u) << text;
         EXPECT_EQ(occurrences(text, "times in all: error in the process log"), 1u) << text;
       }},
      {"a negative count",
       nullptr,
       {"gen", "--entries", "-5"},
       0,
       2,
       {"mrv: --entries: takes digits only (0 or more), not \"-5\"; mrv gen --help explains "
        "the command\n"},
       [](const fs::path&, const std::string& text) { EXPECT_EQ(occurrences(text, "\n"), 1u); }},
      {"an interrupted run inside a transaction",
       blockTheProcessLog,
       consistencyInATransaction(""),
       SIGTERM,
       -1,
       {"mrv: interrupted (SIGTERM) while FMRVT03A ran: its open transaction is rolled back, "
        "nothing of it is kept; the run stops here\n"}},
      {"an interrupted run outside a transaction",
       blockTheProcessLog,
       consistencyRun(),
       SIGINT,
       -1,
       {"mrv: interrupted (SIGINT) while FMRVT03A ran: no transaction was open, so what it "
        "wrote before stays (a listing it was printing keeps its unfinished name); the run "
        "stops here\n"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets its own installation, so spool numbering starts afresh (the rows expect job
    // 00000001) and no row sees files another has damaged.
    TempDir dir;
    const fs::path root = dir.path() / "d";
    ASSERT_EQ(
        runMrv({"init", root.string(), "--demo", "--demo-dir", demoDirectory().string()}).status,
        0);
    // Runs after init, because it replaces or blocks things inside the installation that init has
    // just made.
    if (row.prepare) row.prepare(root);
    std::string text;
    if (row.signal) {
      text = signalledRun(root, row.arguments, row.signal);
    } else {
      std::vector<std::string> line = {"--data", root.string()};
      line.insert(line.end(), row.arguments.begin(), row.arguments.end());
      const MrvOutput run = runMrv(line);
      EXPECT_EQ(run.status, row.status) << run.text;
      text = run.text;
    }
    for (const std::string& words : row.words)
      EXPECT_NE(text.find(withRoot(words, root)), std::string::npos)
          << withRoot(words, root) << "\nin:\n"
          << text;
    if (row.afterwards) row.afterwards(root, text);
  }
}

// Runs mrv as another user than root (who may write anywhere), when this test runs as root.
TEST(HostOperatorMessages, AnInstallationThatCannotBeWrittenSaysSo) {
  TempDir dir;
  // Lets other users read and enter the temporary directory, as the run under user 65534 has to
  // pass through it to reach the installation.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  const fs::path root = dir.path() / "d";
  ASSERT_EQ(
      runMrv({"init", root.string(), "--demo", "--demo-dir", demoDirectory().string()}).status, 0);
  // Takes away write permission alone; reading and entering folders still work, so mrv gets as far
  // as the record store before it is refused.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    fs::permissions(entry.path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  // The iterator visits what is inside root but not root itself, so the top folder needs its own
  // call.
  fs::permissions(root, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::vector<std::string> line = {"--data", root.string()};
  line.insert(line.end(), kDaySummary.begin(), kDaySummary.end());
  MrvOutput run;
  // Permission bits do not hold root back, so as root the run would simply succeed and prove
  // nothing.
  if (geteuid() == 0) {
    const std::string asNobody =
        "env -u MRV_DATA setpriv --reuid 65534 --regid 65534 --clear-groups";
    // Tries out both needs at once: that setpriv can switch user here, and that this user can
    // execute the binary. If either fails, the test is skipped, not failed.
    if (std::system((asNobody + " test -x " + shellQuoted(MRV_BINARY) + " 2>/dev/null").c_str()) !=
        0)
      GTEST_SKIP() << "mrv cannot be run here as another user than root";
    std::string command = asNobody + " " + shellQuoted(MRV_BINARY);
    // Quoting keeps the empty item in kDaySummary as an argument of its own; unquoted, it would
    // vanish and shift the items after it.
    for (const std::string& a : line) command += " " + shellQuoted(a);
    run = runShell(command);
  } else {
    run = runMrv(line);
  }
  EXPECT_EQ(run.status, 2) << run.text;
  EXPECT_NE(run.text.find("records.sqlite: cannot be written (Permission denied): the record "
                          "store, its folder and its journal files must be writable"),
            std::string::npos)
      << run.text;
  // A store that is merely write-protected must not be reported as a file of the wrong kind.
  EXPECT_EQ(run.text.find("not a record store"), std::string::npos) << run.text;
}

}  // namespace
}  // namespace mrv
