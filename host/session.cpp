/*
 * Opens an installation and lays the --set values over it in two steps: into the settings before
 * the common area is reset, and into the area itself afterwards.
 */
#include "host/session.h"

#include <utility>

#include "platform/runtime/character_set.h"

namespace mrv {

std::unique_ptr<Installation> openSession(const std::filesystem::path& dataRoot,
                                          const std::vector<std::string>& sets) {
  auto installation = std::make_unique<Installation>(dataRoot);
  std::vector<std::pair<std::string, std::string>> overrides;
  for (const std::string& set : sets) {
    const auto eq = set.find('=');
    // Splits at the first "=", so "A=B=C" sets A to "B=C"; an empty value is passed on, an empty
    // field name is refused.
    if (eq == std::string::npos || eq == 0)
      throw SettingsError("--set takes FIELD=VALUE, not " + shownValue(set));
    overrides.emplace_back(set.substr(0, eq), set.substr(eq + 1));
    // Throws for an unknown field, which is why the lookup below can be dereferenced unchecked.
    overrideAreaSetting(installation->settings(), overrides.back().first, overrides.back().second);
  }
  installation->resetCommonArea();
  // A field given on the command line wins over the companies file's names too.
  for (const auto& [key, value] : overrides)
    putAreaSetting(installation->commonArea(), *findAreaSetting(key), value);
  return installation;
}

}  // namespace mrv
