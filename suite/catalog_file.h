#pragma once
// The file catalogue: a record-manager file of the store, one 174-byte FileCatalogRecord per
// label, keyed by the 8-character label (key 0, unique). SQALA02 reads it; the host writes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "COPYS/catalog_entry.h"

namespace mrv {

namespace rm {
class RecordManager;
}

// Where the catalogue lives in the store, and the client under which the host writes it.
inline constexpr std::string_view kCatalogPath = "C:\\SUITE\\SQALA02.DAT";
inline constexpr std::string_view kCatalogClientTag = "MRV-CATALOG";
inline constexpr uint16_t kCatalogPageSize = 4096;

// Creates the catalogue file empty, replacing one that exists; answers the record manager's
// status.
int16_t createCatalogFile(rm::RecordManager& store);

// The catalogue record of an entry: the label upper-cased (lookups are made in upper case),
// the path as first and second path, the lengths as 4 digits. Throws std::invalid_argument
// when a field does not fit its place.
std::string catalogRecord(const CatalogEntry& entry);

// Inserts the entry, or replaces the entry of its label; answers the record manager's status.
int16_t putCatalogEntry(rm::RecordManager& store, const CatalogEntry& entry);

// Deletes the entry of a label; status 4 when there is none.
int16_t removeCatalogEntry(rm::RecordManager& store, std::string_view label);

// The first path of a label's entry (label without its trailing spaces, in upper case), read
// by the host itself: no access program runs, so none logs a call or creates a missing file.
// nullopt when the catalogue has no entry for it.
std::optional<std::string> cataloguedPath(rm::RecordManager& store, std::string_view label);

}  // namespace mrv
