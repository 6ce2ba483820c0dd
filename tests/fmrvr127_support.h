#pragma once
// Period-total runs on a posting installation: the run as a caller makes it, the totals it
// leaves, and the movement file emptied between runs.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "tests/fmrvr25_support.h"

namespace mrv {

// Runs the period totals under one of their two names with the ReversalFlag given.
void sumPeriodTotals(PostingInstallation& p, char reversalFlag = ' ',
                     std::string_view name = "FMRVR127");

// The period totals on file, in key order, each as
// "<product> <currency> <office> <period> <voucher type> <account> <side>" -> hundredths,
// e.g. "FI-0001 000 001 202401 C 1101 1". Every record is checked to belong to company
// CompanyCode and to hold eighteen "0" in its reserved bytes.
std::map<std::string, int64_t> periodTotals(PostingInstallation& p);

// Removes the movement file (close with key number 9999), so the next movements start anew.
void clearMovements(PostingInstallation& p);

// True when an error line shown by the named program contains the text.
bool errorMentions(PostingInstallation& p, std::string_view program, std::string_view text);

}  // namespace mrv
