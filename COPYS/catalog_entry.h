#pragma once
// A file catalogue entry that `mrv init` writes for a new installation.

#include <cstdint>
#include <string_view>

namespace mrv {

struct CatalogEntry {
  std::string_view label;  // up to 8 characters
  std::string_view path;   // suite form, up to 44 characters
  uint16_t recordLength;
  uint16_t pageSize;
};

}  // namespace mrv
