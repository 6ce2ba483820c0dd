/*
 * Builds one log record in two stages and sends it out when the program leaves. begin fills every
 * field from the common area, the clock and the operation field; write puts the end time into the
 * same buffer and passes it to Sqalr974, then to Snoza04. begin must therefore run first, or the
 * record goes out mostly blank. The free functions set the running program name and the heading
 * texts.
 */
#include "COPYS/process_log.h"

#include <algorithm>

#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

// The date and time of one reading of the clock.
void putNow(const Runtime& rt, Bytes date, Bytes time) {
  // Date and time come from one reading, so midnight cannot pair one day's date with the next
  // day's time.
  const Clock::DateAndTime now = rt.currentDateAndTime();
  std::copy(now.date.begin(), now.date.end(), date.begin());
  std::copy(now.time.begin(), now.time.end(), time.begin());
}

}  // namespace

ProcessLog::ProcessLog(std::string_view logName) : logName_(logName) {
  programText_.fill(' ');
  record_.fill(' ');
  key_.fill(' ');
}

void ProcessLog::begin(Runtime& rt, const CommonArea& ca, const AccessFields& fields) {
  putText(programText_, logName_);
  ProcessLogRecord r(record_);
  putText(r.processId(), asText(ca.processId()));
  putText(r.userCode(), asText(ca.userCode()));
  putNow(rt, r.startDate(), r.startTime());
  putText(r.endDate(), "00000000");
  putText(r.endTime(), "00000000");
  putText(r.processTitle(), asText(ca.processTitle()));
  fillSpaces(r.reserved1());
  putText(r.companyCode(), asText(ca.companyCode()));
  if (fields.operationIs("00006"))
    fillSpaces(r.programText());
  else
    putText(r.programText(), asText(programText_).substr(0, 20));
  putText(r.stationCode(), asText(ca.stationCode()));
  putText(r.zeroes(), "000000000");
  fillSpaces(r.reserved2());
  // At most one count becomes 1: operation "00003" gives insert 0, update 1, delete 0, and an
  // operation outside 2 to 4 leaves all three at zero.
  putText(r.insertCount(), "0000000");
  putText(r.updateCount(), "0000000");
  putText(r.deleteCount(), "0000000");
  r.environmentCode() = ca.environmentCode();
  if (fields.operationIs("00002")) putText(r.insertCount(), "0000001");
  if (fields.operationIs("00003")) putText(r.updateCount(), "0000001");
  if (fields.operationIs("00004")) putText(r.deleteCount(), "0000001");
}

int ProcessLog::write(Runtime& rt, const CommonArea& ca, const AccessFields& fields) {
  ProcessLogRecord r(record_);
  putNow(rt, r.endDate(), r.endTime());
  rt.call("Sqalr974", {ca.bytes(), Item(record_)});
  // The insert goes through the caller's own fields, so a caller that still needs its operation or
  // status must take them before write.
  fields.setOperation(2);
  fields.setKeyNumber(0);
  fields.setOpenMode(0);
  return rt.call("Snoza04", {ca.bytes(), fields.operation, Item(record_), Item(key_), fields.status,
                             fields.keyNumber, fields.openMode});
}

void setRunningProgramName(const CommonArea& ca, std::string_view upperCaseName) {
  putText(ca.runningProgramName(), upperCaseName);
}

void markPracticeEnvironment(const CommonArea& ca, Bytes headingWord) {
  if (ca.environmentCode() == '2') putText(headingWord, "PRACTICAS");
}

void copyEntityName(const CommonArea& ca, Bytes heading) {
  putText(heading, asText(ca.entityName()));
}

}  // namespace mrv
