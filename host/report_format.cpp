#include "host/report_format.h"

#include <cstdio>
#include <vector>

namespace mrv {

namespace {

void printList(std::ostream& out, std::string_view title, const std::vector<std::string>& lines) {
  out << title << " (" << lines.size() << ")" << (lines.empty() ? ": none\n" : ":\n");
  for (const std::string& line : lines) out << "  " << line << "\n";
}

}  // namespace

void printItems(std::ostream& out, const CallResult& result) {
  std::size_t width = 0;
  for (const CalledItem& item : result.items) width = std::max(width, item.name.size());
  for (const CalledItem& item : result.items) {
    const std::string size = "(" + std::to_string(item.bytes.size()) + ")";
    out << "  " << item.name << std::string(width - item.name.size() + 1, ' ') << size
        << std::string(size.size() < 7 ? 7 - size.size() : 1, ' ') << "\""
        << displayBytes(item.bytes) << "\"\n";
  }
}

void printJournal(std::ostream& out, const RunJournal& journal) {
  printList(out, "spool jobs", journal.spoolJobs);
  printList(out, "text copies", journal.textCopies);
  printList(out, "errors", journal.errors);
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace mrv
