/*
 * Hands the spool a listing's identifying codes, taking the option code from the common area when
 * absent.
 */
#include "COPYS/listing_conventions.h"

#include "COPYS/spool.h"

namespace mrv {

void setSpoolListing(PrintSpool& spool, const ListingConventions& listing, const CommonArea& ca) {
  spool.setListing(listing.programName,
                   listing.optionCode.value_or(asText(ca.spoolOptionDefault())), listing.formCode);
}

}  // namespace mrv
