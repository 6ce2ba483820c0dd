/*
 * Keeps a listing's page number within its digits and tests its line count.
 */
#include "COPYS/listing_page.h"

#include <array>

namespace mrv {

// Four digits give 10000, so page 9999 is followed by 0.
ListingPage::ListingPage(unsigned pageNumberDigits) : pageNumberLimit_(1) {
  for (unsigned i = 0; i < pageNumberDigits; ++i) pageNumberLimit_ *= 10;
}

uint64_t ListingPage::nextPage() {
  pageNumber_ = (pageNumber_ + 1) % pageNumberLimit_;
  return pageNumber_;
}

bool ListingPage::pastPageLength(const CommonArea& ca) const {
  // Two digits suffice because lineCount_ stays below 100: 7 gives "0007".
  std::array<char, 4> count{'0', '0', static_cast<char>('0' + lineCount_ / 10),
                            static_cast<char>('0' + lineCount_ % 10)};
  return asText(count) > asText(ca.linesPerPage());
}

}  // namespace mrv
