#pragma once
// PeriodTotalRecord: the summed amounts of one account, period, voucher type and side (file of
// FMRVA10).
//
//   OFFSET  WIDTH  FORMAT                     FIELD
//   0       4      text                       companyCode
//   4       2      text                       productType
//   6       4      text                       productNumber
//   10      3      digits                     currencyCode ("000" national currency)
//   13      3      digits                     accountingOffice
//   16      6      YYYYMM                     period
//   22      1      text                       voucherType
//   23      30     text                       accountCode
//   53      1      text                       entrySide ("1" debit, "2" credit)
//   54      8      packed, 15 digits, signed  totalAmount
//   62      18     digits                     reserved (eighteen "0")
//
//   KEY  NAME              KEY BUFFER OF FMRVA10  LENGTH
//   0    PeriodTotalKey    the record             54 (bytes 0-53, unique)
//   1    PeriodAccountKey  key area 1 (54)        54 (company to office, account, period,
//                                                 voucher type, side; duplicates)

#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

class PeriodTotalRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 80;
  static constexpr RecordKey kPeriodTotalKey{0, 54};
  static constexpr RecordKey kPeriodAccountKey{1, 54};

  explicit PeriodTotalRecord(Bytes bytes) : RecordView(bytes, kSize, "PeriodTotalRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes productType() const { return at(4, 2); }
  Bytes productNumber() const { return at(6, 4); }
  Bytes currencyCode() const { return at(10, 3); }
  Bytes accountingOffice() const { return at(13, 3); }
  Bytes period() const { return at(16, 6); }
  char& voucherType() const { return byteAt(22); }
  Bytes accountCode() const { return at(23, 30); }
  char& entrySide() const { return byteAt(53); }
  Bytes totalAmount() const { return at(54, 8); }
  Bytes reserved() const { return at(62, 18); }

  // Bytes 0-53: the value of PeriodTotalKey.
  Bytes totalKey() const { return at(0, 54); }
};

}  // namespace mrv
