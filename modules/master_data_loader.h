#pragma once
// Loading master data and the day's operations from CSV files with named columns.
//
// A file has a header line of column names (the field names of the record's layout; the
// kinds list them) and one record a line. The whole file is read and checked first; then its
// records are inserted through the kind's access program inside one record-manager
// transaction, so a file that fails anywhere loads nothing.

#include <cstddef>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// What a load does with a record whose key is on file already: refuse it (and load nothing),
// or keep the record on file and go on.
enum class KeysOnFile { Refuse, Keep };

// Loads records already in the kind's layout (each exactly its record length), as one
// transaction; source names them in messages. Answers the number loaded.
std::size_t loadRecords(Runtime& rt, CommonArea ca, std::string_view kind,
                        std::span<const std::string> records, std::string_view source,
                        KeysOnFile keysOnFile = KeysOnFile::Refuse);

// The records of a kind as a CSV file that loadCsv takes back (header and one line each).
std::string recordsToCsv(std::string_view kind, std::span<const std::string> records);

// Loads every file of a demo installation directory (data/demo): each "KIND.csv" in the order
// of the kinds. A CSV file that names no kind (other than the settings file) is refused.
void loadDemoInstallation(Runtime& rt, CommonArea ca, const std::filesystem::path& demoDir);

// The settings a demo installation runs with, from its "settings.csv" (columns setting,
// value): keys as mrv.toml writes them ("common_area.run_date", "clock.date", ...). Empty
// when the directory has no settings file.
inline constexpr std::string_view kDemoSettingsFile = "settings.csv";
std::vector<std::pair<std::string, std::string>> demoSettings(const std::filesystem::path& demoDir);

}  // namespace mrv
