#pragma once
// The names a spool job builds: the text copy's name text and the line file's path.
//
// The text-copy name text (200 characters) is
//   drive ":\ZELK\TEXTOS\" UserCode "\" ProcessTitle(1-61) "_DD_MM_YYYY_hh_mm_ss_cc"
// with the title cleaned so that it can stand in a file name: "." and "/" become "_", and so
// does a space followed by two non-spaces (a space before a one-letter word, or the first of
// two spaces, stays in the name).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "COPYS/codecs.h"

namespace mrv {

constexpr std::size_t kTextCopyNameSize = 200;
constexpr std::size_t kTextCopyDirectorySize = 23;  // drive, ":\ZELK\TEXTOS\", UserCode
constexpr std::size_t kSpoolPathSize = 42;

// The name text set to spaces with the directory part: positions 1-23.
void startTextCopyName(Bytes name, char driveLetter, ConstBytes userCode);
// Position 24 "\" and positions 25-85 the first 61 characters of the title.
void addProcessTitle(Bytes name, ConstBytes processTitle);
// Cleans positions 1-66 of the name text for use as a file name.
void cleanTextCopyName(Bytes name);
// "_DD_MM_YYYY_hh_mm_ss_cc" and three spaces, from CurrentDate and CurrentTime.
std::string textCopySuffix(std::string_view date, std::string_view time);
// Puts the suffix at the first of three spaces in a row within positions 1-100.
void placeTextCopySuffix(Bytes name, std::string_view suffix);
// The time (hhmmsscc) one hundredth later, 23595999 going round to 00000000; nothing when the
// time is not eight digits.
std::optional<std::string> nextHundredth(std::string_view time);

// The line file of a job: the control file's path up to its "SKIXA01.DAT", then the job
// number, "." and the environment. False when "SKIXA01.DAT" does not start within the first
// 30 positions of the path: the job then has no line file.
bool buildLineFileName(ConstBytes controlPath, ConstBytes jobNumber, char environment,
                       Bytes linePath);

}  // namespace mrv
