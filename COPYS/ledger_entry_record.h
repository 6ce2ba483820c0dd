#pragma once
// LedgerEntryRecord: one posted movement in the analytical ledger (file of FMRVA07).
//
//   OFFSET  WIDTH  FORMAT                        FIELD
//   0       4      text                          companyCode
//   4       2      text                          productType
//   6       4      text                          productNumber
//   10      3      digits                        currencyCode ("000" national currency)
//   13      3      digits                        accountingOffice
//   16      30     text                          accountCode
//   46      3      digits                        voucherOffice
//   49      8      YYYYMMDD                      movementDate
//   57      3      digits                        classCode1
//   60      3      digits                        classCode2
//   63      1      text                          voucherType
//   64      6      digits                        voucherNumber
//   70      1      text                          entrySide
//   71      4      digits                        noteNumber
//   75      35     text                          conceptText (cleaned by QUITA at insert, update)
//   110     8      packed, 15 digits, signed     amount
//   118     8      packed, 15 digits, signed     auxiliaryValue (the movement's times 10)
//   126     4      text                          noteNumberCopy
//   130     1      text                          entryFlag ("1" passed the voucher-day step)
//   131     24     text                          reserved (twenty-four "0")
//   155     21     RecordStamp with status byte  stamp (the movement's, copied whole)
//
// Bytes 0-70 are the value of LedgerEntryKey (duplicates allowed).
//
//   KEY  NAME                      KEY BUFFER OF FMRVA07             LENGTH
//   0    LedgerEntryKey            the record                        71
//   1    LedgerDateKey             key area 1 (48 listed: pass 62)   62
//   2    LedgerAccountVoucherKey   the record                        71
//   3    LedgerVoucherKey          the record                        31
//   4    LedgerAccountDateKey      the record                        66
//   5    LedgerVoucherOfficeKey    key area 2 (75)                   75
//   6    LedgerAccountNoteKey      key area 3 (75)                   75
//   7    LedgerOfficeVoucherKey    the record                        75
// (The concept field is named conceptText: "concept" is a keyword of the language.)

#include "COPYS/record_key.h"
#include "COPYS/record_stamp.h"
#include "COPYS/record_view.h"

namespace mrv {

class LedgerEntryRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 176;
  static constexpr RecordKey kLedgerEntryKey{0, 71};
  static constexpr RecordKey kLedgerDateKey{1, 62};
  static constexpr RecordKey kLedgerAccountVoucherKey{2, 71};
  static constexpr RecordKey kLedgerVoucherKey{3, 31};
  static constexpr RecordKey kLedgerAccountDateKey{4, 66};
  static constexpr RecordKey kLedgerVoucherOfficeKey{5, 75};
  static constexpr RecordKey kLedgerAccountNoteKey{6, 75};
  static constexpr RecordKey kLedgerOfficeVoucherKey{7, 75};
  static constexpr std::size_t kConceptOffset = 75;
  static constexpr std::size_t kConceptLength = 35;

  explicit LedgerEntryRecord(Bytes bytes) : RecordView(bytes, kSize, "LedgerEntryRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes productType() const { return at(4, 2); }
  Bytes productNumber() const { return at(6, 4); }
  Bytes currencyCode() const { return at(10, 3); }
  Bytes accountingOffice() const { return at(13, 3); }
  Bytes accountCode() const { return at(16, 30); }
  Bytes voucherOffice() const { return at(46, 3); }
  Bytes movementDate() const { return at(49, 8); }
  Bytes classCode1() const { return at(57, 3); }
  Bytes classCode2() const { return at(60, 3); }
  char& voucherType() const { return byteAt(63); }
  Bytes voucherNumber() const { return at(64, 6); }
  char& entrySide() const { return byteAt(70); }
  Bytes noteNumber() const { return at(71, 4); }
  Bytes conceptText() const { return at(kConceptOffset, kConceptLength); }
  Bytes amount() const { return at(110, 8); }
  Bytes auxiliaryValue() const { return at(118, 8); }
  Bytes noteNumberCopy() const { return at(126, 4); }
  char& entryFlag() const { return byteAt(130); }
  Bytes reserved() const { return at(131, 24); }
  Bytes stamp() const { return at(155, kStampSizeWithStatus); }

  // Bytes 0-70: the value of LedgerEntryKey.
  Bytes entryKey() const { return at(0, 71); }
};

}  // namespace mrv
