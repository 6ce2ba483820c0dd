// The built mrv, run as a user runs it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

#include "tests/temp_dir.h"

namespace mrv {
namespace {

struct Output {
  int status;
  std::string text;
};

// Runs mrv with the arguments (each quoted for the shell), standard error with the output.
Output mrv(const std::vector<std::string>& arguments) {
  std::string command = "'" + std::string(MRV_BINARY) + "'";
  for (const std::string& a : arguments) {
    std::string quoted;
    for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += " '" + quoted + "'";
  }
  command += " 2>&1";
  Output out{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
  const int status = pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(HostMrvBinary, InitThenCallTheCatalogue) {
  TempDir dir;
  const std::string root = (dir.path() / "x").string();
  const Output init = mrv({"init", root});
  ASSERT_EQ(init.status, 0) << init.text;
  const Output call =
      mrv({"--data", root, "call", "SQALA02", "00005", "FMRVA02 ", "", "0000", "00r"});
  ASSERT_EQ(call.status, 0) << call.text;
  EXPECT_NE(call.text.find("SQALA02: return code 0"), std::string::npos) << call.text;
  EXPECT_NE(call.text.find("\"FMRVA02 C:\\MRV\\DATOS\\FMRVA02.DAT"), std::string::npos)
      << call.text;
  EXPECT_NE(call.text.find("01514096\""), std::string::npos) << call.text;
  EXPECT_NE(call.text.find("\"0000000\""), std::string::npos) << call.text;

  const Output json =
      mrv({"--data", root, "call", "--json", "SQALA02", "00005", "FMRVA02 ", "", "0000", "00r"});
  ASSERT_EQ(json.status, 0) << json.text;
  EXPECT_NE(json.text.find("{\"name\": \"status\", \"size\": 7, \"text\": \"0000000\""),
            std::string::npos)
      << json.text;

  const Output again = mrv({"init", root});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.text.find("holds an installation already"), std::string::npos) << again.text;
}

TEST(HostMrvBinary, RunReportsAnEndedRunAndFailsTheExitStatus) {
  TempDir dir;
  const std::string root = (dir.path() / "x").string();
  ASSERT_EQ(mrv({"init", root}).status, 0);
  // SQALR31 run as an entry program reports one error: the session fails.
  const Output run = mrv({"--data", root, "run", "SQALR31", "FMRVA02 ", "hex:0200", "hex:0500",
                          "--", "EXIST", "C:\\NONE", ""});
  EXPECT_EQ(run.status, 1) << run.text;
  EXPECT_NE(run.text.find("SQALR31: return code 16"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("EXIST: return code 0"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("errors (1):"), std::string::npos) << run.text;

  const Output unknown = mrv({"--data", root, "run", "NOSUCHPGM"});
  EXPECT_EQ(unknown.status, 1) << unknown.text;
  EXPECT_NE(unknown.text.find("no program named"), std::string::npos) << unknown.text;

  const Output load = mrv({"--data", root, "load", "nosuchkind", "none.csv"});
  EXPECT_EQ(load.status, 2) << load.text;
  EXPECT_NE(load.text.find("nosuchkind"), std::string::npos) << load.text;

  const Output help = mrv({"call", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.text.find("Example:"), std::string::npos);
}

}  // namespace
}  // namespace mrv
