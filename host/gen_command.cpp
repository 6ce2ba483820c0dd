/*
 * Opens the installation, has generateAndLoadDay make and load one day's records for its company,
 * and prints how many were loaded and from which seed.
 */
#include "COPYS/codecs.h"
#include "host/commands.h"
#include "host/installation.h"
#include "host/report_format.h"

namespace mrv {

int genCommand(const std::filesystem::path& dataRoot, GenOptions options, std::ostream& out) {
  Installation installation(dataRoot);
  CommonArea ca = installation.commonArea();
  // Overwrites a company code the caller put in the options, so the day belongs to the
  // installation's own company.
  options.day.companyCode = std::string(asText(ca.companyCode()));
  const LoadedDay loaded =
      generateAndLoadDay(installation.runtime(), ca, options.day, options.kind);
  finishJournal(installation.runtime());
  out << "generated and loaded " << loaded.entries << " " << options.kind << " of "
      << options.day.date << " (seed " << options.day.seed << ", " << options.day.accounts
      << " accounts, " << loaded.newAccounts << " of them new to the chart)\n";
  return installation.runtime().journal().errors.empty() ? kExitOk : kExitRunFailed;
}

}  // namespace mrv
