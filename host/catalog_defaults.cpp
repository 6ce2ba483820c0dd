#include "host/catalog_defaults.h"

#include "COPYS/file_catalog_record.h"
#include "modules/other_module_files.h"
#include "suite/catalog_file.h"

namespace mrv {

namespace {

// Record lengths are those of the files' records. The store takes any page size that is a
// multiple of 512 and keeps records of any size in any page, so one size serves every file.
// The spool's paths keep "SKIXA01.DAT" within the first 30 positions of the control file's
// path, where the spool looks for it to name each job's line file beside it.
constexpr uint16_t kPageSize = 4096;

constexpr CatalogEntry kModuleFiles[] = {
    {"FMRVA02", "C:\\MRV\\DATOS\\FMRVA02.DAT", 151, kPageSize},   // movements
    {"FMRVA03", "C:\\MRV\\DATOS\\FMRVA03.DAT", 329, kPageSize},   // balances
    {"FMRVA94", "C:\\MRV\\DATOS\\FMRVA94.DAT", 329, kPageSize},   // balance work copy
    {"FMRVA07", "C:\\MRV\\DATOS\\FMRVA07.DAT", 176, kPageSize},   // analytical ledger
    {"FMRVA09", "C:\\MRV\\DATOS\\FMRVA09.DAT", 112, kPageSize},   // voucher-account totals
    {"FMRVA10", "C:\\MRV\\DATOS\\FMRVA10.DAT", 80, kPageSize},    // period totals
    {"FMRVA38", "C:\\MRV\\DATOS\\FMRVA38.DAT", 54, kPageSize},    // voucher days
    {"FMRVA191", "C:\\MRV\\DATOS\\FMRVA191.DAT", 26, kPageSize},  // parameters
    {"FMRVA192", "C:\\MRV\\DATOS\\FMRVA192.DAT", 80, kPageSize},  // auxiliary file
    {"SKIXA01", "F:\\SPOOL\\SKIXA01.DAT", 208, kPageSize},        // spool control
    {"SKIXA02", "F:\\SPOOL\\SKIXA02.DAT", 318, kPageSize},        // spool lines
    {"SKIXA03", "F:\\SPOOL\\SKIXA03.DAT", 96, kPageSize},         // spool text index
};

constexpr CatalogEntry kPlatformFiles[] = {
    {"SQALA02", kCatalogPath, FileCatalogRecord::kSize, kCatalogPageSize},
    {"INTEGRA1", kIntegrationPath, kIntegrationRecordLength, kPageSize},
};

}  // namespace

std::vector<CatalogEntry> installationCatalog() {
  std::vector<CatalogEntry> entries(std::begin(kModuleFiles), std::end(kModuleFiles));
  entries.insert(entries.end(), std::begin(kPlatformFiles), std::end(kPlatformFiles));
  const auto others = otherModulesCatalog();
  entries.insert(entries.end(), others.begin(), others.end());
  return entries;
}

}  // namespace mrv
