#pragma once
// The entity names of the headings from the companies file: when the file of SQALA03 (found
// through the catalogue) holds the common area's company, its two names replace those of
// mrv.toml, so that a switch of company (--set company=0002) switches every heading. Without
// such a record the settings' names stay.

#include "COPYS/common_area.h"

namespace mrv {

namespace rm {
class RecordManager;
}

void takeEntityNameFromCompanies(rm::RecordManager& store, const CommonArea& ca);

}  // namespace mrv
