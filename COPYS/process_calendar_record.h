#pragma once
// ProcessCalendarRecord: the days of one month on which a program ran for a company (file of
// FQALA192, the suite's process calendar).
//
//   OFFSET  WIDTH  FORMAT                        FIELD
//   0       4      text                          companyCode
//   4       6      digits                        yearMonth (YYYYMM)
//   10      20     text                          programText ("FMRVT199" and spaces)
//   30      31     text                          dayMarks (day d at offset 29 + d: "X" ran)
//   61      21     RecordStamp with status byte  stamp (status byte at 76)
//
//   KEY  NAME                SEGMENTS  LENGTH
//   0    ProcessCalendarKey  1:30      30 (unique): company, month, program

#include <stdexcept>
#include <string>

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_stamp.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kProcessCalendarKeySegments[] = {{1, 30, kUniqueLast}};

class ProcessCalendarRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 82;
  static constexpr RecordKey kProcessCalendarKey{0, 30};
  static constexpr char kDayProcessed = 'X';

  explicit ProcessCalendarRecord(Bytes bytes) : RecordView(bytes, kSize, "ProcessCalendarRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes yearMonth() const { return at(4, 6); }
  Bytes programText() const { return at(10, 20); }
  Bytes dayMarks() const { return at(30, 31); }
  // The mark of day 1 to 31; any other day is refused.
  char& dayMark(int day) const {
    if (day < 1 || day > 31)
      throw std::out_of_range("ProcessCalendarRecord: no day " + std::to_string(day));
    return byteAt(29 + static_cast<std::size_t>(day));
  }
  Bytes stamp() const { return at(61, kStampSizeWithStatus); }
  char& stampStatus() const { return byteAt(76); }
};

}  // namespace mrv
