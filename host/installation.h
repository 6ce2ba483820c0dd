#pragma once
// An installation: a data root with its mrv.toml, its record store and its process log, and
// the runtime that runs programs on it.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "COPYS/common_area.h"
#include "host/settings.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace rm {
class RecordManager;
}

class InstallationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::filesystem::path settingsPath(const std::filesystem::path& dataRoot);
std::filesystem::path storePath(const std::filesystem::path& dataRoot);

// Makes a new data root: mrv.toml with every setting at its default (run date: runDate), the
// store, the file catalogue with an entry for every label the module and the platform use,
// and the integration file. Settings given replace their defaults in mrv.toml. Refuses a
// directory that holds an installation already; a failure part way removes what it made.
void createInstallation(const std::filesystem::path& dataRoot, std::string_view runDate,
                        const SettingValues& settings = {});

// Registers every program an installation runs: the suite's routines, the other modules'
// programs and the module's library.
void registerPrograms(Runtime& rt);

class Installation {
 public:
  // Opens the installation at the data root: reads mrv.toml, opens the store and registers
  // the suite's routines, the other modules and the module's library on a fresh runtime.
  explicit Installation(const std::filesystem::path& dataRoot);
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  Runtime& runtime() { return *runtime_; }
  rm::RecordManager& store() { return *store_; }
  const std::filesystem::path& dataRoot() const { return runtime_->dataRoot(); }
  InstallationSettings& settings() { return settings_; }

  // The common area handed to every program of a session.
  CommonArea commonArea() { return CommonArea(area_); }
  Bytes area() { return area_; }
  // Fills the common area again from the settings (after an override, or between runs), and
  // its entity names from the companies file when it holds the company.
  void resetCommonArea();

 private:
  InstallationSettings settings_;
  std::shared_ptr<rm::RecordManager> store_;
  std::unique_ptr<Runtime> runtime_;
  std::vector<char> area_;
};

}  // namespace mrv
