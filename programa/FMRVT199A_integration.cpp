#include "programa/FMRVT199A_integration.h"

#include <algorithm>

#include "COPYS/record_manager_call.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr std::string_view kIntegra1 = "INTEGRA1";
constexpr std::string_view kIntegra5 = "INTEGRA5";
constexpr std::string_view kProgramLabel = "FRUQT29";
constexpr std::string_view kIntegra5Switch = "SI GRABA INTEGRA5";
constexpr uint64_t kLastSequence = 99'999;

// The labels the INTEGRA5 route takes, each switched on by its character of
// IntegrationLocation.
constexpr std::string_view kIntegra5Prefixes[] = {"OZEP", "OYUB", "OWUV"};

bool putPackedEightDigits(Bytes field, ConstBytes digits) {
  const auto value = readDigits(digits);
  return value && putPackedUnsigned(field, *value);
}

}  // namespace

IntegrationWriter::IntegrationWriter() {
  record_.fill(' ');
}

void IntegrationWriter::writeChange(Runtime& rt, CommonArea& ca, std::string_view fileLabel,
                                    ConstBytes image, std::string_view changeCode) {
  const IntegrationRecord r = record();
  putText(r.fileLabel(), fileLabel);
  putText(r.changeDate(), rt.currentDate());
  putText(r.changeTime(), rt.currentTime());
  putText(r.changeCode(), changeCode);
  putText(r.programLabel(), kProgramLabel);
  putText(r.image(), asText(image));
  write(rt, ca);
}

void IntegrationWriter::write(Runtime& rt, CommonArea& ca) {
  if (ca.integrationTarget() == '1') insertByRoute(rt, ca, {kIntegra1, integra1Open_, true});
  if (ca.integrationTarget() != '2' && integra5Takes(ca))
    insertByRoute(rt, ca, {kIntegra5, integra5Open_, false});
}

bool IntegrationWriter::integra5Takes(const CommonArea& ca) {
  std::string expected(kIntegra5Switch);
  expected.resize(ca.integrationSwitch().size(), ' ');
  if (asText(ca.integrationSwitch()) != expected) return false;
  const ConstBytes location = ca.integrationLocation();
  if (isAllSpaces(location.first(3))) return false;
  const std::string_view prefix = asText(record().fileLabel().first(4));
  for (std::size_t i = 0; i < std::size(kIntegra5Prefixes); ++i)
    if (prefix == kIntegra5Prefixes[i]) return location[i] != ' ';
  return false;
}

// The open (when the route's file is not open yet) and the insert. A file found not open at
// the insert (the host set up the block again) is opened once more and the insert repeated
// once; a second "not open" is reported like any other failure, so the route always ends.
void IntegrationWriter::insertByRoute(Runtime& rt, CommonArea& ca, const Route& route) {
  const IntegrationRecord r = record();
  bool reopened = false;
  for (;;) {
    if (route.setsCaseAndTime) {
      rt.upperCaseText(r.fileLabel(), r.fileLabel().size());
      rt.upperCaseText(r.programLabel(), r.programLabel().size());
    }
    putText(r.sequence(), "00000");
    if (route.setsCaseAndTime) {
      putText(r.changeDate(), rt.currentDate());
      putText(r.changeTime(), rt.currentTime());
    }
    if (route.openFlag != '1') {
      putBinary16(ca.integrationKeyNumber(), 0);
      const int16_t status = callFile(rt, ca, rm::kOpen, ca.integrationFilePath());
      if (status != rm::status::kOk) {
        reportRecordManagerError(rt, ca, route.label, rm::kOpen, status, true);
        return;
      }
      route.openFlag = '1';
    }
    const int16_t status = insertCountingDuplicates(rt, ca);
    if (status == rm::status::kOk) return;
    if (status == rm::status::kFileNotOpen && !reopened) {
      route.openFlag = '0';
      reopened = true;
      continue;
    }
    reportRecordManagerError(rt, ca, route.label, rm::kInsert, status, true);
    return;
  }
}

// Inserts the record; a duplicate key counts the sequence up and inserts again, up to 99999.
int16_t IntegrationWriter::insertCountingDuplicates(Runtime& rt, CommonArea& ca) {
  const IntegrationRecord r = record();
  for (;;) {
    putText(r.processId(), asText(ca.processId()));
    if (!putPackedEightDigits(r.userCode(), ca.userCode()) ||
        !putPackedEightDigits(r.stationCode(), ca.stationCode())) {
      // UserCode or StationCode is not 8 digits: the record cannot say who made the change.
      fillSpaces(r.userCode());
      fillSpaces(r.stationCode());
    }
    const int16_t status = callFile(rt, ca, rm::kInsert, r.key());
    if (status != rm::status::kDuplicateKey) return status;
    const auto sequence = readDigits(r.sequence());
    if (!sequence || *sequence >= kLastSequence) return status;
    putDigitsExact(r.sequence(), *sequence + 1);
  }
}

int16_t IntegrationWriter::callFile(Runtime& rt, CommonArea& ca, int16_t operation, Bytes key) {
  // The data length is the host's: a copy goes to the record manager, the block keeps it.
  uint16_t dataLength = readBinary16(ca.integrationDataLength());
  const int16_t keyNumber = readSignedBinary16(ca.integrationKeyNumber());
  const rm::PositionBlock position(ca.integrationPositionBlock().data(), rm::kPositionBlockSize);
  return callRecordManager(rt, ca, operation, position, record_, dataLength, key, keyNumber);
}

}  // namespace mrv
