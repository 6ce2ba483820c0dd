#include "COPYS/error_display.h"

#include <cstdio>
#include <regex>

#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/character_set.h"
#include "platform/runtime/runtime.h"

namespace mrv {

std::string_view operationName(int operation) {
  switch (operation % 100) {
    case rm::kOpen:
      return "open";
    case rm::kClose:
      return "close";
    case rm::kInsert:
      return "insert";
    case rm::kUpdate:
      return "update";
    case rm::kDelete:
      return "delete";
    case rm::kGetEqual:
      return "get equal";
    case rm::kGetNext:
      return "get next";
    case rm::kGetPrevious:
      return "get previous";
    case rm::kGetGreater:
      return "get greater";
    case rm::kGetGreaterOrEqual:
      return "get greater or equal";
    case rm::kGetLess:
      return "get less";
    case rm::kGetLessOrEqual:
      return "get less or equal";
    case rm::kGetFirst:
      return "get first";
    case rm::kGetLast:
      return "get last";
    case rm::kCreate:
      return "create";
    case rm::kBeginTransaction:
      return "begin transaction";
    case rm::kEndTransaction:
      return "end transaction";
    case rm::kAbortTransaction:
      return "abort transaction";
    case rm::kUnlock:
      return "unlock";
    default:
      return "operation";
  }
}

std::string printableText(ConstBytes text) {
  std::string out;
  out.reserve(text.size());
  appendPrintable(out, text);
  return out;
}

void appendPrintable(std::string& line, ConstBytes text) {
  const auto isAscii = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7f;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    // A run of printable ASCII, the same in UTF-8, is copied as it stands.
    std::size_t end = at;
    while (end < text.size() && isAscii(text[end])) ++end;
    line.append(text.data() + at, end - at);
    if (end == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[end]);
    if (isPrintableByte(byte))
      appendUtf8(line, *codePointOf(byte));
    else
      line.push_back('?');
    at = end + 1;
  }
}

std::string formatErrorReport(const ErrorReport& report) {
  return "error in " + report.programs + ": file \"" + report.label + "\" operation " +
         std::to_string(report.operation) + " (" + std::string(operationName(report.operation)) +
         ") status " + std::to_string(report.status) + " (" +
         std::string(rm::statusText(static_cast<int16_t>(report.status))) + ")";
}

std::optional<ErrorReport> parseErrorReport(std::string_view line) {
  static const std::regex pattern(
      R"re(^error in (.*): file "(.{8,}?)" operation (-?[0-9]+) \([^)]*\) status (-?[0-9]+) \(.*\)$)re");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(line.begin(), line.end(), m, pattern)) return std::nullopt;
  return ErrorReport{m[1].str(), m[2].str(), std::stoi(m[3].str()), std::stoi(m[4].str())};
}

std::string runningPrograms(const Runtime& rt) {
  // The last entry is the reporting routine itself.
  const std::string chain = rt.callChain(1);
  return chain.empty() ? std::string("the host") : chain;
}

void displayError(Runtime& rt, const std::string& line) {
  RunJournal& journal = rt.journal();
  journal.errors.push_back(line);
  const auto [seen, first] =
      journal.distinctErrorIndex.try_emplace(line, journal.distinctErrors.size());
  if (!first) {
    ++journal.distinctErrors[seen->second].second;
    return;
  }
  journal.distinctErrors.emplace_back(line, 1);
  std::fprintf(stderr, "mrv: %s\n", line.c_str());
}

void displayRepeatCounts(Runtime& rt) {
  for (const auto& [line, times] : rt.journal().distinctErrors)
    if (times > 1)
      std::fprintf(stderr, "mrv: reported %zu times in all: %s\n", times, line.c_str());
}

}  // namespace mrv
