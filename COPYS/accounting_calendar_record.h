#pragma once
// AccountingCalendarRecord: the accounting closing date of a company (file of FQALA115).
//
//   OFFSET  WIDTH  FORMAT    FIELD
//   0       4      text      companyCode
//   4       3      digits    calendarCode ("000": the company's accounting calendar)
//   7       8      YYYYMMDD  closingDate (last day closed; "00000000" none)
//   15      21     text      reserved
//
//   KEY  NAME                   SEGMENTS  LENGTH
//   0    AccountingCalendarKey  1:7       7 (unique): company and calendar code

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kAccountingCalendarKeySegments[] = {{1, 7, kUniqueLast}};

class AccountingCalendarRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 36;
  static constexpr RecordKey kAccountingCalendarKey{0, 7};

  explicit AccountingCalendarRecord(Bytes bytes)
      : RecordView(bytes, kSize, "AccountingCalendarRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes calendarCode() const { return at(4, 3); }
  Bytes closingDate() const { return at(7, 8); }
  Bytes reserved() const { return at(15, 21); }
};

}  // namespace mrv
