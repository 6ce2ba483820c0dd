#pragma once
// ProductRecord: a product of another module, by company and product number only (file of
// Fvoba07).
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       4      text    productNumber
//   8       25     text    productName
//   33      20     text    reserved
//
//   KEY  NAME        SEGMENTS  LENGTH
//   0    ProductKey  1:8       8 (unique)

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kProductKeySegments[] = {{1, 8, kUniqueLast}};

class ProductRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 53;
  static constexpr RecordKey kProductKey{0, 8};

  explicit ProductRecord(Bytes bytes) : RecordView(bytes, kSize, "ProductRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes productNumber() const { return at(4, 4); }
  Bytes productName() const { return at(8, 25); }
  Bytes reserved() const { return at(33, 20); }
};

}  // namespace mrv
