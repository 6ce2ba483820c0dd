// `mrv run` on a long run: progress on standard error only when it is a terminal, and the
// summary on standard output either way; a wait for a store that another station holds is
// shown the same way.

#include <gtest/gtest.h>
#include <pty.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/modules_support.h"
#include "tests/mrv_binary.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs mrv with the arguments, standard error on a pseudo-terminal and standard output into a
// file, and whileRunning meanwhile; answers what the terminal showed, nothing when no
// terminal can be had.
std::optional<std::string> runOnATerminal(
    const std::vector<std::string>& arguments, const std::filesystem::path& output,
    const std::function<void()>& whileRunning = [] {}) {
  std::vector<char*> argv{const_cast<char*>(MRV_BINARY)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return std::nullopt;
  if (child == 0) {
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    execv(MRV_BINARY, argv.data());
    _exit(127);
  }
  whileRunning();
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  return shown;
}

TEST(HostRunProgress, ShownOnATerminalOnlyAndClearedBeforeTheSummary) {
  TempDir dir;
  const std::string root = (dir.path() / "d").string();
  ASSERT_EQ(runMrv({"init", root, "--demo", "--demo-dir", demoDirectory().string()}).status, 0);
  // Posted without a transaction (TransactionMode "2"), so each write is committed: a run of
  // some seconds.
  const MrvOutput gen = runMrv({"--data", root, "gen", "--entries", "8000"});
  ASSERT_EQ(gen.status, 0) << gen.text;

  const std::optional<std::string> terminal =
      runOnATerminal({"--data", root, "run", "--set", "transaction_mode=2", "FMRVT06A"},
                     dir.path() / "summary.txt");
  if (!terminal) GTEST_SKIP() << "no pseudo-terminal on this machine";
  const std::string& shown = *terminal;
  EXPECT_NE(shown.find(" records read, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("FMRVR25: "), std::string::npos) << "the line names the program" << shown;
  EXPECT_NE(shown.find(" written ("), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << "the last progress line is cleared";
  const std::string summary = contentsOf(dir.path() / "summary.txt");
  EXPECT_NE(summary.find("FMRVT06A: return code 0"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("records read"), std::string::npos) << summary;

  // Not a terminal: the same run shows no progress at all.
  const MrvOutput piped =
      runMrv({"--data", root, "run", "--set", "transaction_mode=2", "FMRVT06A"});
  EXPECT_EQ(piped.status, 0) << piped.text;
  EXPECT_EQ(piped.text.find("records read"), std::string::npos) << piped.text;
}

// Another station holds the store for a while: the terminal shows which program waits for
// which file and operation, and for how long; then the call goes through.
TEST(HostRunProgress, AWaitForTheStoreIsShownOnATerminal) {
  TempDir dir;
  const std::string root = (dir.path() / "d").string();
  ASSERT_EQ(runMrv({"init", root}).status, 0);
  const std::vector<std::string> insert = {"--data", root, "run",  "FMRVA38", "00002",
                                           "A0002",  "",   "0000", "000"};
  std::vector<std::string> first = insert;
  first[5] = "A0001";
  ASSERT_EQ(runMrv(first).status, 0) << "the file is made before the store is held";

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "d" / "records.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::optional<std::string> terminal =
      runOnATerminal(insert, dir.path() / "summary.txt", [db] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      });
  sqlite3_close(db);
  if (!terminal) GTEST_SKIP() << "no pseudo-terminal on this machine";
  EXPECT_NE(terminal->find("FMRVA38 waits for the record store, held by another station: file "
                           "\"C:\\MRV\\DATOS\\FMRVA38.DAT\" insert ("),
            std::string::npos)
      << *terminal;
  const std::string summary = contentsOf(dir.path() / "summary.txt");
  EXPECT_NE(summary.find("errors reported: none"), std::string::npos) << summary;
}

}  // namespace
}  // namespace mrv
