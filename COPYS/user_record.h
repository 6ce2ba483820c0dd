#pragma once
// UserRecord: a user of the suite (file of SQALA10), by the 8-digit code that the record
// stamps carry.
//
//   OFFSET  WIDTH  FORMAT  FIELD
//   0       8      digits  userCode
//   8       35     text    userName
//   43      48     text    reserved
//
//   KEY  NAME     SEGMENTS  LENGTH
//   0    UserKey  1:8       8 (unique)

#include "COPYS/other_module_keys.h"
#include "COPYS/record_key.h"
#include "COPYS/record_view.h"

namespace mrv {

inline constexpr rm::KeySegment kUserKeySegments[] = {{1, 8, kUniqueLast}};

class UserRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 91;
  static constexpr RecordKey kUserKey{0, 8};

  explicit UserRecord(Bytes bytes) : RecordView(bytes, kSize, "UserRecord") {}

  Bytes userCode() const { return at(0, 8); }
  Bytes userName() const { return at(8, 35); }
  Bytes reserved() const { return at(43, 48); }
};

}  // namespace mrv
