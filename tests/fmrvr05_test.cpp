// FMRVR05 and its file-create table: every entry with its keys, the create buffer, the results
// "00", "08" and "09", the delegation to Sqalr776, and files that really have the table's keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <set>

#include "COPYS/auxiliary_record.h"
#include "COPYS/balance_record.h"
#include "COPYS/file_create_table.h"
#include "COPYS/ledger_entry_record.h"
#include "COPYS/movement_record.h"
#include "COPYS/parameters_record.h"
#include "COPYS/period_total_record.h"
#include "COPYS/voucher_account_total_record.h"
#include "COPYS/voucher_day_record.h"
#include "platform/recordmanager/record_manager.h"
#include "tests/installation.h"

namespace mrv {
namespace {

// Segments are counted over all keys of the entry together, not per key.
struct ExpectedEntry {
  std::string_view firstLabel;
  std::size_t labels, keys, segments;
};

// The entries in table order: first label, number of labels, keys and segments.
constexpr ExpectedEntry kExpected[] = {
    {"FMRVA01", 3, 5, 17}, {"FMRVA02", 4, 7, 37}, {"FMRVA03", 5, 7, 29}, {"FMRVA04", 1, 3, 8},
    {"FMRVA05", 1, 1, 1},  {"FMRVA06", 1, 2, 3},  {"FMRVA07", 3, 8, 46}, {"FMRVA08", 1, 1, 1},
    {"FMRVA09", 1, 1, 1},  {"FMRVA10", 1, 2, 6},  {"FMRVA11", 1, 1, 1},  {"FMRVA12", 1, 1, 1},
    {"FMRVA13", 1, 2, 5},  {"FMRVA14", 1, 1, 1},  {"FMRVA15", 2, 1, 1},  {"FMRVA16", 1, 1, 1},
    {"FMRVA17", 1, 1, 1},  {"FMRVA18", 1, 1, 1},  {"FMRVA19", 1, 1, 1},  {"FMRVA20", 1, 1, 1},
    {"FMRVA21", 1, 1, 1},  {"FMRVA22", 2, 1, 1},  {"FMRVA23", 2, 2, 3},  {"FMRVA24", 2, 1, 1},
    {"FMRVA25", 2, 1, 1},  {"FMRVA26", 2, 1, 1},  {"FMRVA27", 1, 1, 1},  {"FMRVA28", 2, 3, 6},
    {"FMRVA32", 2, 1, 1},  {"FMRVA34", 1, 1, 1},  {"FMRVA35", 1, 1, 1},  {"FMRVA36", 1, 1, 1},
    {"FMRVA37", 1, 1, 1},  {"FMRVA38", 1, 1, 1},  {"FMRVA39", 1, 1, 1},  {"FMRVA40", 1, 1, 1},
    {"FMRVA41", 1, 1, 1},  {"FMRVA43", 1, 1, 1},  {"FMRVA49", 1, 2, 4},  {"FMRVA50", 1, 1, 1},
    {"FMRVA51", 1, 1, 1},  {"FMRVA52", 1, 1, 1},  {"FMRVA53", 1, 1, 1},  {"FMRVA54", 1, 1, 1},
    {"FMRVA55", 1, 1, 1},  {"FMRVA56", 1, 1, 1},  {"FMRVA57", 1, 1, 1},  {"FMRVA58", 1, 1, 1},
    {"FMRVA59", 1, 1, 1},  {"FMRVA60", 1, 1, 1},  {"FMRVA61", 1, 1, 1},  {"FMRVA62", 1, 1, 1},
    {"FMRVA63", 1, 1, 1},  {"FMRVA64", 1, 1, 1},  {"FMRVA66", 1, 1, 1},  {"FMRVA67", 2, 1, 1},
    {"FMRVA68", 3, 1, 1},  {"FMRVA69", 2, 1, 1},  {"FMRVA70", 5, 2, 3},  {"FMRVA72", 1, 1, 1},
    {"FMRVA78", 1, 1, 1},  {"FMRVA81", 2, 1, 1},  {"FMRVA82", 1, 1, 1},  {"FMRVA83", 1, 1, 1},
    {"FMRVA84", 1, 1, 1},  {"FMRVA85", 1, 1, 1},  {"FMRVA86", 1, 1, 1},  {"FMRVA87", 1, 1, 1},
    {"FMRVA88", 1, 1, 1},  {"FMRVA89", 1, 1, 1},  {"FMRVA90", 3, 1, 1},  {"FMRVA91", 1, 1, 1},
    {"FMRVA92", 1, 1, 1},  {"FMRVA93", 1, 1, 1},  {"FMRVA95", 1, 1, 1},  {"FMRVA96", 1, 1, 1},
    {"FMRVA97", 1, 1, 1},  {"FMRVA98", 1, 1, 1},  {"FMRVA100", 2, 1, 1}, {"FMRVA101", 1, 1, 1},
    {"FMRVA102", 1, 1, 1}, {"FMRVA103", 1, 1, 1}, {"FMRVA104", 1, 1, 1}, {"FMRVA105", 1, 1, 1},
    {"FMRVA106", 1, 1, 1}, {"FMRVA107", 1, 1, 1}, {"FMRVA108", 1, 1, 1}, {"FMRVA112", 1, 1, 1},
    {"FMRVA115", 1, 1, 1}, {"FMRVA127", 1, 1, 1}, {"FMRVA128", 1, 1, 1}, {"FMRVA130", 1, 2, 3},
    {"FMRVA133", 1, 1, 1}, {"FMRVA137", 1, 1, 1}, {"FMRVA138", 1, 1, 1}, {"FMRVA143", 1, 1, 1},
    {"FMRVA144", 1, 1, 1}, {"FMRVA145", 1, 1, 1}, {"FMRVA146", 1, 1, 1}, {"FMRVA147", 1, 1, 1},
    {"FMRVA148", 1, 1, 1}, {"FMRVA191", 1, 1, 1}, {"FMRVA192", 1, 1, 1}, {"FMRVA195", 1, 1, 1},
    {"FMRVA196", 1, 1, 1}, {"FMRVA197", 1, 1, 1}, {"FMRVA209", 1, 1, 1},
};

// Labels take part in comparisons with their padding, so "FMRVA02" has to become "FMRVA02 ". An
// eight-character label such as "FMRVA100" comes through unchanged.
std::string label8(std::string_view label) {
  std::string padded(label);
  padded.resize(8, ' ');
  return padded;
}

// The record length an entry's keys need.
uint16_t recordLengthFor(const FileCreateEntry& entry) {
  // Positions count from 1, so a segment ends at position + length - 1: position 1 with length 72
  // ends at byte 72. The furthest end over all keys is the shortest record that holds them.
  std::size_t length = 0;
  for (std::size_t k = 0; k < entry.keyCount(); ++k)
    for (const CreateSegment& s : entry.key(k).segments)
      length = std::max<std::size_t>(length, s.position + s.length - 1);
  return static_cast<uint16_t>(length);
}

TEST(FileCreateTable, HoldsEveryEntryWithItsLabelsKeysAndSegments) {
  // The counts are asserted before the loop because kExpected is indexed by the table's own index;
  // with more entries than expected the loop would read past its end.
  ASSERT_EQ(fileCreateEntryCount(), 107u);
  ASSERT_EQ(fileCreateLabelCount(), 138u);
  ASSERT_EQ(std::size(kExpected), 107u);
  std::set<std::string> labels;
  for (std::size_t i = 0; i < fileCreateEntryCount(); ++i) {
    const FileCreateEntry entry = fileCreateEntry(i);
    const ExpectedEntry& expected = kExpected[i];
    SCOPED_TRACE(expected.firstLabel);
    EXPECT_EQ(entry.label(0), label8(expected.firstLabel));
    EXPECT_EQ(entry.labelCount(), expected.labels);
    EXPECT_EQ(entry.keyCount(), expected.keys);
    EXPECT_EQ(entry.segmentCount(), expected.segments);
    for (std::size_t l = 0; l < entry.labelCount(); ++l) {
      // The set drops repeated labels, so its final size of 138 shows that no label occurs twice.
      labels.insert(std::string(entry.label(l)));
      // Looking an entry up by any of its labels must lead back to the same index, not just by its
      // first label.
      EXPECT_EQ(findFileCreateEntry(entry.label(l))->index(), i);
    }
  }
  EXPECT_EQ(labels.size(), 138u) << "a label serves one entry only";
}

// A match needs all eight characters in upper case. The unpadded "FMRVA02" finds nothing, and
// neither does "FMRVA999", which has the right length but is not in the table.
TEST(FileCreateTable, LabelsAreComparedAsEightCharacters) {
  EXPECT_TRUE(findFileCreateEntry("FMRVA02 "));
  EXPECT_FALSE(findFileCreateEntry("fmrva02 "));
  EXPECT_FALSE(findFileCreateEntry("FMRVA02"));
  EXPECT_FALSE(findFileCreateEntry("FMRVA999"));
}

// Whether key 0 takes duplicates depends on the label used for the lookup: FMRVA03 refuses them,
// FMRVA03A and FMRVA94 allow them. The higher keys allow them under all five labels.
TEST(FileCreateTable, BalanceKey0IsUniqueExceptForTheDuplicateLabels) {
  for (std::string_view label : {"FMRVA03", "FMRVA03A", "FMRVA03B", "FMRVA94", "FMRVA65"}) {
    const FileCreateEntry entry = *findFileCreateEntry(label8(label));
    const bool duplicates = label == "FMRVA03A" || label == "FMRVA94";
    EXPECT_EQ(entry.key(0).duplicates, duplicates) << label;
    for (std::size_t k = 1; k < entry.keyCount(); ++k) EXPECT_TRUE(entry.key(k).duplicates);
  }
}

// Ties the create table to the record layouts the modules use: number of keys, key numbers and
// total key lengths must agree. Segment positions are not compared one by one, so a segment moved
// within the record can pass here.
TEST(FileCreateTable, ModuleFilesHaveTheKeysOfTheirRecordLayouts) {
  struct Layout {
    std::string_view label;
    std::size_t recordLength;
    std::vector<RecordKey> keys;
  };
  using M = MovementRecord;
  using B = BalanceRecord;
  using L = LedgerEntryRecord;
  // One list serves both FMRVA03 and FMRVA94: they have the same seven keys and differ in the
  // duplicate rule of key 0, which this test does not look at.
  const std::vector<RecordKey> balanceKeys = {B::kBalanceKey,
                                              B::kBalanceAccountPartKey,
                                              B::kBalanceAccountKey,
                                              B::kBalanceCurrencyKey,
                                              B::kBalanceOfficeKey,
                                              B::kBalanceVoucherOfficeKey,
                                              B::kBalanceOfficeCurrencyKey};
  const Layout layouts[] = {
      {"FMRVA02",
       M::kSize,
       {M::kMovementEntryKey, M::kMovementOfficeDateKey, M::kMovementDateKey,
        M::kMovementVoucherKey, M::kMovementAccountKey, M::kMovementAccountDateKey,
        M::kMovementVoucherOfficeKey}},
      {"FMRVA03", B::kSize, balanceKeys},
      {"FMRVA94", B::kSize, balanceKeys},
      {"FMRVA07",
       L::kSize,
       {L::kLedgerEntryKey, L::kLedgerDateKey, L::kLedgerAccountVoucherKey, L::kLedgerVoucherKey,
        L::kLedgerAccountDateKey, L::kLedgerVoucherOfficeKey, L::kLedgerAccountNoteKey,
        L::kLedgerOfficeVoucherKey}},
      {"FMRVA09",
       VoucherAccountTotalRecord::kSize,
       {VoucherAccountTotalRecord::kVoucherAccountTotalKey}},
      {"FMRVA10",
       PeriodTotalRecord::kSize,
       {PeriodTotalRecord::kPeriodTotalKey, PeriodTotalRecord::kPeriodAccountKey}},
      {"FMRVA38", VoucherDayRecord::kSize, {VoucherDayRecord::kVoucherDayKey}},
      {"FMRVA191", ParametersRecord::kSize, {ParametersRecord::kParametersKey}},
      {"FMRVA192", AuxiliaryRecord::kSize, {AuxiliaryRecord::kAuxiliaryKey}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.label);
    const FileCreateEntry entry = *findFileCreateEntry(label8(layout.label));
    ASSERT_EQ(entry.keyCount(), layout.keys.size());
    // The keys need not reach the end of the record. The key of FMRVA09 ends at byte 72, and a
    // test below describes that file with records of 112 bytes.
    EXPECT_LE(recordLengthFor(entry), layout.recordLength);
    for (std::size_t k = 0; k < layout.keys.size(); ++k) {
      std::size_t length = 0;
      for (const CreateSegment& s : entry.key(k).segments) length += s.length;
      EXPECT_EQ(layout.keys[k].number, k);
      EXPECT_EQ(layout.keys[k].length, length) << "key " << k;
    }
  }
}

TEST(FileCreateTable, CreateBufferOfEveryLabelIsOneTheRecordManagerTakes) {
  for (std::size_t i = 0; i < fileCreateEntryCount(); ++i) {
    for (std::size_t l = 0; l < fileCreateEntry(i).labelCount(); ++l) {
      // The entry is fetched again by label instead of being taken by index, because the duplicate
      // rule can differ from label to label.
      const FileCreateEntry entry = *findFileCreateEntry(fileCreateEntry(i).label(l));
      SCOPED_TRACE(std::string(entry.label(l)));
      std::array<char, kFileSpecificationCapacity> buffer;
      // The fill makes a write past the reported length visible, as the byte just after it must
      // still be 'x'.
      buffer.fill('x');
      const uint16_t length = fillFileSpecification(buffer, entry, recordLengthFor(entry), 4096);
      // A 16-byte header is followed by 16 bytes for each segment of each key. The 37 segments of
      // FMRVA02 give 16 + 592 = 608 bytes.
      ASSERT_EQ(length, 16 + 16 * entry.segmentCount());
      EXPECT_EQ(buffer[length], 'x') << "nothing written past the data length";
      rm::FileSpecification decoded;
      ASSERT_EQ(rm::decodeFileSpecification(std::span(buffer).first(length), decoded), 0);
      EXPECT_EQ(decoded.recordLength, recordLengthFor(entry));
      EXPECT_EQ(decoded.pageSize, 4096);
      EXPECT_EQ(decoded.fileFlags, 32);
      ASSERT_EQ(decoded.keys.size(), entry.keyCount());
      for (std::size_t k = 0; k < entry.keyCount(); ++k) {
        const CreateKey key = entry.key(k);
        ASSERT_EQ(decoded.keys[k].size(), key.segments.size());
        for (std::size_t s = 0; s < key.segments.size(); ++s) {
          const bool last = s + 1 == key.segments.size();
          EXPECT_EQ(decoded.keys[k][s].position, key.segments[s].position);
          EXPECT_EQ(decoded.keys[k][s].length, key.segments[s].length);
          // A key without duplicates has 2. With duplicates the last segment has 3 and the earlier
          // ones 19, that is 3 plus 16, where the 16 says that the key goes on. A three-segment
          // key with duplicates reads 19, 19, 3.
          EXPECT_EQ(decoded.keys[k][s].flags, !key.duplicates ? 2 : last ? 3 : 19);
        }
      }
    }
  }
}

TEST(FileCreateTable, CreateBufferOfOneSegmentIs32BytesOfTheMovementFile608) {
  std::array<char, kFileSpecificationCapacity> buffer;
  EXPECT_EQ(fillFileSpecification(buffer, *findFileCreateEntry("FMRVA09 "), 112, 4096), 32);
  // Every byte not named holds "0".
  EXPECT_EQ(std::string(buffer.data() + 6, 4), "0000");
  EXPECT_EQ(std::string(buffer.data() + 12, 4), "0000");
  EXPECT_EQ(std::string(buffer.data() + 22, 10), "0000000000");
  // The first segment block starts at offset 16, right after the header: position, length and
  // flags, two bytes each with the low byte first. The ten bytes left of the block hold the
  // character 0, not a zero byte.
  EXPECT_EQ(readBinary16(std::span(buffer).subspan(16, 2)), 1);
  EXPECT_EQ(readBinary16(std::span(buffer).subspan(18, 2)), 72);
  EXPECT_EQ(readBinary16(std::span(buffer).subspan(20, 2)), 2);
  EXPECT_EQ(fillFileSpecification(buffer, *findFileCreateEntry("FMRVA02 "), 151, 4096), 608);
}

// FMRVR05's items after the common area, for a create of the label at the path.
std::vector<std::string> createItems(std::string_view label, std::string_view path,
                                     std::string_view recordLengthHex = "hex:9700") {
  // Binary items are written low byte first: hex:9700 is 0x0097, a record of 151 bytes, and
  // hex:0010 is 0x1000, a page of 4096. The last item receives the result, which the tests read as
  // items[5].
  return {std::string(label),           std::string(label), std::string(path),
          std::string(recordLengthHex), "hex:0010",         ""};
}

TEST(Fmrvr05, AnswersItsResultsAndLogsEveryCall) {
  struct Case {
    std::string label;
    std::string path;
    std::string result;
    bool created;
  };
  const Case cases[] = {
      {"FMRVA02 ", "C:\\T\\A.DAT", "00", true},
      {"FMRVA999", "C:\\T\\B.DAT", "08", false},
      {"fmrva02 ", "C:\\T\\C.DAT", "08", false},  // labels come upper-cased
      {"FMRVA02 ", "", "09", false},              // a blank path: the create is refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " " + c.path);
    // A new installation per case keeps files, error reports and loaded programs of one case out
    // of the next.
    TestInstallation inst;
    // The log is measured against this count, so lines already there do not matter.
    const std::size_t logged = inst.processLog().size();
    const CallResult r = inst.call("FMRVR05", createItems(c.label, c.path));
    EXPECT_EQ(TestInstallation::text(r.items[5]), c.result);
    if (!c.path.empty()) {
      EXPECT_EQ(inst.store().fileExists(c.path), c.created);
    }
    // One record is logged whatever the result, for the refused calls too.
    EXPECT_EQ(inst.processLog().size(), logged + 1);
    const auto reports = inst.errorReports();
    // A refused create is reported as an error with its label and operation. An unknown label is
    // answered with "08" alone and must leave no report.
    if (c.result == "09") {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].label, c.label);
      EXPECT_EQ(reports[0].operation, 14);
      EXPECT_FALSE(inst.rt().isLoaded("SQALR31"));
    } else {
      EXPECT_TRUE(reports.empty());
    }
  }
}

// Sqalr776 standing in for the suite's creator: answers "00" and makes nothing.
constexpr ParamSpec kDelegateParams[] = {
    {"CommonArea", 250'542}, {"caller", 8},   {"label", 8}, {"path", 42},
    {"recordLength", 2},     {"pageSize", 2}, {"result", 2}};
// Because it makes no file, a file found after the call could only come from FMRVR05 itself. The
// result is items[6] here, as the common area is item 0 of this parameter list.
class AcceptingDelegate : public Program {
 public:
  Signature signature() const override { return kDelegateParams; }
  int call(Runtime&, Items items) override {
    putText(items[6], "00");
    return 0;
  }
};

TEST(Fmrvr05, HandsTheRequestToSqalr776WhenTheCommonAreaAsks) {
  TestInstallation inst;
  // The flag alone does not settle who creates the file. FMRVR05 asks Sqalr776 first and does the
  // work itself when the answer is "01".
  inst.ca().createDelegationFlag() = 'S';
  // The installation's Sqalr776 answers "01": FMRVR05 creates the file itself and logs.
  std::size_t logged = inst.processLog().size();
  CallResult r = inst.call("FMRVR05", createItems("FMRVA10 ", "C:\\T\\A.DAT"));
  EXPECT_EQ(TestInstallation::text(r.items[5]), "00");
  EXPECT_TRUE(inst.store().fileExists("C:\\T\\A.DAT"));
  EXPECT_EQ(inst.processLog().size(), logged + 1);

  inst.rt().registerProgram("Sqalr776", makeProgram<AcceptingDelegate>);
  // Counted again, because the first call has added its own record.
  logged = inst.processLog().size();
  r = inst.call("FMRVR05", createItems("FMRVA10 ", "C:\\T\\B.DAT"));
  EXPECT_EQ(TestInstallation::text(r.items[5]), "00");
  EXPECT_FALSE(inst.store().fileExists("C:\\T\\B.DAT"));
  EXPECT_EQ(inst.processLog().size(), logged) << "no process-log record for a delegated create";
}

// A direct client of the store for the checks below.
struct StoreClient {
  TestInstallation& inst;
  // The same block goes into every call of a client and ties the calls to the file that was
  // opened, so use one client per file and open it before other operations.
  std::array<char, rm::kPositionBlockSize> block{};
  uint16_t recordLength = 0;

  int16_t call(int16_t op, std::span<char> data, std::span<char> key, int16_t keyNumber) {
    // A fresh copy for each call, so a length changed during one call cannot carry over into the
    // next.
    uint16_t length = recordLength;
    return inst.store().call(op, block, data, length, key, keyNumber, inst.ca().clientTag(),
                             inst.ca().clientNumber());
  }
  int16_t open(std::string_view path) {
    // The path travels in the key argument, padded with spaces to 44 characters.
    std::string p(path);
    p.resize(44, ' ');
    std::array<char, 9> owner{};
    return call(rm::kOpen, owner, p, 0);
  }
};

// Joins the segments in the key's own order, which need not be their order in the record.
// Positions count from 1 and substr from 0, hence the - 1. The record must reach to the end of the
// last segment, which recordLengthFor sees to.
std::string keyValueOf(const CreateKey& key, const std::string& record) {
  std::string value;
  for (const CreateSegment& s : key.segments) value += record.substr(s.position - 1, s.length);
  return value;
}

// Creates a file for each table entry through FMRVR05, fills it through the store and reads it
// back along each key. This shows that the keys work in the file itself, beyond the description
// being well formed.
TEST(Fmrvr05, CreatedFilesReadInTheOrderOfEveryKeyOfTheTable) {
  TestInstallation inst;
  // The fixed seed gives the same records on each run, so a failure can be repeated.
  std::mt19937 random(20240105);
  for (std::size_t i = 0; i < fileCreateEntryCount(); ++i) {
    const FileCreateEntry entry = fileCreateEntry(i);
    const std::string label(entry.label(0));
    SCOPED_TRACE(label);
    const uint16_t length = recordLengthFor(entry);
    const std::string path = "C:\\T\\" + std::to_string(i) + ".DAT";
    std::vector<std::string> items = createItems(label, path, "hex:0000");
    // Spells the length as four hex digits, low byte first. For 151, or 0x0097, the nibbles come
    // out as 9, 7, 0, 0, giving hex:9700. The common items carry a fixed length, which would not
    // suit the other entries.
    items[3] = std::string("hex:") + "0123456789abcdef"[length >> 4 & 15] +
               "0123456789abcdef"[length & 15] + "0123456789abcdef"[length >> 12 & 15] +
               "0123456789abcdef"[length >> 8 & 15];
    ASSERT_EQ(TestInstallation::text(inst.call("FMRVR05", items).items[5]), "00");

    // Records with distinct first bytes (every unique key starts at position 1), inserted out
    // of order, with few distinct bytes elsewhere so that keys share prefixes and duplicates.
    StoreClient client{inst, {}, length};
    ASSERT_EQ(client.open(path), 0);
    std::vector<std::string> records;
    std::string firsts = "FBDAEC";
    for (char first : firsts) {
      std::string record(length, ' ');
      // The byte 0xe1 is negative where char is signed, so an order built on signed characters
      // would differ from the byte order expected below.
      for (char& c : record) c = "ab\xe1"[random() % 3];
      // Set after the random fill, which would otherwise overwrite it. The distinct first bytes
      // keep key 0 inserts from being refused where duplicates are not allowed.
      record[0] = first;
      std::array<char, 255> key{};
      ASSERT_EQ(client.call(rm::kInsert, record, key, 0), 0);
      records.push_back(record);
    }
    for (std::size_t k = 0; k < entry.keyCount(); ++k) {
      const CreateKey key = entry.key(k);
      std::vector<std::string> expected = records;
      // The sort is stable and starts from the order of insertion, so records with equal keys are
      // expected back in the order they were inserted. A plain sort would leave that order open.
      std::stable_sort(expected.begin(), expected.end(),
                       [&](const std::string& a, const std::string& b) {
                         const std::string ka = keyValueOf(key, a), kb = keyValueOf(key, b);
                         // memcmp compares bytes as unsigned, which places 0xe1 after a and b.
                         // Both values come from the same key and so have the same length.
                         return std::memcmp(ka.data(), kb.data(), ka.size()) < 0;
                       });
      std::vector<std::string> read;
      std::string record(length, ' ');
      std::array<char, 255> keyBuffer{};
      // The first round asks for the first record and later rounds for the next one. Any status
      // other than 0 ends the loop, so an error halfway leaves the list short and the comparison
      // below fails.
      for (int16_t op = rm::kGetFirst;
           client.call(op, record, keyBuffer, static_cast<int16_t>(k)) == 0; op = rm::kGetNext) {
        read.push_back(record);
        // The store also returns the key value of the record it read. The buffer is longer than
        // the key, so just the leading bytes are compared.
        EXPECT_EQ(std::string(keyBuffer.data(), keyValueOf(key, record).size()),
                  keyValueOf(key, record));
      }
      EXPECT_EQ(read, expected) << "key " << k;
    }
  }
}

TEST(Fmrvr05, OnlyTheBalanceFileRefusesASecondEqualKey0) {
  TestInstallation inst;
  // All three labels create the same record layout, with hex:4901 being 0x0149, or 329 bytes, so a
  // different outcome comes from the label's duplicate rule.
  for (std::string_view label : {"FMRVA03", "FMRVA03A", "FMRVA94"}) {
    const std::string path = "C:\\T\\" + std::string(label) + ".DAT";
    ASSERT_EQ(TestInstallation::text(
                  inst.call("FMRVR05", createItems(label8(label), path, "hex:4901")).items[5]),
              "00");
    StoreClient client{inst, {}, 329};
    ASSERT_EQ(client.open(path), 0);
    std::string record(329, '1');
    std::array<char, 255> key{};
    ASSERT_EQ(client.call(rm::kInsert, record, key, 0), 0);
    record[100] = '2';  // outside every key but key 0... and the same key part
    // The changed byte at offset 100 leaves key 0 equal, so the second insert is refused with
    // status 5 under FMRVA03 and accepted with 0 under the other two labels.
    EXPECT_EQ(client.call(rm::kInsert, record, key, 0), label == "FMRVA03" ? 5 : 0) << label;
  }
}

}  // namespace
}  // namespace mrv
