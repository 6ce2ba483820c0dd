#pragma once
// The records of the print spool.
//
// SpoolControlRecord: file SKIXA01, one per job (job key = bytes 0-10).
//   OFFSET  WIDTH  FORMAT              FIELD
//   0       2      text                recordPrefix ("00")
//   2       1      text                environment (EnvironmentCode of the run)
//   3       8      digits              jobNumber
//   11      100    text                processTitle
//   111     4      packed, 7 digits    totalPages
//   115     5      packed, 8 digits    totalLines
//   120     5      packed, 8 digits    creationDate (YYYYMMDD)
//   125     3      packed, 4 digits    creationTime (hhmm)
//   128     5      packed, 8 digits    stationCode
//   133     5      packed, 8 digits    userCode
//   138     1      text                jobKind ("1")
//   139     2      text                jobCopies ("01")
//   141     4      text                spoolJobCode
//   145     42     text                lineFilePath
//   187     2      text                optionCode
//   189     3      digits              formCode
//   192     8      text                programName
//   200     8      text                trailer ("00000000")
//
// SpoolCounterRecord: file SKIXA01, one per environment (job number "00000000"); the same
// 208 bytes, of which these are its own:
//   120     5      packed, 9 digits    lastJobNumber (the last job number given)
//   138     3      text                counterMark ("000")
//   187     2      text                counterOption ("00")
//   189     3      text                restartMark ("001"; "000": the next job restarts at 1)
//
// SpoolLineRecord: the job's line file, one per stored print line (key 0 = bytes 0-11,
// duplicates in insertion order).
//   0       6      digits              pageNumber ("000000" before the job's first page)
//   6       2      digits              lineNumber
//   8       4      text                keyFiller ("0000")
//   12      2      text                carriageCode ("99", "01", "02", "00")
//   14      300    text                printText
//   314     2      text                lineFiller ("00")
//   316     2      text                headingMark ("99" on heading lines, "00" otherwise)
//
// SpoolTextIndexRecord: file SKIXA03, one per job.
//   0       11     text                jobKey
//   11      85     text                textCopyName (positions 1-85 of the name text)

#include "COPYS/record_view.h"

namespace mrv {

constexpr std::size_t kSpoolJobKeySize = 11;

class SpoolControlRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 208;
  explicit SpoolControlRecord(Bytes bytes) : RecordView(bytes, kSize, "SpoolControlRecord") {}

  Bytes jobKey() const { return at(0, kSpoolJobKeySize); }
  Bytes recordPrefix() const { return at(0, 2); }
  char& environment() const { return byteAt(2); }
  Bytes jobNumber() const { return at(3, 8); }
  Bytes processTitle() const { return at(11, 100); }
  Bytes totalPages() const { return at(111, 4); }
  Bytes totalLines() const { return at(115, 5); }
  Bytes creationDate() const { return at(120, 5); }
  Bytes creationTime() const { return at(125, 3); }
  Bytes stationCode() const { return at(128, 5); }
  Bytes userCode() const { return at(133, 5); }
  char& jobKind() const { return byteAt(138); }
  Bytes jobCopies() const { return at(139, 2); }
  Bytes spoolJobCode() const { return at(141, 4); }
  Bytes lineFilePath() const { return at(145, 42); }
  Bytes optionCode() const { return at(187, 2); }
  Bytes formCode() const { return at(189, 3); }
  Bytes programName() const { return at(192, 8); }
  Bytes trailer() const { return at(200, 8); }
};

class SpoolCounterRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 208;
  explicit SpoolCounterRecord(Bytes bytes) : RecordView(bytes, kSize, "SpoolCounterRecord") {}

  Bytes jobKey() const { return at(0, kSpoolJobKeySize); }
  Bytes recordPrefix() const { return at(0, 2); }
  char& environment() const { return byteAt(2); }
  Bytes jobNumber() const { return at(3, 8); }
  Bytes processTitle() const { return at(11, 100); }
  Bytes totalPages() const { return at(111, 4); }
  Bytes totalLines() const { return at(115, 5); }
  Bytes lastJobNumber() const { return at(120, 5); }
  Bytes creationTime() const { return at(125, 3); }
  Bytes stationCode() const { return at(128, 5); }
  Bytes userCode() const { return at(133, 5); }
  Bytes counterMark() const { return at(138, 3); }
  Bytes spoolJobCode() const { return at(141, 4); }
  Bytes lineFilePath() const { return at(145, 42); }
  Bytes counterOption() const { return at(187, 2); }
  Bytes restartMark() const { return at(189, 3); }
  Bytes programName() const { return at(192, 8); }
  Bytes trailer() const { return at(200, 8); }
};

class SpoolLineRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 318;
  static constexpr std::size_t kKeySize = 12;
  static constexpr std::size_t kTextSize = 300;
  explicit SpoolLineRecord(Bytes bytes) : RecordView(bytes, kSize, "SpoolLineRecord") {}

  Bytes key() const { return at(0, kKeySize); }
  Bytes pageNumber() const { return at(0, 6); }
  Bytes lineNumber() const { return at(6, 2); }
  Bytes keyFiller() const { return at(8, 4); }
  Bytes carriageCode() const { return at(12, 2); }
  Bytes printText() const { return at(14, kTextSize); }
  Bytes lineFiller() const { return at(314, 2); }
  Bytes headingMark() const { return at(316, 2); }
};

class SpoolTextIndexRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 96;
  explicit SpoolTextIndexRecord(Bytes bytes) : RecordView(bytes, kSize, "SpoolTextIndexRecord") {}

  Bytes jobKey() const { return at(0, kSpoolJobKeySize); }
  Bytes textCopyName() const { return at(11, 85); }
};

}  // namespace mrv
