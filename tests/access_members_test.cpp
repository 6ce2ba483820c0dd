// What differs between the nine access programs, run against every member where it applies:
// create condition, deletion on close, key-area choice, text clean-up, fields after the call.

#include <gtest/gtest.h>

#include <map>

#include "COPYS/file_create_table.h"
#include "tests/access_support.h"

namespace mrv::testing {
namespace {

// The key value of a record by the segments the file was created with.
std::string keyValue(std::string_view label, std::size_t key, std::string_view record) {
  std::string padded(label);
  padded.resize(8, ' ');
  const auto entry = findFileCreateEntry(padded);
  std::string value;
  for (const CreateSegment& s : entry->key(key).segments)
    value += record.substr(s.position - 1, s.length);
  return value;
}

// A record whose bytes differ from position to position, so every key value is distinct.
std::string patternedRecord(const Member& m) {
  std::string record(m.recordLength, ' ');
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>('A' + i * 7 % 26);
  return record;
}

TEST(AccessMembers, CreateTheMissingFileOnlyUnderTheirOpenMode) {
  for (const Member& m : members()) {
    TestInstallation inst;
    for (const std::string mode : {"000", "00p", "00q", "00r"}) {
      SCOPED_TRACE(std::string(m.name) + " open mode " + mode);
      const bool creates = m.create == Member::AtEveryFirstOpen ||
                           (m.create == Member::OnNormalOpen && (mode == "000" || mode == "00p")) ||
                           (m.create == Member::OnAcceleratedOpen && mode == "00q");
      const Access a = access(inst, m, {"00005", recordOf(m, "0001"), "0000", mode});
      EXPECT_EQ(inst.store().fileExists(m.path), creates);
      // A created file is empty (get equal: 4); a missing one answers the open with 12 and the
      // operation with 3; neither is reported.
      EXPECT_EQ(a.status(), creates ? "0000004" : "0000003");
      EXPECT_TRUE(inst.errors().empty()) << inst.errors().front();
      inst.rt().cancel(m.name);
      inst.store().removeFile(m.path);
    }
  }
}

TEST(AccessMembers, CloseWithKeyNumber9999RemovesOnlyTheWorkFiles) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    TestInstallation inst;
    const std::string mode = creatingOpenMode(m);
    ASSERT_EQ(access(inst, m, {"00002", patternedRecord(m), "0000", mode}).status(), "0000000");
    access(inst, m, {"00001", "", "9999"});
    EXPECT_EQ(inst.store().fileExists(m.path), !m.deletesOn9999);
    if (!m.deletesOn9999) continue;

    // The file at the path of the last open goes also when this call finds it closed.
    ASSERT_EQ(access(inst, m, {"00002", patternedRecord(m), "0000", mode}).status(), "0000000");
    access(inst, m, {"00001", "", "0000"});
    ASSERT_TRUE(inst.store().fileExists(m.path));
    access(inst, m, {"00001", "", "9999"});
    EXPECT_FALSE(inst.store().fileExists(m.path));
    // The next insert makes a new, empty file.
    ASSERT_EQ(access(inst, m, {"00002", patternedRecord(m), "0000", mode}).status(), "0000000");
    EXPECT_EQ(inst.store().dumpRecords(m.path, 0).size(), 1u);
    EXPECT_TRUE(inst.errors().empty());
  }
}

TEST(AccessMembers, CloseWith9999BeforeAnyOpenRemovesNothing) {
  // The path of the last open is still 44 spaces: the removal finds no file, and no other
  // file goes.
  for (std::string_view name : {"FMRVA02", "FMRVA94"}) {
    TestInstallation inst;
    const Member& m = member(name);
    const Member& other = member("FMRVA03");
    ASSERT_EQ(access(inst, other, {"00002", recordOf(other, "0001")}).status(), "0000000");
    access(inst, m, {"00001", "", "9999"});
    EXPECT_TRUE(inst.store().fileExists(other.path));
    EXPECT_TRUE(inst.errors().empty()) << inst.errors().front();
  }
}

TEST(AccessMembers, CloseLeavesTheStatusFieldAsItWas) {
  for (const Member& m : members()) {
    TestInstallation inst;
    access(inst, m, {"00002", patternedRecord(m), "0000", creatingOpenMode(m)});
    EXPECT_EQ(access(inst, m, {"00001", "", "0000", "000", {}, "1234567"}).status(), "1234567")
        << m.name;
  }
}

TEST(AccessMembers, KeyNumberChoosesTheKeyArea) {
  // Key number -> the key area that is its key buffer; every other key number uses the record.
  const std::map<std::string_view, std::map<int, std::size_t>> areaOfKey = {
      {"FMRVA02", {{2, 0}, {4, 1}, {5, 2}, {6, 3}}},
      {"FMRVA03", {{1, 0}, {2, 1}, {4, 2}, {6, 3}}},
      {"FMRVA94", {{1, 0}, {2, 1}, {4, 2}, {6, 3}}},
      {"FMRVA07", {{1, 0}, {5, 1}, {6, 2}}},
      {"FMRVA10", {{1, 0}}},
  };
  for (const Member& m : members()) {
    TestInstallation inst;
    const std::string record = patternedRecord(m);
    ASSERT_EQ(access(inst, m, {"00002", record, "0000", creatingOpenMode(m)}).status(), "0000000");
    std::string label(m.name);
    label.resize(8, ' ');
    const std::size_t keys = findFileCreateEntry(label)->keyCount();
    const auto found = areaOfKey.find(m.name);
    for (std::size_t key = 0; key < keys; ++key) {
      SCOPED_TRACE(std::string(m.name) + " key " + std::to_string(key));
      std::vector<std::string> areas;
      for (std::size_t size : m.areaSizes) areas.emplace_back(size, '#');
      const std::string keyNumber = "000" + std::to_string(key);
      // Get first: the record manager writes the key value of the record into the key buffer.
      const Access a =
          access(inst, m, {"00012", std::string(m.recordLength, ' '), keyNumber, "000", areas});
      ASSERT_EQ(a.status(), "0000000");
      EXPECT_EQ(a.record(), record);
      std::optional<std::size_t> chosen;
      if (found != areaOfKey.end() && found->second.count(static_cast<int>(key)))
        chosen = found->second.at(static_cast<int>(key));
      for (std::size_t i = 0; i < areas.size(); ++i) {
        if (chosen == i) {
          const std::string value = keyValue(m.name, key, record);
          EXPECT_EQ(a.area(i).substr(0, value.size()), value);
        } else {
          EXPECT_EQ(a.area(i), areas[i]) << "key area " << i + 1 << " was touched";
        }
      }
    }
    EXPECT_TRUE(inst.errors().empty()) << inst.errors().front();
  }
}

TEST(AccessMembers, PeriodTotalsKeyArea2NamesAKeyTheFileLacks) {
  TestInstallation inst;
  const Member& m = member("FMRVA10");
  access(inst, m, {"00002", patternedRecord(m)});
  const Access a = access(inst, m, {"00012", "", "0002"});
  EXPECT_EQ(a.status(), "0000006");
  ASSERT_EQ(inst.errorReports().size(), 1u);
  EXPECT_EQ(inst.errorReports()[0].label, "FMRVA10 ");
  EXPECT_EQ(inst.errorReports()[0].operation, 12);
  EXPECT_EQ(inst.errorReports()[0].status, 6);
}

TEST(AccessMembers, AuxiliaryFileRefusesKeyNumber1WithAReport) {
  TestInstallation inst;
  const Member& m = member("FMRVA192");
  const Access a = access(inst, m, {"00005", recordOf(m, "K"), "0001", "00r"});
  EXPECT_EQ(a.status(), "0000006");
  ASSERT_EQ(inst.errorReports().size(), 1u);
  EXPECT_EQ(inst.errorReports()[0].label, "FMRVA192");
}

TEST(AccessMembers, CleanTheConceptAtTheirOffsetBeforeInsertAndUpdate) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    TestInstallation inst;
    // Control characters around and inside the concept (or the record's tail where there is
    // no concept); QUITA turns the ones it is given into spaces.
    std::string record = patternedRecord(m);
    const std::size_t from = m.conceptOffset ? *m.conceptOffset - 1 : m.recordLength - 12;
    const std::size_t to = std::min(m.recordLength, m.conceptOffset ? from + 37 : m.recordLength);
    for (std::size_t i = from; i < to; ++i) record[i] = '\x07';
    std::string cleaned = record;
    if (m.conceptOffset)
      for (std::size_t i = *m.conceptOffset; i < *m.conceptOffset + 35; ++i) cleaned[i] = ' ';

    for (const std::string operation : {"00002", "00003"}) {
      SCOPED_TRACE(operation);
      if (operation == "00003") {  // an update needs the record read first
        ASSERT_EQ(access(inst, m, {"00005", cleaned}).status(), "0000000");
      }
      const Access a = access(inst, m, {operation, record, "0000", creatingOpenMode(m)});
      ASSERT_EQ(a.status(), "0000000");
      EXPECT_EQ(a.record(), cleaned);
      EXPECT_EQ(inst.store().dumpRecords(m.path, 0).at(0), cleaned);
    }
  }
}

TEST(AccessMembers, RefusedInsertStillLeavesTheCleanedConcept) {
  TestInstallation inst;
  const Member& m = member("FMRVA09");
  std::string record = recordOf(m, "0001");
  record[70] = '\x01';  // inside the concept and the key
  ASSERT_EQ(access(inst, m, {"00002", record}).status(), "0000000");
  const Access again = access(inst, m, {"00002", record});
  EXPECT_EQ(again.status(), "0000005");
  EXPECT_EQ(again.record()[70], ' ');
  EXPECT_TRUE(inst.errors().empty());
}

TEST(AccessMembers, ParametersFileLiesAtAFixedPathUnderKavo) {
  TestInstallation inst;
  putText(inst.ca().systemCode(), "KAVO");
  inst.ca().driveLetter() = 'D';
  const Member& m = member("FMRVA191");
  // A read-only first call creates the empty file, opens it and answers 4; the caller's
  // record keeps the "P" it set.
  const Access a = access(inst, m, {"00005", recordOf(m, "0001P"), "0000", "00r"});
  EXPECT_EQ(a.status(), "0000004");
  EXPECT_EQ(a.record()[4], 'P');
  EXPECT_TRUE(inst.store().fileExists("D:\\Parametr\\Fmrva191.Dat"));
  EXPECT_FALSE(inst.store().fileExists(m.path));
  EXPECT_FALSE(inst.rt().isLoaded("FMRVR05")) << "FMRVR05 is cancelled after a good create";
  EXPECT_TRUE(inst.errors().empty());
}

}  // namespace
}  // namespace mrv::testing
