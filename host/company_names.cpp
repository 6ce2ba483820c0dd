#include "host/company_names.h"

#include <optional>
#include <string>

#include "COPYS/company_record.h"
#include "COPYS/file_catalog_record.h"
#include "platform/recordmanager/record_manager.h"
#include "suite/catalog_file.h"

namespace mrv {

namespace {

constexpr std::string_view kCompaniesLabel = "SQALA03 ";

// The store reads the host makes itself: no access program runs, so none logs a call or
// creates a missing file.
std::optional<std::string> companiesPath(rm::RecordManager& store) {
  for (std::string& entry : store.dumpRecords(kCatalogPath, 0)) {
    const FileCatalogRecord record(entry);
    if (asText(record.label()) == kCompaniesLabel) return std::string(asText(record.firstPath()));
  }
  return std::nullopt;
}

}  // namespace

void takeEntityNameFromCompanies(rm::RecordManager& store, const CommonArea& ca) {
  const std::optional<std::string> path = companiesPath(store);
  if (!path) return;
  for (std::string& bytes : store.dumpRecords(*path, CompanyRecord::kCompanyKey.number)) {
    if (bytes.size() != CompanyRecord::kSize) continue;
    const CompanyRecord company(bytes);
    if (!sameText(company.companyCode(), ca.companyCode())) continue;
    copyField(ca.entityName().first(44), company.entityNameFirst());
    copyField(ca.entityName().last(44), company.entityNameSecond());
    return;
  }
}

}  // namespace mrv
