#include "COPYS/access_program.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "COPYS/error_display.h"
#include "COPYS/record_manager_call.h"
#include "platform/runtime/lock_wait.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr ParamSpec kCommonAreaParam{"CommonArea", CommonArea::kSize};
constexpr ParamSpec kOperationParam{"operation", kOperationSize};
constexpr ParamSpec kStatusParam{"status", kStatusSize};
constexpr ParamSpec kKeyNumberParam{"keyNumber", kKeyNumberSize};
constexpr ParamSpec kOpenModeParam{"openMode", kOpenModeSize};

// The operations that FMRVA09-style members repeat after status 84, in the order tested.
constexpr int16_t kRetriedOnLocked[] = {rm::kGetEqual, rm::kGetNext, rm::kGetGreaterOrEqual,
                                        rm::kUpdate,   rm::kInsert,  rm::kDelete};

void putBinary32(Bytes field, uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) field[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::string fourDigits(uint16_t value) {
  std::string text = std::to_string(value);
  return std::string(4 - std::min<std::size_t>(4, text.size()), '0') + text;
}

// Checks a description once, when its program is made: the flow never indexes past an item.
void checkDescription(const AccessProgramDescription& d) {
  const std::string who(d.label);
  if (d.label.size() != 8) throw std::logic_error(who + ": the label must be 8 characters");
  if (d.recordLength == 0) throw std::logic_error(who + ": record length 0");
  if (d.cleanUp && (d.cleanUp->length == 0 || d.cleanUp->length > 4096 ||
                    d.cleanUp->offset + d.cleanUp->length > d.recordLength))
    throw std::logic_error(who + ": the clean-up field lies outside the record");
  for (const KeyAreaDescription& area : d.keyAreas)
    if (area.listedSize == 0) throw std::logic_error(who + ": key area of size 0");
}

}  // namespace

// The items of one call, by role.
struct AccessProgram::Call {
  CommonArea ca;
  AccessFields fields;
  Bytes record;
  Bytes keyBuffer;  // the record or a key area (step 4 of the flow)
  bool keyBufferIsRecord = true;
  std::size_t keyLengthNeeded = 0;  // length of the key carried by a key area; 0 unknown
};

AccessProgram::AccessProgram(const AccessProgramDescription& description)
    : description_(description), log_(description.logName) {
  checkDescription(description_);
  signature_.push_back(kCommonAreaParam);
  signature_.push_back(kOperationParam);
  signature_.push_back({"record", description_.recordLength});
  for (const KeyAreaDescription& area : description_.keyAreas) {
    signature_.push_back({area.name, area.listedSize, area.keyLength > area.listedSize});
    areaKeyNumbers_.push_back(area.keyNumber ? fourDigits(*area.keyNumber) : std::string());
  }
  signature_.push_back(kStatusParam);
  signature_.push_back(kKeyNumberParam);
  signature_.push_back(kOpenModeParam);

  ownLabel_.fill(' ');
  openPath_.fill(' ');
  cleanTextArea_.fill(' ');
  result_.fill(' ');
  retryCounter_.fill('0');
}

int AccessProgram::call(Runtime& rt, Items items) {
  const std::size_t areas = description_.keyAreas.size();
  Call c{CommonArea(items[0]),
         AccessFields{items[1], items[3 + areas], items[4 + areas], items[5 + areas]}, items[2],
         items[2]};

  log_.begin(rt, c.ca, c.fields);
  putText(ownLabel_, description_.label);

  if (c.fields.operationIs("00001")) {
    closeDataFile(rt, c, true);
    return exitCall(rt, c);
  }
  putText(retryCounter_, "0000");

  // The key buffer: the area named for the call's key number (compared as four characters),
  // otherwise the record itself.
  for (std::size_t i = 0; i < areas; ++i) {
    const KeyAreaDescription& area = description_.keyAreas[i];
    if (area.keyNumber && c.fields.keyNumberIs(areaKeyNumbers_[i])) {
      c.keyBuffer = items[3 + i];
      c.keyBufferIsRecord = false;
      c.keyLengthNeeded = area.keyLength;
      break;
    }
  }

  runFileOperation(rt, c);
  return exitCall(rt, c);
}

void AccessProgram::runFileOperation(Runtime& rt, Call& c) {
  // Fields that hold no number the record manager takes are refused before anything is done.
  const std::optional<uint64_t> operation = c.fields.operationNumber();
  if (!operation || *operation > static_cast<uint64_t>(std::numeric_limits<int16_t>::max())) {
    refuse(rt, c, -1, rm::status::kInvalidOperation);
    return;
  }
  operationWord_ = static_cast<int16_t>(*operation);
  if (!c.fields.keyNumberValue()) {
    refuse(rt, c, operationWord_, rm::status::kInvalidKeyNumber);
    return;
  }

  LockWait lockWait(rt);
  for (;;) {
    if (!fileOpen_ && openDataFile(rt, c) == OpenResult::Failed) return;
    if (description_.cleanUp && (operationWord_ == rm::kInsert || operationWord_ == rm::kUpdate))
      cleanTextField(rt, c);

    // The key number is read again at every repetition: a close on the way resets it.
    keyNumberWord_ = static_cast<int16_t>(c.fields.keyNumberValue().value_or(0));
    if (!c.keyBufferIsRecord && c.keyLengthNeeded > c.keyBuffer.size()) {
      // The record manager would write the whole key into an area too short for it.
      statusWord_ = kAccessKeyAreaTooShort;
    } else {
      statusWord_ = callRecordManager(rt, c.ca, operationWord_, positionBlock_, c.record,
                                      dataLength_, c.keyBuffer, keyNumberWord_);
    }
    c.fields.setStatus(static_cast<uint16_t>(statusWord_));

    switch (statusWord_) {
      case rm::status::kReopen:
        // The file was removed or re-created under the open handle: open it again.
        fileOpen_ = false;
        continue;
      case rm::status::kLocked:
        // Repeated at once while the whole wait of this call stays within its bound; past it
        // the status is reported and goes to the caller.
        if (description_.retryOnLocked == RetryOnLocked::WithoutLimit) {
          if (lockWait.again(asText(ownLabel_), operationName(operationWord_))) {
            statusWord_ = 0;
            continue;
          }
          break;
        }
        if (retryAfterLocked(rt, c, lockWait)) continue;
        break;
      case rm::status::kConflict:
        // Another station changed or removed the record since this handle read it: the
        // update is not made (repeating it would write over that change) and the caller is
        // told, as through a key area. The handle stays on the record as it was read, so a
        // further update answers 80 too until the caller reads the record again.
        break;
      case rm::status::kOk:
      case rm::status::kFileNotOpen:
      case rm::status::kKeyNotFound:
      case rm::status::kDuplicateKey:
      case rm::status::kEndOfFile:
        return;
      default:
        break;
    }
    report(rt, c, operationWord_, statusWord_);
    return;
  }
}

AccessProgram::OpenResult AccessProgram::openDataFile(Runtime& rt, Call& c) {
  putText(ownLabel_, description_.label);
  locator_.label = ownLabel_;
  locator_.locate(rt, c.ca, c.fields, statusWord_);
  if (statusWord_ != 0) {
    // The lookup has told the user; the caller learns that the file is not there.
    c.fields.setStatus(kAccessFileNotAvailable);
    return OpenResult::Failed;
  }
  openPath_ = locator_.path;
  if (description_.openPathRule) description_.openPathRule(c.ca, openPath_);
  recordLength_ = locator_.recordLength;
  pageSize_ = locator_.pageSize;
  dataLength_ = recordLength_;

  if (shouldCreate(c)) {
    putText(result_, "  ");
    rt.call(description_.existRoutine, {Item(openPath_), Item(result_)});
    if (asText(result_) != "00" && !createDataFile(rt, c)) {
      c.fields.setStatus(kAccessFileNotAvailable);
      return OpenResult::Failed;
    }
  }

  const std::optional<int64_t> openMode = c.fields.openModeValue();
  if (!openMode) {
    refuse(rt, c, rm::kOpen, rm::status::kInvalidKeyNumber);
    return OpenResult::Failed;
  }
  keyNumberWord_ = static_cast<int16_t>(*openMode);
  statusWord_ = callRecordManager(rt, c.ca, rm::kOpen, positionBlock_, c.ca.btrieveOwnerName(),
                                  dataLength_, openPath_, keyNumberWord_);
  keyNumberWord_ = 0;
  if (statusWord_ == rm::status::kFileNotFound) return OpenResult::NotFound;
  if (statusWord_ != 0) {
    refuse(rt, c, rm::kOpen, statusWord_);
    return OpenResult::Failed;
  }
  fileOpen_ = true;
  return OpenResult::Opened;
}

bool AccessProgram::shouldCreate(const Call& c) const {
  switch (description_.create) {
    case CreateCondition::OpenModeNormal: {
      const std::optional<int64_t> mode = c.fields.openModeValue();
      return mode && *mode == 0;
    }
    case CreateCondition::OpenModeAccelerated:
      return c.fields.openModeIs("00q");
    case CreateCondition::EveryFirstOpen:
      return true;
    case CreateCondition::Never:
      return false;
  }
  return false;
}

bool AccessProgram::createDataFile(Runtime& rt, Call& c) {
  std::array<char, 2> recordLength, pageSize;
  putBinary16(recordLength, recordLength_);
  putBinary16(pageSize, pageSize_);
  putText(result_, "  ");
  rt.call(description_.createRoutine,
          {c.ca.bytes(), Item(ownLabel_), Item(ownLabel_), Item(openPath_), Item(recordLength),
           Item(pageSize), Item(result_)});
  if (asText(result_) != "00") return false;
  if (description_.cancelCreatorAfterCreate) rt.cancel(description_.createRoutine);
  return true;
}

void AccessProgram::closeDataFile(Runtime& rt, Call& c, bool mayRemove) {
  if (fileOpen_) {
    statusWord_ = callRecordManager(rt, c.ca, rm::kClose, positionBlock_, c.ca.btrieveOwnerName(),
                                    dataLength_, openPath_, keyNumberWord_);
    if (statusWord_ != 0) report(rt, c, rm::kClose, statusWord_);
  }
  fileOpen_ = false;
  // The removal takes the path of the last open, also when this call found the file closed.
  if (mayRemove && description_.deletesOnClose9999 && c.fields.keyNumberIs("9999")) {
    putText(result_, "  ");
    rt.call(description_.removeRoutine, {Item(openPath_), Item(result_)});
    // Removed ("00") or not there ("01"); anything else leaves the file, and the caller is told.
    if (asText(result_) != "00" && asText(result_) != "01")
      c.fields.setStatus(kAccessFileNotRemoved);
  }
  c.fields.setKeyNumber(0);
}

bool AccessProgram::retryAfterLocked(Runtime& rt, Call& c, LockWait& lockWait) {
  if (std::find(std::begin(kRetriedOnLocked), std::end(kRetriedOnLocked), operationWord_) ==
      std::end(kRetriedOnLocked))
    return false;
  // AccessRetryLimit and the counter are compared as characters.
  if (!(asText(c.ca.accessRetryLimit()) > asText(retryCounter_))) return false;
  const std::optional<uint64_t> count = readDigits(retryCounter_);
  if (!count || *count >= 9999) return false;
  if (!lockWait.again(asText(ownLabel_), operationName(operationWord_))) return false;
  closeDataFile(rt, c, false);
  statusWord_ = 0;
  putDigitsExact(retryCounter_, *count + 1);
  return true;
}

void AccessProgram::cleanTextField(Runtime& rt, Call& c) {
  const TextCleanUp& field = *description_.cleanUp;
  Bytes text = c.record.subspan(field.offset, field.length);
  cleanTextArea_.fill(' ');
  std::copy(text.begin(), text.end(), cleanTextArea_.begin());
  putBinary32(cleanTextLength_, static_cast<uint32_t>(field.length));
  rt.call("QUITA", {c.ca.bytes(), Item(cleanTextArea_), Item(cleanTextLength_)});
  std::copy_n(cleanTextArea_.begin(), field.length, text.begin());
}

void AccessProgram::report(Runtime& rt, Call& c, int16_t operation, int16_t status) {
  reportRecordManagerError(rt, c.ca, asText(ownLabel_), operation, status, true);
}

void AccessProgram::refuse(Runtime& rt, Call& c, int16_t operation, int16_t status) {
  statusWord_ = status;
  c.fields.setStatus(static_cast<uint16_t>(status));
  report(rt, c, operation, status);
}

int AccessProgram::exitCall(Runtime& rt, Call& c) {
  if (c.fields.openModeIs("00r")) {
    // A read-only call lets go of the locks it took; the status goes nowhere.
    (void)callRecordManager(rt, c.ca, rm::kUnlock, positionBlock_, c.record, dataLength_, c.record,
                            keyNumberWord_);
  }
  return log_.write(rt, c.ca, c.fields);
}

}  // namespace mrv
