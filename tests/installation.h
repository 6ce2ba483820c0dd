#pragma once
// The shared test installation: a fresh data root in a temporary directory, made as `mrv init`
// makes one (mrv.toml defaults, the store, the full file catalogue), opened with every
// program registered, a filled common area and a fixed clock.
//
//   TestInstallation inst;
//   auto result = inst.call("SQALA02", {"00005", "FMRVA02 ", "", "0000", "00r"});
//   EXPECT_EQ(inst.text(result.items[3]), "0000000");
//   EXPECT_TRUE(inst.errorReports().empty());

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "host/installation.h"
#include "host/program_call.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "tests/temp_dir.h"

namespace mrv {

class TestInstallation {
 public:
  // The clock and the run date of every test installation.
  static constexpr std::string_view kDate = "20240105";
  static constexpr std::string_view kTime = "10300000";

  TestInstallation();
  ~TestInstallation();

  Runtime& rt() { return installation_->runtime(); }
  CommonArea ca() { return installation_->commonArea(); }
  Item area() { return installation_->area(); }
  const std::filesystem::path& dataRoot() const { return dir_.path(); }
  rm::RecordManager& store() { return installation_->store(); }
  Installation& installation() { return *installation_; }

  // Calls a program as `mrv call` does: the common area first (when the program takes it),
  // then the items from their text ("hex:..." and "@FILE" work too), each padded with spaces
  // to its declared size. The result holds the items as the program left them.
  CallResult call(std::string_view program, const std::vector<std::string>& items);
  static std::string text(const CalledItem& item) { return {item.bytes.begin(), item.bytes.end()}; }

  // Every error line shown so far (SQALR31's and the other routines'), and SQALR31's reports
  // read back into their parts.
  const std::vector<std::string>& errors() { return rt().journal().errors; }
  std::vector<ErrorReport> errorReports();

  // Adds or replaces the catalogue entry of a label; removes one.
  void setCatalogEntry(std::string_view label, std::string_view path, uint16_t recordLength,
                       uint16_t pageSize = 4096);
  void removeCatalogEntry(std::string_view label);

  // The lines of the process log, oldest first.
  std::vector<std::string> processLog() const;

 private:
  TempDir dir_;
  std::unique_ptr<Installation> installation_;
};

}  // namespace mrv
