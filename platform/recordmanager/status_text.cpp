/*
 * Turns a status number into a short English phrase by scanning a constant table of number and
 * text pairs. The table is built at compile time and never written, so lookups share no changing
 * state and need no set-up. A number without a row still gets a phrase, so callers need no check
 * first.
 */
#include <utility>

#include "platform/recordmanager/record_manager.h"

namespace mrv::rm {

namespace {

// One line per status of the table in record_manager.h.
constexpr std::pair<int16_t, std::string_view> kStatusTexts[] = {
    {status::kOk, "done"},
    {status::kInvalidOperation, "invalid operation"},
    {status::kIoError, "I/O error in the record store"},
    {status::kFileNotOpen, "file not open"},
    {status::kKeyNotFound, "key not found"},
    {status::kDuplicateKey, "duplicate key value"},
    {status::kInvalidKeyNumber, "invalid key number or mode"},
    {status::kInvalidPositioning, "no current record"},
    {status::kEndOfFile, "end of file"},
    {status::kKeyNotModifiable, "key value not modifiable"},
    {status::kInvalidFileName, "invalid file name"},
    {status::kFileNotFound, "file not found"},
    {status::kStoreFull, "record store full"},
    {status::kKeyBufferTooShort, "key buffer too short"},
    {status::kDataBufferTooShort, "data buffer too short"},
    {status::kInvalidPositionBlock, "invalid position block"},
    {status::kInvalidPageSize, "invalid page size"},
    {status::kInvalidKeyCount, "invalid number of keys"},
    {status::kInvalidKeyPosition, "key segment outside the record"},
    {status::kInvalidRecordLength, "invalid record length"},
    {status::kInvalidKeyLength, "invalid key length"},
    {status::kTransactionLost, "transaction lost after a failure: end or abort it"},
    {status::kTransactionActive, "transaction already active"},
    {status::kNoTransaction, "no transaction active"},
    {status::kInvalidKeyFlags, "invalid key flags"},
    {status::kAccessDenied, "file opened read-only"},
    {status::kFileExists, "file already exists"},
    {status::kWrongDataLength, "wrong data length"},
    {status::kConflict, "record changed by another client"},
    {status::kLocked, "record store locked by another client"},
    {status::kReopen, "file removed or re-created: reopen"},
};

}  // namespace

// The view answered points at a string literal, so it stays valid for the whole run and nobody has
// to free or copy it. For example, status 12 from findFile matches the kFileNotFound row and gives
// "file not found".
std::string_view statusText(int16_t status) {
  // The first matching row wins, so a second row for the same number would never be reached.
  for (const auto& [number, text] : kStatusTexts)
    if (number == status) return text;
  // Reached only when no row matches, as with a status added without a text.
  return "unknown status";
}

}  // namespace mrv::rm
