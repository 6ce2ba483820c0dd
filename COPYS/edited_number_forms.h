#pragma once
// The edited-number forms of the five listings, one table per listing. Amounts are given in
// hundredths, dates as YYYYMMDD (editDate), times as the number hhmm.

#include "COPYS/edited_number.h"

namespace mrv {

// Forms the standard heading lines share.
namespace heading_forms {
inline constexpr EditForm kPageNumber{"Z,ZZZ", true};       // 4 digits, "1,234", "    7"
inline constexpr EditForm kPageNumberWide{"ZZ,ZZZ", true};  // 5 digits (check listing)
inline constexpr EditForm kDate{"99/99/9999"};              // 05/03/2024
inline constexpr EditForm kDateDaySpace{"Z9/99/9999"};      //  5/03/2024
inline constexpr EditForm kTimeColon{"Z9:99"};              //  9:07
inline constexpr EditForm kTimeSpace{"Z9B99"};              //  9 07
}  // namespace heading_forms

// FMRVT199A: summary of the day's operations. No sign: a negative sum shows its magnitude.
struct SummaryListingForms {
  EditForm detailSum;  // 20: 13 integer digits grouped 1,3,3,3,3
  EditForm totalSum;   // 23: 16 integer digits grouped 4,3,3,3,3
  EditForm titleDate;  // the date group's date, a leading zero of the day as a space
};
inline constexpr SummaryListingForms kSummaryListingForms{
    .detailSum = {"Z,ZZZ,ZZZ,ZZZ,ZZZ.99", true},
    .totalSum = {"ZZZZ,ZZZ,ZZZ,ZZZ,ZZZ.99", true},
    .titleDate = heading_forms::kDateDaySpace,
};

// FMRVT06A: check listing before posting.
struct CheckListingForms {
  EditForm date;        // 11: leading zeros blanked, then a blank; zero as spaces
  EditForm total;       // 21: 13 integer digits, then a blank
  EditForm difference;  // 20: up to 12 integer digits, "-" before the first shown character
};
inline constexpr CheckListingForms kCheckListingForms{
    .date = {"ZZ/ZZ/ZZZZB", true},
    .total = {"Z,ZZZ,ZZZ,ZZZ,ZZZ.99B", true},
    .difference = {"B----,---,---,---.99", true},
};

// FMRVR25: balance-update listing.
struct BalanceUpdateListingForms {
  EditForm amount;           // 17: 12 integer digits, commas between the last three groups
  EditForm runningBalance;   // 20: 12 integer digits, "CR" when negative
  EditForm previousBalance;  // 21: 13 integer digits, zero as "0.00", "CR" when negative
  EditForm noteNumber;       // 5: 4 digits, then a blank
  EditForm classCode;        // 3: the last two digits of the code, then a blank
  EditForm headerDate;       // a leading zero of the day as a space
  EditForm movementDate;     // no zero suppression
};
inline constexpr BalanceUpdateListingForms kBalanceUpdateListingForms{
    .amount = {"ZZZZZZ,ZZZ,ZZZ.99", true},
    .runningBalance = {"ZZZ,ZZZ,ZZZ,ZZZ.99CR", true},
    .previousBalance = {"ZZZZ,ZZZ,ZZZ,ZZ9.99CR", false},
    .noteNumber = {"ZZZZB", true},
    .classCode = {"99B", false, HighDigits::kDrop},
    .headerDate = heading_forms::kDateDaySpace,
    .movementDate = heading_forms::kDate,
};

// FMRVT03A: consistency listing.
struct ConsistencyListingForms {
  EditForm amount;         // 17: 11 integer digits
  EditForm difference;     // 19: the amount form, then "CR" when negative
  EditForm voucherNumber;  // 7: 6 digits, a comma after the thousands (gap line)
  EditForm noteNumber;     // 5: 4 digits, then a blank
  EditForm classCode;      // 4: 3 digits, then a blank
  EditForm date;           // DD/MM/YYYY
};
inline constexpr ConsistencyListingForms kConsistencyListingForms{
    .amount = {"ZZ,ZZZ,ZZZ,ZZZ.99", true},
    .difference = {"ZZ,ZZZ,ZZZ,ZZZ.99CR", true},
    .voucherNumber = {"ZZZ,ZZZ", true},
    .noteNumber = {"ZZZZB", true},
    .classCode = {"ZZZB", true},
    .date = heading_forms::kDate,
};

// FMRVT28A: trial balance.
struct TrialBalanceForms {
  EditForm debtorBalance;    // 22: 13 integer digits, "CR" when negative
  EditForm creditorBalance;  // 22: 13 integer digits, "DB" when negative
  EditForm monthSum;         // 21: 13 integer digits, then a blank
};
inline constexpr TrialBalanceForms kTrialBalanceForms{
    .debtorBalance = {"Z,ZZZ,ZZZ,ZZZ,ZZZ.99CR", true},
    .creditorBalance = {"Z,ZZZ,ZZZ,ZZZ,ZZZ.99DB", true},
    .monthSum = {"Z,ZZZ,ZZZ,ZZZ,ZZZ.99B", true},
};

}  // namespace mrv
