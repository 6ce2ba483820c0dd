#include "host/settings.h"

#include <toml++/toml.h>

#include <string>
#include <vector>

namespace mrv {

namespace {

constexpr int64_t kMaxLockWaitMinutes = 24 * 60;

std::string tomlString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string defaultOf(const AreaSetting& s, std::string_view runDate) {
  return s.format == SettingFormat::kDate ? std::string(runDate) : std::string(s.defaultValue);
}

// A value of the file as the text putAreaSetting checks: strings as they are, integers in
// decimal; anything else is refused.
std::optional<std::string> valueText(const toml::node& node) {
  if (const auto* s = node.as_string()) return s->get();
  if (const auto* i = node.as_integer()) return std::to_string(i->get());
  return std::nullopt;
}

std::string where(const std::filesystem::path& file, std::string_view key) {
  return file.string() + ": " + std::string(key) + ": ";
}

void checkKeys(const toml::table& table, const std::filesystem::path& file,
               std::string_view section, const std::vector<std::string_view>& known) {
  for (auto&& [key, node] : table) {
    bool found = false;
    for (auto k : known) found = found || key.str() == k;
    if (!found)
      throw SettingsError(file.string() + ": unknown setting [" + std::string(section) + "] " +
                          std::string(key.str()));
  }
}

std::optional<std::string> clockValue(const toml::table* clock, std::string_view key,
                                      const std::filesystem::path& file) {
  if (!clock || !clock->contains(key)) return std::nullopt;
  const auto* s = clock->get(key)->as_string();
  const std::string value = s ? s->get() : std::string();
  bool digits = value.size() == 8;
  for (char c : value) digits = digits && c >= '0' && c <= '9';
  if (!digits) throw SettingsError(where(file, "clock." + std::string(key)) + "takes 8 digits");
  return value;
}

}  // namespace

std::string defaultSettingsText(std::string_view runDate, const SettingValues& values) {
  const auto given = [&](const std::string& key) -> std::optional<std::string> {
    for (const auto& [k, v] : values)
      if (k == key) return v;
    return std::nullopt;
  };
  std::string text =
      "# Settings of this installation of the trust-fund module, read by every mrv command.\n"
      "# A setting left out takes the default shown here.\n\n"
      "[common_area]\n"
      "# The fields of the common area that the programs read, filled before every call.\n";
  for (const AreaSetting& s : areaSettings()) {
    text += "# " + std::string(s.comment) + "\n";
    const std::string value =
        given("common_area." + std::string(s.key)).value_or(defaultOf(s, runDate));
    text += std::string(s.key) + " = " +
            (s.format == SettingFormat::kBinary16 ? value : tomlString(value)) + "\n";
  }
  const auto clockDate = given("clock.date");
  const auto clockTime = given("clock.time");
  text +=
      "\n[clock]\n"
      "# A fixed CurrentDate (YYYYMMDD) and CurrentTime (hhmmsscc) make runs reproducible;\n"
      "# without them the programs read the system clock. A date without a time runs at 00:00.\n" +
      (clockDate ? "date = " + tomlString(*clockDate)
                 : "# date = \"" + std::string(runDate) + "\"") +
      "\n" + (clockTime ? "time = " + tomlString(*clockTime) : "# time = \"08000000\"") +
      "\n"
      "\n[store]\n"
      "# false: a committed write survives a killed process; a power loss may lose the last\n"
      "# commits, never consistency. true: every commit is flushed to the disk before it\n"
      "# returns (slower).\n"
      "synchronous_full = false\n"
      "# How long, in minutes, one call of a program waits for the store while another\n"
      "# station holds it (a posting, for example) before it reports it locked (status 84).\n"
      "lock_wait_minutes = 10\n"
      "\n[formatting]\n"
      "# The mask of the account formatter (FQALR120) for printed account numbers.\n"
      "account_mask = " +
      tomlString(given("formatting.account_mask").value_or("9999-99-99-9999")) + "\n";
  return text;
}

InstallationSettings readSettings(const std::filesystem::path& file) {
  toml::table root;
  try {
    root = toml::parse_file(file.string());
  } catch (const toml::parse_error& e) {
    throw SettingsError(file.string() + ": " + std::string(e.description()) + " (line " +
                        std::to_string(e.source().begin.line) + ")");
  }
  checkKeys(root, file, "", {"common_area", "clock", "store", "formatting"});

  InstallationSettings settings;
  // The checks run on a scratch area, so a bad value is refused here and not at the first call.
  std::vector<char> scratch(CommonArea::kSize, ' ');
  const CommonArea ca(scratch);
  for (const AreaSetting& s : areaSettings())
    if (s.format != SettingFormat::kDate) settings.area[std::string(s.key)] = s.defaultValue;

  if (const auto* area = root["common_area"].as_table()) {
    for (auto&& [key, node] : *area) {
      const AreaSetting* s = findAreaSetting(key.str());
      if (!s)
        throw SettingsError(file.string() + ": unknown setting [common_area] " +
                            std::string(key.str()));
      const auto value = valueText(node);
      if (!value) throw SettingsError(where(file, key.str()) + "takes a string or a number");
      try {
        putAreaSetting(ca, *s, *value);
      } catch (const SettingsError& e) {
        throw SettingsError(file.string() + ": " + e.what());
      }
      settings.area[std::string(key.str())] = *value;
    }
  }
  for (const AreaSetting& s : areaSettings())
    if (!settings.area.count(std::string(s.key)))
      throw SettingsError(where(file, s.key) + "missing (it has no default)");

  const auto* clock = root["clock"].as_table();
  if (clock) checkKeys(*clock, file, "clock", {"date", "time"});
  settings.clockDate = clockValue(clock, "date", file);
  settings.clockTime = clockValue(clock, "time", file);
  if (settings.clockTime && !settings.clockDate)
    throw SettingsError(where(file, "clock.time") + "a fixed time needs a fixed date");

  if (const auto* store = root["store"].as_table()) {
    checkKeys(*store, file, "store", {"synchronous_full", "lock_wait_minutes"});
    if (store->contains("synchronous_full")) {
      const auto* flag = store->get("synchronous_full")->as_boolean();
      if (!flag) throw SettingsError(where(file, "store.synchronous_full") + "takes true or false");
      settings.synchronousFull = flag->get();
    }
    if (store->contains("lock_wait_minutes")) {
      const auto* minutes = store->get("lock_wait_minutes")->as_integer();
      if (!minutes || minutes->get() < 0 || minutes->get() > kMaxLockWaitMinutes)
        throw SettingsError(where(file, "store.lock_wait_minutes") +
                            "takes a whole number from 0 to " +
                            std::to_string(kMaxLockWaitMinutes));
      settings.lockWaitMinutes = static_cast<int>(minutes->get());
    }
  }
  if (const auto* formatting = root["formatting"].as_table()) {
    checkKeys(*formatting, file, "formatting", {"account_mask"});
    if (formatting->contains("account_mask")) {
      const auto* mask = formatting->get("account_mask")->as_string();
      if (!mask || mask->get().empty())
        throw SettingsError(where(file, "formatting.account_mask") + "takes a non-empty string");
      settings.accountMask = mask->get();
    }
  }
  return settings;
}

void overrideAreaSetting(InstallationSettings& settings, std::string_view key,
                         std::string_view value) {
  const AreaSetting* s = findAreaSetting(key);
  if (!s) throw SettingsError("unknown common-area field \"" + std::string(key) + "\"");
  std::vector<char> scratch(CommonArea::kSize, ' ');
  putAreaSetting(CommonArea(scratch), *s, value);
  settings.area[std::string(key)] = value;
}

void fillCommonArea(const InstallationSettings& settings, const CommonArea& ca) {
  fillSpaces(ca.bytes());
  for (const AreaSetting& s : areaSettings())
    putAreaSetting(ca, s, settings.area.at(std::string(s.key)));
}

}  // namespace mrv
