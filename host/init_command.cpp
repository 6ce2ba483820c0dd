/*
 * Makes a new installation and, when asked, fills it with the demo data. The demo directory is
 * settled before anything is written, because its settings go into the new installation; the data
 * is loaded afterwards through an Installation opened on the finished directory.
 */
#include <unistd.h>

#include "host/catalog_defaults.h"
#include "host/commands.h"
#include "host/installation.h"
#include "modules/master_data_loader.h"
#include "platform/runtime/clock.h"

namespace mrv {

namespace {

namespace fs = std::filesystem;

// The demo installation shipped with the sources: data/demo beside the build directory that
// holds this executable.
std::optional<fs::path> findDemoDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  // Climbs from the executable's directory: for /src/build/mrv it tries /src/build/data/demo, then
  // /src/data/demo. The root directory itself is not tried.
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
       dir = dir.parent_path()) {
    const fs::path candidate = dir / "data" / "demo";
    if (fs::is_directory(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

int initCommand(const fs::path& dataRoot, bool demo, const std::optional<fs::path>& demoDir,
                std::ostream& out) {
  std::optional<fs::path> demoSource;
  if (demo) {
    demoSource = demoDir ? demoDir : findDemoDir();
    // Refusing here, before createInstallation, means that a wrong --demo-dir leaves no half-made
    // installation behind.
    if (!demoSource || !fs::is_directory(*demoSource))
      throw InstallationError(
          demoDir ? demoDir->string() + " is not a directory"
                  : "the demo data (data/demo) was not found beside this mrv; give --demo-dir");
  }
  // A demo installation runs with the demo's own settings (its run date and fixed clock).
  createInstallation(dataRoot, Clock().currentDate(),
                     demoSource ? demoSettings(*demoSource) : SettingValues{});
  out << "made an installation at " << dataRoot.string() << ": mrv.toml, records.sqlite, "
      << installationCatalog().size() << " catalogue entries\n";
  if (demoSource) {
    Installation installation(dataRoot);
    try {
      loadDemoInstallation(installation.runtime(), installation.commonArea(), *demoSource);
    } catch (const LoadError& e) {
      // The new installation stays on disk after a failed load, so the message says so; a second
      // init on the same directory would be refused.
      throw LoadError("the installation was made, but the demo data could not be loaded: " +
                      std::string(e.what()));
    }
    out << "loaded the demo installation from " << demoSource->string() << "\n";
  }
  return kExitOk;
}

}  // namespace mrv
