#pragma once
// VoucherCounterRecord: a voucher type and its counter per company, office and year (file of
// FQALA06). Every record carries the name of its voucher type, so that a read by
// VoucherTypeKey finds the name of a type.
//
//   OFFSET  WIDTH  FORMAT                      FIELD
//   0       4      text                        companyCode
//   4       3      digits                      officeCode
//   7       4      digits                      year
//   11      1      text                        voucherType
//   12      18     text                        voucherTypeName
//   30      19     text                        reserved1
//   49      4      packed, 7 digits, signed    counter (last voucher number given)
//   53      20     text                        reserved2
//
//   KEY  NAME               SEGMENTS    LENGTH
//   0    VoucherCounterKey  1:12        12 (unique): company, office, year, voucher type
//   1    VoucherTypeKey     1:4 12:1    5 (duplicates): company, voucher type; key area 1

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kVoucherCounterKeySegments[] = {{1, 12, kUniqueLast}};
inline constexpr rm::KeySegment kVoucherTypeKeySegments[] = {{1, 4, kDuplicatesNext},
                                                             {12, 1, kDuplicatesLast}};

class VoucherCounterRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 73;
  static constexpr RecordKey kVoucherCounterKey{0, 12};
  static constexpr RecordKey kVoucherTypeKey{1, 5};

  explicit VoucherCounterRecord(Bytes bytes) : RecordView(bytes, kSize, "VoucherCounterRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes officeCode() const { return at(4, 3); }
  Bytes year() const { return at(7, 4); }
  char& voucherType() const { return byteAt(11); }
  Bytes voucherTypeName() const { return at(12, 18); }
  Bytes reserved1() const { return at(30, 19); }
  Bytes counter() const { return at(49, 4); }
  Bytes reserved2() const { return at(53, 20); }
};

}  // namespace mrv
