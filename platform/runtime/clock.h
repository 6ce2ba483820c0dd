#pragma once
// The clock the programs read: CurrentDate (YYYYMMDD) and CurrentTime (hhmmsscc).

#include <optional>
#include <string>

namespace mrv {

class Clock {
 public:
  // A clock fixed at the given date and time (8 digits each) answers them at every read;
  // without them it reads the system clock in local time.
  void fix(std::string date, std::string time);
  void release();
  bool isFixed() const { return fixedDate_.has_value(); }

  std::string currentDate() const;  // YYYYMMDD
  std::string currentTime() const;  // hhmmsscc

 private:
  std::optional<std::string> fixedDate_;
  std::optional<std::string> fixedTime_;
};

}  // namespace mrv
