/*
 * Checks the print spool's name-building helpers as plain functions, without a runtime, store or
 * clock. A line file's path is derived from the control file's path, the job number and the
 * environment, while a text copy's name grows in one fixed buffer: start with the user's
 * directory, add the title, then clean. The suffix and next-hundredth helpers work on digit
 * strings, so carries and refused input show directly in the values.
 */
#include "COPYS/spool_names.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace mrv {
namespace {

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

TEST(SpoolNames, LineFileNamedAfterTheControlFile) {
  const struct {
    std::string_view controlPath;
    std::string_view jobNumber;
    char environment;
    std::string_view linePath;  // empty: no line file
  } cases[] = {
      {"F:\\SPOOL\\SKIXA01.DAT", "00000007", '2', "F:\\SPOOL\\00000007.2"},
      {"F:\\SPOOL\\SKIXA01.DAT", "00001234", '1', "F:\\SPOOL\\00001234.1"},
      {"SKIXA01.DAT", "00000001", '1', "00000001.1"},
      // The match may start at position 30, not at 31.
      {"F:\\SPOOLDIRECTORY\\OF\\THE\\SUI\\SKIXA01.DAT", "00000003", '1',
       "F:\\SPOOLDIRECTORY\\OF\\THE\\SUI\\00000003.1"},
      {"F:\\SPOOLDIRECTORY\\OF\\THE\\SUIT\\SKIXA01.DAT", "00000003", '1', ""},
      {"F:\\SPOOL\\SKIXA09.DAT", "00000003", '1', ""},
      {"F:\\SPOOL\\skixa01.dat", "00000003", '1', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controlPath);
    std::string control = padded(c.controlPath, kSpoolPathSize);
    std::string job(c.jobNumber);
    std::array<char, kSpoolPathSize> line;
    const bool built = buildLineFileName(control, job, c.environment, line);
    EXPECT_EQ(built, !c.linePath.empty());
    if (built) {
      EXPECT_EQ(asText(line), padded(c.linePath, kSpoolPathSize));
    }
  }
}

TEST(SpoolNames, SuffixFromDateAndTime) {
  EXPECT_EQ(textCopySuffix("20240305", "09073025"), "_05_03_2024_09_07_30_25   ");
}

TEST(SpoolNames, NextHundredthCarriesIntoSecondsMinutesAndHours) {
  EXPECT_EQ(nextHundredth("09073025"), "09073026");
  // 09:07:30.99 plus one hundredth carries into the seconds and gives 09:07:31.00; the last
  // hundredth of the day wraps to midnight, and no date comes back with it.
  EXPECT_EQ(nextHundredth("09073099"), "09073100");
  EXPECT_EQ(nextHundredth("09595999"), "10000000");
  EXPECT_EQ(nextHundredth("23595999"), "00000000");
  EXPECT_EQ(nextHundredth("0907302"), std::nullopt);
  EXPECT_EQ(nextHundredth("0907302x"), std::nullopt);
}

TEST(SpoolNames, CleaningStopsAtPosition66) {
  std::array<char, kTextCopyNameSize> name;
  std::array<char, 8> user{'0', '0', '0', '0', '1', '2', '3', '4'};
  startTextCopyName(name, 'C', user);
  // Position 66 of the name is cleaned, position 67 and later are not.
  std::string title = std::string(41, 'X') + ".B/C D.E/F";
  title.resize(100, ' ');
  addProcessTitle(name, title);
  cleanTextCopyName(name);
  EXPECT_EQ(asText(name).substr(0, 24), "C:\\ZELK\\TEXTOS\\00001234\\");
  // The directory takes 24 characters and the 41 X's fill positions 25 to 65, so the first dot
  // lands on position 66 and becomes an underscore, while the slash and the later dot stay.
  EXPECT_EQ(asText(name).substr(65, 10), "_B/C D.E/F");
}

}  // namespace
}  // namespace mrv
