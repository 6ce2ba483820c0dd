#pragma once
// The clock the programs read: CurrentDate (YYYYMMDD) and CurrentTime (hhmmsscc).

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace mrv {

// YYYYMMDD naming a day of the calendar: year 0001-9999, month 01-12, a day the month has.
bool isCalendarDate(std::string_view date);
// hhmmsscc naming a time of day: 00:00:00.00 to 23:59:59.99.
bool isClockTime(std::string_view time);

class Clock {
 public:
  // A clock fixed at the given date and time (8 digits each) answers them at every read;
  // without them it reads the system clock in local time.
  void fix(std::string date, std::string time);
  void release();
  bool isFixed() const { return fixedDate_.has_value(); }

  std::string currentDate() const;  // YYYYMMDD
  std::string currentTime() const;  // hhmmsscc
  // Both from one reading of the clock (a date and a time read apart can straddle midnight).
  struct DateAndTime {
    std::array<char, 8> date;  // YYYYMMDD
    std::array<char, 8> time;  // hhmmsscc
  };
  DateAndTime currentDateAndTime() const;

 private:
  std::optional<std::string> fixedDate_;
  std::optional<std::string> fixedTime_;
  // The second of the system clock last read, and its local date and time to the second
  // (YYYYMMDDhhmmss).
  mutable std::time_t cachedSecond_ = -1;
  mutable std::array<char, 14> cachedDigits_{};
};

}  // namespace mrv
