/*
 * Reads one line of comma-separated text into fields and writes single values back in the same
 * notation. The splitter walks the line with one position, choosing at each field start between a
 * quoted and an unquoted reading, and stops at the first field it cannot read, keeping those
 * already split. Each field remembers whether it was quoted, which later decides whether its outer
 * spaces are data or may be trimmed.
 */
#include "modules/csv.h"

namespace mrv {

namespace {

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view CsvField::trimmed() const {
  // The result is a view into text, so it is valid only while this field lives and text is
  // unchanged.
  return quoted ? std::string_view(text) : trimSpaces(text);
}

CsvLine splitCsvLine(std::string_view line) {
  CsvLine out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t fieldNumber = out.fields.size() + 1;
    // Spaces before an opening quote are not part of the field.
    std::size_t start = at;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    if (start < line.size() && line[start] == '"') {
      std::string value;
      std::size_t i = start + 1;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        value += line[i++];
      }
      if (!closed) {
        out.badField = fieldNumber;
        out.problem = "a quoted value is not closed on its line";
        return out;
      }
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (i < line.size() && line[i] != ',') {
        out.badField = fieldNumber;
        out.problem = "text follows the closing quote";
        return out;
      }
      out.fields.push_back({std::move(value), true});
      if (i >= line.size()) return out;
      at = i + 1;
      continue;
    }
    // Searching from at rather than start keeps the spaces before an unquoted value.
    const std::size_t comma = line.find(',', at);
    const std::string_view raw =
        line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    if (raw.find('"') != std::string_view::npos) {
      out.badField = fieldNumber;
      out.problem = "a quote inside an unquoted value (quote the whole value, doubling quotes)";
      return out;
    }
    out.fields.push_back({std::string(raw), false});
    // No comma is left, so this was the last field. After a comma the loop runs again, so "a,"
    // gives two fields, and an empty line gives one empty field.
    if (comma == std::string_view::npos) return out;
    at = comma + 1;
  }
}

std::string csvField(std::string_view value) {
  // Outer spaces need quotes because trimmed() drops them from an unquoted field.
  const bool quote = value.find_first_of(",\"") != std::string_view::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quote) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace mrv
