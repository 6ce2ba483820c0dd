// CreateSpoolControlFile, CreateSpoolLineFile and CreateSpoolTextIndexFile.
//
//   FILE       KEY  SEGMENTS (position, length, flags)
//   SKIXA01    0    1, 11, modifiable                      the job key, unique
//              1    1, 3; 193, 8; 4, 8, duplicates and     environment, program, job number
//                   modifiable
//   line file  0    1, 12, duplicates and modifiable       page, line, "0000"
//   SKIXA03    0    1, 11, duplicates and modifiable       the job key
//
// Record lengths and page sizes come from the catalogue ("SKIXA02 " for the line files).

#include <string>

#include "COPYS/spool.h"

namespace mrv {

namespace {

constexpr uint16_t kSpoolFileFlags = 0x0020;
constexpr uint16_t kDuplicatesModifiable = rm::kKeyDuplicates | rm::kKeyModifiable;
// The segmented flag says that the key goes on with the next segment, so the last segment of a key
// goes without it.
constexpr uint16_t kSegmentedDuplicatesModifiable = kDuplicatesModifiable | rm::kKeySegmented;

// Positions count from 1: segment 193 is the program name at offset 192. Key 0 carries no
// duplicates flag, and allocateJob depends on that: a job number already on file must come back as
// a duplicate key.
rm::FileSpecification controlFileSpecification(uint16_t recordLength, uint16_t pageSize) {
  return {recordLength,
          pageSize,
          kSpoolFileFlags,
          {{{1, 11, rm::kKeyModifiable}},
           {{1, 3, kSegmentedDuplicatesModifiable},
            {193, 8, kSegmentedDuplicatesModifiable},
            {4, 8, kDuplicatesModifiable}}}};
}

rm::FileSpecification lineFileSpecification(uint16_t recordLength, uint16_t pageSize) {
  return {recordLength, pageSize, kSpoolFileFlags, {{{1, 12, kDuplicatesModifiable}}}};
}

rm::FileSpecification textIndexFileSpecification(uint16_t recordLength, uint16_t pageSize) {
  return {recordLength, pageSize, kSpoolFileFlags, {{{1, 11, kDuplicatesModifiable}}}};
}

// The counter record of an environment as SKIXA01 is created with it: no job given yet.
void buildCounterRecord(Bytes bytes, char environment) {
  fillSpaces(bytes);
  SpoolCounterRecord counter(bytes);
  putText(counter.recordPrefix(), "00");
  counter.environment() = environment;
  putText(counter.jobNumber(), "00000000");
  // Spaces are not a packed number, so these fields need a real zero, which fits each of them.
  // With lastJobNumber at 0 the first job gets number 1.
  for (Bytes packedZero : {counter.totalPages(), counter.totalLines(), counter.lastJobNumber(),
                           counter.creationTime(), counter.stationCode(), counter.userCode()})
    (void)putPackedUnsigned(packedZero, 0);
  putText(counter.counterMark(), "000");
  putText(counter.counterOption(), "00");
  // Any value but "000" lets takeJobNumber count on from lastJobNumber.
  putText(counter.restartMark(), "001");
  putText(counter.trailer(), "00000000");
}

}  // namespace

// The encoded specification goes in as the data buffer and the path as the key. openJob creates
// the control and index files only when they do not exist, but the line file without such a check.
int16_t PrintSpool::createFile(Runtime& rt, CommonArea& ca, SpoolFile& file,
                               const rm::FileSpecification& specification) {
  std::string buffer = rm::encodeFileSpecification(specification);
  return call(rt, ca, rm::kCreate, file, buffer, static_cast<uint16_t>(buffer.size()), file.path,
              rm::kCreateReplace);
}

void PrintSpool::createControlFile(Runtime& rt, CommonArea& ca) {
  int16_t status = createFile(rt, ca, control_,
                              controlFileSpecification(control_.recordLength, control_.pageSize));
  if (status != rm::status::kOk) return report(rt, ca, control_, rm::kCreate, status);
  std::array<char, 1> owner{' '};
  status = call(rt, ca, rm::kOpen, control_, owner, 0, control_.path, rm::kOpenNormal);
  if (status != rm::status::kOk) return report(rt, ca, control_, rm::kOpen, status);
  // takeJobNumber reads the counter by its exact key, so an environment can get job numbers only
  // if its record exists: "00100000000" for '1', "00200000000" for '2'.
  for (char environment : {'1', '2'}) {
    buildCounterRecord(controlRecord_, environment);
    status = call(rt, ca, rm::kInsert, control_, controlRecord_, control_.recordLength,
                  SpoolCounterRecord(controlRecord_).jobKey());
    if (status != rm::status::kOk) return report(rt, ca, control_, rm::kInsert, status);
  }
  // The open above served only these inserts; openJob opens the file again for the job itself.
  status = call(rt, ca, rm::kClose, control_, owner, 0, control_.path);
  if (status != rm::status::kOk) report(rt, ca, control_, rm::kClose, status);
}

void PrintSpool::createLineFile(Runtime& rt, CommonArea& ca) {
  const int16_t status =
      createFile(rt, ca, lines_, lineFileSpecification(lines_.recordLength, lines_.pageSize));
  if (status != rm::status::kOk) return report(rt, ca, lines_, rm::kCreate, status);
  SpoolLineRecord line = lineBuffer();
  // Page 0 makes writeLine keep lines out of the line file until the first new-page line raises it
  // to 1.
  pageNumber_ = 0;
  lineNumber_ = 0;
  putText(line.pageNumber(), "000000");
  putText(line.lineNumber(), "00");
  putText(line.keyFiller(), "0000");
  putText(line.carriageCode(), carriage::kOverprint);
  fillSpaces(line.printText());
}

void PrintSpool::createTextIndexFile(Runtime& rt, CommonArea& ca) {
  const int16_t status =
      createFile(rt, ca, index_, textIndexFileSpecification(index_.recordLength, index_.pageSize));
  if (status != rm::status::kOk) report(rt, ca, index_, rm::kCreate, status);
}

}  // namespace mrv
