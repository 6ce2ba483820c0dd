// The spool state of a listing program and the record-manager calls of its spool files.

#include "COPYS/spool.h"

#include <algorithm>

#include "COPYS/record_manager_call.h"

namespace mrv {

// Starts with a zeroed position block and a blank path; open stays false until the file is opened.
PrintSpool::SpoolFile::SpoolFile(std::string_view fileLabel, bool takesCataloguePath)
    : label(fileLabel), pathFromCatalogue(takesCataloguePath) {
  position.fill('\0');
  path.fill(' ');
}

PrintSpool::PrintSpool() {
  programName_.fill(' ');
  optionCode_.fill(' ');
  formCode_.fill(' ');
  controlRecord_.fill(' ');
  counterKey_.fill(' ');
  jobKey_.fill(' ');
  indexRecord_.fill(' ');
  textCopyName_.fill(' ');
  // Gives lineBuffer_ its starting values, which is why it is missing from the fills above.
  resetLineBuffer();
}

void PrintSpool::setListing(std::string_view programName, std::string_view optionCode,
                            std::string_view formCode) {
  putText(programName_, programName);
  putText(optionCode_, optionCode);
  putText(formCode_, formCode);
}

void PrintSpool::setHeadingMark(bool heading) {
  // The mark stays in the buffer for later lines until it is changed or resetLineBuffer puts "00"
  // back.
  putText(lineBuffer().headingMark(), heading ? "99" : "00");
}

void PrintSpool::resetLineBuffer() {
  SpoolLineRecord line(lineBuffer_);
  // The counters and their digits in the buffer are reset together so that they agree.
  pageNumber_ = 0;
  lineNumber_ = 0;
  putText(line.pageNumber(), "000000");
  putText(line.lineNumber(), "00");
  putText(line.keyFiller(), "0000");
  putText(line.carriageCode(), carriage::kOverprint);
  fillSpaces(line.printText());
  putText(line.lineFiller(), "00");
  putText(line.headingMark(), "00");
}

int16_t PrintSpool::call(Runtime& rt, const CommonArea& ca, int16_t operation, SpoolFile& file,
                         Bytes data, uint16_t dataLength, Bytes key, int16_t keyNumber) {
  // dataLength is this method's own copy, so a length the manager writes back does not reach the
  // caller. statusWord_ is replaced by each call, a close included.
  statusWord_ =
      callRecordManager(rt, ca, operation, file.position, data, dataLength, key, keyNumber);
  return statusWord_;
}

void PrintSpool::report(Runtime& rt, CommonArea& ca, const SpoolFile& file, int16_t operation,
                        int16_t status) {
  // SQALR31 is not cancelled and its return code is ignored, so a failure does not stop the
  // listing.
  reportRecordManagerError(rt, ca, file.label, operation, status, false);
}

void PrintSpool::closeFile(Runtime& rt, CommonArea& ca, SpoolFile& file) {
  // A file that was not opened, or is already closed, is passed over, so closing twice does no
  // harm.
  if (!file.open) return;
  // Close transfers no data; this one byte merely fills the argument, with length 0.
  std::array<char, 1> none{' '};
  const int16_t status = call(rt, ca, rm::kClose, file, none, 0, file.path);
  // Cleared whatever the status, so a failed close is reported once and not tried again.
  file.open = false;
  if (status != rm::status::kOk) report(rt, ca, file, rm::kClose, status);
}

}  // namespace mrv
