// The built mrv, run as a user runs it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

#include "tests/mrv_binary.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

TEST(HostMrvBinary, InitThenCallTheCatalogue) {
  TempDir dir;
  const std::string root = (dir.path() / "x").string();
  const MrvOutput init = runMrv({"init", root});
  ASSERT_EQ(init.status, 0) << init.text;
  const MrvOutput call =
      runMrv({"--data", root, "call", "SQALA02", "00005", "FMRVA02 ", "", "0000", "00r"});
  ASSERT_EQ(call.status, 0) << call.text;
  EXPECT_NE(call.text.find("SQALA02: return code 0"), std::string::npos) << call.text;
  EXPECT_NE(call.text.find("\"FMRVA02 C:\\MRV\\DATOS\\FMRVA02.DAT"), std::string::npos)
      << call.text;
  EXPECT_NE(call.text.find("01514096\""), std::string::npos) << call.text;
  EXPECT_NE(call.text.find("\"0000000\""), std::string::npos) << call.text;

  const MrvOutput json =
      runMrv({"--data", root, "call", "--json", "SQALA02", "00005", "FMRVA02 ", "", "0000", "00r"});
  ASSERT_EQ(json.status, 0) << json.text;
  EXPECT_NE(json.text.find("{\"name\": \"status\", \"size\": 7, \"text\": \"0000000\""),
            std::string::npos)
      << json.text;

  const MrvOutput again = runMrv({"init", root});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.text.find("holds an installation already"), std::string::npos) << again.text;
}

TEST(HostMrvBinary, RunReportsAnEndedRunAndFailsTheExitStatus) {
  TempDir dir;
  const std::string root = (dir.path() / "x").string();
  ASSERT_EQ(runMrv({"init", root}).status, 0);
  // SQALR31 run as an entry program reports one error: the session fails.
  const MrvOutput run = runMrv({"--data", root, "run", "SQALR31", "FMRVA02 ", "hex:0200",
                                "hex:0500", "--", "EXIST", "C:\\NONE", ""});
  EXPECT_EQ(run.status, 1) << run.text;
  EXPECT_NE(run.text.find("SQALR31: return code 16"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("EXIST: return code 0"), std::string::npos) << run.text;
  EXPECT_NE(run.text.find("errors (1):"), std::string::npos) << run.text;

  const MrvOutput unknown = runMrv({"--data", root, "run", "NOSUCHPGM"});
  EXPECT_EQ(unknown.status, 1) << unknown.text;
  EXPECT_NE(unknown.text.find("no program named"), std::string::npos) << unknown.text;

  const MrvOutput load = runMrv({"--data", root, "load", "nosuchkind", "none.csv"});
  EXPECT_EQ(load.status, 2) << load.text;
  EXPECT_NE(load.text.find("nosuchkind"), std::string::npos) << load.text;

  const MrvOutput help = runMrv({"call", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.text.find("Example:"), std::string::npos);
}

}  // namespace
}  // namespace mrv
