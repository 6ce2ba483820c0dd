// `mrv run` on a long run: progress on standard error only when it is a terminal, and the
// summary on standard output either way.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <optional>
#include <string>

#include "tests/modules_support.h"
#include "tests/mrv_binary.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `mrv --data ROOT run FMRVR25` with standard error on a pseudo-terminal and standard
// output into a file; answers what the terminal showed, nothing when no terminal can be had.
std::optional<std::string> runOnATerminal(const std::string& root,
                                          const std::filesystem::path& output) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return std::nullopt;
  if (child == 0) {
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    execl(MRV_BINARY, MRV_BINARY, "--data", root.c_str(), "run", "FMRVR25",
          static_cast<char*>(nullptr));
    _exit(127);
  }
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
  // Posted without a transaction around it, so each write is committed: a run of some seconds.
  const MrvOutput gen = runMrv({"--data", root, "gen", "--entries", "8000"});
  ASSERT_EQ(gen.status, 0) << gen.text;

  const std::optional<std::string> terminal = runOnATerminal(root, dir.path() / "summary.txt");
  if (!terminal) GTEST_SKIP() << "no pseudo-terminal on this machine";
  const std::string& shown = *terminal;
  EXPECT_NE(shown.find(" records read, "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" written ("), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << "the last progress line is cleared";
  const std::string summary = contentsOf(dir.path() / "summary.txt");
  EXPECT_NE(summary.find("FMRVR25: return code 0"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("records read"), std::string::npos) << summary;

  // Not a terminal: the same run shows no progress at all.
  const MrvOutput piped = runMrv({"--data", root, "run", "FMRVR25"});
  EXPECT_EQ(piped.status, 0) << piped.text;
  EXPECT_EQ(piped.text.find("records read"), std::string::npos) << piped.text;
}

}  // namespace
}  // namespace mrv
