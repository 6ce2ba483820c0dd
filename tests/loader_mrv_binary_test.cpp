// The demo installation and `mrv load`, tried as a new user tries them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/modules_support.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

struct Output {
  int status = -1;
  std::string text;
};

Output runMrv(const std::vector<std::string>& arguments) {
  std::string command = "'" + std::string(MRV_BINARY) + "'";
  for (const std::string& a : arguments) {
    std::string quoted;
    for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += " '" + quoted + "'";
  }
  command += " 2>&1";
  Output out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
  const int status = pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(LoaderMrvBinary, DemoInstallationThenAnAccountOfItsChart) {
  TempDir dir;
  const std::string root = (dir.path() / "d").string();
  const Output init = runMrv({"init", root, "--demo", "--demo-dir", demoDirectory().string()});
  ASSERT_EQ(init.status, 0) << init.text;

  const Output call = runMrv({"--data", root, "call", "FQALA01", "00005", "0001110101010001", "",
                              "", "0000000", "0000", "00r"});
  ASSERT_EQ(call.status, 0) << call.text;
  EXPECT_NE(call.text.find("BANCO DEL VALLE CTA 4501"), std::string::npos) << call.text;
  EXPECT_NE(call.text.find("\"0000000\""), std::string::npos) << call.text;

  // A file with a bad third line: the message names file, line and column; the good line
  // before it is not loaded either.
  const std::string csv = (dir.path() / "more.csv").string();
  std::ofstream(csv) << "accountCode,accountName\n9901,GOOD\n9902," << std::string(41, 'X') << "\n";
  const Output load = runMrv({"--data", root, "load", "accounts", csv});
  EXPECT_NE(load.status, 0) << load.text;
  EXPECT_NE(load.text.find(csv + ":3: column \"accountName\""), std::string::npos) << load.text;
  const Output missing = runMrv(
      {"--data", root, "call", "FQALA01", "00005", "00019901", "", "", "0000000", "0000", "00r"});
  EXPECT_NE(missing.text.find("\"0000004\""), std::string::npos) << missing.text;
}

}  // namespace
}  // namespace mrv
