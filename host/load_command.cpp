/*
 * Loads the records of one CSV file into an installation through loadCsv and prints their count.
 */
#include "host/commands.h"
#include "host/installation.h"
#include "host/report_format.h"
#include "modules/master_data_loader.h"

namespace mrv {

int loadCommand(const std::filesystem::path& dataRoot, const std::string& kind,
                const std::filesystem::path& csv, std::ostream& out) {
  Installation installation(dataRoot);
  const std::size_t count = loadCsv(installation.runtime(), installation.commonArea(), kind, csv);
  finishJournal(installation.runtime());
  out << "loaded " << count << " " << kind << " record" << (count == 1 ? "" : "s") << " from "
      << csv.string() << "\n";
  // Errors noted in the journal turn the status to 1 even though the count has been printed.
  return installation.runtime().journal().errors.empty() ? kExitOk : kExitRunFailed;
}

}  // namespace mrv
