#pragma once
// The files of the other modules' access programs: each program's description for the access
// flow, its catalogue entry and the keys its file is created with.

#include <cstdint>
#include <span>
#include <string_view>

#include "COPYS/access_program.h"
#include "COPYS/catalog_entry.h"
#include "COPYS/other_module_keys.h"
#include "platform/recordmanager/record_manager.h"

namespace mrv {

// The routine that creates a missing file of these programs (the parameter list of the
// module's FMRVR05: CommonArea, caller label, label, path, record length, page size, result).
inline constexpr std::string_view kOtherModuleFileCreateRoutine = "OTHERMODULEFILECREATE";

struct OtherModuleFile {
  std::string_view program;  // the name callers call it by
  const AccessProgramDescription& access;
  CatalogEntry catalog;
  std::span<const KeySegments> keys;  // key number -> segments
};

inline constexpr std::size_t kOtherModuleProgramCount = 15;
std::span<const OtherModuleFile> otherModuleFiles();
// Their catalogue entries, for the catalogue of a new installation.
std::span<const CatalogEntry> otherModulesCatalog();

// The file of an own label ("FQALA01 ", "owuva189"): compared ignoring case and trailing
// spaces. nullptr when no program of the other modules has that label.
const OtherModuleFile* findOtherModuleFile(std::string_view label);

// The file specification the file is created with.
rm::FileSpecification fileSpecification(const OtherModuleFile& file, uint16_t recordLength,
                                        uint16_t pageSize);

}  // namespace mrv
