/*
 * Creates an installation's files and opens an existing one for running programs.
 * createInstallation writes the settings file first, then builds the record store with its
 * catalogue and integration file, and removes the files again if a step throws. The Installation
 * constructor works the other way: settings, store, runtime, programs, common area, each step
 * using what the earlier ones left. Store calls in the creation path report by status number,
 * which is turned into an InstallationError.
 */
#include "host/installation.h"

#include <array>
#include <chrono>
#include <fstream>
#include <string>
#include <system_error>

#include "host/catalog_defaults.h"
#include "host/company_names.h"
#include "modules/modules.h"
#include "platform/recordmanager/record_manager.h"
#include "programa/entry_points.h"
#include "suite/catalog_file.h"
#include "suite/process_log_file.h"
#include "suite/suite_routines.h"

namespace mrv {

namespace {

namespace fs = std::filesystem;

// Ends the creation on any status but kOk; the exception carries the step, the number and its
// text, and leads to the clean-up in createInstallation.
void require(int16_t status, const std::string& what) {
  if (status != rm::status::kOk)
    throw InstallationError(what + ": status " + std::to_string(status) + " (" +
                            std::string(rm::statusText(status)) + ")");
}

// The integration file of IntegrationFileBlock: its records keyed by bytes 0-60, unique
// (a duplicate makes FMRVT199A count its sequence up).
int16_t createIntegrationFile(rm::RecordManager& store) {
  rm::FileSpecification spec;
  spec.recordLength = kIntegrationRecordLength;
  spec.pageSize = 4096;
  // Positions count from 1 here, so a segment starting at 1 begins at byte 0 of the record.
  spec.keys = {{rm::KeySegment{1, kIntegrationKeyLength, rm::kKeyModifiable}}};
  std::string buffer = rm::encodeFileSpecification(spec);
  std::array<char, 44> path;
  putText(path, kIntegrationPath);
  std::array<char, rm::kPositionBlockSize> position{};
  uint16_t length = static_cast<uint16_t>(buffer.size());
  return store.call(rm::kCreate, position, buffer, length, path, rm::kCreateReplace,
                    kCatalogClientTag, 0);
}

void fillStore(const fs::path& dataRoot) {
  // The handle is local, so it is given up on return or during unwinding, before
  // createInstallation's handler removes the store's files.
  auto store = rm::RecordManager::open(storePath(dataRoot), rm::StoreOpening::kCreateIfNew);
  require(createCatalogFile(*store), "cannot create the file catalogue");
  for (const CatalogEntry& entry : installationCatalog())
    require(putCatalogEntry(*store, entry),
            "cannot write the catalogue entry of \"" + std::string(entry.label) + "\"");
  require(createIntegrationFile(*store), "cannot create the integration file");
}

}  // namespace

fs::path settingsPath(const fs::path& dataRoot) {
  return dataRoot / "mrv.toml";
}

fs::path storePath(const fs::path& dataRoot) {
  return dataRoot / "records.sqlite";
}

void createInstallation(const fs::path& dataRoot, std::string_view runDate,
                        const SettingValues& settings) {
  std::error_code ec;
  // SQLite keeps its write-ahead log and shared memory beside the database, as records.sqlite-wal
  // and records.sqlite-shm. Both count as signs of an installation and both are removed after a
  // failure.
  const fs::path made[] = {
      settingsPath(dataRoot), storePath(dataRoot), fs::path(storePath(dataRoot).string() + "-wal"),
      fs::path(storePath(dataRoot).string() + "-shm"), processLogPath(dataRoot)};
  for (const fs::path& p : made)
    if (fs::exists(p, ec))
      throw InstallationError(dataRoot.string() + " holds an installation already (" +
                              p.filename().string() + "); nothing was changed");
  if (fs::exists(dataRoot, ec) && !fs::is_directory(dataRoot, ec))
    throw InstallationError(dataRoot.string() + " is not a directory");
  fs::create_directories(dataRoot, ec);
  if (ec) throw InstallationError("cannot make " + dataRoot.string() + ": " + ec.message());

  try {
    {
      std::ofstream out(settingsPath(dataRoot), std::ios::binary);
      out << defaultSettingsText(runDate, settings);
      // Closing before the test makes a failed flush show in the stream state; testing first could
      // miss text still in the buffer.
      out.close();
      if (!out) throw InstallationError("cannot write " + settingsPath(dataRoot).string());
    }
    fillStore(dataRoot);
  } catch (...) {
    // Only files found absent above are listed here, so no earlier installation loses anything.
    // Errors of the removal go into ec, so the first exception is the one rethrown.
    for (const fs::path& p : made) fs::remove(p, ec);
    throw;
  }
}

Installation::Installation(const fs::path& dataRoot) : area_(CommonArea::kSize, ' ') {
  std::error_code ec;
  // Both files are tested before anything is opened, so that a wrong directory gets a message of
  // its own.
  if (!fs::is_regular_file(settingsPath(dataRoot), ec))
    throw InstallationError(dataRoot.string() +
                            " is not an installation (no mrv.toml); make one with mrv init");
  if (!fs::is_regular_file(storePath(dataRoot), ec))
    throw InstallationError(dataRoot.string() + " has no record store (records.sqlite)");
  settings_ = readSettings(settingsPath(dataRoot));

  rm::Options options;
  options.synchronousFull = settings_.synchronousFull;
  try {
    store_ = rm::RecordManager::open(storePath(dataRoot), rm::StoreOpening::kExisting, options);
  } catch (const std::exception& e) {
    throw InstallationError("cannot open the record store: " + std::string(e.what()));
  }
  runtime_ = std::make_unique<Runtime>(fs::absolute(dataRoot));
  runtime_->setRecordManager(store_);
  runtime_->settings()["account_mask"] = settings_.accountMask;
  runtime_->lockWaits().setBound(std::chrono::minutes(settings_.lockWaitMinutes));
  // The time counts only together with a date: a date without a time fixes the clock at
  // "00000000", and a time alone leaves the clock running.
  if (settings_.clockDate)
    runtime_->clock().fix(*settings_.clockDate, settings_.clockTime.value_or("00000000"));
  registerPrograms(*runtime_);
  // Comes last because it reads both settings_ and store_.
  resetCommonArea();
}

void registerPrograms(Runtime& rt) {
  registerSuiteRoutines(rt);
  registerOtherModules(rt);
  registerModuleLibrary(rt);
}

// Members are destroyed in reverse order of declaration, so the runtime goes before this object's
// own hold on the store.
Installation::~Installation() = default;

void Installation::resetCommonArea() {
  // The settings fill comes first; in the other order it would write over the names taken from the
  // companies file.
  fillCommonArea(settings_, commonArea());
  takeEntityNameFromCompanies(*store_, commonArea());
}

}  // namespace mrv
