#pragma once
// CurrencyRecord: a currency of a company (file of FQALA15).
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       3      digits  currencyCode ("000" national currency)
//   7       20     text    currencyName
//   27      29     text    reserved
//
//   KEY  NAME         SEGMENTS  LENGTH
//   0    CurrencyKey  1:7       7 (unique): company and currency

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kCurrencyKeySegments[] = {{1, 7, kUniqueLast}};

class CurrencyRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 56;
  static constexpr RecordKey kCurrencyKey{0, 7};

  explicit CurrencyRecord(Bytes bytes) : RecordView(bytes, kSize, "CurrencyRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes currencyCode() const { return at(4, 3); }
  Bytes currencyName() const { return at(7, 20); }
  Bytes reserved() const { return at(27, 29); }
};

}  // namespace mrv
