#pragma once
// IntegrationRecord: one change of another module's record, for the suite's integration file
// (IntegrationFileBlock of the common area): the image of the changed record, who changed it
// and when.
//
//   OFFSET  WIDTH  FORMAT                       FIELD
//   0       18     text                         processId (ProcessId of the common area)
//   18      10     text                         fileLabel: label of the changed file
//   28      8      YYYYMMDD                     changeDate
//   36      8      hhmmsscc                     changeTime
//   44      2      text                         changeCode: "00" inserted, "01" updated
//   46      5      digits                       sequence: one more per duplicate-key retry
//   51      10     text                         programLabel
//   61      3500   text                         image: the changed record, then spaces
//   3561    5      packed, 8 digits, unsigned   userCode
//   3566    5      packed, 8 digits, unsigned   stationCode
//
// Bytes 0-60 are the key of the insert.

#include "COPYS/record_view.h"

namespace mrv {

class IntegrationRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 3571;
  static constexpr std::size_t kKeyLength = 61;

  explicit IntegrationRecord(Bytes bytes) : RecordView(bytes, kSize, "IntegrationRecord") {}

  Bytes processId() const { return at(0, 18); }
  Bytes fileLabel() const { return at(18, 10); }
  Bytes changeDate() const { return at(28, 8); }
  Bytes changeTime() const { return at(36, 8); }
  Bytes changeCode() const { return at(44, 2); }
  Bytes sequence() const { return at(46, 5); }
  Bytes programLabel() const { return at(51, 10); }
  Bytes image() const { return at(61, 3500); }
  Bytes userCode() const { return at(3561, 5); }
  Bytes stationCode() const { return at(3566, 5); }

  Bytes key() const { return at(0, kKeyLength); }
};

}  // namespace mrv
