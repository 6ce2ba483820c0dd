#pragma once
// ClassCodeRecord: the description of a pair of classification codes (file of FQALA17).
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       3      digits  classCode1
//   7       3      digits  classCode2
//   10      30     text    description
//   40      20     text    reserved
//
//   KEY  NAME          SEGMENTS  LENGTH
//   0    ClassCodeKey  1:10      10 (unique): company and the two codes

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kClassCodeKeySegments[] = {{1, 10, kUniqueLast}};

class ClassCodeRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 60;
  static constexpr RecordKey kClassCodeKey{0, 10};

  explicit ClassCodeRecord(Bytes bytes) : RecordView(bytes, kSize, "ClassCodeRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes classCode1() const { return at(4, 3); }
  Bytes classCode2() const { return at(7, 3); }
  Bytes description() const { return at(10, 30); }
  Bytes reserved() const { return at(40, 20); }
};

}  // namespace mrv
