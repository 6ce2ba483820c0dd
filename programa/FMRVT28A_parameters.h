#pragma once
// The run parameters of the trial balance as its main line reads them: the company and run
// date of the common area, the report month, the voucher office taken and the level switches.

#include <array>
#include <cstddef>

#include "COPYS/codecs.h"

namespace mrv {

struct TrialBalanceParameters {
  std::array<char, 4> company;
  std::array<char, 8> runDate;   // YYYYMMDD
  int runMonth = 0;              // characters 5-6 of RunDate, 1 to 12
  int reportMonth = 0;           // characters 5-6 of the date parameter, 1 to 13
  std::array<char, 3> office;    // "000": every voucher office; otherwise the one taken
  bool byAccount = false;        // "X": groups of the first 4 characters of the account
  bool bySubAccount = false;     // "X": groups of the first 6
  bool bySubSubAccount = false;  // "X": groups of all 30

  bool allOffices() const { return asText(office) == "000"; }
  // The characters of the account that make an account group; the first switch set wins.
  std::size_t groupWidth() const {
    if (byAccount) return 4;
    if (bySubAccount) return 6;
    return 30;
  }
};

}  // namespace mrv
