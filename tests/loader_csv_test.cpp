/*
 * Checks the loading of CSV files into the record store, from the text of a cell to the bytes of
 * the stored record. A test writes a CSV into the data root, loads it with loadCsv under the name
 * of a kind, and then reads the records back through an access program or straight from the store.
 * Offsets in the checks are therefore part of the record layouts and move when a layout does.
 * Other tests turn records back into CSV with recordsToCsv, or make sure that a file with one bad
 * line leaves no records behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "COPYS/record_stamp.h"
#include "modules/load_kinds.h"
#include "modules/master_data_loader.h"
#include "tests/installation.h"
#include "tests/modules_support.h"

namespace mrv {
namespace {

// These are the names under which the record store is asked for the files, not paths below the
// data root where the CSV files are written.
constexpr std::string_view kAccountsFile = "C:\\SUITE\\CONTAB\\FQALA01.DAT";
constexpr std::string_view kOperationsFile = "C:\\SUITE\\CREDITO\\OWUVA189.DAT";

// GoogleTest builds a new fixture for each TEST_F, so every test starts with its own installation
// and an empty set of loaded records. Within one test the store is shared by all loads.
class LoaderTest : public ::testing::Test {
 protected:
  // Binary mode keeps the content byte for byte, which the cases with "\r\n", invalid UTF-8 and an
  // embedded NUL depend on. A file of the same name is replaced.
  std::filesystem::path write(const std::string& name, const std::string& content) {
    const std::filesystem::path path = inst.dataRoot() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Gives 0 both for a file that the store does not have and for one without records, so a refused
  // load passes whether or not it got as far as making the file.
  uint64_t recordsIn(std::string_view file) {
    const auto info = inst.store().fileInfo(file);
    return info ? info->recordCount : 0;
  }
  TestInstallation inst;
};

// The input mixes line ends of "\r\n", an empty line that must not count as a record, a quoted
// comma, doubled quotes that stand for one, and spaces around an unquoted code that must go.
TEST_F(LoaderTest, LoadsAFileWithDefaultsAndQuotedValues) {
  const auto csv = write("accounts.csv",
                         "accountCode,accountName,accountGroup,natureFlag\r\n"
                         "1101,\"BANCOS, CAJA Y \"\"EFECTIVO\"\"\",100,\r\n"
                         "\r\n"
                         "  2101  ,ACREEDORES,200,2\r\n");
  EXPECT_EQ(loadCsv(inst.rt(), inst.ca(), "accounts", csv), 2u);
  EXPECT_EQ(recordsIn(kAccountsFile), 2u);

  AccessCall read("FQALA01", 213, {73, 40});
  read.set(0, "0001" + padded("1101", 30));  // the company is the common area's
  ASSERT_EQ(read.run(inst.rt(), inst.ca(), "00005"), 0);
  // The key takes 4 bytes for the company and 30 for the account code, so the name starts at
  // offset 34. The nature flag is the last of the seven bytes read from 77, at offset 83, where
  // the second record shows the "2" given in its line.
  EXPECT_EQ(read.at(34, 40), padded("BANCOS, CAJA Y \"EFECTIVO\"", 40));
  EXPECT_EQ(read.at(77, 7), "100   1") << "an empty nature flag takes its default";
  read.set(0, "0001" + padded("2101", 30));
  ASSERT_EQ(read.run(inst.rt(), inst.ca(), "00005"), 0);
  EXPECT_EQ(read.at(83, 1), "2");
  EXPECT_TRUE(inst.errors().empty());
}

// Short numbers are filled with zeros to the width of their field: voucher number 17 is stored as
// "000017" and note number 7 as "0007". The account code is text and is filled with spaces to 30
// instead.
TEST_F(LoaderTest, OperationsTakeAmountsDatesAndTheRunsStamp) {
  const auto csv = write("operations.csv",
                         "productType,productNumber,voucherOffice,movementDate,voucherType,"
                         "voucherNumber,accountCode,noteNumber,entrySide,conceptText,amount,"
                         "auxiliaryValue\n"
                         "FI,0001,2,20240229,D,17,110101010001,7,1,APORTACION,+1234.5,-42\n");
  ASSERT_EQ(loadCsv(inst.rt(), inst.ca(), "operations", csv), 1u);
  AccessCall read("owuva189", 151, {75, 75, 63, 74, 80});
  read.set(0, std::string(75, '0'));
  ASSERT_EQ(read.run(inst.rt(), inst.ca(), "00009"), 0);
  const std::string& op = read.record;
  EXPECT_EQ(op.substr(0, 75),
            "0001FI0001000002002000000"
            "20240229"
            "D000017" +
                padded("110101010001", 30) + "0007" + "1");
  // Amounts are packed in hundredths, so "+1234.5" becomes 123450, with its plus sign accepted and
  // the missing decimal supplied. The auxiliary value is a whole number, so -42 stays as it is and
  // keeps its sign.
  EXPECT_EQ(readPacked(ConstBytes(op.data() + 110, 8)), 123450);
  EXPECT_EQ(readPacked(ConstBytes(op.data() + 118, 8)), -42);
  EXPECT_EQ(op.substr(126, 4), "0007") << "noteNumberCopy follows noteNumber";
  // The stamp of a load: UserCode, StationCode, the time, "1", RunDate.
  std::array<char, 21> stamp{};
  // The expected stamp is built from the fixed clock of the test installation, so the comparison
  // holds only while the load takes its time from that same clock. Its 21 bytes from offset 130
  // fill the record to its end at 151.
  ASSERT_TRUE(
      buildRecordStamp(stamp, inst.ca(), TestInstallation::kTime, StampForm::WithStatusByte));
  EXPECT_EQ(op.substr(130, 21), std::string(stamp.data(), 21));
}

TEST_F(LoaderTest, RecordsWrittenBackAsCsvLoadAgain) {
  const auto csv = write("in.csv",
                         "accountCode,entrySide,amount,conceptText,movementDate\n"
                         "110101010001,1,0.05,\" SPACE, FIRST\",20250314\n"
                         "110101010002,2,999999999999.99,PLAIN,20250314\n");
  ASSERT_EQ(loadCsv(inst.rt(), inst.ca(), "operations", csv), 2u);
  const std::vector<std::string> stored = inst.store().dumpRecords(kOperationsFile, 0);
  ASSERT_EQ(stored.size(), 2u);
  const std::string text = recordsToCsv("operations", stored);
  EXPECT_NE(text.find(",0.05,"), std::string::npos);
  // The quotes are needed for two reasons: the comma would split the value, and the leading space
  // would be trimmed from an unquoted one.
  EXPECT_NE(text.find(",\" SPACE, FIRST\","), std::string::npos);

  // The second load goes into a separate installation, where the keys are still free. The records
  // can match byte for byte, stamps included, because both installations have the same fixed date
  // and time.
  TestInstallation other;
  const auto again = other.dataRoot() / "again.csv";
  std::ofstream(again) << text;
  ASSERT_EQ(loadCsv(other.rt(), other.ca(), "operations", again), 2u);
  EXPECT_EQ(other.store().dumpRecords(kOperationsFile, 0), stored);
}

// A load is all or nothing for its file. Good lines ahead of the bad one must not reach the store,
// so the whole file has to be checked before any record is kept.
TEST_F(LoaderTest, ABadLineStopsTheLoadAndLoadsNothingOfTheFile) {
  struct Case {
    std::string kind, content, where, column, problem;
  };
  const std::string accounts = "accountCode,accountName\n1101,BANCOS\n";
  const std::string operations =
      "accountCode,entrySide,amount,movementDate\n1101,1,10.00,20250314\n";
  // Each case holds one problem, and the expected position is that of its line. Limits are tried
  // just beyond their end: 41 letters for a name of 40, and 10000000000000.00 with 14 integer
  // digits where 13 fit. Digits are counted as written, so currency "0002" is refused although its
  // value would fit in three. The NUL case gives its length, 18, explicitly, because a string
  // built from the bare literal would end at the NUL.
  const std::vector<Case> cases = {
      {"accounts", "accountCode,acountName\n1101,BANCOS\n", ":1:", "acountName", "unknown column"},
      {"accounts", "accountCode,accountName,accountCode\n", ":1:", "accountCode", "twice"},
      {"accounts", "accountName\nBANCOS\n", ":1:", "accountCode", "required and missing"},
      {"accounts", accounts + "1102," + std::string(41, 'N') + "\n", ":3:", "accountName",
       "longer than 40"},
      {"accounts", accounts + ",NO ACCOUNT\n", ":3:", "accountCode", "a value is required"},
      {"accounts", accounts + "1102,TAB\tINSIDE\n", ":3:", "accountName", "control character"},
      {"accounts", accounts + "1102,BANCOS,EXTRA\n", ":3:", "", "3 values, the header has 2"},
      {"accounts", accounts + "1102,\"OPEN\n", ":3:", "column 2", "not closed"},
      {"accounts", accounts + "1101,AGAIN\n", ":3:", "", "same key"},
      {"currencies", "currencyCode,currencyName\n00a,DOLARES\n", ":2:", "currencyCode",
       "not a number of at most 3 digits"},
      {"currencies", "currencyCode,currencyName\n0002,DOLARES\n", ":2:", "currencyCode",
       "at most 3 digits"},
      {"operations", operations + "1102,2,10.001,20250314\n", ":3:", "amount", "not an amount"},
      {"operations", operations + "1102,2,1.2.3,20250314\n", ":3:", "amount", "not an amount"},
      {"operations", operations + "1102,2,10000000000000.00,20250314\n", ":3:", "amount",
       "13 integer digits"},
      // Values the module cannot post: a signed amount, a code without its leading zeros.
      {"operations", operations + "1102,2,-1000.50,20250314\n", ":3:", "amount",
       "\"-1000.50\" is a negative amount: give it without its sign (\"1000.50\")"},
      {"operations",
       "companyCode," + operations.substr(0, operations.find('\n') + 1) +
           "1,1101,1,10.00,20250314\n",
       ":2:", "companyCode",
       "\"1\" is not a code of 4 digits: give it with its leading zeros (\"0001\")"},
      {"accounts", "companyCode,accountCode\n00001,1101\n", ":2:", "companyCode",
       "not a code of 4 digits"},
      {"accounts", "companyCode,accountCode\nA1,1101\n", ":2:", "companyCode", "(\"0001\")"},
      {"operations", operations + "1102,7,10.00,20250314\n", ":3:", "entrySide",
       "\"7\" is not one of \"1\", \"2\" or \"3\""},
      {"operations", operations + "1102,12,10.00,20250314\n", ":3:", "entrySide", "not one of"},
      {"operations", operations + "1102,2,10.00,20250230\n", ":3:", "movementDate",
       "\"20250230\" is not a date YYYYMMDD of the calendar"},
      {"operations", operations + "1102,2,10.00,20251301\n", ":3:", "movementDate", "not a date"},
      {"operations", operations + "1102,2,10.00,20250132\n", ":3:", "movementDate", "not a date"},
      {"operations", operations + "1102,2,10.00,2025031\n", ":3:", "movementDate", "not a date"},
      {"accounting-calendar", "closingDate\n20241331\n", ":2:", "closingDate", "not a date"},
      {"operations",
       "accountCode,entrySide,amount,voucherNumber\n1101,1,1.00,000001\n1102,2,1.00,0 12\n",
       ":3:", "voucherNumber", "\"0 12\" is not a number of at most 6 digits"},
      // Text outside the records' character set, or not UTF-8.
      {"accounts", accounts + "1102,CAJA ✓\n", ":3:", "accountName",
       "character 6 (\"✓\", U+2713) is not in the records' character set (Windows-1252)"},
      {"accounts",
       accounts + "1102,CA\xD1"
                  "A\n",
       ":3:", "accountName", "is not UTF-8 text"},
      {"accounts", accounts + std::string("1102,\"NUL\0INSIDE\"\n", 18), ":3:", "accountName",
       "a NUL byte (character 4)"},
      // A huge value is named by its first characters and its length.
      {"accounts", accounts + "1102," + std::string(1'000'000, 'N') + "\n", ":3:", "accountName",
       "\"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN...\" (1000000 characters) is longer than 40"},
      {"voucher-types", "officeCode,year,voucherType,counter\n001,2025,R,12345678\n",
       ":2:", "counter", "at most 7 digits"},
  };
  // All cases run against the same installation without clearing it, so anything that one of them
  // wrongly stored would still be there for the counts after the loop.
  for (const Case& c : cases) {
    const auto csv = write("bad.csv", c.content);
    try {
      loadCsv(inst.rt(), inst.ca(), c.kind, csv);
      ADD_FAILURE() << "loaded: " << c.content;
    } catch (const LoadError& e) {
      const std::string message = e.what();
      EXPECT_LT(message.size(), 400u);
      // rfind with position 0 tests only the start of the message, so the message has to open with
      // the path and the line number, as in "bad.csv:3:".
      EXPECT_EQ(message.rfind(csv.string() + c.where, 0), 0u) << message;
      EXPECT_NE(message.find(c.column), std::string::npos) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
  }
  EXPECT_EQ(recordsIn(kAccountsFile), 0u);
  EXPECT_EQ(recordsIn(kOperationsFile), 0u);
  EXPECT_EQ(recordsIn("C:\\SUITE\\CONTAB\\FQALA15.DAT"), 0u);
}

// Trimming depends on the column: the spaces around the company, the month and the program go,
// while those ahead of the mark are data and decide which day it stands for.
TEST_F(LoaderTest, UnquotedSpacesAreKeptWherePositionsAreData) {
  // The day marks of a process calendar: thirteen spaces and "X" mark day 14, quoted or not;
  // the spaces around the other values go.
  const auto csv = write("calendar.csv",
                         "companyCode,yearMonth,programText,dayMarks\n"
                         " 0001 , 202503 , FMRVT199 ,             X\n"
                         "0001,202504,FMRVT199,\"  X\"\n");
  ASSERT_EQ(loadCsv(inst.rt(), inst.ca(), "process-calendar", csv), 2u);
  const auto stored = inst.store().dumpRecords("C:\\SUITE\\CONTAB\\FQALA192.DAT", 0);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].substr(0, 30), "0001202503" + padded("FMRVT199", 20));
  EXPECT_EQ(stored[0].substr(30, 31), padded("             X", 31)) << "day 14 at offset 29 + 14";
  // The quoted mark follows the same rule: two spaces put the "X" at offset 32, which is 29 + 3,
  // day 3.
  EXPECT_EQ(stored[1].substr(30, 3), "  X");
  // Written back, the marks keep their place.
  EXPECT_NE(recordsToCsv("process-calendar", stored).find(",\"             X\","),
            std::string::npos);
}

TEST_F(LoaderTest, TextIsKeptInTheRecordsCharacterSet) {
  // 40 characters, 44 bytes of UTF-8: the field holds them, one byte each.
  const std::string name = "COMPAÑÍA FIDUCIARIA DE LA PEÑA ÁVILA SUR";
  const auto csv = write("accounts.csv", "accountCode,accountName\n1101,\"" + name + "\"\n");
  ASSERT_EQ(loadCsv(inst.rt(), inst.ca(), "accounts", csv), 1u);
  const auto stored = inst.store().dumpRecords(kAccountsFile, 0);
  ASSERT_EQ(stored.size(), 1u);
  // The literals are split wherever a hex escape is followed by A, which would otherwise be read
  // as another of its digits. After \xC1 no split is needed, since V is not a hex digit.
  EXPECT_EQ(stored[0].substr(34, 40),
            "COMPA\xD1\xCD"
            "A FIDUCIARIA DE LA PE\xD1"
            "A \xC1VILA SUR");
  // On the way back the bytes become UTF-8 again. The name was quoted in the input but holds no
  // comma or outer space, so it is written without quotes.
  EXPECT_NE(recordsToCsv("accounts", stored).find("," + name + ","), std::string::npos);
}

TEST_F(LoaderTest, KindsFilesAndTheModulesOwnFiles) {
  // An unknown kind, a file that does not exist and a file without even a header are all reported
  // as LoadError, the type that a bad line gives.
  EXPECT_THROW(loadCsv(inst.rt(), inst.ca(), "nothing", write("x.csv", "a\n")), LoadError);
  EXPECT_THROW(loadCsv(inst.rt(), inst.ca(), "accounts", inst.dataRoot() / "absent.csv"),
               LoadError);
  EXPECT_THROW(loadCsv(inst.rt(), inst.ca(), "accounts", write("empty.csv", "")), LoadError);

  // The module's parameters and movements go through their own access programs.
  ASSERT_EQ(loadCsv(inst.rt(), inst.ca(), "parameters",
                    write("p.csv", "companyCode,nameSourceFlag\n0001,F\n0002,\n")),
            2u);
  AccessCall parameters("FMRVA191", 26);
  // The "X" sits in the byte checked after the read, so the "P" found there must have come from
  // the stored record and not from the request.
  parameters.set(0, "0002X");
  ASSERT_EQ(parameters.run(inst.rt(), inst.ca(), "00005"), 0);
  EXPECT_EQ(parameters.at(4, 1), "P") << "an empty flag takes the default";

  ASSERT_EQ(loadCsv(inst.rt(), inst.ca(), "movements",
                    write("m.csv", "accountCode,entrySide,amount\n1101,1,5.00\n1101,2,5.00\n")),
            2u);
  // The two movements share their account and differ in side, and both must be kept as records of
  // their own.
  EXPECT_EQ(inst.store().dumpRecords("C:\\MRV\\DATOS\\FMRVA02.DAT", 0).size(), 2u);
  EXPECT_TRUE(inst.errors().empty());

  std::set<std::string> names;
  for (const LoadKind& kind : loadKinds()) {
    // insert reports false for a name already in the set, so a kind listed twice fails here by
    // name. The count after the loop has to be changed whenever a kind is added or removed.
    EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
    EXPECT_FALSE(kind.columns.empty());
  }
  EXPECT_EQ(names.size(), 17u);
}

// In a demo directory the name of each CSV file, without its extension, selects the kind it is
// loaded as. settings.csv is the exception: the load passes over it, and demoSettings reads it
// into pairs without its header line.
TEST_F(LoaderTest, DemoDirectoryAndItsSettings) {
  const std::filesystem::path dir = inst.dataRoot() / "demo";
  std::filesystem::create_directory(dir);
  std::ofstream(dir / "currencies.csv") << "currencyCode,currencyName\n002,DOLARES\n";
  std::ofstream(dir / "settings.csv") << "setting,value\ncommon_area.run_date,20250314\n";
  loadDemoInstallation(inst.rt(), inst.ca(), dir);
  EXPECT_EQ(recordsIn("C:\\SUITE\\CONTAB\\FQALA15.DAT"), 1u);
  const auto settings = demoSettings(dir);
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0].first, "common_area.run_date");

  std::ofstream(dir / "typo.csv") << "x\n";
  // With typo.csv added, the same call on the same directory must throw, so a stray file is not
  // passed over in silence.
  EXPECT_THROW(loadDemoInstallation(inst.rt(), inst.ca(), dir), LoadError);
}

}  // namespace
}  // namespace mrv
