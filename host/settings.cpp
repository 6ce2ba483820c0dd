/*
 * Writes the text of a new mrv.toml, reads such a file back into an InstallationSettings, and
 * fills the common area from the result. Two tables drive both directions: areaSettings() for
 * [common_area] and the rows of kFileSettings for the other sections. Reading goes from the parse
 * to the section names, then to the common-area fields, then to the rows, and ends with a check
 * across two settings. putAreaSetting is the check for values from the file and from overrides as
 * well as the writer of the real area, so both are judged by the code that later stores them.
 */
#include "host/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/account_formatter.h"
#include "platform/runtime/character_set.h"
#include "platform/runtime/clock.h"

namespace mrv {

namespace {

// One day, 1440 minutes. The bound also appears in the message of store.lock_wait_minutes and
// keeps the value well inside an int.
constexpr int64_t kMaxLockWaitMinutes = 24 * 60;

// Quotes a text as a TOML basic string. Backslash and double quote are the two characters escaped,
// so a"b is written as "a\"b".
std::string tomlString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A date field has no fixed default: a new file gets the caller's run date. readSettings has no
// such date to offer, so there a missing date field is an error.
std::string defaultOf(const AreaSetting& s, std::string_view runDate) {
  return s.format == SettingFormat::kDate ? std::string(runDate) : std::string(s.defaultValue);
}

// A value of the file as the text putAreaSetting checks: strings as they are, integers in
// decimal; anything else is refused.
std::optional<std::string> valueText(const toml::node& node) {
  if (const auto* s = node.as_string()) return s->get();
  // An integer gives the same text as its quoted form, so 10 and "10" are checked alike. This is
  // also how the unquoted kBinary16 values of a new file come back.
  if (const auto* i = node.as_integer()) return std::to_string(i->get());
  return std::nullopt;
}

// The prefix "file: key: " of messages that name both.
std::string where(const std::filesystem::path& file, std::string_view key) {
  return file.string() + ": " + std::string(key) + ": ";
}

// Throws at the first key that is not in the known list, so a misspelt setting is reported instead
// of silently leaving its default in force. The section serves the message alone; the top level
// passes an empty one.
void checkKeys(const toml::table& table, const std::filesystem::path& file,
               std::string_view section, const std::vector<std::string_view>& known) {
  for (auto&& [key, node] : table) {
    bool found = false;
    for (auto k : known) found = found || key.str() == k;
    if (!found)
      throw SettingsError(file.string() + ": unknown setting [" + std::string(section) + "] " +
                          shownValue(key.str()));
  }
}

// Callers use the pointer they have just tested right after this call, so it must not return.
[[noreturn]] void refuse(std::string_view name, std::string_view takes, const toml::node& node) {
  std::string given = "a value of another type";
  if (const auto* text = node.as_string()) given = shownValue(text->get());
  throw SettingsError(std::string(name) + " takes " + std::string(takes) + ", not " + given);
}

// Accepts a TOML string and nothing else. An unquoted 20250314 is an integer and is refused here,
// whereas valueText would take it in [common_area].
std::string stringOf(std::string_view name, std::string_view takes, const toml::node& node) {
  const auto* text = node.as_string();
  if (!text) refuse(name, takes, node);
  return text->get();
}

// Decides how defaultSettingsText writes a value: kString in quotes, the others bare. The type
// check on reading is made by the row's keep function, so the two must agree.
enum class ValueKind { kString, kBoolean, kWholeNumber };

// A setting outside [common_area]: its place in mrv.toml, what a new mrv.toml says of it, and
// how its value is checked and kept. A new setting is one more row.
struct FileSetting {
  std::string_view section;
  std::string_view key;
  std::string_view comment;  // the comment lines above it, '\n' between them
  ValueKind kind;
  bool commentedOut;  // a new mrv.toml shows it as a comment, unless a value is given for it
  // The text shown in a new file; a function because clock.date depends on the run date. A key
  // absent from a file that is read keeps the member initializer of InstallationSettings instead,
  // so a changed default has to be changed in both places.
  std::string (*defaultValue)(std::string_view runDate);
  // Checks the value, throwing SettingsError with the setting's name, and keeps it.
  void (*keep)(std::string_view name, const toml::node& value, InstallationSettings& settings);
};

// The order of the rows is the order of a new mrv.toml, and also the order in which readSettings
// checks the values. The lambdas capture nothing, which lets them convert to the plain function
// pointers of a constexpr table.
constexpr FileSetting kFileSettings[] = {
    {"clock", "date",
     "A fixed CurrentDate (YYYYMMDD) and CurrentTime (hhmmsscc) make runs reproducible;\n"
     "without them the programs read the system clock. A date without a time runs at 00:00.",
     ValueKind::kString, true, [](std::string_view runDate) { return std::string(runDate); },
     [](std::string_view name, const toml::node& value, InstallationSettings& settings) {
       constexpr std::string_view takes = "a date YYYYMMDD of the calendar";
       const std::string date = stringOf(name, takes, value);
       if (!isCalendarDate(date)) refuse(name, takes, value);
       settings.clockDate = date;
     }},
    {"clock", "time", "", ValueKind::kString, true,
     [](std::string_view) { return std::string("08000000"); },
     [](std::string_view name, const toml::node& value, InstallationSettings& settings) {
       constexpr std::string_view takes = "a time hhmmsscc from 00000000 to 23595999";
       const std::string time = stringOf(name, takes, value);
       if (!isClockTime(time)) refuse(name, takes, value);
       settings.clockTime = time;
     }},
    {"store", "synchronous_full",
     "false: a committed write survives a killed process; a power loss may lose the last\n"
     "commits, never consistency. true: every commit is flushed to the disk before it\n"
     "returns (slower).",
     ValueKind::kBoolean, false, [](std::string_view) { return std::string("false"); },
     [](std::string_view name, const toml::node& value, InstallationSettings& settings) {
       // Null for anything but a TOML boolean, so a quoted "true" is refused.
       const auto* flag = value.as_boolean();
       if (!flag) refuse(name, "true or false", value);
       settings.synchronousFull = flag->get();
     }},
    {"store", "lock_wait_minutes",
     "How long, in minutes, one call of a program (a transaction begin, a write, a file\n"
     "create or removal, a load) waits for the store while another station holds it (a\n"
     "posting, for example) before it reports it locked (status 84); 0 reports it at once.",
     ValueKind::kWholeNumber, false,
     [](std::string_view) { return std::to_string(kDefaultLockWaitMinutes); },
     [](std::string_view name, const toml::node& value, InstallationSettings& settings) {
       const std::string takes = "a whole number from 0 to " + std::to_string(kMaxLockWaitMinutes);
       const auto* minutes = value.as_integer();
       // The null test has to come first, as the others dereference the pointer. The range is
       // tested on the 64-bit value, before the cast to int could cut it; 0 and 1440 both pass.
       if (!minutes || minutes->get() < 0 || minutes->get() > kMaxLockWaitMinutes)
         refuse(name, takes, value);
       settings.lockWaitMinutes = static_cast<int>(minutes->get());
     }},
    {"formatting", "account_mask",
     "The mask of the account formatter (FQALR120) for printed account numbers: one \"9\"\n"
     "per character of the account, any other character printed as it stands.",
     ValueKind::kString, false, [](std::string_view) { return std::string(kDefaultAccountMask); },
     [](std::string_view name, const toml::node& value, InstallationSettings& settings) {
       constexpr std::string_view takes = "a mask of at most 35 characters with at least one \"9\"";
       const std::string mask = stringOf(name, takes, value);
       // The mask is converted before it is measured, so its length counts the records' characters
       // and not UTF-8 bytes. The converted bytes are what is kept.
       const SingleByteText text = toSingleByte(mask);
       if (!text.ok()) throw SettingsError(std::string(name) + ": " + text.problem);
       const bool printable = std::all_of(text.bytes.begin(), text.bytes.end(), [](char c) {
         return isPrintableByte(static_cast<unsigned char>(c));
       });
       if (!printable || !isUsableAccountMask(text.bytes)) refuse(name, takes, value);
       settings.accountMask = text.bytes;
     }},
};

// Each section once, in the order of its first row. Rows of one section need not stand together,
// since the callers filter the whole table by section.
std::vector<std::string_view> sections() {
  std::vector<std::string_view> out;
  for (const FileSetting& s : kFileSettings)
    if (std::find(out.begin(), out.end(), s.section) == out.end()) out.push_back(s.section);
  return out;
}

// Puts "# " before each line of the comment. An empty comment, as clock.time has, gives no line at
// all.
std::string commentLines(std::string_view comment) {
  std::string out;
  while (!comment.empty()) {
    const std::size_t end = comment.find('\n');
    out += "# " + std::string(comment.substr(0, end)) + "\n";
    comment = end == std::string_view::npos ? std::string_view() : comment.substr(end + 1);
  }
  return out;
}

}  // namespace

// Values given by the caller are written without a check; they are checked when the file is read.
std::string defaultSettingsText(std::string_view runDate, const SettingValues& values) {
  // Looks up "section.key"; when a key was given twice, the first one counts.
  const auto given = [&](const std::string& key) -> std::optional<std::string> {
    for (const auto& [k, v] : values)
      if (k == key) return v;
    return std::nullopt;
  };
  std::string text =
      "# Settings of this installation of the trust-fund module, read by every mrv command.\n"
      "# A setting left out takes the default shown here. Text is UTF-8; the programs keep it\n"
      "# in the records' character set, " +
      std::string(kCharacterSetName) +
      ".\n\n"
      "[common_area]\n"
      "# The fields of the common area that the programs read, filled before every call.\n";
  for (const AreaSetting& s : areaSettings()) {
    text += "# " + std::string(s.comment) + "\n";
    const std::string value =
        given("common_area." + std::string(s.key)).value_or(defaultOf(s, runDate));
    // Quotes keep leading zeros: "0001" stays four characters, while TOML has no integer written
    // 0001. Only the binary numbers are written bare.
    text += std::string(s.key) + " = " +
            (s.format == SettingFormat::kBinary16 ? value : tomlString(value)) + "\n";
  }
  for (std::string_view section : sections()) {
    text += "\n[" + std::string(section) + "]\n";
    for (const FileSetting& s : kFileSettings) {
      if (s.section != section) continue;
      text += commentLines(s.comment);
      const auto value = given(std::string(s.section) + "." + std::string(s.key));
      const std::string shown = value.value_or(s.defaultValue(runDate));
      // A given value makes the line active even for a row marked commentedOut. With clock.date
      // given the line is date = "20250314"; without it the same line starts with "# " and the
      // clock stays unset.
      text += std::string(value || !s.commentedOut ? "" : "# ") + std::string(s.key) + " = " +
              (s.kind == ValueKind::kString ? tomlString(shown) : shown) + "\n";
    }
  }
  return text;
}

InstallationSettings readSettings(const std::filesystem::path& file) {
  toml::table root;
  try {
    root = toml::parse_file(file.string());
  } catch (const toml::parse_error& e) {
    // The parser's own exception is turned into the type that callers of this function handle,
    // with the line of the error.
    throw SettingsError(file.string() + ": " + std::string(e.description()) + " (line " +
                        std::to_string(e.source().begin.line) + ")");
  }
  std::vector<std::string_view> known = sections();
  known.insert(known.begin(), "common_area");
  // Unknown names are refused before the next loop looks at types, so a known name without a
  // table, such as clock = 5, gets the hint to write [clock]. After both steps a null as_table()
  // below means that the section is absent.
  checkKeys(root, file, "", known);
  for (auto&& [key, node] : root)
    if (!node.is_table())
      throw SettingsError(file.string() + ": " + std::string(key.str()) + " is a section: write [" +
                          std::string(key.str()) + "]");

  InstallationSettings settings;
  // The checks run on a scratch area, so a bad value is refused here and not at the first call.
  std::vector<char> scratch(CommonArea::kSize, ' ');
  const CommonArea ca(scratch);
  // Defaults go in first and values of the file replace them. Date fields are left out on purpose
  // of the later test, which finds a missing one by its absence from the map.
  for (const AreaSetting& s : areaSettings())
    if (s.format != SettingFormat::kDate) settings.area[std::string(s.key)] = s.defaultValue;

  if (const auto* area = root["common_area"].as_table()) {
    for (auto&& [key, node] : *area) {
      const AreaSetting* s = findAreaSetting(key.str());
      if (!s)
        throw SettingsError(file.string() + ": unknown setting [common_area] " +
                            shownValue(key.str()));
      const auto value = valueText(node);
      if (!value) throw SettingsError(where(file, key.str()) + "takes a string or a number");
      try {
        // The bytes written to the scratch area are not used; what counts is whether the call
        // throws. Its message does not come with the file name, which is added here.
        putAreaSetting(ca, *s, *value);
      } catch (const SettingsError& e) {
        throw SettingsError(file.string() + ": " + e.what());
      }
      // Kept as text, after the check has passed; fillCommonArea converts it again.
      settings.area[std::string(key.str())] = *value;
    }
  }
  // Only date fields can be missing at this point. Passing this loop establishes that the map
  // holds every key, which fillCommonArea relies on.
  for (const AreaSetting& s : areaSettings())
    if (!settings.area.count(std::string(s.key)))
      throw SettingsError(where(file, s.key) + "missing (it has no default)");

  for (std::string_view section : sections()) {
    const toml::table* table = root[section].as_table();
    if (!table) continue;
    std::vector<std::string_view> keys;
    for (const FileSetting& s : kFileSettings)
      if (s.section == section) keys.push_back(s.key);
    // Keys are checked against their own section, so a key that belongs to [store] is refused
    // under [clock].
    checkKeys(*table, file, section, keys);
    for (const FileSetting& s : kFileSettings)
      if (s.section == section && table->contains(s.key))
        s.keep(file.string() + ": " + std::string(s.section) + "." + std::string(s.key),
               *table->get(s.key), settings);
  }
  // Involves two settings, so it has to wait until all rows have been kept. A date without a time
  // is accepted.
  if (settings.clockTime && !settings.clockDate)
    throw SettingsError(where(file, "clock.time") + "a fixed time needs a fixed date");
  return settings;
}

// The check runs on a scratch area of its own and throws before the assignment, so a refused value
// leaves the settings as they were.
void overrideAreaSetting(InstallationSettings& settings, std::string_view key,
                         std::string_view value) {
  const AreaSetting* s = findAreaSetting(key);
  if (!s)
    throw SettingsError("unknown common-area field " + shownValue(key) +
                        " (mrv call --help lists the fields)");
  std::vector<char> scratch(CommonArea::kSize, ' ');
  putAreaSetting(CommonArea(scratch), *s, value);
  settings.area[std::string(key)] = value;
}

// Spaces come first so that bytes outside the listed fields are blank and not left from an earlier
// call. at() throws when a key is missing: the settings must come from readSettings, as a
// default-constructed InstallationSettings has an empty map.
void fillCommonArea(const InstallationSettings& settings, const CommonArea& ca) {
  fillSpaces(ca.bytes());
  for (const AreaSetting& s : areaSettings())
    putAreaSetting(ca, s, settings.area.at(std::string(s.key)));
}

}  // namespace mrv
