// The nine-argument call: operations, currency, and every kind of bad input answered with
// its own status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::makeSpecification;

// A 20-byte record: bytes 0-3 a unique code, 4-5 a group (duplicates), the rest text.
// Key 1 is built from bytes 4-5 and then bytes 0-3: segments out of record order.
constexpr uint16_t kLength = 20;
// Segments are position and length, with positions counted from 1, so {5, 2} is bytes 4-5 of the
// record. The leading flag allows duplicates: key 0 refuses a second equal code, while keys 1 and
// 2 accept equal values.
const FileSpecification kSpecification =
    makeSpecification(kLength, {{false, {{1, 4}}}, {true, {{5, 2}, {1, 4}}}, {true, {{5, 2}}}});

// Code and group must be exactly 4 and 2 characters, because a replacement of another length would
// shift what follows and change the record's size. Text is cut at 14 characters, which keeps the
// total at 4+2+14 = 20.
std::string record(std::string_view code, std::string_view group, std::string_view text = "") {
  std::string r(kLength, '.');
  r.replace(0, 4, code);
  r.replace(4, 2, group);
  r.replace(6, std::min<std::size_t>(text.size(), 14), text.substr(0, 14));
  return r;
}

// Each test starts with an empty file in a fresh store, already open on `block`. The helpers work
// through that block, so a test's calls share one position: what one call reads, deletes or
// updates decides where the next get next or get previous starts.
class RecordManagerCall : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
    client = std::make_unique<Client>(*manager);
    ASSERT_EQ(client->create("F:\\DATA\\FILE.DAT", kSpecification), 0);
    // The file is opened under another spelling than it was created with: lower case, forward
    // slashes and trailing blanks must all lead to the same file.
    ASSERT_EQ(client->open(block, "f:/data/file.dat  "), 0);
  }
  int16_t insert(std::string r) { return client->insert(block, std::move(r)); }
  int16_t read(int16_t operation, std::string key, int16_t keyNumber, std::string& out,
               std::string* keyOut = nullptr) {
    // The key buffer is as long as the key, whatever the operation.
    key.resize(keyNumber == 0 ? 4 : keyNumber == 2 ? 2 : 6, ' ');
    // `key` is the helper's own copy, so what the call writes into the key buffer reaches the test
    // only through keyOut. Key numbers the file lacks, such as 3 or -1, get a six-byte buffer,
    // which keeps its length from being the reason for a refusal.
    const int16_t s = client->read(operation, block, key, out, keyNumber, kLength);
    if (keyOut) *keyOut = key;
    return s;
  }

  // Members are destroyed in reverse order, so the client goes before the manager it refers to,
  // and the manager before the directory that holds its store.
  TempDir dir;
  std::unique_ptr<RecordManager> manager;
  std::unique_ptr<Client> client;
  Block block{};
};

// On key 2 the file reads C003, A001, D004, B002: group G1 in order of insertion, then G2. The
// codes are inserted out of alphabetical order so that a walk sorted by code would fail here.
TEST_F(RecordManagerCall, DuplicatesComeInInsertionOrderAndGetEqualFindsTheFirst) {
  ASSERT_EQ(insert(record("C003", "G1", "first")), 0);
  ASSERT_EQ(insert(record("A001", "G1", "second")), 0);
  ASSERT_EQ(insert(record("B002", "G2", "other")), 0);
  ASSERT_EQ(insert(record("D004", "G1", "third")), 0);

  std::string r, key;
  ASSERT_EQ(read(kGetEqual, "G1", 2, r, &key), 0);
  EXPECT_EQ(r, record("C003", "G1", "first"));
  EXPECT_EQ(key, "G1");
  ASSERT_EQ(read(kGetNext, "", 2, r), 0);
  EXPECT_EQ(r, record("A001", "G1", "second"));
  ASSERT_EQ(read(kGetNext, "", 2, r), 0);
  EXPECT_EQ(r, record("D004", "G1", "third"));
  ASSERT_EQ(read(kGetNext, "", 2, r), 0);
  EXPECT_EQ(r, record("B002", "G2", "other"));
  EXPECT_EQ(read(kGetNext, "", 2, r), status::kEndOfFile);
  // The failed get next leaves the position on the last record.
  ASSERT_EQ(read(kGetPrevious, "", 2, r), 0);
  EXPECT_EQ(r, record("D004", "G1", "third"));

  // Key 1 is group then code: the key buffer receives all six bytes of it.
  ASSERT_EQ(read(kGetLast, "", 1, r, &key), 0);
  // On key 1 the order is G1A001, G1C003, G1D004, G2B002, because there the code takes part in the
  // comparison and insertion order no longer shows.
  EXPECT_EQ(key, "G2B002");
  // The helper pads G1Z with blanks to six bytes. No record has that key, so the search falls back
  // to the nearest lower one, G1D004, since D sorts before Z.
  ASSERT_EQ(read(kGetLessOrEqual, "G1Z", 1, r, &key), 0);
  EXPECT_EQ(key, "G1D004");
  ASSERT_EQ(read(kGetGreater, "G1C003", 1, r, &key), 0);
  EXPECT_EQ(key, "G1D004");
  // get less (or equal) answers the last of the duplicates.
  ASSERT_EQ(read(kGetLessOrEqual, "G1", 2, r), 0);
  EXPECT_EQ(r, record("D004", "G1", "third"));
}

TEST_F(RecordManagerCall, StatusesOfSearchesAndWalks) {
  std::string r;
  EXPECT_EQ(read(kGetFirst, "", 0, r), status::kEndOfFile);
  // With no position there is nothing to go on from, which is a different answer from reaching the
  // end of the file.
  EXPECT_EQ(read(kGetNext, "", 0, r), status::kInvalidPositioning);
  ASSERT_EQ(insert(record("B002", "G1")), 0);
  // The group differs, but one clash on the unique key 0 is enough to refuse the whole insert.
  EXPECT_EQ(insert(record("B002", "G2")), status::kDuplicateKey);
  EXPECT_EQ(read(kGetEqual, "A001", 0, r), status::kKeyNotFound);
  // A get equal that finds nothing leaves no position, unlike a get next that runs off the end,
  // which keeps the last record current.
  EXPECT_EQ(read(kGetNext, "", 0, r), status::kInvalidPositioning);
  EXPECT_EQ(read(kGetGreater, "B002", 0, r), status::kEndOfFile);
  // Running out of records below the key is answered with the same end-of-file status as running
  // out above it.
  EXPECT_EQ(read(kGetLess, "B002", 0, r), status::kEndOfFile);
  EXPECT_EQ(read(kGetGreaterOrEqual, "B002", 0, r), 0);
  EXPECT_EQ(read(kGetEqual, "B002", 3, r), status::kInvalidKeyNumber);
  EXPECT_EQ(read(kGetEqual, "B002", -1, r), status::kInvalidKeyNumber);
  std::string data = record("C003", "G1");
  std::string key(20, ' ');
  // The code C003 is new and both buffers are long enough, so only the key number 7 can be the
  // cause of the refusal.
  EXPECT_EQ(client->call(kInsert, block, data, key, 7), status::kInvalidKeyNumber);
}

TEST_F(RecordManagerCall, DeleteAndRekeyMidWalk) {
  for (const char* code : {"A001", "B002", "C003", "D004"})
    ASSERT_EQ(insert(record(code, "G1")), 0);
  std::string r;
  ASSERT_EQ(read(kGetEqual, "B002", 0, r), 0);
  Block& b = block;
  std::string none;
  EXPECT_EQ(client->call(kDelete, b, none, none, 0), 0);
  // The first delete used up the current record, so a second one has nothing to act on and must
  // not take a neighbour instead.
  EXPECT_EQ(client->call(kDelete, b, none, none, 0), status::kInvalidPositioning);
  // The deleted record's place in the key order is still remembered: from the gap left by B002 the
  // walk goes on to C003, which then becomes the record the update below changes.
  ASSERT_EQ(read(kGetNext, "", 0, r), 0);
  EXPECT_EQ(r.substr(0, 4), "C003");
  ASSERT_EQ(client->write(kUpdate, block, record("A000", "G1"), 0), 0);
  // The position followed the record to its new key, before A001.
  ASSERT_EQ(read(kGetNext, "", 0, r), 0);
  EXPECT_EQ(r.substr(0, 4), "A001");
  ASSERT_EQ(read(kGetNext, "", 0, r), 0);
  EXPECT_EQ(r.substr(0, 4), "D004");
  ASSERT_EQ(read(kGetEqual, "D004", 0, r), 0);
  ASSERT_EQ(client->call(kDelete, b, none, none, 0), 0);
  // The gap works backwards too. With D004 gone from the end, A000 and A001 remain, and the
  // nearest one below is A001.
  ASSERT_EQ(read(kGetPrevious, "", 0, r), 0);
  EXPECT_EQ(r.substr(0, 4), "A001");
}

TEST_F(RecordManagerCall, RecordAsItsOwnKeyBufferStaysIntact) {
  ASSERT_EQ(insert(record("A001", "G1", "text")), 0);
  // Key 1 (group, code) differs from the record's first bytes: the record wins.
  std::string r = record("A001", "G1", "");
  // One buffer serves as data and key. It goes in starting with the key value G1A001 and must come
  // back starting with A001G1, so a key written back after the record would spoil the first six
  // bytes.
  r.replace(0, 6, "G1A001");
  ASSERT_EQ(client->call(kGetEqual, block, r, r, 1), 0);
  EXPECT_EQ(r, record("A001", "G1", "text"));
  std::string u = record("A001", "G1", "changed");
  // On key 1 the update would also have G1A001 to return in the key buffer, so the same overlap is
  // tested for a write.
  ASSERT_EQ(client->call(kUpdate, block, u, u, 1), 0);
  EXPECT_EQ(u, record("A001", "G1", "changed"));
}

TEST_F(RecordManagerCall, ShortBuffersAndWrongLengthsAreRefusedWithoutTouchingThem) {
  ASSERT_EQ(insert(record("A001", "G1")), 0);
  // dataSize is the real size of the buffer and dataLength the length the call is told. They are
  // kept apart because either can be too small on its own: a 20-byte buffer announced as 19, or a
  // 19-byte one announced as 20.
  struct Case {
    const char* what;
    int16_t operation;
    std::size_t dataSize;
    int dataLength;
    std::size_t keySize;
    int16_t keyNumber;
    int16_t expected;
  };
  // The limits come from the specification: a record is 20 bytes, key 0 needs 4 bytes of key
  // buffer and key 1 needs 6. Each key buffer case is one byte short, 3 for key 0 or 5 for key 1.
  // For reads a wrong length means too little room, for inserts it means a record of the wrong
  // size.
  const Case cases[] = {
      {"read, data buffer short", kGetFirst, kLength - 1, kLength - 1, 4, 0,
       status::kDataBufferTooShort},
      {"read, data length short", kGetFirst, kLength, kLength - 1, 4, 0,
       status::kDataBufferTooShort},
      {"read, key buffer short", kGetFirst, kLength, kLength, 5, 1, status::kKeyBufferTooShort},
      {"insert, data length long", kInsert, kLength + 5, kLength + 5, 20, 0,
       status::kWrongDataLength},
      {"insert, data length short", kInsert, kLength, kLength - 1, 20, 0, status::kWrongDataLength},
      {"insert, data buffer short", kInsert, kLength - 1, kLength, 20, 0,
       status::kDataBufferTooShort},
      {"insert, key buffer short", kInsert, kLength, kLength, 3, 0, status::kKeyBufferTooShort},
      {"update, key buffer short", kUpdate, kLength, kLength, 5, 1, status::kKeyBufferTooShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Buffers of exactly the sizes given, so an overrun shows in a sanitizer build.
    std::vector<char> data(c.dataSize, 'd'), key(c.keySize, 'k');
    uint16_t length = static_cast<uint16_t>(c.dataLength);
    // The manager is called directly here, so that the buffer sizes and the announced length reach
    // it exactly as the table gives them.
    EXPECT_EQ(manager->call(c.operation, block, data, length, key, c.keyNumber, "CLIENT-TAG", 1),
              c.expected);
    // The fill characters must survive in both buffers, so a refused call may not leave part of a
    // record or key behind.
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](char x) { return x == 'd'; }));
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char x) { return x == 'k'; }));
  }
  std::string r;
  EXPECT_EQ(read(kGetGreaterOrEqual, "", 0, r), 0) << "one record, unchanged";
}

TEST_F(RecordManagerCall, PositionBlocksThatNameNoOpenHandle) {
  std::string r, key = "A001";
  // The file stays empty in this test, so a block that is accepted answers key not found. Other
  // statuses therefore come from the check of the block itself.
  auto readWith = [&](Block& b) { return client->read(kGetEqual, b, key, r, 0, kLength); };

  Block zeros{};
  // Blocks of all zeros or all blanks count as never opened, while other contents that do not form
  // a valid block get the invalid position block status.
  EXPECT_EQ(readWith(zeros), status::kFileNotOpen);
  Block spaces;
  spaces.fill(' ');
  EXPECT_EQ(readWith(spaces), status::kFileNotOpen);
  Block garbage;
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);
  EXPECT_EQ(readWith(garbage), status::kInvalidPositionBlock);

  Block damaged = block;
  // Flipping a single bit of a good block must be enough to have it refused.
  damaged[17] ^= 1;
  EXPECT_EQ(readWith(damaged), status::kInvalidPositionBlock);

  TempDir otherDir;
  auto other = RecordManager::open(otherDir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
  Client otherClient(*other);
  ASSERT_EQ(otherClient.create("F:\\DATA\\FILE.DAT", kSpecification), 0);
  Block foreign{};
  ASSERT_EQ(otherClient.open(foreign, "F:\\DATA\\FILE.DAT"), 0);
  // The other store holds a file of the same name, yet its block is refused here: a block belongs
  // to the manager that opened it.
  EXPECT_EQ(readWith(foreign), status::kInvalidPositionBlock);

  // The copy is taken before the close, so it still holds the bytes of a handle that was once
  // open.
  Block copy = block;
  ASSERT_EQ(client->close(block), 0);
  EXPECT_EQ(readWith(block), status::kFileNotOpen);
  EXPECT_EQ(client->close(block), status::kFileNotOpen);
  // A new open may reuse the handle's slot; the old block still names nothing.
  Block reopened{};
  ASSERT_EQ(client->open(reopened, "F:\\DATA\\FILE.DAT"), 0);
  EXPECT_EQ(readWith(copy), status::kFileNotOpen);
  EXPECT_EQ(readWith(reopened), status::kKeyNotFound);
}

TEST_F(RecordManagerCall, OpenAndOperationStatuses) {
  Block other{};
  EXPECT_EQ(client->open(other, "F:\\DATA\\MISSING.DAT"), status::kFileNotFound);
  EXPECT_EQ(client->open(other, "   "), status::kInvalidFileName);
  EXPECT_EQ(client->open(other, ""), status::kInvalidFileName);
  EXPECT_EQ(client->open(other, std::string("F:\\A\x01.DAT")), status::kInvalidFileName);
  EXPECT_EQ(client->open(other, std::string(300, 'A')), status::kInvalidFileName);
  // The third argument is the open mode, and a mode that is not accepted is answered with the key
  // number status.
  EXPECT_EQ(client->open(other, "F:\\DATA\\FILE.DAT", 5), status::kInvalidKeyNumber);
  // A NUL ends the path.
  EXPECT_EQ(client->open(other, std::string("F:\\DATA\\FILE.DAT\0junk", 21)), 0);

  std::string data, key;
  // The block is open, so these are refused for the operation code itself and not for a missing
  // file.
  for (int16_t operation : {15, 16, 22, 99, 102, 1005, -1, 1519, 1919})
    EXPECT_EQ(client->call(operation, block, data, key, 0), status::kInvalidOperation) << operation;
  // Unlock succeeds although this test has locked nothing, and it needs neither data nor key.
  EXPECT_EQ(client->call(kUnlock, block, data, key, 0), 0);

  Block readOnly{};
  ASSERT_EQ(client->open(readOnly, "F:\\DATA\\FILE.DAT", kOpenReadOnly), 0);
  EXPECT_EQ(client->insert(readOnly, record("A001", "G1")), status::kAccessDenied);
  // The record goes in through the writable block and is then read through the read-only one, so
  // both handles work on the same records. The read also gives the update and delete below a
  // current record, which leaves the open mode as the reason for their refusal.
  ASSERT_EQ(insert(record("A001", "G1")), 0);
  std::string r;
  key = "A001";
  ASSERT_EQ(client->read(kGetEqual, readOnly, key, r, 0, kLength), 0);
  EXPECT_EQ(client->write(kUpdate, readOnly, r), status::kAccessDenied);
  EXPECT_EQ(client->call(kDelete, readOnly, data, key, 0), status::kAccessDenied);
  EXPECT_EQ(client->lastDataLength, 0);
}

TEST_F(RecordManagerCall, KeyNotModifiableIsKept) {
  // The last flag makes the key not modifiable. The shared specification leaves it out, and there
  // an update may change the code, as the walk test does.
  ASSERT_EQ(client->create("F:\\FIXED.DAT", makeSpecification(kLength, {{false, {{1, 4}}, false}})),
            0);
  Block fixed{};
  ASSERT_EQ(client->open(fixed, "F:\\FIXED.DAT"), 0);
  ASSERT_EQ(client->insert(fixed, record("A001", "G1")), 0);
  // No read comes first: the insert has already made its record the current one. The refused
  // update keeps it current, so the next update still finds it, and that one passes because the
  // group is not part of this file's only key.
  EXPECT_EQ(client->write(kUpdate, fixed, record("A002", "G1")), status::kKeyNotModifiable);
  EXPECT_EQ(client->write(kUpdate, fixed, record("A001", "G9")), 0);
  EXPECT_EQ(manager->dumpRecords("F:\\FIXED.DAT", 0),
            std::vector<std::string>{record("A001", "G9")});
}

TEST_F(RecordManagerCall, FaultHookAnswersWithoutRunning) {
  // The hook is given the file's name as it was created, not the spelling used to open it. An
  // empty answer lets the call run as usual, while a status is returned in its place.
  manager->setFaultHook([](int16_t operation, std::string_view file) -> std::optional<int16_t> {
    if (operation == kInsert && file == "F:\\DATA\\FILE.DAT") return status::kIoError;
    return std::nullopt;
  });
  EXPECT_EQ(insert(record("A001", "G1")), status::kIoError);
  manager->setFaultHook(nullptr);
  // A count of zero shows that the failed insert never reached the store.
  EXPECT_EQ(manager->fileInfo("F:\\DATA\\FILE.DAT")->recordCount, 0u);
}

// Sets drop repeats, so two statuses with the same number or text make a set smaller than the
// list. The list is kept by hand: a new status is checked only once it is added here.
TEST(RecordManagerStatus, EveryStatusHasItsOwnText) {
  const int16_t statuses[] = {status::kOk,
                              status::kInvalidOperation,
                              status::kIoError,
                              status::kFileNotOpen,
                              status::kKeyNotFound,
                              status::kDuplicateKey,
                              status::kInvalidKeyNumber,
                              status::kInvalidPositioning,
                              status::kEndOfFile,
                              status::kKeyNotModifiable,
                              status::kInvalidFileName,
                              status::kFileNotFound,
                              status::kStoreFull,
                              status::kKeyBufferTooShort,
                              status::kDataBufferTooShort,
                              status::kInvalidPositionBlock,
                              status::kInvalidPageSize,
                              status::kInvalidKeyCount,
                              status::kInvalidKeyPosition,
                              status::kInvalidRecordLength,
                              status::kInvalidKeyLength,
                              status::kTransactionActive,
                              status::kNoTransaction,
                              status::kInvalidKeyFlags,
                              status::kAccessDenied,
                              status::kFileExists,
                              status::kWrongDataLength,
                              status::kConflict,
                              status::kLocked,
                              status::kReopen};
  std::set<int16_t> numbers;
  std::set<std::string_view> texts;
  for (int16_t s : statuses) {
    numbers.insert(s);
    texts.insert(statusText(s));
    EXPECT_NE(statusText(s), "unknown status") << s;
  }
  EXPECT_EQ(numbers.size(), std::size(statuses));
  EXPECT_EQ(texts.size(), std::size(statuses));
  // A number outside the list gets the fallback text, which the loop above forbids for the listed
  // ones.
  EXPECT_EQ(statusText(7777), "unknown status");
}

}  // namespace
}  // namespace mrv::rm
