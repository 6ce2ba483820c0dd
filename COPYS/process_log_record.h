#pragma once
// ProcessLogRecord: the record every program begins on entry and sends on exit.
//
//   OFFSET  WIDTH  FORMAT     FIELD
//   0       18     text       processId (CommonArea ProcessId)
//   18      8      digits     userCode
//   26      8      YYYYMMDD   startDate
//   34      8      hhmmsscc   startTime
//   42      8      YYYYMMDD   endDate ("00000000" until the log is written)
//   50      8      hhmmsscc   endTime
//   58      100    text       processTitle
//   158     100    text       reserved1 (spaces)
//   258     4      text       companyCode
//   262     20     text       programText (first 20 of LogProgramText; spaces for operation 6)
//   282     8      digits     stationCode
//   290     9      digits     zeroes ("000000000")
//   299     4      text       reserved2 (spaces)
//   303     7      digits     insertCount
//   310     7      digits     updateCount
//   317     7      digits     deleteCount
//   324     1      text       environmentCode

#include "COPYS/record_view.h"

namespace mrv {

class ProcessLogRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 325;
  explicit ProcessLogRecord(Bytes bytes) : RecordView(bytes, kSize, "ProcessLogRecord") {}

  Bytes processId() const { return at(0, 18); }
  Bytes userCode() const { return at(18, 8); }
  Bytes startDate() const { return at(26, 8); }
  Bytes startTime() const { return at(34, 8); }
  Bytes endDate() const { return at(42, 8); }
  Bytes endTime() const { return at(50, 8); }
  Bytes processTitle() const { return at(58, 100); }
  Bytes reserved1() const { return at(158, 100); }
  Bytes companyCode() const { return at(258, 4); }
  Bytes programText() const { return at(262, 20); }
  Bytes stationCode() const { return at(282, 8); }
  Bytes zeroes() const { return at(290, 9); }
  Bytes reserved2() const { return at(299, 4); }
  Bytes insertCount() const { return at(303, 7); }
  Bytes updateCount() const { return at(310, 7); }
  Bytes deleteCount() const { return at(317, 7); }
  char& environmentCode() const { return byteAt(324); }
};

}  // namespace mrv
