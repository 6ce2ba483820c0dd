#pragma once
// OfficeRecord: an office of a company (file of SQALA05). The accounting office is the office
// whose books take the office's day summaries (the office itself, or the one it reports to).
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       3      digits  officeCode
//   7       25     text    officeName
//   32      40     text    officeAddress
//   72      3      digits  accountingOffice
//   75      429    text    reserved
//
//   KEY  NAME       SEGMENTS  LENGTH
//   0    OfficeKey  1:7       7 (unique): company and office

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kOfficeKeySegments[] = {{1, 7, kUniqueLast}};

class OfficeRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 504;
  static constexpr RecordKey kOfficeKey{0, 7};

  explicit OfficeRecord(Bytes bytes) : RecordView(bytes, kSize, "OfficeRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes officeCode() const { return at(4, 3); }
  Bytes officeName() const { return at(7, 25); }
  Bytes officeAddress() const { return at(32, 40); }
  Bytes accountingOffice() const { return at(72, 3); }
  Bytes reserved() const { return at(75, 429); }
};

}  // namespace mrv
