/*
 * Checks how the text of mrv.toml becomes settings, how those fill the common area, and how an
 * installation is made and opened from them. Most settings tests write a small file into a
 * temporary directory, read it with readSettings and look either at the parsed values or at the
 * bytes that fillCommonArea leaves in a buffer. Refusals are checked by their message as well as
 * by their type, because the message has to lead the user to the wrong setting. The installation
 * tests need createInstallation to run first, since opening a root that was never made is itself
 * an error.
 */
#include "host/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "host/installation.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

// Each call overwrites the same mrv.toml, so a test can go through many texts in one directory.
// The stream is a temporary and closes at the end of its statement, which puts the text on disk
// before the returned path is read.
std::filesystem::path writeFile(const TempDir& dir, const std::string& text) {
  const auto path = dir.path() / "mrv.toml";
  std::ofstream(path) << text;
  return path;
}

TEST(HostSettings, DefaultsReadBackAndFillTheCommonArea) {
  TempDir dir;
  const auto settings = readSettings(writeFile(dir, defaultSettingsText("20240105")));
  EXPECT_EQ(settings.area.at("company"), "0001");
  EXPECT_EQ(settings.area.at("run_date"), "20240105");
  EXPECT_FALSE(settings.clockDate);
  EXPECT_FALSE(settings.synchronousFull);
  EXPECT_EQ(settings.lockWaitMinutes, 10);
  EXPECT_EQ(settings.accountMask, "9999-99-99-9999");

  // The buffer starts full of 'x', not spaces, so the blank message area checked below can only
  // come from fillCommonArea. CommonArea works on these bytes in place, which means the vector
  // must outlive it.
  std::vector<char> bytes(CommonArea::kSize, 'x');
  const CommonArea ca(bytes);
  fillCommonArea(settings, ca);
  EXPECT_EQ(asText(ca.companyCode()), "0001");
  EXPECT_EQ(asText(ca.runDate()), "20240105");
  EXPECT_EQ(ca.environmentCode(), '1');
  EXPECT_EQ(ca.driveLetter(), 'C');
  EXPECT_EQ(ca.clientNumber(), 1);
  EXPECT_EQ(ca.clientTag(), "MRV            ");
  EXPECT_EQ(readBinary16(ca.integrationDataLength()), 3571);
  EXPECT_EQ(asText(ca.integrationFilePath()).substr(0, 20), "C:\\SUITE\\INTEGRA.DAT");
  EXPECT_EQ(ca.reversalFlag(), ' ');
  EXPECT_TRUE(isAllSpaces(ca.messageArea()));  // fields not set are spaces
}

// The area settings are kept as text whatever their type in the file: client_number = 7 reads back
// as "7". A setting that the file leaves out, such as user, is still present with its default.
TEST(HostSettings, ValuesAndSectionsAreRead) {
  TempDir dir;
  const auto settings =
      readSettings(writeFile(dir,
                             "[common_area]\n"
                             "run_date = \"20240301\"\n"
                             "company = \"0002\"\n"
                             "client_number = 7\n"
                             "[clock]\ndate = \"20240301\"\ntime = \"09000000\"\n"
                             "[store]\nsynchronous_full = true\nlock_wait_minutes = 2\n"
                             "[formatting]\naccount_mask = \"99-99\"\n"));
  EXPECT_EQ(settings.area.at("company"), "0002");
  EXPECT_EQ(settings.area.at("client_number"), "7");
  EXPECT_EQ(settings.area.at("user"), "00000001");  // default
  EXPECT_EQ(settings.clockTime, "09000000");
  EXPECT_TRUE(settings.synchronousFull);
  EXPECT_EQ(settings.lockWaitMinutes, 2);
  EXPECT_EQ(settings.accountMask, "99-99");
}

// Each case pairs a settings text with a fragment that the refusal must contain, usually the name
// of the setting or the rule it breaks. Some cases sit just beyond a limit: the time "24000000" is
// past the last one allowed, 23595999, while "12600000" is below it as a number but has 60 in its
// minutes. run_date has no default when a file is read, so a section without it is refused too.
TEST(HostSettings, BadSettingsAreRefusedByName) {
  TempDir dir;
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"[common_area]\nrun_date = \"20240105\"\ncompanny = \"0001\"\n", "companny"},
      {"[common_area]\nrun_date = \"20241305\"\n", "run_date"},
      {"[common_area]\nrun_date = \"20240105\"\nuser = \"1\"\n", "user takes exactly 8 digits"},
      {"[common_area]\nrun_date = \"20240105\"\ncompany = \"00001\"\n",
       "company takes exactly 4 digits"},
      {"[common_area]\nrun_date = \"20240105\"\ncompany = \"1\"\n",
       "company takes exactly 4 digits"},
      {"[common_area]\nrun_date = \"20240105\"\nclient_number = 70000\n", "client_number"},
      {"[common_area]\nrun_date = \"20240105\"\nprocess_title = \"A\\nB\"\n", "process_title"},
      {"[common_area]\n", "run_date"},
      {"[common_area]\nrun_date = \"20240105\"\n[clock]\ntime = \"09000000\"\n", "fixed date"},
      {"[common_area]\nrun_date = \"20240105\"\n[stores]\n", "stores"},
      {"[common_area]\nrun_date = \"20240105\"\n[store]\nlock_wait_minutes = -1\n",
       "takes a whole number from 0 to 1440"},
      {"[common_area]\nrun_date = \"20240105\"\n[store]\nlock_wait_minutes = \"5\"\n",
       "lock_wait_minutes"},
      {"[common_area\n", "mrv.toml"},
      // Dates of the calendar and times of the day only.
      {"[common_area]\nrun_date = \"20250231\"\n",
       "run_date takes a date YYYYMMDD of the calendar"},
      {"[common_area]\nrun_date = \"20240105\"\n[clock]\ndate = \"20251341\"\n",
       "clock.date takes a date YYYYMMDD of the calendar, not \"20251341\""},
      {"[common_area]\nrun_date = \"20240105\"\n[clock]\ndate = \"20250231\"\n", "clock.date"},
      {"[common_area]\nrun_date = \"20240105\"\n[clock]\ndate = 20250101\n",
       "clock.date takes a date YYYYMMDD of the calendar, not a value of another type"},
      {"[common_area]\nrun_date = \"20240105\"\n[clock]\ndate = \"20250101\"\ntime = "
       "\"24000000\"\n",
       "clock.time takes a time hhmmsscc from 00000000 to 23595999, not \"24000000\""},
      {"[common_area]\nrun_date = \"20240105\"\n[clock]\ndate = \"20250101\"\ntime = "
       "\"12600000\"\n",
       "clock.time"},
      // Control characters are named as such, wherever they stand.
      {"[common_area]\nrun_date = \"20240105\"\nprocess_title = \"A\\u0000B\"\n",
       "process_title holds a NUL byte (character 2)"},
      {"[common_area]\nrun_date = \"20240105\"\nsystem_code = \"\\t\"\n",
       "system_code holds a control character (\"\\x09\", character 1)"},
      {"[common_area]\nrun_date = \"20240105\"\nsystem_code = \"0✓01\"\n",
       "system_code: character 2 (\"✓\", U+2713) is not in the records' character set"},
      {"[common_area]\nrun_date = \"20240105\"\nprocess_title = \"" + std::string(5000, 'T') +
           "\"\n",
       "takes at most 100 characters, not 5000: \"TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT...\" "
       "(5000 characters)"},
      {"[common_area]\nrun_date = \"20240105\"\n[formatting]\naccount_mask = \"XX-XX\"\n",
       "formatting.account_mask takes a mask of at most 35 characters with at least one \"9\""},
      {"store = 1\n[common_area]\nrun_date = \"20240105\"\n", "store is a section"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      readSettings(writeFile(dir, c.text));
      // Reached only when readSettings accepted the text. It records the failure without leaving
      // the loop, so the remaining cases still run. An exception of another type is not caught
      // here and ends the test as a failure.
      ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // The bound keeps a long value from flooding the message: the title of 5000 characters must
      // be quoted by its beginning and its length only.
      EXPECT_LT(std::string(e.what()).size(), 300u);
    }
  }
}

TEST(HostSettings, TextGoesIntoTheRecordsCharacterSet) {
  TempDir dir;
  // 44 characters of the set fill the first heading line; their UTF-8 takes 47 bytes.
  const std::string name = "COMPAÑÍA FIDUCIARIA DEL SUR, S.A. DE C.V. ÑÑ";
  const auto settings = readSettings(writeFile(dir,
                                               "[common_area]\nrun_date = \"20240229\"\n"
                                               "entity_name_1 = \"" +
                                                   name +
                                                   "\"\n"
                                                   "[clock]\ndate = \"20240229\"\n"
                                                   "time = \"23595999\"\n"));
  std::vector<char> bytes(CommonArea::kSize, ' ');
  const CommonArea ca(bytes);
  fillCommonArea(settings, ca);
  // The literal is split after \xCD because a hex escape takes in every hex digit that follows,
  // and the next letter, A, is one. The accented letters take a single byte each in the area, so
  // 44 characters fill exactly 44 bytes.
  EXPECT_EQ(asText(ca.entityName().first(44)),
            "COMPA\xD1\xCD"
            "A FIDUCIARIA DEL SUR, S.A. DE C.V. \xD1\xD1");
  // The last time of day that the range allows is accepted.
  EXPECT_EQ(settings.clockTime, "23595999");
}

// An override goes through the same checks as a value in the file: "22" is too long for
// environment, and an unknown name is refused instead of being added to the map.
TEST(HostSettings, OverridesAreCheckedLikeTheFile) {
  InstallationSettings settings;
  overrideAreaSetting(settings, "environment", "2");
  EXPECT_EQ(settings.area.at("environment"), "2");
  EXPECT_THROW(overrideAreaSetting(settings, "environment", "22"), SettingsError);
  EXPECT_THROW(overrideAreaSetting(settings, "nosuch", "1"), SettingsError);
}

TEST(HostInstallation, InitRefusesAnExistingInstallationAndOpens) {
  TempDir dir;
  const auto root = dir.path() / "inst";
  createInstallation(root, "20240105");
  // The second attempt must throw, and the installation made by the first must still open
  // afterwards with its run date.
  EXPECT_THROW(createInstallation(root, "20240105"), InstallationError);
  Installation installation(root);
  EXPECT_EQ(asText(installation.commonArea().runDate()), "20240105");
  // The account mask travels from the default settings file through the installation into the
  // runtime, where programs can ask for it.
  EXPECT_EQ(installation.runtime().setting("account_mask"), "9999-99-99-9999");
  EXPECT_TRUE(installation.runtime().isRegistered("SQALA02"));
  EXPECT_THROW(Installation(dir.path() / "none"), InstallationError);
}

// A records.sqlite that is not a store (here an empty file) is refused by name and left empty:
// only mrv init makes a store.
TEST(HostInstallation, AStoreThatIsNotOneIsRefusedAndLeftAlone) {
  TempDir dir;
  const auto root = dir.path() / "inst";
  createInstallation(root, "20240105");
  std::filesystem::resize_file(storePath(root), 0);
  // SQLite can hold committed pages in the "-wal" file beside the database, so it is removed along
  // with the store's contents. When there is none, remove returns false and does not throw.
  std::filesystem::remove(storePath(root).string() + "-wal");
  try {
    Installation installation(root);
    ADD_FAILURE() << "opened";
  } catch (const InstallationError& e) {
    EXPECT_NE(std::string(e.what()).find(storePath(root).string() + ": an empty file"),
              std::string::npos)
        << e.what();
  }
  // SQLite accepts an empty file as a new database and would fill it at the first write, so the
  // size shows that the refused opening wrote nothing.
  EXPECT_EQ(std::filesystem::file_size(storePath(root)), 0u);
}

}  // namespace
}  // namespace mrv
