#pragma once
// VoucherDayRecord: the first voucher seen by the posting for one voucher identity (file of
// FMRVA38).
//
//   OFFSET  WIDTH  FORMAT                        FIELD
//   0       4      text                          companyCode
//   4       2      text                          productType
//   6       4      text                          productNumber
//   10      3      digits                        voucherOffice
//   13      8      YYYYMMDD                      movementDate
//   21      1      text                          voucherType
//   22      6      digits                        voucherNumber (of the first movement)
//   28      1      text                          movementStatus (stamp status byte of it, "1")
//   29      1      text                          entrySide (of the first movement)
//   30      3      digits                        currencyCode (a later foreign one replaces it)
//   33      21     RecordStamp with status byte  stamp
//
//   KEY  NAME           SEGMENTS  LENGTH
//   0    VoucherDayKey  1:22      22 (bytes 0-21, unique)

#include "COPYS/record_key.h"
#include "COPYS/record_stamp.h"
#include "COPYS/record_view.h"

namespace mrv {

class VoucherDayRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 54;
  static constexpr RecordKey kVoucherDayKey{0, 22};

  explicit VoucherDayRecord(Bytes bytes) : RecordView(bytes, kSize, "VoucherDayRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes productType() const { return at(4, 2); }
  Bytes productNumber() const { return at(6, 4); }
  Bytes voucherOffice() const { return at(10, 3); }
  Bytes movementDate() const { return at(13, 8); }
  char& voucherType() const { return byteAt(21); }
  Bytes voucherNumber() const { return at(22, 6); }
  char& movementStatus() const { return byteAt(28); }
  char& entrySide() const { return byteAt(29); }
  Bytes currencyCode() const { return at(30, 3); }
  Bytes stamp() const { return at(33, kStampSizeWithStatus); }

  // Bytes 0-21: the value of VoucherDayKey.
  Bytes voucherIdentity() const { return at(0, 22); }
};

}  // namespace mrv
