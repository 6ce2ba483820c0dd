#pragma once
// Loading master data and the day's operations from CSV files with named columns.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "COPYS/common_area.h"

namespace mrv {

class Runtime;

struct LoadKind {
  std::string name;                  // as given to `mrv load KIND`
  std::string description;           // one line
  std::vector<std::string> columns;  // the CSV header names it accepts
};

// A bad file: the message names the file, line and column. Nothing of the file was loaded.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<LoadKind> loadKinds();

// Loads one CSV file of the kind into its record file; answers the number of records loaded.
std::size_t loadCsv(Runtime& rt, CommonArea ca, std::string_view kind,
                    const std::filesystem::path& csv);

// Loads every file of a demo installation directory (data/demo).
void loadDemoInstallation(Runtime& rt, CommonArea ca, const std::filesystem::path& demoDir);

}  // namespace mrv
