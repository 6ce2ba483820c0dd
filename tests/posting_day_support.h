#pragma once
// A day to post for the fault, kill and two-station tests: a demo installation whose earlier
// day is posted already (so the day's posting both inserts and updates balances, voucher days
// and totals), with the day's generated movements loaded, made once per test process; copies
// of it for each run; the store read back as a canonical dump; and the day counted as posted
// zero times, once, or neither.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/recordmanager/record_manager.h"

namespace mrv {

inline constexpr std::string_view kDayMovementFile = "C:\\MRV\\DATOS\\FMRVA02.DAT";

// The prepared data root with the day's movements (made at the first call for that number).
const std::filesystem::path& preparedPostingDay(std::size_t movements);

// A day's size for this build: the sanitizer build posts about nine times slower, and takes a
// quarter of the movements.
constexpr std::size_t forThisBuild(std::size_t movements) {
#if defined(__SANITIZE_ADDRESS__)
  return movements / 4;
#else
  return movements;
#endif
}
// Copies a data root's settings and store into the directory (made when missing).
void copyDataRoot(const std::filesystem::path& from, const std::filesystem::path& to);

enum class DumpScope {
  kEveryFile,
  kPostingFiles,  // every file but the spool's, whose jobs a second run adds
};
// Every record file of the store: its name, its specification and its records in key-0
// order, as one text.
std::string canonicalDump(rm::RecordManager& store, DumpScope scope);
std::string canonicalDump(const std::filesystem::path& dataRoot, DumpScope scope);

// The posting files as they are before the day's posting and after one uninterrupted posting.
struct DayStates {
  std::string before;
  std::string once;
};
// 0 or 1 for a dump of the posting files equal to one of the states; -1 for anything else
// (the day posted in part, or twice).
int timesPosted(const std::string& postingFiles, const DayStates& states);

// SQLite's integrity check of the store and the record manager's own: every record with one
// entry in each key of its file, every key entry with its record. "ok" when sound.
std::string integrityCheck(const std::filesystem::path& dataRoot);

}  // namespace mrv
