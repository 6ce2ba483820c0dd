/*
 * Builds a complete installation in a temporary directory and gives tests short ways to call
 * programs, change the catalogue and read back errors and the process log. The constructor must
 * create the files before it opens them, and the other methods work on that open installation.
 * Helpers that change the catalogue throw on a bad status, so a test does not go on with a wrong
 * setup.
 */
#include "tests/installation.h"

#include <fstream>
#include <stdexcept>

#include "suite/catalog_file.h"
#include "suite/process_log_file.h"

namespace mrv {

TestInstallation::TestInstallation() {
  createInstallation(dir_.path(), kDate);
  installation_ = std::make_unique<Installation>(dir_.path());
  // The clock belongs to the opened runtime, so it can be fixed only after the installation
  // exists.
  rt().clock().fix(std::string(kDate), std::string(kTime));
}

// Members go in reverse order of declaration: the installation is closed before the directory it
// lives in.
TestInstallation::~TestInstallation() = default;

CallResult TestInstallation::call(std::string_view program, const std::vector<std::string>& items) {
  return callWithArguments(rt(), area(), program, items);
}

// Error lines that do not parse as a report are skipped, so the result can be shorter than
// errors().
std::vector<ErrorReport> TestInstallation::errorReports() {
  std::vector<ErrorReport> reports;
  for (const std::string& line : errors())
    if (auto report = parseErrorReport(line)) reports.push_back(*report);
  return reports;
}

void TestInstallation::setCatalogEntry(std::string_view label, std::string_view path,
                                       uint16_t recordLength, uint16_t pageSize) {
  const int16_t status = putCatalogEntry(store(), {label, path, recordLength, pageSize});
  if (status != 0)
    throw std::runtime_error("catalogue entry " + std::string(label) + ": status " +
                             std::to_string(status));
}

void TestInstallation::removeCatalogEntry(std::string_view label) {
  // The mrv:: is needed: the member of the same name hides the free function.
  const int16_t status = mrv::removeCatalogEntry(store(), label);
  if (status != 0)
    throw std::runtime_error("catalogue entry " + std::string(label) + ": status " +
                             std::to_string(status));
}

std::vector<std::string> TestInstallation::processLog() const {
  std::vector<std::string> lines;
  // A log that does not exist gives no lines rather than an error.
  std::ifstream in(processLogPath(dir_.path()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace mrv
