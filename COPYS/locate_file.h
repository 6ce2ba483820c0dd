#pragma once
// LocateFile: finds a file's path, record length and page size in the file catalogue.
//
// The module-library preloads of the legacy lookup are left out: every routine is registered
// with the runtime before the first call, so nothing needs loading.

#include <array>
#include <cstdint>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/file_catalog_record.h"

namespace mrv {

class Runtime;

// The status word that the two lookups without a usable path leave (no catalogue entry, or
// a blank first path under EnvironmentCode "1"): the file is not available.
constexpr int16_t kLocateNoPath = 12;

class FileLocator {
 public:
  FileLocator();

  // In: the label (8 characters), set before each lookup; upper-cased by it.
  std::array<char, 8> label;
  // Out: valid when the status word is 0.
  std::array<char, 44> path;
  uint16_t recordLength = 0;
  uint16_t pageSize = 0;

  // Looks the label up through SQALA02 with the given call fields (the caller's parameters in
  // an access program, the program's own fields in a run program). statusWord is the
  // program's record-manager status word: 0 afterwards means path and lengths are usable.
  // A failed catalogue read is reported under "SQALA02 " and ends the run.
  void locate(Runtime& rt, const CommonArea& ca, const AccessFields& fields, int16_t& statusWord);

 private:
  std::array<char, FileCatalogRecord::kSize> catalogRecord_;
};

}  // namespace mrv
