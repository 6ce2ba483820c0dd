#pragma once
// Comma-separated values, one record a line: fields separated by commas; a field in double
// quotes may hold commas and doubled quotes (""). A record never spans lines. An unquoted
// field is kept with the spaces around it, so that a reader can keep them where they are data
// (positional text) and drop them elsewhere.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

struct CsvField {
  std::string text;     // without the quotes; an unquoted field with its spaces
  bool quoted = false;  // spaces before the opening and after the closing quote are dropped
  // The value with the spaces and tabs around an unquoted field dropped.
  std::string_view trimmed() const;
};

struct CsvLine {
  std::vector<CsvField> fields;
  // Set when the line cannot be read: the 1-based field where it fails and why.
  std::optional<std::size_t> badField;
  std::string problem;
};

// Splits one line (without its line end).
CsvLine splitCsvLine(std::string_view line);

// One field as written: quoted when it holds a comma, a quote or leading or trailing spaces.
std::string csvField(std::string_view value);

}  // namespace mrv
