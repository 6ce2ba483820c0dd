// Create: the file specification buffer, its validation, replacing files, and reading it back.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::makeSpecification;

// Stores the low byte first: 1024 (0x0400) becomes 00 04. The string must already reach at + 1,
// because nothing is grown here.
void putU16(std::string& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xff);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// The movement file's seven keys, 37 segments, as the create table gives them.
FileSpecification movementSpecification() {
  // Segments are listed in the order in which they build the key, which is not the order of their
  // positions in the record. Every key allows duplicates, and none is longer than 75 bytes.
  return makeSpecification(
      151,
      {{true, {{1, 75}}},
       {true, {{1, 13}, {17, 45}}},
       {true, {{1, 10}, {26, 8}, {14, 12}, {34, 41}, {11, 3}, {74, 1}}},
       {true, {{1, 10}, {26, 15}, {11, 6}, {20, 6}, {41, 35}}},
       {true, {{1, 13}, {17, 3}, {41, 30}, {14, 3}, {61, 4}, {26, 8}, {20, 6}, {34, 7}, {75, 1}}},
       {true, {{1, 13}, {17, 3}, {26, 8}, {34, 1}, {41, 34}, {14, 3}, {75, 1}}},
       {true, {{1, 16}, {26, 9}, {41, 30}, {32, 6}, {75, 1}, {20, 6}, {17, 3}}}},
      4096);
}

TEST(RecordManagerSpecification, SpoolControlFileBufferAsTheSpoolBuildsIt) {
  // Built byte by byte: '0' filler everywhere, the 2-byte fields little-endian.
  std::string buffer(80, '0');
  // The 16-byte header holds the record length at 0, the page size at 2, the number of keys at 4
  // and the file flags at 10. With four segments of 16 bytes each that makes the 80 bytes of the
  // buffer.
  putU16(buffer, 0, 208);
  putU16(buffer, 2, 1024);
  putU16(buffer, 4, 2);
  putU16(buffer, 10, 0x20);
  // Position, length and flags of each segment. The file has two keys but four segments: 0x13 says
  // that another segment of the same key follows, so the first row is key 0 and the other three
  // are key 1.
  const uint16_t segments[4][3] = {{1, 11, 2}, {1, 3, 0x13}, {193, 8, 0x13}, {4, 8, 3}};
  for (int s = 0; s < 4; ++s)
    for (int f = 0; f < 3; ++f) putU16(buffer, 16 + 16 * s + 2 * f, segments[s][f]);

  FileSpecification decoded;
  ASSERT_EQ(decodeFileSpecification(buffer, decoded), 0);
  EXPECT_EQ(decoded.recordLength, 208);
  EXPECT_EQ(decoded.pageSize, 1024);
  EXPECT_EQ(decoded.fileFlags, 0x20);
  ASSERT_EQ(decoded.keys.size(), 2u);
  EXPECT_EQ(decoded.keys[0].size(), 1u);
  ASSERT_EQ(decoded.keys[1].size(), 3u);
  EXPECT_EQ(decoded.keys[1][1].position, 193);
  // Encoding must give back the filler as well as the fields, so this equality also covers the
  // bytes that decoding does not report.
  EXPECT_EQ(encodeFileSpecification(decoded), buffer);

  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
  Client client(*manager);
  Block block{};
  std::string key = "F:\\SPOOL\\SKIXA01.DAT";
  // The path is passed in a blank-padded area of 42 characters; the name stored must come out
  // without the padding.
  key.resize(42, ' ');
  ASSERT_EQ(client.call(kCreate, block, buffer, key, 0), 0);
  const auto info = manager->fileInfo("f:/spool/skixa01.dat");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, "F:\\SPOOL\\SKIXA01.DAT");
  EXPECT_EQ(encodeFileSpecification(info->specification), buffer);
  EXPECT_EQ(info->recordCount, 0u);
}

TEST(RecordManagerSpecification, MovementFileKeepsItsSevenKeys) {
  const FileSpecification specification = movementSpecification();
  // 16 bytes of header and 16 for each of the 37 segments: 16 + 592 = 608.
  EXPECT_EQ(encodeFileSpecification(specification).size(), 608u);
  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
  Client client(*manager);
  ASSERT_EQ(client.create("F:\\TRUST\\MOVES.DAT", specification), 0);
  Block block{};
  ASSERT_EQ(client.open(block, "F:\\TRUST\\MOVES.DAT"), 0);
  std::string movement(151, ' ');
  // The repeating alphabet makes a segment taken from the wrong place visible: position 1 holds
  // 'A', position 17 holds 'Q'.
  for (std::size_t i = 0; i < movement.size(); ++i) movement[i] = static_cast<char>('A' + i % 26);
  ASSERT_EQ(client.insert(block, movement), 0);
  // Key 4 through a 75-byte area receives all 75 bytes, built segment by segment.
  std::string key(75, ' '), record;
  ASSERT_EQ(client.read(kGetFirst, block, key, record, 4, 151), 0);
  std::string expected;
  // Positions count from 1, hence the - 1. Key 4 starts with segments {1, 13} and {17, 3}, so the
  // expected text begins "ABCDEFGHIJKLM" followed by "QRS".
  for (const KeySegment& s : specification.keys[4])
    expected += movement.substr(s.position - 1, s.length);
  EXPECT_EQ(key, expected);
  EXPECT_EQ(record, movement);
  EXPECT_EQ(encodeFileSpecification(manager->fileInfo("F:\\TRUST\\MOVES.DAT")->specification),
            encodeFileSpecification(specification));
}

// Each case spoils one field of a good buffer and expects its own status, from the decoder alone
// and from a create call. The key at the end has two segments that would each be allowed, but 200
// + 56 = 256 is one byte too long.
TEST(RecordManagerSpecification, BadSpecificationsAreRefused) {
  const FileSpecification good =
      makeSpecification(100, {{false, {{1, 10}}}, {true, {{20, 5}, {11, 2}}}});
  struct Case {
    const char* what;
    void (*spoil)(std::string&);
    int16_t expected;
  };
  // The three segments start at offsets 16, 32 and 48, each with position, length and flags at +0,
  // +2 and +4. Position 97 with length 5 would end at byte 101 of 100. 65024 is a multiple of 512
  // and is still refused. A key count that disagrees with the segment flags shows up as a wrong
  // data length, since the segments then end too early or too late.
  const Case cases[] = {
      {"record length 0", [](std::string& b) { putU16(b, 0, 0); }, status::kInvalidRecordLength},
      {"page size 0", [](std::string& b) { putU16(b, 2, 0); }, status::kInvalidPageSize},
      {"page size 1000", [](std::string& b) { putU16(b, 2, 1000); }, status::kInvalidPageSize},
      {"page size 65024", [](std::string& b) { putU16(b, 2, 65024); }, status::kInvalidPageSize},
      {"no keys", [](std::string& b) { putU16(b, 4, 0); }, status::kInvalidKeyCount},
      {"more keys than segments", [](std::string& b) { putU16(b, 4, 3); },
       status::kWrongDataLength},
      {"fewer keys than segments", [](std::string& b) { putU16(b, 4, 1); },
       status::kWrongDataLength},
      {"buffer cut", [](std::string& b) { b.resize(b.size() - 1); }, status::kWrongDataLength},
      {"segment past the record", [](std::string& b) { putU16(b, 32, 97); },
       status::kInvalidKeyPosition},
      {"segment position 0", [](std::string& b) { putU16(b, 16, 0); }, status::kInvalidKeyPosition},
      {"segment length 0", [](std::string& b) { putU16(b, 18, 0); }, status::kInvalidKeyLength},
      {"unknown key flag", [](std::string& b) { putU16(b, 20, 2 | 4); }, status::kInvalidKeyFlags},
      {"segments disagree on duplicates", [](std::string& b) { putU16(b, 52, 2); },
       status::kInvalidKeyFlags},
      {"last key marked segmented", [](std::string& b) { putU16(b, 52, 0x13); },
       status::kWrongDataLength},
  };
  std::string base = encodeFileSpecification(good);
  FileSpecification decoded;
  // The unspoiled buffer must decode first; otherwise a refusal below would prove nothing about
  // the spoiled field.
  ASSERT_EQ(decodeFileSpecification(base, decoded), 0);
  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
  Client client(*manager);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string buffer = base;
    c.spoil(buffer);
    EXPECT_EQ(decodeFileSpecification(buffer, decoded), c.expected);
    // The call takes its buffers as modifiable strings, so key and block are made anew for each
    // case.
    std::string key = "F:\\BAD.DAT";
    Block block{};
    EXPECT_EQ(client.call(kCreate, block, buffer, key, 0), c.expected);
    // A refused create must not leave a file behind.
    EXPECT_FALSE(manager->fileExists("F:\\BAD.DAT"));
  }
  // A key over 255 bytes.
  EXPECT_EQ(client.create("F:\\BAD.DAT", makeSpecification(400, {{false, {{1, 200}, {201, 56}}}})),
            status::kInvalidKeyLength);
}

TEST(RecordManagerSpecification, CreateReplacesOrKeepsAnExistingFile) {
  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
  Client client(*manager);
  const FileSpecification first = makeSpecification(10, {{false, {{1, 2}}}});
  ASSERT_EQ(client.create("F:\\X.DAT", first), 0);
  Block block{};
  ASSERT_EQ(client.open(block, "F:\\X.DAT"), 0);
  ASSERT_EQ(client.insert(block, "AA........"), 0);

  // With kCreateKeepExisting the file and its one record stay untouched. The create mode travels
  // in the key number argument, which is why an unknown mode is reported as an invalid key number.
  EXPECT_EQ(client.create("F:\\X.DAT", first, kCreateKeepExisting), status::kFileExists);
  EXPECT_EQ(manager->fileInfo("F:\\X.DAT")->recordCount, 1u);
  EXPECT_EQ(client.create("F:\\X.DAT", first, 3), status::kInvalidKeyNumber);

  const FileSpecification second = makeSpecification(12, {{true, {{3, 4}}}});
  // The other spelling names the same file, so it is replaced: the record is gone and the new
  // specification applies.
  ASSERT_EQ(client.create("f:/x.dat", second), 0);
  const auto info = manager->fileInfo("F:\\X.DAT");
  EXPECT_EQ(info->recordCount, 0u);
  EXPECT_EQ(info->specification.recordLength, 12);
  // The handle of the replaced file must reopen.
  std::string key(2, ' '), record;
  // The block still belongs to the file as it was before the replacement. Every use through it is
  // refused until the block is opened again, after which the empty new file answers with end of
  // file.
  EXPECT_EQ(client.read(kGetFirst, block, key, record, 0, 10), status::kReopen);
  ASSERT_EQ(client.open(block, "F:\\X.DAT"), 0);
  // The new file's key is 4 bytes long, where the old one had 2, so the key buffer has to grow.
  key.assign(4, ' ');
  EXPECT_EQ(client.read(kGetFirst, block, key, record, 0, 12), status::kEndOfFile);

  std::string data = encodeFileSpecification(second), path = "F:\\Y.DAT";
  // The stated length is one more than the 32 bytes really passed, and the call must notice this
  // instead of reading past the buffer.
  EXPECT_EQ(client.call(kCreate, block, data, path, 0, static_cast<int>(data.size()) + 1),
            status::kDataBufferTooShort);
  path = "  ";
  EXPECT_EQ(client.call(kCreate, block, data, path, 0), status::kInvalidFileName);
}

}  // namespace
}  // namespace mrv::rm
