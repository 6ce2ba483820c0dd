#include "platform/runtime/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace mrv {

namespace {
bool isDigits8(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

struct LocalNow {
  std::tm tm{};
  int hundredths = 0;
};

LocalNow localNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  LocalNow out;
  localtime_r(&t, &out.tm);
  out.hundredths =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
  return out;
}
}  // namespace

void Clock::fix(std::string date, std::string time) {
  if (!isDigits8(date) || !isDigits8(time))
    throw std::invalid_argument("clock: date and time must be 8 digits each (YYYYMMDD, hhmmsscc)");
  fixedDate_ = std::move(date);
  fixedTime_ = std::move(time);
}

void Clock::release() {
  fixedDate_.reset();
  fixedTime_.reset();
}

std::string Clock::currentDate() const {
  if (fixedDate_) return *fixedDate_;
  const LocalNow n = localNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", n.tm.tm_year + 1900, n.tm.tm_mon + 1,
                n.tm.tm_mday);
  return buf;
}

std::string Clock::currentTime() const {
  if (fixedTime_) return *fixedTime_;
  const LocalNow n = localNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d", n.tm.tm_hour, n.tm.tm_min, n.tm.tm_sec,
                n.hundredths);
  return buf;
}

}  // namespace mrv
