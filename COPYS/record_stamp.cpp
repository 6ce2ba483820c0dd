/*
 * Packs user, station, time and date into a record's trailer, checking all four before the
 * caller's bytes are touched.
 */
#include "COPYS/record_stamp.h"

#include <algorithm>
#include <array>

namespace mrv {

bool buildRecordStamp(Bytes stamp, const CommonArea& ca, std::string_view time, StampForm form) {
  if (stamp.size() < stampSize(form) || time.size() != 8) return false;
  const auto user = readDigits(ca.userCode());
  const auto station = readDigits(ca.stationCode());
  const auto date = readDigits(ca.runDate());
  const auto clock = readDigits(ConstBytes(time.data(), time.size()));
  if (!user || !station || !date || !clock) return false;

  // Built in a scratch area so that a failed packing leaves stamp as it was.
  std::array<char, kStampSizeWithStatus> out{};
  Bytes b(out);
  const std::size_t dateAt = form == StampForm::WithStatusByte ? 16 : 15;
  // Eight digits fill five bytes: user 00000123 becomes 00 00 00 12 3F.
  bool ok =
      putPackedUnsigned(b.subspan(0, 5), *user) && putPackedUnsigned(b.subspan(5, 5), *station) &&
      putPackedUnsigned(b.subspan(10, 5), *clock) && putPackedUnsigned(b.subspan(dateAt, 5), *date);
  if (!ok) return false;
  if (form == StampForm::WithStatusByte) out[15] = '1';
  std::copy_n(out.begin(), stampSize(form), stamp.begin());
  return true;
}

}  // namespace mrv
