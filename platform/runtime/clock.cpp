/*
 * Checks dates and times written as digits, and answers the current ones from a fixed pair or the
 * system clock. The two fixed values are set and cleared together, so testing one of them tells
 * which source applies. Otherwise currentDateAndTime does the reading, and currentDate and
 * currentTime each take their half of it.
 */
#include "platform/runtime/clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace mrv {

namespace {
// Needs two digits at the position; the callers check length and digits first.
int twoDigits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool allDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Writes value as width decimal digits at out.
void putDigits(char* out, int value, int width) {
  // Fills from the right, so short values get leading zeros (7 in width 2 is 07) and digits beyond
  // the width are dropped.
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}
}  // namespace

bool isCalendarDate(std::string_view date) {
  if (date.size() != 8 || !allDigits(date)) return false;
  const int year = twoDigits(date, 0) * 100 + twoDigits(date, 2);
  const int month = twoDigits(date, 4);
  const int day = twoDigits(date, 6);
  if (year == 0 || month < 1 || month > 12 || day < 1) return false;
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

bool isClockTime(std::string_view time) {
  // The last two digits are hundredths, where 00 to 99 all fit, so they need no range check.
  return time.size() == 8 && allDigits(time) && twoDigits(time, 0) <= 23 &&
         twoDigits(time, 2) <= 59 && twoDigits(time, 4) <= 59;
}

void Clock::fix(std::string date, std::string time) {
  // Only length and digits are checked, so 00000000 passes as a date. The throw comes before
  // either assignment, and a refused call leaves the clock as it was.
  if (date.size() != 8 || !allDigits(date) || time.size() != 8 || !allDigits(time))
    throw std::invalid_argument("clock: date and time must be 8 digits each (YYYYMMDD, hhmmsscc)");
  fixedDate_ = std::move(date);
  fixedTime_ = std::move(time);
}

void Clock::release() {
  fixedDate_.reset();
  fixedTime_.reset();
}

// The local time of the system clock. Its calendar fields are worked out once a second: the
// programs read the clock at every process-log record, many times a second.
Clock::DateAndTime Clock::currentDateAndTime() const {
  DateAndTime now;
  if (fixedDate_) {
    std::copy_n(fixedDate_->data(), now.date.size(), now.date.data());
    std::copy_n(fixedTime_->data(), now.time.size(), now.time.data());
    return now;
  }
  using namespace std::chrono;
  // The second and the hundredths come from this one reading, so they cannot disagree when a
  // second turns over between them.
  const auto read = system_clock::now();
  const std::time_t second = system_clock::to_time_t(read);
  if (second != cachedSecond_) {
    std::tm tm{};
    localtime_r(&second, &tm);
    char* digits = cachedDigits_.data();
    putDigits(digits, tm.tm_year + 1900, 4);
    putDigits(digits + 4, tm.tm_mon + 1, 2);
    putDigits(digits + 6, tm.tm_mday, 2);
    putDigits(digits + 8, tm.tm_hour, 2);
    putDigits(digits + 10, tm.tm_min, 2);
    putDigits(digits + 12, tm.tm_sec, 2);
    cachedSecond_ = second;
  }
  std::copy_n(cachedDigits_.data(), 8, now.date.data());
  std::copy_n(cachedDigits_.data() + 8, 6, now.time.data());
  // The milliseconds within the second, cut to hundredths: 1234567 gives 567, then 56.
  const auto hundredths =
      static_cast<int>(duration_cast<milliseconds>(read.time_since_epoch()).count() % 1000 / 10);
  putDigits(now.time.data() + 6, hundredths, 2);
  return now;
}

std::string Clock::currentDate() const {
  if (fixedDate_) return *fixedDate_;
  const DateAndTime now = currentDateAndTime();
  return std::string(now.date.data(), now.date.size());
}

std::string Clock::currentTime() const {
  if (fixedTime_) return *fixedTime_;
  const DateAndTime now = currentDateAndTime();
  return std::string(now.time.data(), now.time.size());
}

}  // namespace mrv
