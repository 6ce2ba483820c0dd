#pragma once
// AuxiliaryRecord: the record of the auxiliary file (FMRVA192); stored and returned as the
// caller passes it, only its length and key are fixed.
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       53     bytes   auxiliaryKey (the value of AuxiliaryKey)
//   53      27     bytes   rest (not interpreted)
//
//   KEY  NAME          SEGMENTS  LENGTH
//   0    AuxiliaryKey  1:53      53 (unique)

#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

class AuxiliaryRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 80;
  static constexpr RecordKey kAuxiliaryKey{0, 53};

  explicit AuxiliaryRecord(Bytes bytes) : RecordView(bytes, kSize, "AuxiliaryRecord") {}

  Bytes auxiliaryKey() const { return at(0, 53); }
  Bytes rest() const { return at(53, 27); }
};

}  // namespace mrv
