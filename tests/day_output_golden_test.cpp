// The output of a day's cycle, byte for byte: every record of every store file (in key 0
// order), every listing's text copy and the process log, compared with a dump kept under
// tests/data/. The record manager and the spool may change how they store and commit; what
// they leave must stay as it is.
//
// A change that is meant to change the output regenerates the dump:
//   MRV_UPDATE_GOLDEN=1 build/mrv_tests --gtest_filter='DayOutputGolden.*'
// and the difference is reviewed with git diff.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/program_call.h"
#include "modules/day_generator.h"
#include "modules/master_data_loader.h"
#include "platform/recordmanager/record_manager.h"
#include "tests/installation.h"
#include "tests/modules_support.h"

namespace mrv {
namespace {

// One line of bytes: printable ASCII as it is, every other byte as \xHH, and a run of four or
// more equal bytes as {N} (spaces) or {N*byte}.
std::string dumpLine(std::string_view bytes) {
  const auto shown = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) return std::string(1, c);
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    return std::string(hex);
  };
  std::string line;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == bytes[i]) ++run;
    if (run < 4) {
      for (std::size_t k = 0; k < run; ++k) line += shown(bytes[i]);
    } else {
      line += "{" + std::to_string(run) + (bytes[i] == ' ' ? "" : "*" + shown(bytes[i])) + "}";
    }
    i += run;
  }
  return line;
}

// FNV-1a of the text: the process log is compared by its digest and line count.
uint64_t digest(std::string_view text) {
  uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return hash;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The store, the text copies in the order of their jobs (named relative to the data root) and
// the process log.
std::string dumpOutput(TestInstallation& inst) {
  std::string dump;
  for (const rm::FileInfo& file : inst.store().listFiles()) {
    dump += "file " + file.name + " records " + std::to_string(file.recordCount) + " spec " +
            hexBytes(ConstBytes(rm::encodeFileSpecification(file.specification))) + "\n";
    for (const std::string& record : inst.store().dumpRecords(file.name, 0))
      dump += dumpLine(record) + "\n";
  }
  for (const ListingOutput& listing : inst.rt().journal().listings) {
    if (listing.textCopy.empty()) continue;
    const std::filesystem::path copy = listing.textCopy;
    dump += "text copy " + copy.lexically_relative(inst.dataRoot()).generic_string() + "\n";
    std::istringstream lines(fileText(copy));
    for (std::string line; std::getline(lines, line);) dump += dumpLine(line) + "\n";
  }
  const std::vector<std::string> log = inst.processLog();
  std::string logText;
  for (const std::string& line : log) logText += line + "\n";
  dump += "process log lines " + std::to_string(log.size()) + " digest " +
          std::to_string(digest(logText)) + "\n";
  return dump;
}

void compareWithGolden(const std::string& dump, const std::string& name) {
  const std::filesystem::path golden = std::filesystem::path(MRV_TEST_DATA) / name;
  if (std::getenv("MRV_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << dump;
    GTEST_SKIP() << "wrote " << golden;
  }
  const std::string expected = fileText(golden);
  ASSERT_FALSE(expected.empty()) << "no golden dump " << golden;
  if (dump == expected) return;
  // The first line that differs, so the failure says where.
  std::istringstream got(dump), want(expected);
  std::string a, b;
  for (int line = 1;; ++line) {
    const bool moreGot = static_cast<bool>(std::getline(got, a));
    const bool moreWant = static_cast<bool>(std::getline(want, b));
    if (!moreGot && !moreWant) break;
    if (a != b || moreGot != moreWant) {
      ADD_FAILURE() << name << " line " << line << "\n  expected: " << (moreWant ? b : "<end>")
                    << "\n  actual:   " << (moreGot ? a : "<end>");
      return;
    }
  }
}

void run(TestInstallation& inst, std::string_view program, const std::vector<std::string>& items) {
  inst.ca().runResult() = ' ';
  inst.call(program, items);
}

// The demo day's cycle as `make demo` runs it: summary, consistency listing, period totals,
// check and posting, trial balance.
TEST(DayOutputGolden, DemoDayCycle) {
  TestInstallation inst;
  loadDemoInstallation(inst.rt(), inst.ca(), demoDirectory());
  run(inst, "FMRVT199A", {"", "S", "R", "R", "N"});
  run(inst, "FMRVT03A",
      {"00000000", "3", "00000000", "3", "00000000", "3", "00000000", "3", "N", ""});
  run(inst, "FQALR127", {});
  run(inst, "FMRVT06A", {});
  ASSERT_EQ(inst.ca().runResult(), '0');
  run(inst, "FMRVT28A", {"X", " ", " ", "000", "202503"});
  EXPECT_TRUE(inst.errors().empty()) << inst.errors().front();
  compareWithGolden(dumpOutput(inst), "day_output_demo_cycle.txt");
}

// A generated day of vouchers of every size, a share of them in the foreign currency, on the
// demo installation: its consistency listing, then its check and posting.
TEST(DayOutputGolden, GeneratedDayPosting) {
  TestInstallation inst;
  loadDemoInstallation(inst.rt(), inst.ca(), demoDirectory());
  DayGeneratorOptions options;
  options.entries = 150;
  options.accounts = 60;
  options.foreignPerThousand = 200;
  generateAndLoadDay(inst.rt(), inst.ca(), options, "movements");
  run(inst, "FMRVT03A",
      {"00000000", "3", "00000000", "3", "00000000", "3", "00000000", "3", "S", ""});
  run(inst, "FMRVT06A", {});
  ASSERT_EQ(inst.ca().runResult(), '0');
  EXPECT_TRUE(inst.errors().empty()) << inst.errors().front();
  compareWithGolden(dumpOutput(inst), "day_output_generated_day.txt");
}

}  // namespace
}  // namespace mrv
