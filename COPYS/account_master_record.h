#pragma once
// AccountMasterRecord: one account of a company's chart of accounts (file of FQALA01).
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       4      text    companyCode
//   4       30     text    accountCode
//   34      40     text    accountName
//   74      3      text    reserved1
//   77      3      text    accountGroup (key of the group in FQALA19)
//   80      3      text    reserved2
//   83      1      text    natureFlag ("1" debtor nature, "2" creditor nature)
//   84      129    text    reserved3
//
//   KEY  NAME        SEGMENTS  LENGTH
//   0    AccountKey  1:34      34 (unique): company and account

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kAccountKeySegments[] = {{1, 34, kUniqueLast}};

class AccountMasterRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 213;
  static constexpr RecordKey kAccountKey{0, 34};
  static constexpr char kDebtorNature = '1';

  explicit AccountMasterRecord(Bytes bytes) : RecordView(bytes, kSize, "AccountMasterRecord") {}

  Bytes companyCode() const { return at(0, 4); }
  Bytes accountCode() const { return at(4, 30); }
  Bytes accountName() const { return at(34, 40); }
  Bytes reserved1() const { return at(74, 3); }
  Bytes accountGroup() const { return at(77, 3); }
  Bytes reserved2() const { return at(80, 3); }
  char& natureFlag() const { return byteAt(83); }
  Bytes reserved3() const { return at(84, 129); }
};

}  // namespace mrv
