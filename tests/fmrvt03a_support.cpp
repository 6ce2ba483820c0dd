/*
 * Lets a test run FMRVT03A on loaded master data and read back what it printed. Building the
 * installation loads class codes and voucher types; list() hands the dates, conditions and reading
 * order to the program; spoolLines() then finds the newest spool job in the run journal and
 * returns its lines. The free functions search such lines, or pick the detail lines and their
 * concepts out of them.
 */
#include "tests/fmrvt03a_support.h"
#include "tests/run_journal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "COPYS/spool_records.h"

namespace mrv {

ConsistencyInstallation::ConsistencyInstallation() {
  load("class-codes",
       "classCode1,classCode2,description\n"
       "001,001,RECURSOS PROPIOS\n"
       "002,000,RECURSOS DE TERCEROS\n");
  load("voucher-types",
       "officeCode,year,voucherType,voucherTypeName\n"
       "001,2024,C,CHEQUES\n"
       "001,2024,D,DIARIO\n");
}

void ConsistencyInstallation::list(const ConsistencyParameters& p, std::string_view linesPerPage) {
  putText(ca().linesPerPageStandard(), linesPerPage);
  putText(ca().linesPerPageWide(), linesPerPage);
  std::string dates[4] = {p.firstDate, p.secondDate, p.thirdDate, p.fourthDate};
  char conditions[4] = {p.firstCondition, p.secondCondition, p.thirdCondition, p.fourthCondition};
  char order = p.readingOrder;
  std::string notRead(10, ' ');
  // Each item takes exactly 8 bytes from its date, so a shorter date is padded with spaces and a
  // longer one is cut.
  for (std::string& date : dates) date.resize(8, ' ');
  inst().rt().runMain("FMRVT03A",
                      {inst().area(), Item(dates[0].data(), 8), Item(&conditions[0], 1),
                       Item(dates[1].data(), 8), Item(&conditions[1], 1), Item(dates[2].data(), 8),
                       Item(&conditions[2], 1), Item(dates[3].data(), 8), Item(&conditions[3], 1),
                       Item(&order, 1), Item(notRead.data(), notRead.size())});
}

std::vector<SpoolLine> ConsistencyInstallation::spoolLines() {
  const auto jobs = spoolJobs(inst().rt().journal());
  if (jobs.empty()) return {};
  // After several runs the journal holds several jobs; the last one is read, so call this before
  // anything else prints.
  const std::string& lineFile = jobs.back().lineFile;
  std::vector<SpoolLine> lines;
  for (std::string& record : inst().store().dumpRecords(lineFile, 0)) {
    const SpoolLineRecord r(Bytes(record.data(), record.size()));
    std::string text(asText(r.printText()));
    // For a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back({std::string(asText(r.carriageCode())), text});
  }
  return lines;
}

const std::string* lineWith(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return &line;
  return nullptr;
}

int countLines(const std::vector<std::string>& lines, std::string_view text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

std::vector<std::string> textsOf(const std::vector<SpoolLine>& lines) {
  std::vector<std::string> texts;
  for (const SpoolLine& line : lines) texts.push_back(line.text);
  return texts;
}

bool isDetailLine(const std::string& t) {
  // The length test comes first: it keeps t[4], t[5] and the digit range inside the string, and
  // leaves at least one character at column 54, where listedConcepts() starts reading.
  return t.size() > 54 && t.starts_with("    ") && t[4] != ' ' && t[5] == ' ' &&
         std::all_of(t.begin() + 6, t.begin() + 12, [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> listedConcepts(const std::vector<SpoolLine>& lines) {
  std::vector<std::string> concepts;
  for (const SpoolLine& line : lines) {
    const std::string& t = line.text;
    if (line.carriage != "01" || !isDetailLine(t)) continue;
    std::string shown = columns(t, 54, 88);
    shown.erase(shown.find_last_not_of(' ') + 1);
    concepts.push_back(shown);
  }
  return concepts;
}

}  // namespace mrv
