#pragma once
// The key areas of the balance file's two access programs, FMRVA03 and its work copy FMRVA94.

#include "COPYS/access_program.h"
#include "COPYS/balance_record.h"

namespace mrv {

inline constexpr KeyAreaDescription kBalanceKeyAreas[] = {
    {"keyArea1", 53, BalanceRecord::kBalanceAccountPartKey.number,
     BalanceRecord::kBalanceAccountPartKey.length},
    {"keyArea2", 53, BalanceRecord::kBalanceAccountKey.number,
     BalanceRecord::kBalanceAccountKey.length},
    {"keyArea3", 53, BalanceRecord::kBalanceOfficeKey.number,
     BalanceRecord::kBalanceOfficeKey.length},
    {"keyArea4", 39, BalanceRecord::kBalanceOfficeCurrencyKey.number,
     BalanceRecord::kBalanceOfficeCurrencyKey.length},
};

}  // namespace mrv
