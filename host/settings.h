#pragma once
// mrv.toml: the settings of an installation, from which the host fills the common area.
//
//   [common_area]   one key per field the module reads (the table of area_settings.cpp)
//   [clock]         date = "YYYYMMDD", time = "hhmmsscc": a fixed clock (both optional)
//   [store]         synchronous_full = true: every commit flushed to the disk;
//                   lock_wait_minutes = 10: the longest wait of one call for a store that
//                   another station holds
//   [formatting]    account_mask = "9999-99-99-9999": the account formatter's mask
//
// Every value is checked when the file is read, and a bad one is refused with its name. The
// sections after [common_area] are one table in settings.cpp: a row per setting gives its
// comment, its default and its check.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/area_settings.h"

namespace mrv {

inline constexpr int kDefaultLockWaitMinutes = 10;

struct InstallationSettings {
  std::map<std::string, std::string> area;  // [common_area] values by key, every key present
  std::optional<std::string> clockDate;
  std::optional<std::string> clockTime;
  bool synchronousFull = false;
  int lockWaitMinutes = kDefaultLockWaitMinutes;
  std::string accountMask = "9999-99-99-9999";
};

// Settings given by "section.key" ("common_area.run_date", "clock.date", ...).
using SettingValues = std::vector<std::pair<std::string, std::string>>;

// The text of a new installation's mrv.toml: every setting with its default (or the value
// given for it) and a comment.
std::string defaultSettingsText(std::string_view runDate, const SettingValues& values = {});

// Reads and checks mrv.toml; an unknown key or a value that does not fit its field is a
// SettingsError naming the file and the key. Keys left out take their defaults.
InstallationSettings readSettings(const std::filesystem::path& file);

// Sets one [common_area] value (as --set FIELD=VALUE does), checked like the file's.
void overrideAreaSetting(InstallationSettings& settings, std::string_view key,
                         std::string_view value);

// The common area of the settings: spaces, then every field of [common_area].
void fillCommonArea(const InstallationSettings& settings, const CommonArea& ca);

}  // namespace mrv
