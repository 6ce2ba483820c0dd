#pragma once
// The call flow of every access program: one record-manager operation per call on the file the
// program owns, found through the file catalogue, opened on first use, created when missing,
// with the status handling, the unlock of a read-only call and the process log.
//
// A member is a description (AccessProgramDescription) and nothing else: its label, log name,
// record length, key areas, text clean-up, deletion on close, create condition, retry rule on
// status 84 and the names it calls its routines by. The flow reads the description and never
// the member's name, so any access program of the suite can be one:
//
//   constexpr KeyAreaDescription kKeyAreas[] = {{"keyArea1", 75, 2, 75}, ...};
//   constexpr AccessProgramDescription kFmrva02{.label = "FMRVA02 ", .logName = "Fmrva02",
//                                               .recordLength = 151, .keyAreas = kKeyAreas, ...};
//   rt.registerProgram("FMRVA02", makeAccessProgram<kFmrva02>);
//
// The parameter list the flow builds from the description:
//
//   1        CommonArea    250,542 bytes
//   2        operation     5 digits; "00002" on return
//   3        record        recordLength bytes
//   4..3+n   key areas     listedSize each (at least listedSize when the key is longer)
//   4+n      status        7 digits: the record manager's status of the operation
//   5+n      key number    4 digits; "0000" on return ("9999" with close: delete the file)
//   6+n      open mode     3 signed digits, used by the call that opens: "000", "00q", "00r"
//
// Statuses the flow answers in the caller's status field besides the record manager's own:
//   12  the file is not available: no usable catalogue entry, or the create was refused
//       (the failure was reported by the catalogue lookup or by the create routine)
//   21  key area shorter than its key: refused before the record manager is called, and
//       reported through SQALR31 under the own label
//    1  the operation field does not hold a number the record manager takes (reported)
//    6  the key-number or open-mode field does not hold a number (reported)
//    2  a close with key number "9999" left the file in place: the removal routine answered
//       neither "00" (removed) nor "01" (no such file) and reported why; every other close
//       leaves the field as it was
// A refused open hands the open's status to the caller (reported with operation 0).
//
// Status 84 (locked) is repeated at once (FMRVA09-style members also up to AccessRetryLimit
// times) while the whole wait of the call stays within the installation's bound (LockWait);
// past it, 84 is reported and goes to the caller. Status 80 (another station changed the record
// since this one read it) is never repeated over that change: it is reported and goes to the
// caller, through the record as through a key area.
//
// No module libraries are loaded before a create: every routine is registered with the runtime
// before the first call, as for the catalogue lookup.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/locate_file.h"
#include "COPYS/process_log.h"
#include "COPYS/record_key.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/program.h"

namespace mrv {

class LockWait;

// Status answered for a call whose file cannot be made available (see above).
constexpr int16_t kAccessFileNotAvailable = 12;
// Status answered for a key area shorter than the key it carries.
constexpr int16_t kAccessKeyAreaTooShort = rm::status::kKeyBufferTooShort;
// Status answered for a close with key number "9999" whose file could not be removed.
constexpr int16_t kAccessFileNotRemoved = rm::status::kIoError;

// One key area of the parameter list.
struct KeyAreaDescription {
  std::string_view name;   // parameter name shown in call errors ("keyArea1")
  std::size_t listedSize;  // size of the item in the parameter list
  // The key number whose key buffer this area is; none: the area is passed and never used.
  std::optional<uint16_t> keyNumber = std::nullopt;
  // Length of that key in the file. When it exceeds listedSize the item is declared "at
  // least listedSize" and a call through a shorter area is refused (status 21). 0: the file
  // has no such key; the record manager answers the call.
  std::size_t keyLength = 0;
};

// An area that is the key buffer of one of the record's keys.
constexpr KeyAreaDescription keyAreaOf(std::string_view name, std::size_t listedSize,
                                       RecordKey key) {
  return {name, listedSize, key.number, key.length};
}

// When OpenDataFile tests for the file and has it created when it is missing.
enum class CreateCondition {
  OpenModeNormal,       // only when the call's open mode is 0 ("000", or "00p")
  OpenModeAccelerated,  // only when the call's open mode is exactly "00q" (-1)
  EveryFirstOpen,       // at every open, whatever the open mode
  Never,                // never: a missing file answers the open with 12, the operation with 3
};

// What a status 84 (locked) does.
enum class RetryOnLocked {
  WithoutLimit,  // the operation is repeated at once until the lock is gone
  // Operations 5, 6, 9, 3, 2 and 4 are repeated, each after closing and reopening the file,
  // while AccessRetryLimit (CommonArea, 4 characters) compares greater than the call's
  // repetition counter; then, and for any other operation, 84 is reported.
  UpToAccessRetryLimit,
};

// The text field that goes through QUITA before an insert or update.
struct TextCleanUp {
  std::size_t offset;       // offset of the field in the record
  std::size_t length = 35;  // its length, also the length handed to QUITA
};

// Replaces the catalogue's path of the file before the open (a member with a fixed path).
using OpenPathRule = void (*)(const CommonArea& ca, std::span<char, 44> path);

struct AccessProgramDescription {
  std::string_view label;    // own label, 8 characters, upper case: catalogue key, create label,
                             // label of every error report
  std::string_view logName;  // process-log name ("Fmrva02")
  std::size_t recordLength;  // size of the record item
  std::span<const KeyAreaDescription> keyAreas = {};  // in parameter-list order
  std::optional<TextCleanUp> cleanUp = std::nullopt;
  bool deletesOnClose9999 = false;  // a close with key number "9999" removes the file
  CreateCondition create = CreateCondition::OpenModeNormal;
  RetryOnLocked retryOnLocked = RetryOnLocked::WithoutLimit;
  bool cancelCreatorAfterCreate = false;      // CancelProgram "FMRVR05" after a good create
  OpenPathRule openPathRule = nullptr;        // none: the catalogue's path
  std::string_view existRoutine = "EXIST";    // name the existence test is called by
  std::string_view removeRoutine = "Remove";  // name the removal is called by
  std::string_view createRoutine = "FMRVR05";
};

// An access program: the flow driven by a description with static storage duration. The object
// is the program's storage: open flag, path, lengths, position block and work areas, kept from
// the first call until the program is cancelled.
class AccessProgram : public Program {
 public:
  explicit AccessProgram(const AccessProgramDescription& description);

  Signature signature() const override { return signature_; }
  int call(Runtime& rt, Items items) override;

  const AccessProgramDescription& description() const { return description_; }

 private:
  struct Call;  // the items of one call, by role
  enum class OpenResult { Opened, NotFound, Failed };

  void runFileOperation(Runtime& rt, Call& c);
  OpenResult openDataFile(Runtime& rt, Call& c);
  bool createDataFile(Runtime& rt, Call& c);
  // mayRemove: a close asked for by the caller (not the close before a repetition).
  void closeDataFile(Runtime& rt, Call& c, bool mayRemove);
  void cleanTextField(Runtime& rt, Call& c);
  int exitCall(Runtime& rt, Call& c);
  void report(Runtime& rt, Call& c, int16_t operation, int16_t status);
  // Answers the status in the caller's field and reports it.
  void refuse(Runtime& rt, Call& c, int16_t operation, int16_t status);
  bool shouldCreate(const Call& c) const;
  bool retryAfterLocked(Runtime& rt, Call& c, LockWait& lockWait);

  const AccessProgramDescription& description_;
  std::vector<ParamSpec> signature_;
  // Per key area, its key number as the four characters a call's key-number field is compared
  // with; empty for an area without one.
  std::vector<std::string> areaKeyNumbers_;

  ProcessLog log_;
  FileLocator locator_;
  bool fileOpen_ = false;
  std::array<char, 8> ownLabel_;
  std::array<char, 44> openPath_;
  uint16_t recordLength_ = 0;
  uint16_t pageSize_ = 0;
  uint16_t dataLength_ = 0;
  std::array<char, rm::kPositionBlockSize> positionBlock_{};
  int16_t statusWord_ = 0;
  int16_t operationWord_ = 0;
  int16_t keyNumberWord_ = 0;
  std::array<char, 4096> cleanTextArea_;
  std::array<char, 4> cleanTextLength_{};
  std::array<char, 2> result_;
  std::array<char, 4> retryCounter_;
};

// Factory of the access program of a description (a ProgramFactory for registerProgram).
template <const AccessProgramDescription& D>
std::unique_ptr<Program> makeAccessProgram() {
  return std::make_unique<AccessProgram>(D);
}

}  // namespace mrv
