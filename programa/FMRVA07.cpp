// FMRVA07: access program of the analytical ledger, one entry per posted movement.

#include <memory>

#include "COPYS/access_program.h"
#include "COPYS/ledger_entry_record.h"

namespace mrv {

namespace {

// Areas 2 and 3 are both 75 bytes, so size alone cannot reveal that a caller swapped them.
constexpr KeyAreaDescription kKeyAreas[] = {
    keyAreaOf("keyArea1", 48, LedgerEntryRecord::kLedgerDateKey),
    keyAreaOf("keyArea2", 75, LedgerEntryRecord::kLedgerVoucherOfficeKey),
    keyAreaOf("keyArea3", 75, LedgerEntryRecord::kLedgerAccountNoteKey),
};

// The label is padded to eight characters, the width FMRVR05 takes for its label item.
constexpr AccessProgramDescription kFmrva07{
    .label = "FMRVA07 ",
    .logName = "Fmrva07",
    .recordLength = LedgerEntryRecord::kSize,
    .keyAreas = kKeyAreas,
    .cleanUp = TextCleanUp{LedgerEntryRecord::kConceptOffset, LedgerEntryRecord::kConceptLength},
    .create = CreateCondition::OpenModeNormal,
};

}  // namespace

// Each call builds a new object, which gives the program fresh storage after a cancel.
std::unique_ptr<Program> makeFmrva07() {
  return std::make_unique<AccessProgram>(kFmrva07);
}

}  // namespace mrv
