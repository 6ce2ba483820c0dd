#pragma once
// What the call and run commands share: opening the installation with --set overrides.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/installation.h"

namespace mrv {

// Opens the installation and applies FIELD=VALUE overrides to its common area; an override
// of an entity name wins over the companies file.
std::unique_ptr<Installation> openSession(const std::filesystem::path& dataRoot,
                                          const std::vector<std::string>& sets);

}  // namespace mrv
