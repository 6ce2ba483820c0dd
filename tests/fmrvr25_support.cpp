/*
 * Sets up an installation with a small set of master data, turns movement values into records,
 * runs the posting program and reads back what it left. Master data goes through CSV files, while
 * movements are built byte by byte in their record layout and loaded directly. A run takes its
 * flag from the common area and leaves its result there. Balances, ledger and totals are then
 * dumped from the store, and the listing is read from the newest text copy in the run journal, so
 * a test must read one run's listing before starting the next.
 */
#include "tests/fmrvr25_support.h"
#include "tests/run_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "COPYS/movement_record.h"
#include "COPYS/record_stamp.h"
#include "modules/master_data_loader.h"

namespace mrv {

namespace {

constexpr std::string_view kBalanceFile = "C:\\MRV\\DATOS\\FMRVA03.DAT";
constexpr std::string_view kLedgerFile = "C:\\MRV\\DATOS\\FMRVA07.DAT";
constexpr std::string_view kVoucherDayFile = "C:\\MRV\\DATOS\\FMRVA38.DAT";
constexpr std::string_view kTotalFile = "C:\\MRV\\DATOS\\FMRVA09.DAT";
// expectedTextCopy pads to the same width; the two must change together.
constexpr std::size_t kTextCopyLineWidth = 500;

// "1234.5", "-1000.00" as hundredths.
int64_t hundredths(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  const auto point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string decimals = point == std::string::npos ? "" : digits.substr(point + 1);
  decimals.resize(2, '0');
  const int64_t value = std::stoll(whole.empty() ? "0" : whole) * 100 + std::stoll(decimals);
  return negative ? -value : value;
}

void put(Bytes field, std::string_view value) {
  putText(field, value);
}

}  // namespace

// The gaps matter as much as the entries: tests count on office 009, currencies 001 and 007 and
// product FI-0002 being unregistered. Only 1101 has a voucher-day code, which tests of the voucher
// account totals rely on.
PostingInstallation::PostingInstallation() {
  load("offices",
       "officeCode,officeName,accountingOffice\n"
       "001,OFICINA MATRIZ,001\n"
       "002,SUCURSAL NORTE,002\n");
  load("currencies",
       "currencyCode,currencyName\n"
       "000,PESOS\n"
       "002,DOLARES EUA\n");
  load("account-groups",
       "accountGroup,groupName,groupClass\n"
       "100,ACTIVO,1\n"
       "200,PASIVO,2\n");
  load("accounts",
       "accountCode,accountName,accountGroup\n"
       "1101,BANCOS,100\n"
       "1102,INVERSIONES,100\n"
       "2101,ACREEDORES DIVERSOS,200\n"
       "5101,INTERESES COBRADOS,200\n");
  load("voucher-day-codes",
       "groupCode,description\n"
       "1101,BANCOS\n");
  load("credit-products",
       "productType,productNumber,productName\n"
       "FI,0001,FIDEICOMISO DE INVERSION\n");
  putText(ca().nationalCurrencyName(), "PESOS");
}

void PostingInstallation::load(std::string_view kind, std::string_view csv) {
  // The counter gives every load its own file name, so a later CSV does not overwrite an earlier
  // one.
  const auto file = inst_.dataRoot() / ("load" + std::to_string(++csvCount_) + ".csv");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before loadCsv opens it.
  std::ofstream(file, std::ios::binary) << csv;
  loadCsv(inst_.rt(), ca(), kind, file);
}

std::string PostingInstallation::movementRecord(const Movement& m) {
  // The string gets its full size before the layout is placed over it, since the setters write
  // straight into these bytes. Fields that are not set below stay as spaces.
  std::string bytes(MovementRecord::kSize, ' ');
  const MovementRecord r(Bytes(bytes.data(), bytes.size()));
  put(r.companyCode(), m.company);
  put(r.productType(), m.productType);
  put(r.productNumber(), m.productNumber);
  put(r.currencyCode(), m.currency);
  put(r.voucherOffice(), m.voucherOffice);
  put(r.accountingOffice(), m.accountingOffice);
  put(r.classCode1(), m.classCode1);
  put(r.classCode2(), m.classCode2);
  put(r.movementDate(), m.date);
  r.voucherType() = m.voucherType;
  put(r.voucherNumber(), m.voucherNumber);
  put(r.accountCode(), m.account);
  put(r.noteNumber(), m.noteNumber);
  r.entrySide() = m.side;
  put(r.conceptText(), m.conceptText);
  EXPECT_TRUE(putPacked(r.amount(), hundredths(m.amount)));
  EXPECT_TRUE(putPacked(r.auxiliaryValue(), std::stoll(m.auxiliaryValue)));
  put(r.noteNumberCopy(), m.noteNumber);
  // The stamp of the day's operation: user 101, station 11, 09:00, the run date.
  EXPECT_TRUE(putPackedUnsigned(r.stamp().subspan(0, 5), 101));
  EXPECT_TRUE(putPackedUnsigned(r.stamp().subspan(5, 5), 11));
  EXPECT_TRUE(putPackedUnsigned(r.stamp().subspan(10, 5), 9000000));
  r.stampStatus() = '1';
  EXPECT_TRUE(putPackedUnsigned(r.stamp().subspan(16, 5), 20240105));
  return bytes;
}

void PostingInstallation::addMovements(const std::vector<Movement>& movements) {
  std::vector<std::string> records;
  for (const Movement& m : movements) records.push_back(movementRecord(m));
  addMovementRecords(records);
}

void PostingInstallation::addMovementRecords(const std::vector<std::string>& records) {
  loadRecords(inst_.rt(), ca(), "movements", records, "test movements");
}

char PostingInstallation::post(char reversalFlag) {
  // Set on every call, so a reversal run does not carry over into the next normal one. The result
  // is blanked as well, so that an earlier run's answer cannot be mistaken for this one's.
  ca().reversalFlag() = reversalFlag;
  ca().runResult() = ' ';
  inst_.rt().runMain("FMRVR25", {inst_.area()});
  // Cancelling makes the next run start from the program's initial state instead of the values
  // this run left in it.
  inst_.rt().cancel("FMRVR25");
  return ca().runResult();
}

std::vector<std::string> PostingInstallation::balances() {
  return inst_.store().dumpRecords(kBalanceFile, 0);
}
std::vector<std::string> PostingInstallation::ledger() {
  return inst_.store().dumpRecords(kLedgerFile, 0);
}
std::vector<std::string> PostingInstallation::voucherDays() {
  return inst_.store().dumpRecords(kVoucherDayFile, 0);
}
std::vector<std::string> PostingInstallation::voucherAccountTotals() {
  return inst_.store().dumpRecords(kTotalFile, 0);
}

// Searches the dump in key order and returns a copy of the first match. Company, product and
// accounting office are not compared, so balances that differ only in those cannot be told apart
// here.
std::optional<std::string> PostingInstallation::balanceOf(std::string_view account,
                                                          std::string_view voucherOffice,
                                                          std::string_view currency,
                                                          std::string_view noteNumber) {
  for (std::string& record : balances()) {
    const BalanceRecord b(Bytes(record.data(), record.size()));
    // Padding to the full field width makes the comparison exact: 1101 does not match a stored
    // 110100.
    std::string padded(account);
    padded.resize(30, ' ');
    if (asText(b.accountCode()) == padded && asText(b.voucherOffice()) == voucherOffice &&
        asText(b.currencyCode()) == currency && asText(b.noteNumber()) == noteNumber)
      return record;
  }
  return std::nullopt;
}

std::string PostingInstallation::listingFile() {
  const auto copies = textCopies(inst_.rt().journal());
  // A run that printed nothing may leave no text copy; the empty text then gives listing() zero
  // lines.
  if (copies.empty()) return {};
  std::ifstream in(copies.back(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> PostingInstallation::listing() {
  std::vector<std::string> lines;
  std::istringstream in(listingFile());
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.size(), kTextCopyLineWidth) << "line " << lines.size() + 1;
    // On a line of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // line is erased. The empty line is still kept, because tests address lines by position.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

int64_t amountOf(ConstBytes field) {
  const auto value = readPacked(field);
  EXPECT_TRUE(value.has_value());
  // A bad field has already failed the test above; the zero merely lets the caller carry on.
  return value.value_or(0);
}

std::string expectedTextCopy(const std::string& name) {
  std::ifstream in(std::string(MRV_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "tests/data/" << name;
  std::string expected;
  for (std::string line; std::getline(in, line);) {
    // Lets the data file be stored without trailing spaces. A longer line would be cut to 500, and
    // a missing file fails the check above and yields an empty text.
    line.resize(500, ' ');
    expected += line + "\n";
  }
  return expected;
}

std::string columns(const std::string& line, std::size_t from, std::size_t to) {
  std::string padded = line;
  // Widening to at least to + 1 keeps substr within bounds for any from not above to: columns 111
  // to 130 of a 60-character line come back as 20 spaces.
  padded.resize(std::max(padded.size(), to + 1), ' ');
  return padded.substr(from, to - from + 1);
}

}  // namespace mrv
