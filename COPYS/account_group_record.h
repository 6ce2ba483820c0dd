#pragma once
// AccountGroupRecord: a group of accounts and its class (file of FQALA19).
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       3      text    accountGroup
//   7       40     text    groupName
//   47      30     text    reserved1
//   77      1      text    groupClass ("4" memorandum accounts; "1" to "3" the others, as
//                          the check before posting sums them)
//   78      21     text    reserved2
//
//   KEY  NAME             SEGMENTS  LENGTH
//   0    AccountGroupKey  1:7       7 (unique): company and group

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kAccountGroupKeySegments[] = {{1, 7, kUniqueLast}};

class AccountGroupRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 99;
  static constexpr RecordKey kAccountGroupKey{0, 7};
  static constexpr char kMemorandumClass = '4';

  explicit AccountGroupRecord(Bytes bytes) : RecordView(bytes, kSize, "AccountGroupRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes accountGroup() const { return at(4, 3); }
  Bytes groupName() const { return at(7, 40); }
  Bytes reserved1() const { return at(47, 30); }
  char& groupClass() const { return byteAt(77); }
  Bytes reserved2() const { return at(78, 21); }
};

}  // namespace mrv
