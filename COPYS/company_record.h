#pragma once
// CompanyRecord: a company of the suite (file of SQALA03): its entity name in the two halves
// the listings' headings print, and the number of the system that keeps it ("04", the trust
// module, which the trial balance sets before its read).
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       44     text    entityNameFirst
//   48      44     text    entityNameSecond
//   92      45     text    reserved1
//   137     2      digits  systemNumber
//   139     19     text    reserved2
//
//   KEY  NAME        SEGMENTS  LENGTH
//   0    CompanyKey  1:4       4 (unique): company

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kCompanyKeySegments[] = {{1, 4, kUniqueLast}};

class CompanyRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 158;
  static constexpr RecordKey kCompanyKey{0, 4};

  explicit CompanyRecord(Bytes bytes) : RecordView(bytes, kSize, "CompanyRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes entityNameFirst() const { return at(4, 44); }
  Bytes entityNameSecond() const { return at(48, 44); }
  Bytes reserved1() const { return at(92, 45); }
  Bytes systemNumber() const { return at(137, 2); }
  Bytes reserved2() const { return at(139, 19); }
};

}  // namespace mrv
