// The demo installation and `mrv load`, tried as a new user tries them.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/modules_support.h"
#include "tests/mrv_binary.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

TEST(LoaderMrvBinary, DemoInstallationThenAnAccountOfItsChart) {
  TempDir dir;
  const std::string root = (dir.path() / "d").string();
  const MrvOutput init = runMrv({"init", root, "--demo", "--demo-dir", demoDirectory().string()});
  ASSERT_EQ(init.status, 0) << init.text;
  // The demo runs with its own settings: its run date and a fixed clock.
  std::ifstream toml(dir.path() / "d" / "mrv.toml");
  const std::string settings((std::istreambuf_iterator<char>(toml)), {});
  EXPECT_NE(settings.find("run_date = \"20250314\""), std::string::npos);
  EXPECT_NE(settings.find("\ndate = \"20250314\""), std::string::npos);

  const MrvOutput call = runMrv({"--data", root, "call", "FQALA01", "00005", "0001110101010001", "",
                                 "", "0000000", "0000", "00r"});
  ASSERT_EQ(call.status, 0) << call.text;
  EXPECT_NE(call.text.find("BANCO DEL VALLE CTA 4501"), std::string::npos) << call.text;
  EXPECT_NE(call.text.find("\"0000000\""), std::string::npos) << call.text;

  // A file with a bad third line: the message names file, line and column; the good line
  // before it is not loaded either.
  const std::string csv = (dir.path() / "more.csv").string();
  std::ofstream(csv) << "accountCode,accountName\n9901,GOOD\n9902," << std::string(41, 'X') << "\n";
  const MrvOutput load = runMrv({"--data", root, "load", "accounts", csv});
  EXPECT_NE(load.status, 0) << load.text;
  EXPECT_NE(load.text.find(csv + ":3: column \"accountName\""), std::string::npos) << load.text;
  const MrvOutput missing = runMrv(
      {"--data", root, "call", "FQALA01", "00005", "00019901", "", "", "0000000", "0000", "00r"});
  EXPECT_NE(missing.text.find("\"0000004\""), std::string::npos) << missing.text;
}

TEST(LoaderMrvBinary, GenLoadsTheSameDayForTheSameSeed) {
  TempDir dir;
  const std::string a = (dir.path() / "a").string(), b = (dir.path() / "b").string();
  for (const std::string& root : {a, b}) {
    ASSERT_EQ(runMrv({"init", root}).status, 0);
    const MrvOutput gen = runMrv({"--data", root, "gen", "--entries", "40", "--seed", "7"});
    ASSERT_EQ(gen.status, 0) << gen.text;
    EXPECT_NE(gen.text.find("loaded 40 movements"), std::string::npos) << gen.text;
  }
  const std::vector<std::string> read = {"call", "FMRVA02", "00012", "",        "",     "",
                                         "",     "",        "",      "0000000", "0000", "00r"};
  std::vector<std::string> readA = {"--data", a}, readB = {"--data", b};
  readA.insert(readA.end(), read.begin(), read.end());
  readB.insert(readB.end(), read.begin(), read.end());
  const MrvOutput firstA = runMrv(readA), firstB = runMrv(readB);
  EXPECT_NE(firstA.text.find("\"0000000\""), std::string::npos) << firstA.text;
  EXPECT_EQ(firstA.text, firstB.text);
  EXPECT_NE(runMrv({"--data", a, "gen", "--as", "nonsense"}).status, 0);

  // Another day on the same chart: the accounts on file stay, the entries load beside.
  const MrvOutput again = runMrv({"--data", a, "gen", "--entries", "40", "--seed", "2"});
  EXPECT_EQ(again.status, 0) << again.text;
  EXPECT_NE(again.text.find("loaded 40 movements of 20250314 (seed 2, 200 accounts, 0 of them new"),
            std::string::npos)
      << again.text;
}

}  // namespace
}  // namespace mrv
