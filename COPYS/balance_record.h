#pragma once
// BalanceRecord: one account balance (file of FMRVA03; the same layout is the record of the
// BalanceWorkFile of FMRVA94).
//
//   OFFSET  WIDTH  FORMAT                        FIELD
//   0       4      text                          companyCode
//   4       2      text                          productType
//   6       4      text                          productNumber
//   10      3      digits                        currencyCode ("000" national currency)
//   13      3      digits                        accountingOffice
//   16      30     text                          accountCode
//   46      3      digits                        voucherOffice
//   49      4      digits                        noteNumber
//   53      8      text                          reserved ("00000000")
//   61      8      packed, 15 digits, signed     openingDebit
//   69      8      packed, 15 digits, signed     openingCredit
//   77      8      YYYYMMDD                      lastMovementDate ("00000000" when new)
//   85      8      packed, 15 digits, signed     debitTotal
//   93      8      packed, 15 digits, signed     creditTotal
//   101     208    13 x (debit 8, credit 8)      monthTable: entry m at 101 + 16 x (m - 1),
//                                                months 1-12; entry 13 written as zero
//   309     20     RecordStamp without status    stamp
//
// Bytes 0-52 are the key part, the value of BalanceKey.
//
//   KEY  NAME                      KEY BUFFER OF FMRVA03/FMRVA94   LENGTH
//   0    BalanceKey                the record                      53 (unique in FMRVA03)
//   1    BalanceAccountPartKey     key area 1 (53)                 53
//   2    BalanceAccountKey         key area 2 (53)                 50
//   3    BalanceCurrencyKey        the record                      53
//   4    BalanceOfficeKey          key area 3 (53)                 53
//   5    BalanceVoucherOfficeKey   the record                      49
//   6    BalanceOfficeCurrencyKey  key area 4 (39 listed: pass 53) 53

#include <stdexcept>

#include "COPYS/record_key.h"
#include "COPYS/record_stamp.h"
#include "COPYS/record_view.h"

namespace mrv {

class BalanceRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 329;
  static constexpr RecordKey kBalanceKey{0, 53};
  static constexpr RecordKey kBalanceAccountPartKey{1, 53};
  static constexpr RecordKey kBalanceAccountKey{2, 50};
  static constexpr RecordKey kBalanceCurrencyKey{3, 53};
  static constexpr RecordKey kBalanceOfficeKey{4, 53};
  static constexpr RecordKey kBalanceVoucherOfficeKey{5, 49};
  static constexpr RecordKey kBalanceOfficeCurrencyKey{6, 53};
  static constexpr int kMonthEntries = 13;

  explicit BalanceRecord(Bytes bytes) : RecordView(bytes, kSize, "BalanceRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes productType() const { return at(4, 2); }
  Bytes productNumber() const { return at(6, 4); }
  Bytes currencyCode() const { return at(10, 3); }
  Bytes accountingOffice() const { return at(13, 3); }
  Bytes accountCode() const { return at(16, 30); }
  Bytes voucherOffice() const { return at(46, 3); }
  Bytes noteNumber() const { return at(49, 4); }
  Bytes reserved() const { return at(53, 8); }
  Bytes openingDebit() const { return at(61, 8); }
  Bytes openingCredit() const { return at(69, 8); }
  Bytes lastMovementDate() const { return at(77, 8); }
  Bytes debitTotal() const { return at(85, 8); }
  Bytes creditTotal() const { return at(93, 8); }
  Bytes monthTable() const { return at(101, 208); }
  // Month entry m, 1 to 13.
  Bytes monthDebit(int m) const { return at(monthOffset(m), 8); }
  Bytes monthCredit(int m) const { return at(monthOffset(m) + 8, 8); }
  Bytes stamp() const { return at(309, kStampSizeWithoutStatus); }

  // Bytes 0-52: the value of BalanceKey.
  Bytes keyPart() const { return at(0, 53); }

 private:
  static std::size_t monthOffset(int m) {
    if (m < 1 || m > kMonthEntries) throw std::out_of_range("BalanceRecord: month entry");
    return 101 + 16 * static_cast<std::size_t>(m - 1);
  }
};

}  // namespace mrv
