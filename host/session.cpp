#include "host/session.h"

#include "platform/runtime/character_set.h"

namespace mrv {

std::unique_ptr<Installation> openSession(const std::filesystem::path& dataRoot,
                                          const std::vector<std::string>& sets) {
  auto installation = std::make_unique<Installation>(dataRoot);
  for (const std::string& set : sets) {
    const auto eq = set.find('=');
    if (eq == std::string::npos || eq == 0)
      throw SettingsError("--set takes FIELD=VALUE, not " + shownValue(set));
    overrideAreaSetting(installation->settings(), set.substr(0, eq), set.substr(eq + 1));
  }
  installation->resetCommonArea();
  return installation;
}

}  // namespace mrv
