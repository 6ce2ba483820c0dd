/*
 * Offers no load kinds: a CSV load throws LoadError whatever kind is named, the demo load does
 * nothing and the catalogue is empty.
 */
#include "platform/modules/master_data_loader.h"

#include "platform/suite/catalog_entry.h"

namespace mrv {

std::vector<LoadKind> loadKinds() {
  return {};
}

std::size_t loadCsv(Runtime&, CommonArea, std::string_view kind, const std::filesystem::path&) {
  throw LoadError("unknown kind \"" + std::string(kind) + "\"");
}

void loadDemoInstallation(Runtime&, CommonArea, const std::filesystem::path&) {}

std::span<const CatalogEntry> otherModulesCatalog() {
  return {};
}

}  // namespace mrv
