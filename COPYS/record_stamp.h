#pragma once
// RecordStamp: the trailer of the movement, balance, ledger-entry and voucher-day records.
//
//   OFFSET  WIDTH  FORMAT                       FIELD
//   0       5      packed, 8 digits, unsigned   stampNumberA: UserCode
//   5       5      packed, 8 digits, unsigned   stampNumberB: StationCode
//   10      5      packed, 8 digits, unsigned   stampTime: hhmmsscc of the write
//   15      1      text                         status byte "1" (the 21-byte form only)
//   15/16   5      packed, 8 digits, unsigned   stampDate: RunDate
//
// Unsigned packed decimal of 8 digits: a zero nibble, the digits, the sign nibble F.

#include <string_view>

#include "COPYS/common_area.h"

namespace mrv {

enum class StampForm { WithStatusByte, WithoutStatusByte };
constexpr std::size_t kStampSizeWithStatus = 21;
constexpr std::size_t kStampSizeWithoutStatus = 20;
constexpr std::size_t stampSize(StampForm form) {
  return form == StampForm::WithStatusByte ? kStampSizeWithStatus : kStampSizeWithoutStatus;
}

// Fills the stamp; false (stamp untouched) when UserCode, StationCode, RunDate or the time
// does not hold 8 digits.
[[nodiscard]] bool buildRecordStamp(Bytes stamp, const CommonArea& ca, std::string_view time,
                                    StampForm form);

}  // namespace mrv
