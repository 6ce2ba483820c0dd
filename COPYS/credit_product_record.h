#pragma once
// CreditProductRecord: a product of the credit module (file of OWUVA03), by company, product
// type and number: the bytes 0-9 of a movement or balance.
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       2      text    productType
//   6       4      text    productNumber
//   10      25     text    productName
//   35      2416   text    reserved
//
//   KEY  NAME               SEGMENTS  LENGTH
//   0    CreditProductKey   1:10      10 (unique)

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kCreditProductKeySegments[] = {{1, 10, kUniqueLast}};

class CreditProductRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 2451;
  static constexpr RecordKey kCreditProductKey{0, 10};

  explicit CreditProductRecord(Bytes bytes) : RecordView(bytes, kSize, "CreditProductRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes productType() const { return at(4, 2); }
  Bytes productNumber() const { return at(6, 4); }
  Bytes productName() const { return at(10, 25); }
  Bytes reserved() const { return at(35, 2416); }
};

}  // namespace mrv
