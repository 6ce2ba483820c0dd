/*
 * Ties each mrv.toml key to a place in the common area, with its format, default and meaning, and
 * writes checked values there. A caller gets an entry from findAreaSetting and passes it with the
 * value's text to putAreaSetting. That asks the entry's accessor for the field's bytes, so a
 * field's width comes from the common area and is not repeated in the table. Within each format
 * the checks come before the write, so a value refused with SettingsError leaves the field as it
 * was.
 */
#include "host/area_settings.h"

#include <charconv>
#include <optional>

#include "host/catalog_defaults.h"
#include "platform/runtime/character_set.h"
#include "platform/runtime/clock.h"

namespace mrv {

namespace {

// Presents a one-character field as a span of length 1, so that it passes through the same width
// check and the same writing as the longer fields. The span refers to the byte itself, not to a
// copy, so what is written through it lands in the common area.
Bytes one(char& byte) {
  return Bytes(&byte, 1);
}

using F = SettingFormat;

// The fields the module reads, in the order of the common area.
constexpr AreaSetting kSettings[] = {
    {"system_code", [](const CommonArea& ca) { return ca.systemCode(); }, F::kText, "MRV",
     "SystemCode; \"KAVO\" makes FMRVA191 use the fixed path "
     "<drive_letter>:\\Parametr\\Fmrva191.Dat"},
    {"transaction_mode", [](const CommonArea& ca) { return one(ca.transactionMode()); }, F::kText,
     "1",
     "TransactionMode: \"2\" posts without a transaction; \"1\" aborts the posting's transaction "
     "when the posting failed"},
    {"company", [](const CommonArea& ca) { return ca.companyCode(); }, F::kDigits, "0001",
     "CompanyCode (4 digits): the company whose records are read and written"},
    {"run_date", [](const CommonArea& ca) { return ca.runDate(); }, F::kDate, "",
     "RunDate (YYYYMMDD): the date of the run, in headings and record stamps"},
    {"environment", [](const CommonArea& ca) { return one(ca.environmentCode()); }, F::kText, "1",
     "EnvironmentCode: \"1\" production, \"2\" practice (listings say PRACTICAS)"},
    {"user", [](const CommonArea& ca) { return ca.userCode(); }, F::kDigits, "00000001",
     "UserCode (8 digits): process log, record stamps, directory of the text copies"},
    {"station", [](const CommonArea& ca) { return ca.stationCode(); }, F::kDigits, "00000001",
     "StationCode (8 digits): process log, record stamps, spool jobs"},
    {"entity_name_1", [](const CommonArea& ca) { return ca.entityName().first(44); }, F::kText,
     "FIDUCIARIA DEMO S.A.", "EntityName, first heading line (44 characters)"},
    {"entity_name_2", [](const CommonArea& ca) { return ca.entityName().last(44); }, F::kText,
     "ADMINISTRACION DE FIDEICOMISOS", "EntityName, second heading line (44 characters)"},
    {"process_title", [](const CommonArea& ca) { return ca.processTitle(); }, F::kText,
     "PROCESO DIARIO DE FIDEICOMISOS",
     "ProcessTitle (100 characters): process log, spool job title, name of the text copy"},
    {"spool_job_code", [](const CommonArea& ca) { return ca.spoolJobCode(); }, F::kText, "MRV",
     "SpoolJobCode (4 characters), copied into every spool job record"},
    {"integration_location", [](const CommonArea& ca) { return ca.integrationLocation(); },
     F::kText, "",
     "IntegrationLocation: one character per prefix OZEP, OYUB, OWUV (INTEGRA5 route)"},
    {"integration_switch", [](const CommonArea& ca) { return ca.integrationSwitch(); }, F::kText,
     "", "IntegrationSwitch: \"SI GRABA INTEGRA5\" enables the INTEGRA5 route"},
    {"drive_letter", [](const CommonArea& ca) { return one(ca.driveLetter()); }, F::kText, "C",
     "DriveLetter: drive of the text copies (and of the fixed parameters-file path)"},
    {"page_code", [](const CommonArea& ca) { return ca.pageCode(); }, F::kDigits, "0001",
     "PageCode before a listing sets it at its spool open"},
    {"lines_per_page", [](const CommonArea& ca) { return ca.linesPerPage(); }, F::kDigits, "0060",
     "LinesPerPage before a listing sets it at its spool open"},
    {"page_code_standard", [](const CommonArea& ca) { return ca.pageCodeStandard(); }, F::kDigits,
     "0001", "PageCodeStandard: page code of the standard forms"},
    {"lines_per_page_standard", [](const CommonArea& ca) { return ca.linesPerPageStandard(); },
     F::kDigits, "0060", "LinesPerPageStandard: lines per page of the standard forms"},
    {"page_code_wide", [](const CommonArea& ca) { return ca.pageCodeWide(); }, F::kDigits, "0002",
     "PageCodeWide: page code of the wide forms"},
    {"lines_per_page_wide", [](const CommonArea& ca) { return ca.linesPerPageWide(); }, F::kDigits,
     "0045", "LinesPerPageWide: lines per page of the wide forms"},
    {"standard_form_limit", [](const CommonArea& ca) { return ca.standardFormLimit(); }, F::kDigits,
     "0132",
     "StandardFormLimit: forms up to \"0\" + this code print standard (113, 122, 132), above it "
     "wide (220, 230)"},
    {"spool_option_default", [](const CommonArea& ca) { return ca.spoolOptionDefault(); }, F::kText,
     "01", "SpoolOptionDefault: option code of the FMRVT199A and FMRVT03A spool jobs"},
    {"national_currency_name", [](const CommonArea& ca) { return ca.nationalCurrencyName(); },
     F::kText, "PESOS", "NationalCurrencyName (20 characters): name shown for currency 000"},
    {"client_number", [](const CommonArea& ca) { return ca.btrieveClientNumber(); }, F::kBinary16,
     "1", "BtrieveClientNumber (0-65535): with client_tag, the record-manager client"},
    {"client_tag", [](const CommonArea& ca) { return ca.btrieveClientTag(); }, F::kText, "MRV",
     "BtrieveClientTag (15 characters): transactions belong to this client"},
    {"integration_target", [](const CommonArea& ca) { return one(ca.integrationTarget()); },
     F::kText, "2",
     "IntegrationTarget: \"1\" FMRVT199A writes INTEGRA1 records, \"2\" no integration record"},
    {"reversal_flag", [](const CommonArea& ca) { return one(ca.reversalFlag()); }, F::kText, "",
     "ReversalFlag: \"X\" makes FMRVR25 and FMRVR127 reverse a posting"},
    {"integration_file_path", [](const CommonArea& ca) { return ca.integrationFilePath(); },
     F::kText, kIntegrationPath, "IntegrationFileBlock path: the integration file"},
    {"integration_data_length", [](const CommonArea& ca) { return ca.integrationDataLength(); },
     F::kBinary16, "3571", "IntegrationFileBlock data length: 3571 stores whole records"},
    {"access_retry_limit", [](const CommonArea& ca) { return ca.accessRetryLimit(); }, F::kDigits,
     "0010", "AccessRetryLimit (4 digits): FMRVA09's repetitions of a locked call"},
    {"text_copy_switch", [](const CommonArea& ca) { return one(ca.textCopySwitch()); }, F::kText,
     "S", "TextCopySwitch: \"N\" writes no plain-text copy of the listings"},
    {"owner_name", [](const CommonArea& ca) { return ca.btrieveOwnerName(); }, F::kText, "",
     "BtrieveOwnerName (9 characters): owner name handed to every open"},
    {"process_id", [](const CommonArea& ca) { return ca.processId(); }, F::kText, "MRV",
     "ProcessId (18 characters): process log and integration records"},
    {"create_delegation_flag", [](const CommonArea& ca) { return one(ca.createDelegationFlag()); },
     F::kText, "N", "CreateDelegationFlag: \"S\" hands file creation to the suite's creator"},
};

// Words the rule of a format for an error message. The width is the size of the field in bytes,
// which is also its number of characters because the records' set has one byte per character. For
// company the result is "exactly 4 digits, leading zeros included".
std::string describe(const AreaSetting& s, std::size_t width) {
  switch (s.format) {
    case F::kText:
      return "at most " + std::to_string(width) + " characters";
    case F::kDigits:
      return "exactly " + std::to_string(width) + " digits, leading zeros included";
    case F::kDate:
      return "a date YYYYMMDD of the calendar";
    case F::kBinary16:
      return "a number from 0 to 65535";
  }
  // Reached only by a value outside the enumeration, since every format above returns its own
  // text.
  return {};
}

// Compares with '0' to '9' directly, so signs, spaces and decimal points fail and the locale has
// no say. An empty string gives true, so a caller that needs digits must test the length as well.
bool allDigits(std::string_view v) {
  for (char c : v)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// The table has static storage, so the span and pointers to its entries stay valid for the whole
// run.
std::span<const AreaSetting> areaSettings() {
  return kSettings;
}

// Keys match exactly, case included. The table is searched in order, so if a key stood in it twice
// the first entry would win.
const AreaSetting* findAreaSetting(std::string_view key) {
  for (const AreaSetting& s : kSettings)
    if (s.key == key) return &s;
  return nullptr;
}

// The area is taken as const, yet the field is written: the accessor hands out writable bytes from
// a const CommonArea.
void putAreaSetting(const CommonArea& ca, const AreaSetting& s, std::string_view value) {
  const Bytes field = s.field(ca);
  const std::string name = "setting " + std::string(s.key);
  // Never returns. The cases below rely on this, as they go straight on to the write after calling
  // it.
  const auto refuse = [&] {
    throw SettingsError(name + " takes " + describe(s, field.size()) + ", not " +
                        shownValue(value));
  };
  switch (s.format) {
    case F::kText: {
      // Converted before measuring, because the field holds one byte per character while UTF-8 may
      // take several. An N with a tilde is two bytes in the value and counts as one in text.bytes.
      const SingleByteText text = toSingleByte(value);
      if (!text.ok()) throw SettingsError(name + ": " + text.problem);
      if (const auto control = controlCharacterIn(text.bytes))
        throw SettingsError(name + " holds " + *control + "; it takes text without them");
      // Shorter text is accepted and filled with spaces: "MRV" in the 4-character spool_job_code
      // is stored with one space after it, while "MRVXY" is refused. The message gives the
      // converted length, the one that was compared with the field.
      if (text.bytes.size() > field.size())
        throw SettingsError(name + " takes " + describe(s, field.size()) + ", not " +
                            std::to_string(text.bytes.size()) + ": " + shownValue(value));
      putText(field, text.bytes);
      return;
    }
    case F::kDigits:
      // The length must match exactly, as nothing is padded here. For company "0001" passes, "1"
      // fails on its length and "00A1" on its digits. The length test also stops an empty value,
      // which allDigits would let through.
      if (value.size() != field.size() || !allDigits(value)) refuse();
      putText(field, value);
      return;
    case F::kDate:
      // Eight digits are not enough, the day has to exist: 20250230 is refused.
      if (!isCalendarDate(value)) refuse();
      putText(field, value);
      return;
    case F::kBinary16: {
      unsigned number = 0;
      // from_chars skips no spaces and, for an unsigned number, takes no sign. It stops at the
      // first character that is not a digit without calling that an error, so "12a" gives 12 with
      // end at the "a"; comparing end with the end of the value catches this.
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
      if (ec != std::errc() || end != value.data() + value.size() || value.empty() ||
          number > 65535)
        refuse();
      // The cast is exact only because larger numbers were refused above; without that limit 65536
      // would be stored as 0.
      putBinary16(field, static_cast<uint16_t>(number));
      return;
    }
  }
}

}  // namespace mrv
