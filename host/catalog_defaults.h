#pragma once
// The catalogue a new installation starts with.

#include <string_view>
#include <vector>

#include "COPYS/catalog_entry.h"

namespace mrv {

// The integration file that the host sets up in the common area (IntegrationFileBlock): its
// path, the length of its records and the length of their key (bytes 0-60).
inline constexpr std::string_view kIntegrationPath = "C:\\SUITE\\INTEGRA.DAT";
inline constexpr uint16_t kIntegrationRecordLength = 3571;
inline constexpr uint16_t kIntegrationKeyLength = 61;

// Every label the module and the platform use: the module's nine files, the spool's
// "SKIXA01 ", "SKIXA02 " and "SKIXA03 ", the platform's own files (the catalogue itself and
// the integration file), then the other modules' files.
std::vector<CatalogEntry> installationCatalog();

}  // namespace mrv
