#pragma once
// VoucherAccountTotalRecord: the summed amounts of one voucher, account, date, side and
// concept (file of FMRVA09).
//
//   OFFSET  WIDTH  FORMAT                     FIELD
//   0       4      text                       companyCode
//   4       2      text                       productType
//   6       4      text                       productNumber
//   10      3      digits                     currencyCode ("000" national currency)
//   13      3      digits                     accountingOffice
//   16      8      YYYYMMDD                   movementDate
//   24      1      text                       voucherType
//   25      30     text                       accountCode
//   55      6      digits                     voucherNumber
//   61      1      text                       entrySide ("1" debit, "2" credit, "3" annulled)
//   62      35     text                       conceptText (cleaned by QUITA at insert and update)
//   97      8      packed, 15 digits, signed  totalAmount
//   105     6      digits                     reserved ("000000")
//   111     1      text                       reservedSpace (a space)
//
//   KEY  NAME                    SEGMENTS  LENGTH
//   0    VoucherAccountTotalKey  1:72      72 (unique: up to the concept's 10th character)
// (The concept field is named conceptText: "concept" is a keyword of the language.)

#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

class VoucherAccountTotalRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 112;
  static constexpr RecordKey kVoucherAccountTotalKey{0, 72};
  static constexpr std::size_t kConceptOffset = 62;
  static constexpr std::size_t kConceptLength = 35;

  explicit VoucherAccountTotalRecord(Bytes bytes)
      : RecordView(bytes, kSize, "VoucherAccountTotalRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes productType() const { return at(4, 2); }
  Bytes productNumber() const { return at(6, 4); }
  Bytes currencyCode() const { return at(10, 3); }
  Bytes accountingOffice() const { return at(13, 3); }
  Bytes movementDate() const { return at(16, 8); }
  char& voucherType() const { return byteAt(24); }
  Bytes accountCode() const { return at(25, 30); }
  Bytes voucherNumber() const { return at(55, 6); }
  char& entrySide() const { return byteAt(61); }
  Bytes conceptText() const { return at(kConceptOffset, kConceptLength); }
  Bytes totalAmount() const { return at(97, 8); }
  Bytes reserved() const { return at(105, 6); }
  char& reservedSpace() const { return byteAt(111); }

  // Bytes 0-71: the value of VoucherAccountTotalKey.
  Bytes totalKey() const { return at(0, 72); }
};

}  // namespace mrv
