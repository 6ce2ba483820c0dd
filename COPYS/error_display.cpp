/*
 * Turns a failed record-manager call into one line of text, reads such a line back, and shows each
 * distinct line once. formatErrorReport and parseErrorReport share one layout, so a change to
 * either needs the same change in the other. displayError fills the runtime's journal, and
 * displayRepeatCounts later reads the counts kept there.
 */
#include "COPYS/error_display.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>

#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/character_set.h"
#include "platform/runtime/runtime.h"

namespace mrv {

std::string_view operationName(int operation) {
  // Only the last two decimal digits choose the name, so 205 is named as 5 is; the report still
  // prints the whole number.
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

namespace {

constexpr uint64_t kEachByte = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Whether each of 8 bytes is printable ASCII (0x20-0x7E): none has its high bit, none is below
// 0x20 (adding 0x60 leaves its high bit clear) and none is 0x7F (adding 1 sets it). Bytes below
// 0x80 carry into no neighbour in either sum.
bool allPlainAscii(uint64_t bytes) {
  if (bytes & kHighBits) return false;
  // A space gives 0x80 and 0x21 and passes; 0x1F gives 0x7F in the first sum and fails; 0x7F gives
  // 0x80 in the second and fails.
  return ((~(bytes + 0x60 * kEachByte) | (bytes + kEachByte)) & kHighBits) == 0;
}

}  // namespace

char* putPrintable(char* out, ConstBytes text) {
  std::size_t at = 0;
  // A break skips the increments, so the loop below restarts at the first byte of the refused
  // block and converts everything left, including a tail shorter than 8.
  for (uint64_t eight; at + 8 <= text.size(); at += 8, out += 8) {
    std::memcpy(&eight, text.data() + at, 8);
    if (!allPlainAscii(eight)) break;
    std::memcpy(out, &eight, 8);
  }
  for (const char c : text.subspan(at)) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII, the same in UTF-8, goes as it stands.
    if (byte - 0x20u < 0x5fu) {
      *out++ = c;
      continue;
    }
    // codePointOf is dereferenced only for a byte that isPrintableByte accepts.
    const char32_t codePoint = isPrintableByte(byte) ? *codePointOf(byte) : U'?';
    // UTF-8 length follows the code point: U+00D1 becomes C3 91, U+20AC becomes E2 82 AC.
    if (codePoint < 0x80) {
      *out++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
      *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
      *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
      *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
      *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
  }
  return out;
}

void appendPrintable(std::string& line, ConstBytes text) {
  const std::size_t before = line.size();
  // Grows to the worst case first, as putPrintable checks no bounds. This may move the storage, so
  // text must not view line itself.
  line.resize(before + kPrintableBytesPerByte * text.size());
  char* const end = putPrintable(line.data() + before, text);
  // Cuts the unused room; the distance from the start includes the text already there.
  line.resize(static_cast<std::size_t>(end - line.data()));
}

std::string formatErrorReport(const ErrorReport& report) {
  return "error in " + report.programs + ": file \"" + report.label + "\" operation " +
         std::to_string(report.operation) + " (" + std::string(operationName(report.operation)) +
         ") status " + std::to_string(report.status) + " (" +
         std::string(rm::statusText(static_cast<int16_t>(report.status))) + ")";
}

std::optional<ErrorReport> parseErrorReport(std::string_view line) {
  // Compiled once, on the first call. The label may run past eight bytes, since one character can
  // take up to three in UTF-8.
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
  // The size before the append is the position the new line takes below; with two lines held, a
  // third gets index 2.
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
  // Lines come in order of first appearance; those seen once were already shown in full.
  for (const auto& [line, times] : rt.journal().distinctErrors)
    if (times > 1)
      std::fprintf(stderr, "mrv: reported %zu times in all: %s\n", times, line.c_str());
}

}  // namespace mrv
