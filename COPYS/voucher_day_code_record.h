#pragma once
// VoucherDayCodeRecord: an account group code whose movements are kept in the voucher-day
// file when they are posted (file of FQALA21). The group code is the first four characters of
// the account, as the account formatter's function "03" gives them.
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       4      text    groupCode
//   8       40     text    description
//   48      6      text    reserved
//
//   KEY  NAME               SEGMENTS  LENGTH
//   0    VoucherDayCodeKey  1:8       8 (unique): company and group code

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kVoucherDayCodeKeySegments[] = {{1, 8, kUniqueLast}};

class VoucherDayCodeRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 54;
  static constexpr RecordKey kVoucherDayCodeKey{0, 8};

  explicit VoucherDayCodeRecord(Bytes bytes) : RecordView(bytes, kSize, "VoucherDayCodeRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes groupCode() const { return at(4, 4); }
  Bytes description() const { return at(8, 40); }
  Bytes reserved() const { return at(48, 6); }
};

}  // namespace mrv
