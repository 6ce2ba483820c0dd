#pragma once
// AccountingModeRecord: how a company's vouchers are balanced (file of FQALA133): the
// accounting mode and the account-kind table. Each kind field holds two digits of which the
// second is the kind digit; the position field holds the 1-based position, inside the
// account, of the character that tells the account's kind.
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       22     text    reserved1 (spaces)
//   26      2      digits  accountingMode ("01" foreign currency summed per voucher and per
//                          run, "02" per voucher only, without the national checks)
//   28      2      text    reserved2
//   30      2      digits  kindDigitA
//   32      2      digits  kindDigitB
//   34      2      digits  kindDigitC
//   36      2      digits  kindDigitD
//   38      2      digits  kindPosition
//   40      24     text    reserved3
//
//   KEY  NAME               SEGMENTS  LENGTH
//   0    AccountingModeKey  1:4       4 (unique): company

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kAccountingModeKeySegments[] = {{1, 4, kUniqueLast}};

class AccountingModeRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 64;
  static constexpr RecordKey kAccountingModeKey{0, 4};

  explicit AccountingModeRecord(Bytes bytes) : RecordView(bytes, kSize, "AccountingModeRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes reserved1() const { return at(4, 22); }
  Bytes accountingMode() const { return at(26, 2); }
  Bytes reserved2() const { return at(28, 2); }
  Bytes kindDigitA() const { return at(30, 2); }
  Bytes kindDigitB() const { return at(32, 2); }
  Bytes kindDigitC() const { return at(34, 2); }
  Bytes kindDigitD() const { return at(36, 2); }
  Bytes kindPosition() const { return at(38, 2); }
  Bytes reserved3() const { return at(40, 24); }
};

}  // namespace mrv
