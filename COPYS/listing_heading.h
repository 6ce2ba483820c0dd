#pragma once
// The three standard heading lines of a listing, built once at the start of the run; only the
// page number changes from page to page.

#include <array>
#include <string>

#include "COPYS/common_area.h"
#include "COPYS/listing_conventions.h"

namespace mrv {

class PrintSpool;
class Runtime;

class ListingHeading {
 public:
  explicit ListingHeading(const ListingConventions& listing) : listing_(listing) {}

  // Builds lines 1 to 3 from the common area and the time of day (CurrentTime).
  void build(Runtime& rt, const CommonArea& ca);
  // Edits the page number into line 1.
  void setPageNumber(uint64_t page);

  // Line 1, 2 or 3 (without the spaces up to 300 that the spool adds).
  const std::string& line(int number) const { return lines_.at(number - 1); }
  bool hasLine3() const { return listing_.heading.hasLine3; }

  // Writes line 1 with "99" and lines 2 and 3 with "01".
  void write(Runtime& rt, CommonArea& ca, PrintSpool& spool) const;

 private:
  const ListingConventions& listing_;
  std::array<std::string, 3> lines_;
};

}  // namespace mrv
