// The other modules' access programs on the demo installation, read as the module reads them.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "modules/master_data_loader.h"
#include "tests/installation.h"
#include "tests/modules_support.h"

namespace mrv {
namespace {

// Gives each test its own freshly loaded demo installation, so the counters and calendars that
// some tests update do not reach the others.
class DemoInstallationTest : public ::testing::Test {
 protected:
  DemoInstallationTest() {
    loadDemoInstallation(inst.rt(), inst.ca(), demoDirectory());
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor, so
    // a report here marks the test as failed without stopping it.
    EXPECT_TRUE(inst.errors().empty());
  }
  TestInstallation inst;
};

TEST_F(DemoInstallationTest, MasterDataReadsGiveWhatTheCallersRelyOn) {
  // One read by key. The key is a list of pieces because it need not be contiguous: SQALA03 takes
  // the company at 0 and "04" at 137.
  struct Case {
    std::string program;
    std::size_t recordLength;
    std::vector<std::size_t> keyAreas;
    std::vector<std::pair<std::size_t, std::string>> key;  // offset, bytes set before the read
    std::size_t offset;                                    // bytes read after it
    std::string expected;
  };
  // In the first row the name fills 34 to 73, three spaces follow, the group starts at 77 and the
  // flag is at 83. The second row reads just those last seven bytes, from 77, for another account.
  const std::vector<Case> cases = {
      {"FQALA01",
       213,
       {73, 40},
       {{0, "0001"}, {4, padded("110101010001", 30)}},
       34,
       padded("BANCO DEL VALLE CTA 4501", 40) + "   100   1"},
      {"FQALA01", 213, {73, 40}, {{0, "0001"}, {4, padded("810101010001", 30)}}, 77, "800   2"},
      {"FQALA15", 56, {24}, {{0, "0001002"}}, 7, padded("DOLARES EUA", 20)},
      {"FQALA17", 60, {}, {{0, "0001002001"}}, 10, padded("COMPRA DE VALORES", 30)},
      {"FQALA19", 99, {49}, {{0, "0001700"}}, 77, "4"},
      {"FQALA19", 99, {49}, {{0, "0001200"}}, 77, "2"},
      {"FQALA21", 54, {}, {{0, "00011101"}}, 8, padded("BANCOS", 40)},
      {"SQALA05", 504, {29}, {{0, "0001003"}}, 7, padded("AGENCIA CENTRO", 25)},
      {"SQALA05", 504, {29}, {{0, "0001003"}}, 72, "001"},
      {"SQALA10", 91, {35}, {{0, "00000102"}}, 8, padded("CARLOS PEREZ SOTO", 35)},
      {"OWUVA03",
       2451,
       {29, 13, 10},
       {{0, "0001FI0001"}},
       10,
       padded("FIDEICOMISO DE INVERSION", 25)},
      {"Fvoba07", 53, {29}, {{0, "00010002"}}, 8, padded("GARANTIA HIPOTECARIA", 25)},
      {"SQALA03",
       158,
       {},
       {{0, "0001"}, {137, "04"}},
       4,
       padded("FIDUCIARIA DEL VALLE ALTO, S.A.", 44) +
           padded("DIRECCI\xD3N DE FIDEICOMISOS", 44)},  // Windows-1252
  };
  for (const Case& c : cases) {
    AccessCall call(c.program, c.recordLength);
    for (std::size_t size : c.keyAreas) call.keyAreas.emplace_back(size, ' ');
    for (const auto& [offset, bytes] : c.key) call.set(offset, bytes);
    EXPECT_EQ(call.run(inst.rt(), inst.ca(), "00005"), 0) << c.program;
    EXPECT_EQ(call.at(c.offset, c.expected.size()), c.expected) << c.program;
    // The call went in with operation 00005 and comes back with 00002, so a caller has to set its
    // fields again before the next call. The same values are expected after other operations and
    // after a failed open.
    EXPECT_EQ(call.fields(), "00002/0000/000") << c.program;
  }
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(DemoInstallationTest, ARecordNotFoundLeavesThePresetBytes) {
  // As the trial balance presets a missing account, and as the listings preset a currency.
  AccessCall account("FQALA01", 213, {73, 40});
  // The text is 40 characters wide and lands on the name field at 34, so a listing prints it where
  // the account's name would be.
  account.set(0, "0001" + padded("999999", 30) + "*****    CUENTA  NO  EXISTE      *****  ");
  account.set(77, "000");
  account.set(83, "1");
  const std::string before = account.record;
  EXPECT_EQ(account.run(inst.rt(), inst.ca(), "00005"), 4);
  // Status 4 must leave the whole record alone, not just the preset fields.
  EXPECT_EQ(account.record, before);

  AccessCall currency("FQALA15", 56, {24});
  // The key is the first seven bytes, company 0001 and currency 009. The second "009" falls on the
  // name field at 7, so an unknown currency is shown by its code.
  currency.set(0, "0001009009");
  EXPECT_EQ(currency.run(inst.rt(), inst.ca(), "00005"), 4);
  EXPECT_EQ(currency.at(7, 20), padded("009", 20));
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(DemoInstallationTest, ClosingDateAndAccountKindTable) {
  // The check before posting: bytes 0..6 "0000000", then the company; date preset zeros.
  AccessCall calendar("FQALA115", 36);
  calendar.set(0, "0000000");
  // Overwrites the first four of the seven zeros, leaving "0001000" in bytes 0 to 6.
  calendar.set(0, "0001");
  calendar.set(7, "00000000");
  calendar.run(inst.rt(), inst.ca(), "00005");
  // The date field was preset to zeros, so this value shows that the record was read.
  EXPECT_EQ(calendar.at(7, 8), "20250228");

  // Company of the first movement, "01" preset at 26..27, bytes 4..25 spaces.
  AccessCall mode("FQALA133", 64);
  mode.set(0, "0001");
  mode.set(26, "01");
  EXPECT_EQ(mode.run(inst.rt(), inst.ca(), "00005"), 0);
  EXPECT_EQ(mode.at(26, 2), "01");
  // The kinds are single characters at every second byte from 31 to 39. The empty string in front
  // makes this a concatenation; without it the characters would be added as integers.
  EXPECT_EQ(std::string() + mode.record[31] + mode.record[33] + mode.record[35] + mode.record[37] +
                mode.record[39],
            "12351");

  AccessCall other("FQALA133", 64);
  other.set(0, "0002");
  other.set(26, "01");
  EXPECT_EQ(other.run(inst.rt(), inst.ca(), "00005"), 4);
  EXPECT_EQ(other.at(26, 2), "01") << "the preset mode stays for a company without a record";
}

TEST_F(DemoInstallationTest, VoucherCounterIsReadRaisedAndUpdated) {
  AccessCall counter("FQALA06", 73, {5});
  counter.set(0, "00010012025R");
  // Packed 1 is the value a caller would keep if no counter were on file. Reading 48 below shows
  // that the stored counter replaced it.
  ASSERT_TRUE(putPacked(Bytes(counter.record).subspan(49, 4), 1));
  ASSERT_EQ(counter.run(inst.rt(), inst.ca(), "00005", "0000", "000"), 0);
  EXPECT_EQ(readPacked(Bytes(counter.record).subspan(49, 4)), 48);
  // The update sends back the record just read with only these four bytes changed, so the other
  // fields return as they were.
  ASSERT_TRUE(putPacked(Bytes(counter.record).subspan(49, 4), 49));
  EXPECT_EQ(counter.run(inst.rt(), inst.ca(), "00003", "0000", "000"), 0);

  // A new call with its own record, so the 49 has to come from the store and not from the buffer
  // that was written.
  AccessCall again("FQALA06", 73, {5});
  again.set(0, "00010012025R");
  ASSERT_EQ(again.run(inst.rt(), inst.ca(), "00005", "0000", "000"), 0);
  EXPECT_EQ(readPacked(Bytes(again.record).subspan(49, 4)), 49);

  // The consistency listing: key number 1, key area = company and voucher type.
  AccessCall type("FQALA06", 73, {5});
  // With key number 1 the key comes from the key area: four bytes of company and one of voucher
  // type. The record is left unset, unlike the reads by key number 0 above, which take the key
  // from the record.
  type.keyAreas[0] = "0001I";
  ASSERT_EQ(type.run(inst.rt(), inst.ca(), "00005", "0001", "00r"), 0);
  EXPECT_EQ(type.at(12, 18), padded("INGRESOS", 18));
  EXPECT_EQ(type.fields(), "00002/0000/000");
  EXPECT_TRUE(inst.errors().empty());
}

TEST_F(DemoInstallationTest, ProcessCalendarIsReadUpdatedAndInserted) {
  const std::string key = "0001202503" + padded("FMRVT199", 20);
  AccessCall march("FQALA192", 82);
  march.set(0, key);
  ASSERT_EQ(march.run(inst.rt(), inst.ca(), "00005", "0000", "000"), 0);
  // Position 1 of the field is day 1: two spaces, marks on 3 to 7, two spaces, marks on 10 to 13.
  EXPECT_EQ(march.at(30, 31), padded("  XXXXX  XXXX", 31)) << "working days 3 to 13";
  march.record[29 + 14] = 'X';
  EXPECT_EQ(march.run(inst.rt(), inst.ca(), "00003", "0000", "000"), 0);

  AccessCall reread("FQALA192", 82);
  reread.set(0, key);
  ASSERT_EQ(reread.run(inst.rt(), inst.ca(), "00005", "0000", "000"), 0);
  EXPECT_EQ(reread.record[29 + 14], 'X');

  AccessCall april("FQALA192", 82);
  april.set(0, "0001202504" + padded("FMRVT199", 20));
  ASSERT_EQ(april.run(inst.rt(), inst.ca(), "00005", "0000", "000"), 4);
  // The read that found nothing left the key in the record, so the same call can insert the month
  // once the 31 marks are cleared and day 1 is set.
  april.set(30, std::string(31, ' '));
  april.record[29 + 1] = 'X';
  EXPECT_EQ(april.run(inst.rt(), inst.ca(), "00002", "0000", "000"), 0);
  AccessCall aprilRead("FQALA192", 82);
  aprilRead.set(0, "0001202504" + padded("FMRVT199", 20));
  EXPECT_EQ(aprilRead.run(inst.rt(), inst.ca(), "00005"), 0);
  EXPECT_EQ(aprilRead.record[30], 'X');
}

// Reads every operation by key number 6 or 7 from the summary's start key.
std::vector<std::string> readDay(TestInstallation& inst, AccessCall& call, int keyNumber) {
  // The caller must have filled the key area of the same key number, as operationsCall does. 00009
  // then takes the first operation from that start key and 00006 the one after it, until the
  // status is no longer 0.
  const std::string key = keyNumber == 6 ? "0006" : "0007";
  std::vector<std::string> day;
  long status = call.run(inst.rt(), inst.ca(), "00009", key);
  while (status == 0) {
    day.push_back(call.record);
    status = call.run(inst.rt(), inst.ca(), "00006", key);
  }
  // 9 is the end of the file. Any other status that stopped the loop fails here and is not taken
  // for a short day.
  EXPECT_EQ(status, 9);
  return day;
}

// Key number 6 starts from keyAreas[3] and key number 7 from keyAreas[4]. The assignment replaces
// the whole area, so the pieces must add up to its size: 24 + 31 + 19 = 74, and 29 + 30 + 4 + 1 +
// 16 = 80.
AccessCall operationsCall(int keyNumber) {
  AccessCall call("owuva189", 151, {75, 75, 63, 74, 80});
  if (keyNumber == 6) {
    call.keyAreas[3] = std::string(24, '0') + std::string(31, ' ') + std::string(19, '0');
  } else {
    call.keyAreas[4] = std::string(29, '0') + std::string(30, ' ') + std::string(4, '0') + " " +
                       std::string(16, '0');
  }
  return call;
}

// Every value of every level comes in one run: once left, it never comes back.
void expectGroupsContiguous(
    const std::vector<std::string>& day,
    const std::vector<std::function<std::string(const std::string&)>>& levels) {
  // Depth 1 checks the outermost level alone, depth 2 the first two together, and so on. Inner
  // values are compared along with the outer ones because an office may well appear again under
  // another product.
  for (std::size_t depth = 1; depth <= levels.size(); ++depth) {
    std::set<std::string> closed;
    std::string current;
    for (const std::string& op : day) {
      std::string value;
      for (std::size_t l = 0; l < depth; ++l) value += levels[l](op) + "|";
      if (value == current) continue;
      // For a run A, B, A the change to B closes A, and the second A is then found among the
      // closed groups.
      EXPECT_FALSE(closed.count(value)) << "level " << depth << " group " << value << " comes back";
      if (!current.empty()) closed.insert(current);
      current = value;
    }
  }
}

TEST_F(DemoInstallationTest, DayOperationsInBothGroupingOrders) {
  const auto bytes = [](std::size_t at, std::size_t n) {
    return [=](const std::string& op) { return op.substr(at, n); };
  };
  const auto office = bytes(16, 3), date = bytes(25, 8), note = bytes(70, 4);
  const auto account = [](const std::string& op) { return op.substr(40, 30) + op.substr(13, 3); };
  const auto byProduct = [](const std::string& op) {
    return op.substr(0, 4) + op.substr(10, 3) + op.substr(4, 6);
  };
  // Offset 130 is where the record's stamp begins, and its first five bytes are the user code.
  const auto byUser = [](const std::string& op) {
    return op.substr(0, 4) + op.substr(10, 3) + op.substr(130, 5);
  };

  AccessCall key6 = operationsCall(6);
  const std::vector<std::string> productOrder = readDay(inst, key6, 6);
  EXPECT_EQ(productOrder.size(), 193u);
  expectGroupsContiguous(productOrder, {byProduct, office, date, account, note});

  AccessCall key7 = operationsCall(7);
  const std::vector<std::string> userOrder = readDay(inst, key7, 7);
  EXPECT_EQ(userOrder.size(), 193u);
  expectGroupsContiguous(userOrder, {byUser, office, date, account, note});
  // Both keys return 193 operations, so a difference means another order and not a shorter day.
  EXPECT_NE(productOrder, userOrder);

  // The summary's close with key number 9999 keeps the day's operations.
  key7.run(inst.rt(), inst.ca(), "00001", "9999", "000");
  EXPECT_EQ(key7.fields(), "00002/0000/000");
  // Reading the day again shows that the file survived the close. For FMRVA02 a close with the
  // same key number asks for the file's removal.
  AccessCall again = operationsCall(6);
  EXPECT_EQ(readDay(inst, again, 6).size(), 193u);
  EXPECT_TRUE(inst.errors().empty());
}

TEST(OtherModulesAccess, AMissingFileIsCreatedOnlyUnderOpenModeZero) {
  TestInstallation inst;
  AccessCall account("FQALA01", 213, {73, 40});
  account.set(0, "0001" + padded("1101", 30));
  // Open mode 00r does not create the file, so the read ends with status 3 and the store still
  // lacks it.
  EXPECT_EQ(account.run(inst.rt(), inst.ca(), "00005", "0000", "00r"), 3);
  EXPECT_EQ(account.fields(), "00002/0000/000");
  EXPECT_FALSE(inst.store().fileExists("C:\\SUITE\\CONTAB\\FQALA01.DAT"));

  AccessCall calendar("FQALA192", 82);
  calendar.set(0, "0001202401" + padded("FMRVT199", 20));
  // Open mode 000 creates the file first. The read then finds it empty and gives 4, not 3, and the
  // same record can be inserted straight away.
  EXPECT_EQ(calendar.run(inst.rt(), inst.ca(), "00005", "0000", "000"), 4);
  EXPECT_TRUE(inst.store().fileExists("C:\\SUITE\\CONTAB\\FQALA192.DAT"));
  EXPECT_EQ(calendar.run(inst.rt(), inst.ca(), "00002", "0000", "000"), 0);
  // The same key again is refused with status 5 and no report.
  EXPECT_EQ(calendar.run(inst.rt(), inst.ca(), "00002", "0000", "000"), 5);
  EXPECT_TRUE(inst.errors().empty());
}

}  // namespace
}  // namespace mrv
