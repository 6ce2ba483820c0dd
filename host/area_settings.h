#pragma once
// The common-area fields an installation sets in mrv.toml (section [common_area]): one table
// that gives each field's key, its place, its format, its default and what it means.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "COPYS/common_area.h"

namespace mrv {

// A setting that cannot be used; the message names the setting and says what it takes.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class SettingFormat {
  kText,      // characters of the records' set (given as UTF-8), space-filled; no controls
  kDigits,    // exactly as many digits as the field is wide
  kDate,      // YYYYMMDD, a day of the calendar
  kBinary16,  // a number 0-65535, stored as 2-byte binary
};

struct AreaSetting {
  std::string_view key;
  Bytes (*field)(const CommonArea&);
  SettingFormat format;
  std::string_view defaultValue;  // as written in mrv.toml (numbers as text)
  std::string_view comment;       // one line
};

std::span<const AreaSetting> areaSettings();
// nullptr for an unknown key.
const AreaSetting* findAreaSetting(std::string_view key);

// Checks the value against the setting's field and writes it there; throws SettingsError.
void putAreaSetting(const CommonArea& ca, const AreaSetting& setting, std::string_view value);

}  // namespace mrv
