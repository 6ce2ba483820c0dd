#pragma once
// ParametersRecord: the module's parameters of one company (file of FMRVA191).
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode (the value of ParametersKey)
//   4       1      text    nameSourceFlag ("P": product names from the credit module's
//                          product master; any other value: through Fvoba07)
//   5       21     text    reserved
//
//   KEY  NAME           SEGMENTS  LENGTH
//   0    ParametersKey  1:4       4 (unique)

#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

class ParametersRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 26;
  static constexpr RecordKey kParametersKey{0, 4};
  static constexpr char kNamesFromProductMaster = 'P';

  explicit ParametersRecord(Bytes bytes) : RecordView(bytes, kSize, "ParametersRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  char& nameSourceFlag() const { return byteAt(4); }
  Bytes reserved() const { return at(5, 21); }
};

}  // namespace mrv
