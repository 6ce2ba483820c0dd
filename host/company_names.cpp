/*
 * Copies the two heading names of the current company from the company file into the common area,
 * which stays as it was when the file is not catalogued or no record matches.
 */
#include "host/company_names.h"

#include <optional>
#include <string>

#include "COPYS/company_record.h"
#include "platform/recordmanager/record_manager.h"
#include "suite/catalog_file.h"

namespace mrv {

void takeEntityNameFromCompanies(rm::RecordManager& store, const CommonArea& ca) {
  const std::optional<std::string> path = cataloguedPath(store, "SQALA03");
  if (!path) return;
  for (std::string& bytes : store.dumpRecords(*path, CompanyRecord::kCompanyKey.number)) {
    // CompanyRecord is laid over exactly kSize bytes, so records of another length are passed
    // over.
    if (bytes.size() != CompanyRecord::kSize) continue;
    const CompanyRecord company(bytes);
    if (!sameText(company.companyCode(), ca.companyCode())) continue;
    copyField(ca.entityName().first(44), company.entityNameFirst());
    copyField(ca.entityName().last(44), company.entityNameSecond());
    // The first match in key order ends the search.
    return;
  }
}

}  // namespace mrv
