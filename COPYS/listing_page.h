#pragma once
// The page counters of a listing: ListingPageNumber, ListingLineCount and HeadingDue, and the
// page-length test against LinesPerPage.

#include <cstdint>

#include "COPYS/common_area.h"

namespace mrv {

class ListingPage {
 public:
  // pageNumberDigits: the width of ListingPageNumber (4, or 5 for the check listing).
  explicit ListingPage(unsigned pageNumberDigits);

  uint64_t pageNumber() const { return pageNumber_; }
  // ListingPageNumber + 1 (within its digits); answers the new page number.
  uint64_t nextPage();

  unsigned lineCount() const { return lineCount_; }
  void setLineCount(unsigned count) { lineCount_ = count % kLineCountLimit; }
  // ListingLineCount + lines; a count of two digits, so 99 is followed by 00.
  void addLines(unsigned lines) { lineCount_ = (lineCount_ + lines) % kLineCountLimit; }

  // "00" and the two digits of ListingLineCount, compared as four characters with
  // LinesPerPage: true when greater (equal does not break). With LinesPerPage above 0099
  // the page never breaks.
  bool pastPageLength(const CommonArea& ca) const;

  // The page heading is due before the next line; the first heading of a run comes this way.
  bool headingDue = true;

 private:
  static constexpr unsigned kLineCountLimit = 100;
  uint64_t pageNumberLimit_;
  uint64_t pageNumber_ = 0;
  unsigned lineCount_ = 0;
};

}  // namespace mrv
