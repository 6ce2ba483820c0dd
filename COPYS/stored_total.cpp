/*
 * Tries the insert first and turns to read, add and update only on a duplicate key. The amount
 * bytes carry the value both ways: the sum goes out in them, the stored total comes back.
 */
#include "COPYS/stored_total.h"

#include "platform/recordmanager/record_manager.h"

namespace mrv {

std::optional<std::string> addToStoredTotal(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                            AccessCallArea& file, Bytes amount, int64_t sum) {
  constexpr uint16_t kKey0 = 0;
  constexpr int16_t kNormal = rm::kOpenNormal;
  // A sum too wide for the field ends here, before any call to the file.
  if (!putPacked(amount, sum)) return "exceeds 15 digits";
  const int inserted = file.call(rt, ca, own, rm::kInsert, kKey0, kNormal);
  if (inserted == rm::status::kOk) return std::nullopt;
  if (inserted != rm::status::kDuplicateKey)
    return "was not inserted (status " + std::to_string(inserted) + ")";

  const int read = file.call(rt, ca, own, rm::kGetEqual, kKey0, kNormal);
  if (read != rm::status::kOk)
    return "is on file but could not be read (status " + std::to_string(read) + ")";
  // The read has replaced the sum in amount, so the addition takes it from the parameter: 500 on
  // file and sum 200 give 700.
  const auto stored = readPacked(amount);
  if (!stored) return "on file holds an amount that cannot be read";
  const auto total = addAmounts(*stored, sum);
  if (!total) return "on file would exceed 15 digits";
  (void)putPacked(amount, *total);
  const int updated = file.call(rt, ca, own, rm::kUpdate, kKey0, kNormal);
  if (updated != rm::status::kOk) return "was not updated (status " + std::to_string(updated) + ")";
  return std::nullopt;
}

}  // namespace mrv
