/*
 * Builds two kinds of file name in fixed, space-filled buffers: the text copy's name and the path
 * of a job's line file. The text copy's name grows in steps that must keep their order: directory,
 * title, cleaning, then the date and time suffix, which goes where the first run of three spaces
 * begins. When that name is taken, nextHundredth supplies the time for another suffix, to be
 * placed on the name as it was before the first one. No state is kept between calls.
 */
#include "COPYS/spool_names.h"

#include <algorithm>

namespace mrv {

namespace {

constexpr std::string_view kTextCopyRoot = ":\\ZELK\\TEXTOS\\";
constexpr std::size_t kTitleAt = 24;  // 0-based start of the title, after the "\"
constexpr std::size_t kTitleLength = 61;
constexpr std::size_t kCleanedPositions = 66;
constexpr std::size_t kSuffixSearchPositions = 100;
constexpr std::string_view kControlFileName = "SKIXA01.DAT";
constexpr std::size_t kLineFileSearchPositions = 30;

// Characters [at, at + n) of a clock reading, "0" where the reading is short.
std::string clockPart(std::string_view reading, std::size_t at, std::size_t n) {
  std::string part(n, '0');
  for (std::size_t i = 0; i < n && at + i < reading.size(); ++i) part[i] = reading[at + i];
  return part;
}

}  // namespace

void startTextCopyName(Bytes name, char driveLetter, ConstBytes userCode) {
  fillSpaces(name);
  name[0] = driveLetter;
  std::copy(kTextCopyRoot.begin(), kTextCopyRoot.end(), name.begin() + 1);
  std::copy_n(userCode.begin(), std::min<std::size_t>(userCode.size(), 8),
              name.begin() + 1 + kTextCopyRoot.size());
}

void addProcessTitle(Bytes name, ConstBytes processTitle) {
  name[kTextCopyDirectorySize] = '\\';
  std::copy_n(processTitle.begin(), std::min(processTitle.size(), kTitleLength),
              name.begin() + kTitleAt);
}

void cleanTextCopyName(Bytes name) {
  for (std::size_t p = 0; p < kCleanedPositions; ++p) {
    char& c = name[p];
    // Trailing spaces stay, because the next position is a space too; placeTextCopySuffix needs
    // them to find the end of the title. "DAILY SALES" becomes "DAILY_SALES".
    if (c == ' ' && name[p + 1] != ' ' && name[p + 2] != ' ') c = '_';
    if (c == '.') c = '_';
    if (c == '/') c = '_';
  }
}

std::string textCopySuffix(std::string_view date, std::string_view time) {
  return "_" + clockPart(date, 6, 2) + "_" + clockPart(date, 4, 2) + "_" + clockPart(date, 0, 4) +
         "_" + clockPart(time, 0, 2) + "_" + clockPart(time, 2, 2) + "_" + clockPart(time, 4, 2) +
         "_" + clockPart(time, 6, 2) + "   ";
}

std::optional<std::string> nextHundredth(std::string_view time) {
  if (time.size() != 8 ||
      !std::all_of(time.begin(), time.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  auto part = [&](std::size_t at) { return (time[at] - '0') * 10 + (time[at + 1] - '0'); };
  // The time becomes one count of hundredths, so the carry runs through all parts: 09595999 gives
  // 3600000, which splits back into 10000000.
  int hundredths = ((part(0) * 60 + part(2)) * 60 + part(4)) * 100 + part(6) + 1;
  hundredths %= 24 * 60 * 60 * 100;
  std::string next(8, '0');
  const int parts[] = {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60,
                       hundredths % 100};
  for (std::size_t i = 0; i < 4; ++i) {
    next[2 * i] = static_cast<char>('0' + parts[i] / 10);
    next[2 * i + 1] = static_cast<char>('0' + parts[i] % 10);
  }
  return next;
}

void placeTextCopySuffix(Bytes name, std::string_view suffix) {
  for (std::size_t p = 0; p < kSuffixSearchPositions; ++p) {
    // One or two spaces can belong to the title, so only three count as its end. Without such a
    // run the name stays unchanged.
    if (name[p] == ' ' && name[p + 1] == ' ' && name[p + 2] == ' ') {
      std::copy_n(suffix.begin(), std::min(suffix.size(), name.size() - p), name.begin() + p);
      return;
    }
  }
}

bool buildLineFileName(ConstBytes controlPath, ConstBytes jobNumber, char environment,
                       Bytes linePath) {
  fillSpaces(linePath);
  for (std::size_t s = 0; s < kLineFileSearchPositions; ++s) {
    if (asText(controlPath.subspan(s, kControlFileName.size())) == kControlFileName) {
      std::copy(jobNumber.begin(), jobNumber.end(), linePath.begin() + s);
      linePath[s + jobNumber.size()] = '.';
      linePath[s + jobNumber.size() + 1] = environment;
      return true;
    }
    // Copying while searching leaves the directory already in place at the match:
    // "D:\DATA\SKIXA01.DAT" with job 00000042 and environment 1 gives "D:\DATA\00000042.1".
    linePath[s] = controlPath[s];
  }
  return false;
}

}  // namespace mrv
