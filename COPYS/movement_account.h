#pragma once
// The account a movement is summed and posted under.

#include "COPYS/codecs.h"
#include "COPYS/movement_record.h"

namespace mrv {

// An account "1101" followed by "00" and spaces is handled as "1101": characters 5-6 of the
// movement's account become spaces.
inline void normaliseAccount(const MovementRecord& m) {
  const Bytes account = m.accountCode();
  if (asText(account.subspan(4, 2)) == "00" && isAllSpaces(account.subspan(6)))
    fillSpaces(account.subspan(4, 2));
}

}  // namespace mrv
