#pragma once
// Comma-separated values, one record a line: fields separated by commas; a field in double
// quotes may hold commas and doubled quotes (""); unquoted fields are taken without the spaces
// around them. A record never spans lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

struct CsvLine {
  std::vector<std::string> fields;
  // Set when the line cannot be read: the 1-based field where it fails and why.
  std::optional<std::size_t> badField;
  std::string problem;
};

// Splits one line (without its line end).
CsvLine splitCsvLine(std::string_view line);

// One field as written: quoted when it holds a comma, a quote or leading or trailing spaces.
std::string csvField(std::string_view value);

}  // namespace mrv
