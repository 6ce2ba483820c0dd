#include "COPYS/locate_file.h"

#include <algorithm>

#include "COPYS/record_manager_call.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/lock_wait.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {
// Status reported for a catalogue entry or answer that cannot be read.
constexpr uint64_t kUnreadableCatalogue = 2;
}  // namespace

FileLocator::FileLocator() {
  label.fill(' ');
  path.fill(' ');
  catalogRecord_.fill(' ');
}

void FileLocator::locate(Runtime& rt, const CommonArea& ca, const AccessFields& fields,
                         int16_t& statusWord) {
  // Save the caller's call fields; they are put back at the end.
  std::copy(fields.operation.begin(), fields.operation.end(), ca.locateSavedOperation().begin());
  std::copy(fields.keyNumber.begin(), fields.keyNumber.end(), ca.locateSavedKeyNumber().begin());
  std::copy(fields.openMode.begin(), fields.openMode.end(), ca.locateSavedOpenMode().begin());

  putBinary16(ca.upperCaseLength(), 8);
  ca.upperCaseResult() = rt.upperCaseText(label, 8);

  // The spool's "SKIXA01 " lookup keeps the outputs of the "SKIXA02 " lookup before it.
  if (asText(label) != "SKIXA01 ") {
    path.fill(' ');
    recordLength = 0;
    pageSize = 0;
  }

  FileCatalogRecord record(catalogRecord_);
  uint64_t status = 0;
  // A catalogue record locked elsewhere (84) is read again at once, within the bound of the
  // whole wait; past it, 84 is a failure of the catalogue like any other.
  LockWait lockWait(rt);
  for (;;) {
    putText(record.label(), asText(label));
    ca.catalogOpSave()[0] = '0';
    std::copy(fields.operation.begin(), fields.operation.end(), ca.catalogOpSave().begin() + 1);
    fields.setOperation(rm::kGetEqual);
    fields.setKeyNumber(0);
    fields.setOpenMode(rm::kOpenReadOnly);
    rt.call("SQALA02", {ca.bytes(), fields.operation, Item(catalogRecord_), fields.status,
                        fields.keyNumber, fields.openMode});
    std::copy_n(ca.catalogOpSave().begin() + 1, kOperationSize, fields.operation.begin());
    // A status that is not a number is a failure of the catalogue like any other.
    status = fields.statusNumber().value_or(kUnreadableCatalogue);
    if (status != static_cast<uint64_t>(rm::status::kLocked) ||
        !lockWait.again("SQALA02 ", "get equal"))
      break;
  }

  if (status == 0) {
    putBinary16(ca.upperCaseLength(), 42);
    ca.upperCaseResult() = rt.upperCaseText(record.firstPath(), 42);
    rt.call("Sqalr995", {ca.bytes(), Item(label), record.firstPath(), record.secondPath()});
    rt.cancel("sqalr995");
    if (asText(label).substr(0, 4) == "FQAL") {
      rt.call("Sqalr991", {ca.bytes(), Item(catalogRecord_)});
      rt.cancel("sqalr991");
    }
    std::copy(record.firstPath().begin(), record.firstPath().end(), record.secondPath().begin());
    if (ca.environmentCode() == '1' && isAllSpaces(record.firstPath())) {
      statusWord = kLocateNoPath;
    } else {
      const auto length = readDigits(record.recordLength());
      const auto page = readDigits(record.pageSize());
      if (length && page) {
        std::copy(record.firstPath().begin(), record.firstPath().end(), path.begin());
        recordLength = static_cast<uint16_t>(*length);
        pageSize = static_cast<uint16_t>(*page);
        statusWord = 0;
      } else {
        // An entry without numeric lengths cannot be used: a failure of the catalogue.
        status = kUnreadableCatalogue;
      }
    }
  }

  if (status == static_cast<uint64_t>(rm::status::kKeyNotFound)) {
    // No entry: SQALR01 tells the user, with the running program in the message area.
    std::array<char, 2> lengthItem{}, pageItem{}, result{' ', ' '};
    putText(ca.messageArea(), asText(ca.runningProgramName()));
    putBinary16(lengthItem, recordLength);
    putBinary16(pageItem, pageSize);
    rt.call("SQALR01",
            {ca.bytes(), Item(label), Item(path), Item(lengthItem), Item(pageItem), Item(result)});
    recordLength = readBinary16(lengthItem);
    pageSize = readBinary16(pageItem);
    fillSpaces(ca.messageArea());
    statusWord = kLocateNoPath;
  } else if (status != 0) {
    // The catalogue failed: report under its own label and end the run.
    ca.catalogErrorFlag() = 'S';
    putText(label, "SQALA02 ");
    CommonArea area = ca;
    const int rc = reportRecordManagerError(
        rt, area, asText(label), rm::kGetEqual,
        static_cast<int16_t>(std::min<uint64_t>(status, INT16_MAX)), false);
    ca.catalogErrorFlag() = 'N';
    rt.endRun(rc);
  }

  std::copy_n(ca.locateSavedOperation().begin(), kOperationSize, fields.operation.begin());
  std::copy_n(ca.locateSavedKeyNumber().begin(), kKeyNumberSize, fields.keyNumber.begin());
  std::copy_n(ca.locateSavedOpenMode().begin(), kOpenModeSize, fields.openMode.begin());
}

}  // namespace mrv
