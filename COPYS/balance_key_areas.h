#pragma once
// The key areas of the balance file's two access programs, FMRVA03 and its work copy FMRVA94.

#include "COPYS/access_program.h"
#include "COPYS/balance_record.h"

namespace mrv {

inline constexpr KeyAreaDescription kBalanceKeyAreas[] = {
    keyAreaOf("keyArea1", 53, BalanceRecord::kBalanceAccountPartKey),
    keyAreaOf("keyArea2", 53, BalanceRecord::kBalanceAccountKey),
    keyAreaOf("keyArea3", 53, BalanceRecord::kBalanceOfficeKey),
    keyAreaOf("keyArea4", 39, BalanceRecord::kBalanceOfficeCurrencyKey),
};

}  // namespace mrv
