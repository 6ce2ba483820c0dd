#pragma once
// MovementRecord: one debit or credit entry of a voucher waiting to be posted (file of FMRVA02).
//
//   OFFSET  WIDTH  FORMAT                        FIELD
//   0       4      text                          companyCode
//   4       2      text                          productType
//   6       4      text                          productNumber
//   10      3      digits                        currencyCode ("000" national currency)
//   13      3      digits                        voucherOffice
//   16      3      digits                        accountingOffice
//   19      3      digits                        classCode1
//   22      3      digits                        classCode2
//   25      8      YYYYMMDD                      movementDate
//   33      1      text                          voucherType ("A" on 1 January: opening entry)
//   34      6      digits                        voucherNumber
//   40      30     text                          accountCode
//   70      4      digits                        noteNumber
//   74      1      text                          entrySide ("1" debit, "2" credit, "3" annulled)
//   75      35     text                          conceptText (cleaned by QUITA at insert, update)
//   110     8      packed, 15 digits, signed     amount (hundredths)
//   118     8      packed, 15 digits, signed     auxiliaryValue
//   126     4      text                          noteNumberCopy
//   130     21     RecordStamp with status byte  stamp (status byte at 145: stampStatus)
//
// Bytes 0-74 are the entry's identity, the value of MovementEntryKey. Every key of the file
// allows duplicates; the segments are those of the file-creation table.
//
//   KEY  NAME                       KEY BUFFER OF FMRVA02          LENGTH
//   0    MovementEntryKey           the record                     75
//   1    MovementOfficeDateKey      the record                     58
//   2    MovementDateKey            key area 1 (75)                75
//   3    MovementVoucherKey         the record                     72
//   4    MovementAccountKey         key area 2 (72 listed: pass 75) 75
//   5    MovementAccountDateKey     key area 3 (63)                63
//   6    MovementVoucherOfficeKey   key area 4 (71)                71
// (The concept field is named conceptText: "concept" is a keyword of the language.)

#include "COPYS/record_key.h"
#include "COPYS/record_stamp.h"
#include "COPYS/record_view.h"

namespace mrv {

class MovementRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 151;
  static constexpr RecordKey kMovementEntryKey{0, 75};
  static constexpr RecordKey kMovementOfficeDateKey{1, 58};
  static constexpr RecordKey kMovementDateKey{2, 75};
  static constexpr RecordKey kMovementVoucherKey{3, 72};
  static constexpr RecordKey kMovementAccountKey{4, 75};
  static constexpr RecordKey kMovementAccountDateKey{5, 63};
  static constexpr RecordKey kMovementVoucherOfficeKey{6, 71};
  static constexpr std::size_t kConceptOffset = 75;
  static constexpr std::size_t kConceptLength = 35;

  explicit MovementRecord(Bytes bytes) : RecordView(bytes, kSize, "MovementRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes productType() const { return at(4, 2); }
  Bytes productNumber() const { return at(6, 4); }
  Bytes currencyCode() const { return at(10, 3); }
  Bytes voucherOffice() const { return at(13, 3); }
  Bytes accountingOffice() const { return at(16, 3); }
  Bytes classCode1() const { return at(19, 3); }
  Bytes classCode2() const { return at(22, 3); }
  Bytes movementDate() const { return at(25, 8); }
  char& voucherType() const { return byteAt(33); }
  Bytes voucherNumber() const { return at(34, 6); }
  Bytes accountCode() const { return at(40, 30); }
  Bytes noteNumber() const { return at(70, 4); }
  char& entrySide() const { return byteAt(74); }
  Bytes conceptText() const { return at(kConceptOffset, kConceptLength); }
  Bytes amount() const { return at(110, 8); }
  Bytes auxiliaryValue() const { return at(118, 8); }
  Bytes noteNumberCopy() const { return at(126, 4); }
  Bytes stamp() const { return at(130, kStampSizeWithStatus); }
  char& stampStatus() const { return byteAt(145); }

  // Bytes 0-74: the value of MovementEntryKey.
  Bytes entryIdentity() const { return at(0, 75); }
};

}  // namespace mrv
