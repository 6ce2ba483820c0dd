// Clients of one store: transactions across files, the lock that makes others answer 84, the
// version check that answers 80, files removed under an open handle (3006), also between
// processes.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>

#include "tests/recordmanager_process_support.h"
#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::makeSpecification;

// Four bytes of code plus eight of text. The same number is handed to every read as the length of
// the caller's buffer.
constexpr uint16_t kLength = 12;
// One key over bytes 1 to 4, counted from 1. The false forbids duplicates, so a second insert of
// the same code answers kDuplicateKey.
const FileSpecification kSpecification = makeSpecification(kLength, {{false, {{1, 4}}}});

// Pads with dots to the full length, so record("A001", "mine") gives "A001mine....". Text beyond
// eight characters would be cut off, and whole records can be compared as strings.
std::string record(std::string_view code, std::string_view text) {
  std::string r(code);
  r += text;
  r.resize(kLength, '.');
  return r;
}

// A station with one open file.
struct Station : testing::Station {
  using testing::Station::Station;
  // Reads by key 0 through the station's own handle unless another is given. The code is taken by
  // value because read works on a key it may change. Success also makes the found record the
  // handle's current one, which a later update or delete acts on.
  int16_t get(std::string code, std::string& out, Block* on = nullptr) {
    return client.read(kGetEqual, on ? *on : block, code, out, 0, kLength);
  }
  Block block{};
};

// Each test gets a fixture, and so a store, of its own. Stations opened on the same store() path
// are the competing clients.
class RecordManagerClients : public ::testing::Test {
 protected:
  std::filesystem::path store() const { return dir.path() / "records.sqlite"; }
  // The fixture outlives the stations, which are locals of the test body, so the directory is
  // still there while they close.
  TempDir dir;
};

// Times on the steady clock, which a change of the system time does not move. A result of f has to
// leave through a captured variable.
template <class F>
double millisecondsOf(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

TEST_F(RecordManagerClients, WritesWaitForAnotherClientsTransactionThenAnswerLocked) {
  Station a(store(), "STATION-A");
  ASSERT_EQ(a.client.create("F:\\X.DAT", kSpecification), 0);
  ASSERT_EQ(a.client.open(a.block, "F:\\X.DAT"), 0);
  Station b(store(), "STATION-B");
  ASSERT_EQ(b.client.open(b.block, "F:\\X.DAT"), 0);
  // A second client of the same object is another station as well.
  Client c(*a.manager, "STATION-C", 7);
  Block cBlock{};
  ASSERT_EQ(c.open(cBlock, "F:\\X.DAT"), 0);

  ASSERT_EQ(a.client.begin(), 0);
  ASSERT_EQ(a.client.insert(a.block, record("A001", "mine")), 0);
  for (auto [client, block] : {std::pair{&b.client, &b.block}, std::pair{&c, &cBlock}}) {
    int16_t s = 0;
    const double waited = millisecondsOf([&] { s = client->insert(*block, record("B001", "x")); });
    EXPECT_EQ(s, status::kLocked);
    // Another station waits for the lock; a client of the holder's own object cannot see it
    // come free while it waits, and is answered at once.
    if (client == &b.client)
      EXPECT_GE(waited, 150.0);
    else
      EXPECT_LT(waited, 100.0);
    EXPECT_EQ(client->begin(), status::kLocked);
    // Reads go on and see only what was committed.
    std::string out, code = "A001";
    EXPECT_EQ(client->read(kGetEqual, *block, code, out, 0, kLength), status::kKeyNotFound);
  }
  ASSERT_EQ(a.client.end(), 0);
  std::string out;
  EXPECT_EQ(b.get("A001", out), 0);
  EXPECT_EQ(b.client.insert(b.block, record("B001", "x")), 0);
  EXPECT_EQ(a.client.end(), status::kNoTransaction);
  EXPECT_EQ(a.client.abort(), status::kNoTransaction);
}

TEST_F(RecordManagerClients, TransactionCoversEveryFileAndAbortLeavesNoTrace) {
  Station a(store(), "STATION-A");
  // Two handles of one client, so that a single transaction spans both files.
  Block x{}, y{};
  for (const char* path : {"F:\\X.DAT", "F:\\Y.DAT"})
    ASSERT_EQ(a.client.create(path, kSpecification), 0);
  ASSERT_EQ(a.client.open(x, "F:\\X.DAT"), 0);
  ASSERT_EQ(a.client.open(y, "F:\\Y.DAT"), 0);
  ASSERT_EQ(a.client.insert(x, record("K001", "before")), 0);

  std::string out;
  ASSERT_EQ(a.client.begin(), 0);
  // The update needs a current record in x. This read sets it and fixes the version that the
  // update is checked against.
  ASSERT_EQ(a.get("K001", out, &x), 0);
  ASSERT_EQ(a.client.write(kUpdate, x, record("K001", "during")), 0);
  ASSERT_EQ(a.client.insert(y, record("K002", "new")), 0);
  // A failed operation inside the transaction undoes only itself.
  EXPECT_EQ(a.client.insert(y, record("K002", "again")), status::kDuplicateKey);
  ASSERT_EQ(a.client.abort(), 0);
  EXPECT_EQ(a.manager->dumpRecords("F:\\X.DAT", 0),
            std::vector<std::string>{record("K001", "before")});
  // Both inserts into y are checked here: the first K002 was taken back by the abort, the second
  // had been refused.
  EXPECT_TRUE(a.manager->dumpRecords("F:\\Y.DAT", 0).empty());
  // The handle's record was rolled back to another version: its update answers 80.
  EXPECT_EQ(a.client.write(kUpdate, x, record("K001", "late")), status::kConflict);

  // The same steps again, this time committed. K001 is read anew because x still stands on the
  // version that just answered a conflict.
  ASSERT_EQ(a.client.begin(), 0);
  ASSERT_EQ(a.get("K001", out, &x), 0);
  ASSERT_EQ(a.client.write(kUpdate, x, record("K001", "after")), 0);
  ASSERT_EQ(a.client.insert(y, record("K002", "new")), 0);
  ASSERT_EQ(a.client.end(), 0);
  // Opened only after the end, with its own manager, so what it dumps comes from the store and not
  // from a's memory.
  Station b(store(), "STATION-B");
  EXPECT_EQ(b.manager->dumpRecords("F:\\X.DAT", 0),
            std::vector<std::string>{record("K001", "after")});
  EXPECT_EQ(b.manager->dumpRecords("F:\\Y.DAT", 0),
            std::vector<std::string>{record("K002", "new")});
}

// Inside a transaction the files it has not changed are read through a second connection;
// every file it changed, made or removed reads as the transaction left it, also after a
// refused begin.
TEST_F(RecordManagerClients, ATransactionReadsEveryFileAsItLeftIt) {
  Station a(store(), "STATION-A");
  Block x{}, y{}, z{};
  for (const char* path : {"F:\\X.DAT", "F:\\Y.DAT"})
    ASSERT_EQ(a.client.create(path, kSpecification), 0);
  ASSERT_EQ(a.client.open(x, "F:\\X.DAT"), 0);
  ASSERT_EQ(a.client.open(y, "F:\\Y.DAT"), 0);
  ASSERT_EQ(a.client.insert(x, record("K001", "before")), 0);
  ASSERT_EQ(a.client.insert(y, record("Y001", "kept")), 0);

  std::string out;
  ASSERT_EQ(a.client.begin(), 0);
  ASSERT_EQ(a.get("K001", out, &x), 0);
  // From here on x is a file the transaction has changed, while y is still unchanged. The reads
  // below cover both cases.
  ASSERT_EQ(a.client.insert(x, record("K002", "during")), 0);
  EXPECT_EQ(a.client.begin(), status::kTransactionActive);
  EXPECT_EQ(a.get("K002", out, &x), 0);
  // As wide as the key. Each step of the walk leaves the key value of the record it found here.
  std::string key(4, ' ');
  ASSERT_EQ(a.client.read(kGetFirst, x, key, out, 0, kLength), 0);
  ASSERT_EQ(a.client.read(kGetNext, x, key, out, 0, kLength), 0);
  EXPECT_EQ(out, record("K002", "during"));
  // y is untouched by the transaction so far, so its committed record must be found beside the
  // uncommitted ones in x.
  EXPECT_EQ(a.get("Y001", out, &y), 0);
  ASSERT_EQ(a.client.create("F:\\Z.DAT", kSpecification), 0);
  ASSERT_EQ(a.client.open(z, "F:\\Z.DAT"), 0);
  ASSERT_EQ(a.client.insert(z, record("Z001", "new")), 0);
  EXPECT_EQ(a.get("Z001", out, &z), 0);
  // The removal goes through the manager but belongs to the client's open transaction: y's handle
  // is refused at once, and the abort brings the file back.
  ASSERT_EQ(a.manager->removeFile("F:\\Y.DAT"), status::kOk);
  EXPECT_EQ(a.get("Y001", out, &y), status::kReopen);
  ASSERT_EQ(a.client.abort(), 0);

  EXPECT_EQ(a.get("K002", out, &x), status::kKeyNotFound);
  // The handle opened before the removal works again without a new open, because the abort
  // restored the very file it belongs to.
  EXPECT_EQ(a.get("Y001", out, &y), 0);
  Block again{};
  EXPECT_EQ(a.client.open(again, "F:\\Z.DAT"), status::kFileNotFound);
}

TEST_F(RecordManagerClients, UpdateOrDeleteOfARecordChangedSinceItWasReadAnswersConflict) {
  Station a(store(), "STATION-A");
  ASSERT_EQ(a.client.create("F:\\X.DAT", kSpecification), 0);
  ASSERT_EQ(a.client.open(a.block, "F:\\X.DAT"), 0);
  ASSERT_EQ(a.client.insert(a.block, record("K001", "one")), 0);
  ASSERT_EQ(a.client.insert(a.block, record("K002", "two")), 0);
  Station b(store(), "STATION-B");
  ASSERT_EQ(b.client.open(b.block, "F:\\X.DAT"), 0);

  std::string out, none;
  ASSERT_EQ(a.get("K001", out), 0);
  ASSERT_EQ(b.get("K001", out), 0);
  ASSERT_EQ(b.client.write(kUpdate, b.block, record("K001", "bee")), 0);
  EXPECT_EQ(a.client.write(kUpdate, a.block, record("K001", "aye")), status::kConflict);
  EXPECT_EQ(a.client.call(kDelete, a.block, none, none, 0), status::kConflict);
  // Read again, then the update goes through.
  ASSERT_EQ(a.get("K001", out), 0);
  EXPECT_EQ(out, record("K001", "bee"));
  EXPECT_EQ(a.client.write(kUpdate, a.block, record("K001", "aye")), 0);

  // A record deleted by the other is a conflict too; so is one deleted and inserted again
  // with other bytes.
  ASSERT_EQ(a.get("K002", out), 0);
  ASSERT_EQ(b.get("K002", out), 0);
  ASSERT_EQ(b.client.call(kDelete, b.block, none, none, 0), 0);
  EXPECT_EQ(a.client.write(kUpdate, a.block, record("K002", "x")), status::kConflict);
  ASSERT_EQ(b.client.insert(b.block, record("K002", "owt")), 0);
  EXPECT_EQ(a.client.write(kUpdate, a.block, record("K002", "x")), status::kConflict);

  // A write of the same bytes changes nothing the handle read: its update and delete go on.
  ASSERT_EQ(a.get("K001", out), 0);
  ASSERT_EQ(b.get("K001", out), 0);
  ASSERT_EQ(b.client.write(kUpdate, b.block, out), 0);
  EXPECT_EQ(a.client.write(kUpdate, a.block, record("K001", "again")), 0);
  ASSERT_EQ(b.get("K001", out), 0);
  ASSERT_EQ(a.client.write(kUpdate, a.block, out), 0);
  EXPECT_EQ(b.client.call(kDelete, b.block, none, none, 0), 0);
  EXPECT_EQ(a.manager->dumpRecords("F:\\X.DAT", 0),
            std::vector<std::string>{record("K002", "owt")});
}

TEST_F(RecordManagerClients, HandleOfARemovedOrRecreatedFileAnswersReopen) {
  Station a(store(), "STATION-A");
  ASSERT_EQ(a.client.create("F:\\X.DAT", kSpecification), 0);
  ASSERT_EQ(a.client.open(a.block, "F:\\X.DAT"), 0);
  ASSERT_EQ(a.client.insert(a.block, record("K001", "one")), 0);
  Station b(store(), "STATION-B");

  ASSERT_EQ(b.manager->removeFile("f:\\x.dat"), 0);
  // The first removal named the file in lower case. That this one finds nothing shows that both
  // spellings mean one file.
  EXPECT_EQ(b.manager->removeFile("F:\\X.DAT"), status::kFileNotFound);
  std::string out;
  EXPECT_EQ(a.get("K001", out), status::kReopen);
  EXPECT_EQ(a.client.insert(a.block, record("K002", "two")), status::kReopen);
  Block again{};
  EXPECT_EQ(a.client.open(again, "F:\\X.DAT"), status::kFileNotFound);

  // Same path and same specification, yet a different file: the old handle must not slide over to
  // it.
  ASSERT_EQ(b.client.create("F:\\X.DAT", kSpecification), 0);
  EXPECT_EQ(a.get("K001", out), status::kReopen);
  // A stale handle can still be closed, and its block then serves for a new open.
  EXPECT_EQ(a.client.close(a.block), 0);
  ASSERT_EQ(a.client.open(a.block, "F:\\X.DAT"), 0);
  // The recreated file starts empty, so K001 of the removed one is not found.
  EXPECT_EQ(a.get("K001", out), status::kKeyNotFound);
}

TEST_F(RecordManagerClients, WalksSeeWhatOthersCommitBetweenCalls) {
  Station a(store(), "STATION-A");
  ASSERT_EQ(a.client.create("F:\\X.DAT", kSpecification), 0);
  ASSERT_EQ(a.client.open(a.block, "F:\\X.DAT"), 0);
  // Even codes 0000 to 0198, a hundred records. The odd codes stay free for inserts that land just
  // ahead of the walk.
  for (int i = 0; i < 200; i += 2) {
    char code[5];
    std::snprintf(code, sizeof code, "%04d", i);
    ASSERT_EQ(a.client.insert(a.block, record(code, "a")), 0);
  }
  Station b(store(), "STATION-B");
  ASSERT_EQ(b.client.open(b.block, "F:\\X.DAT"), 0);
  Client c(*a.manager, "STATION-C");  // another client of the same object
  Block cBlock{};
  ASSERT_EQ(c.open(cBlock, "F:\\X.DAT"), 0);

  std::string key(4, ' '), out;
  ASSERT_EQ(a.client.read(kGetFirst, a.block, key, out, 0, kLength), 0);
  ASSERT_EQ(a.client.read(kGetNext, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "0002");
  // The walk stands on 0002, so 0003 falls between its position and the next record, 0004. A next
  // record fetched in advance would miss it.
  ASSERT_EQ(b.client.insert(b.block, record("0003", "b")), 0);
  ASSERT_EQ(a.client.read(kGetNext, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "0003");
  std::string code = "0004", none;
  ASSERT_EQ(b.get(code, out), 0);
  // Removes 0004 before the walk, now on 0003, reaches it. The next call must pass on to 0006.
  ASSERT_EQ(b.client.call(kDelete, b.block, none, none, 0), 0);
  ASSERT_EQ(a.client.read(kGetNext, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "0006");
  ASSERT_EQ(c.insert(cBlock, record("0007", "c")), 0);
  ASSERT_EQ(a.client.read(kGetNext, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "0007");
  code = "0008";
  ASSERT_EQ(b.get(code, out), 0);
  // The key stays the same and only the text changes, so the walk's next record is checked by its
  // contents, not by its key.
  ASSERT_EQ(b.client.write(kUpdate, b.block, record("0008", "changed")), 0);
  ASSERT_EQ(a.client.read(kGetNext, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(out, record("0008", "changed"));
  // The walk's own client: a write to another file, a refused write and a write through
  // another handle of the file, each between two calls of the walk.
  ASSERT_EQ(a.client.create("F:\\Y.DAT", kSpecification), 0);
  Block other{}, elsewhere{};
  ASSERT_EQ(a.client.open(elsewhere, "F:\\Y.DAT"), 0);
  // 0009 would be the next code after 0008, but it is in the other file, so the walk must go on to
  // 0010.
  ASSERT_EQ(a.client.insert(elsewhere, record("0009", "y")), 0);
  ASSERT_EQ(a.client.read(kGetNext, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "0010");
  ASSERT_EQ(a.client.open(other, "F:\\X.DAT"), 0);
  EXPECT_EQ(a.client.insert(other, record("0012", "again")), status::kDuplicateKey);
  ASSERT_EQ(a.client.read(kGetNext, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(out, record("0012", "a"));
  // Written through another handle, which must not move the walk's own position on 0012. The next
  // call then finds 0013.
  ASSERT_EQ(a.client.insert(other, record("0013", "own")), 0);
  ASSERT_EQ(a.client.read(kGetNext, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(out, record("0013", "own"));
  // In a transaction the walk sees its own client's writes; an abort takes them back.
  ASSERT_EQ(a.client.read(kGetPrevious, a.block, key, out, 0, kLength), 0);
  ASSERT_EQ(a.client.begin(), 0);
  // The step back left the walk on 0012, so going backwards it meets this uncommitted record
  // before 0010.
  ASSERT_EQ(a.client.insert(other, record("0011", "tx")), 0);
  ASSERT_EQ(a.client.read(kGetPrevious, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "0011");
  ASSERT_EQ(a.client.read(kGetPrevious, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "0010");
  ASSERT_EQ(a.client.read(kGetNext, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "0011");
  ASSERT_EQ(a.client.abort(), 0);
  // The abort removed 0011, the record the walk stands on. Its place in the key order still holds,
  // so the previous record is 0010.
  ASSERT_EQ(a.client.read(kGetPrevious, a.block, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "0010");
}

// Reads outside a transaction share a read snapshot between calls: a read still sees every
// commit of another station before it (also a file created, after it was found missing), the
// client's own writes and transactions begin after it, and once the client is idle it holds
// back no checkpoint.
TEST_F(RecordManagerClients, ReadsBetweenCallsSeeEveryCommitBeforeThem) {
  Station a(store(), "STATION-A");
  ASSERT_EQ(a.client.create("F:\\X.DAT", kSpecification), 0);
  ASSERT_EQ(a.client.open(a.block, "F:\\X.DAT"), 0);
  ASSERT_EQ(a.client.insert(a.block, record("K001", "a")), 0);
  Station b(store(), "STATION-B");
  ASSERT_EQ(b.client.open(b.block, "F:\\X.DAT"), 0);

  std::string out;
  Block missing{};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(a.get("K001", out), 0);
    EXPECT_EQ(a.client.open(missing, "F:\\Y.DAT"), status::kFileNotFound);
    EXPECT_EQ(a.get("K002", out), status::kKeyNotFound);
  }
  ASSERT_EQ(b.client.insert(b.block, record("K002", "b")), 0);
  ASSERT_EQ(b.client.create("F:\\Y.DAT", kSpecification), 0);
  EXPECT_EQ(a.get("K002", out), 0);
  EXPECT_EQ(out, record("K002", "b"));
  EXPECT_EQ(a.client.open(missing, "F:\\Y.DAT"), 0);

  // Writes and a transaction after a read that another station's commit has overtaken.
  ASSERT_EQ(a.get("K001", out), 0);
  ASSERT_EQ(b.client.insert(b.block, record("K003", "b")), 0);
  EXPECT_EQ(a.client.insert(a.block, record("K004", "a")), 0);
  ASSERT_EQ(a.get("K001", out), 0);
  ASSERT_EQ(b.client.insert(b.block, record("K005", "b")), 0);
  ASSERT_EQ(a.client.begin(), 0);
  EXPECT_EQ(a.get("K005", out), 0);
  EXPECT_EQ(a.client.insert(a.block, record("K006", "a")), 0);
  ASSERT_EQ(a.client.end(), 0);
  EXPECT_EQ(b.get("K006", out), 0);

  // A client idle after its reads: every commit since can be checkpointed.
  ASSERT_EQ(a.get("K001", out), 0);
  ASSERT_EQ(b.client.insert(b.block, record("K007", "b")), 0);
  a.manager->endReadSnapshots();
  b.manager->endReadSnapshots();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr),
            SQLITE_OK);
  int walFrames = -1, checkpointed = -1;
  EXPECT_EQ(
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &walFrames, &checkpointed),
      SQLITE_OK);
  EXPECT_EQ(walFrames, 0);
  sqlite3_close(db);
  EXPECT_EQ(a.get("K007", out), 0);
}

// A read-only handle asked for the same keys again (the host's catalogue at every open) reads
// each one as the store holds it now: after another station's commit, its own client's writes
// through another handle, inside a transaction and after its abort; the place it is left on is
// the record found, and more keys than it keeps are all found.
TEST_F(RecordManagerClients, RepeatedFindsOfAReadOnlyHandleSeeEveryChange) {
  Station a(store(), "STATION-A");
  ASSERT_EQ(a.client.create("F:\\X.DAT", kSpecification), 0);
  ASSERT_EQ(a.client.open(a.block, "F:\\X.DAT"), 0);
  for (int i = 0; i < 20; ++i) {
    char code[5];
    std::snprintf(code, sizeof code, "K%03d", i);
    ASSERT_EQ(a.client.insert(a.block, record(code, "a")), 0);
  }
  Block readOnly{};
  ASSERT_EQ(a.client.open(readOnly, "F:\\X.DAT", kOpenReadOnly), 0);
  Station b(store(), "STATION-B");
  ASSERT_EQ(b.client.open(b.block, "F:\\X.DAT"), 0);
  const auto find = [&](std::string code) {
    std::string out;
    const int16_t s = a.get(code, out, &readOnly);
    return s == 0 ? out : "status " + std::to_string(s);
  };
  const auto change = [](Station& station, Block& block, std::string code, std::string text) {
    std::string out;
    ASSERT_EQ(station.get(code, out, &block), 0);
    ASSERT_EQ(station.client.write(kUpdate, block, record(code, text)), 0);
  };

  for (int round = 0; round < 3; ++round) EXPECT_EQ(find("K001"), record("K001", "a"));
  change(b, b.block, "K001", "b");
  EXPECT_EQ(find("K001"), record("K001", "b"));
  change(a, a.block, "K001", "own");
  EXPECT_EQ(find("K001"), record("K001", "own"));
  ASSERT_EQ(a.client.begin(), 0);
  EXPECT_EQ(find("K001"), record("K001", "own"));
  change(a, a.block, "K001", "tx");
  EXPECT_EQ(find("K001"), record("K001", "tx"));
  ASSERT_EQ(a.client.abort(), 0);
  EXPECT_EQ(find("K001"), record("K001", "own"));
  std::string out, none;
  ASSERT_EQ(b.get("K001", out), 0);
  ASSERT_EQ(b.client.call(kDelete, b.block, none, none, 0), 0);
  EXPECT_EQ(find("K001"), "status " + std::to_string(status::kKeyNotFound));

  // Found again from what it kept: the walk goes on from the record found.
  EXPECT_EQ(find("K005"), record("K005", "a"));
  EXPECT_EQ(find("K005"), record("K005", "a"));
  std::string key(4, ' ');
  ASSERT_EQ(a.client.read(kGetNext, readOnly, key, out, 0, kLength), 0);
  EXPECT_EQ(key, "K006");
  for (int round = 0; round < 2; ++round)
    for (int i = 2; i < 20; ++i) {
      char code[5];
      std::snprintf(code, sizeof code, "K%03d", i);
      EXPECT_EQ(find(code), record(code, "a")) << code;
    }
}

TEST_F(RecordManagerClients, AnotherProcessHoldingTheStoreOrChangingARecord) {
  using testing::Pipe;
  // One pipe for each direction. Each side sends a letter when a step is done and waits for the
  // other's, so the order of steps does not depend on timing.
  Pipe toChild, toParent;
  const std::filesystem::path path = store();
  // Started before the parent opens its station, so no open SQLite connection is carried into the
  // child. Each failure returns a number of its own, which tells the step that went wrong.
  const pid_t child = testing::runChild([&]() -> int {
    if (toChild.receive() != 'g') return 10;
    Station s(path, "CHILD");
    if (s.client.open(s.block, "F:\\X.DAT") != 0) return 11;
    if (s.client.begin() != 0 || s.client.insert(s.block, record("C001", "child")) != 0) return 12;
    // Sent only after the insert, when the child surely holds the lock. It keeps it until the
    // parent sends 'e'.
    toParent.send('L');
    if (toChild.receive() != 'e') return 13;
    if (s.client.end() != 0) return 14;
    toParent.send('E');
    if (toChild.receive() != 'u') return 15;
    std::string out;
    if (s.get("P001", out) != 0 || s.client.write(kUpdate, s.block, record("P001", "child")) != 0)
      return 16;
    toParent.send('U');
    if (toChild.receive() != 'w') return 17;
    if (s.client.insert(s.block, record("P004", "child")) != 0) return 18;
    toParent.send('W');
    return toChild.receive() == 'q' ? 0 : 19;
  });
  ASSERT_GT(child, 0);

  Station p(path, "PARENT");
  ASSERT_EQ(p.client.create("F:\\X.DAT", kSpecification), 0);
  ASSERT_EQ(p.client.open(p.block, "F:\\X.DAT"), 0);
  ASSERT_EQ(p.client.insert(p.block, record("P001", "parent")), 0);
  toChild.send('g');
  ASSERT_EQ(toParent.receive(), 'L');
  int16_t s = 0;
  EXPECT_GE(millisecondsOf([&] { s = p.client.insert(p.block, record("P002", "x")); }), 150.0);
  EXPECT_EQ(s, status::kLocked);
  EXPECT_EQ(p.client.begin(), status::kLocked);
  std::string out;
  EXPECT_EQ(p.get("C001", out), status::kKeyNotFound);
  toChild.send('e');
  ASSERT_EQ(toParent.receive(), 'E');
  EXPECT_EQ(p.get("C001", out), 0);

  // Must come before 'u': the parent has to hold the old version of P001 when the child changes
  // it, or there would be no conflict.
  ASSERT_EQ(p.get("P001", out), 0);
  toChild.send('u');
  ASSERT_EQ(toParent.receive(), 'U');
  EXPECT_EQ(p.client.write(kUpdate, p.block, record("P001", "parent2")), status::kConflict);
  ASSERT_EQ(p.get("P001", out), 0);
  EXPECT_EQ(out, record("P001", "child"));
  EXPECT_EQ(p.client.write(kUpdate, p.block, record("P001", "parent2")), 0);

  // A walk sees what the other process commits between two of its calls.
  for (const char* code : {"P003", "P005", "P006"})
    ASSERT_EQ(p.client.insert(p.block, record(code, "")), 0);
  std::string key(4, ' ');
  // The first record is C001, committed by the child, so the next calls give P001 and P003. P002
  // is missing because its insert was refused.
  ASSERT_EQ(p.client.read(kGetFirst, p.block, key, out, 0, kLength), 0);
  for (const char* expected : {"P001", "P003"}) {
    ASSERT_EQ(p.client.read(kGetNext, p.block, key, out, 0, kLength), 0);
    EXPECT_EQ(key, expected);
  }
  // The walk stands on P003 and P005 is already there, so the child's P004 lands exactly between
  // two calls.
  toChild.send('w');
  ASSERT_EQ(toParent.receive(), 'W');
  for (const char* expected : {"P004", "P005", "P006"}) {
    ASSERT_EQ(p.client.read(kGetNext, p.block, key, out, 0, kLength), 0);
    EXPECT_EQ(key, expected);
  }
  toChild.send('q');
  // Zero means that the child passed all its steps and received the final 'q'.
  EXPECT_EQ(testing::waitChild(child), 0);
}

// Duplicates come back in the order they were written, whichever station wrote them and
// whether in a transaction (which hands out the file's numbers from a block of its own), in
// one that was aborted, or alone.
TEST_F(RecordManagerClients, DuplicatesKeepTheOrderTheyWereWrittenInAcrossStations) {
  // The true allows duplicates, so records with the same four bytes are told apart only by the
  // order they come back in.
  const FileSpecification duplicates = makeSpecification(kLength, {{true, {{1, 4}}}});
  Station a(store(), "STATION-A");
  ASSERT_EQ(a.client.create("F:\\D.DAT", duplicates), 0);
  ASSERT_EQ(a.client.open(a.block, "F:\\D.DAT"), 0);
  Station b(store(), "STATION-B");
  ASSERT_EQ(b.client.open(b.block, "F:\\D.DAT"), 0);
  // Inserts one record in a transaction and keeps it or aborts it. A failed ASSERT leaves only
  // this lambda, not the test; the comparison at the end would still show a missing record.
  const auto inTransaction = [](Station& s, std::string text, bool keep) {
    ASSERT_EQ(s.client.begin(), 0);
    ASSERT_EQ(s.client.insert(s.block, record("DUPL", text)), 0);
    ASSERT_EQ(keep ? s.client.end() : s.client.abort(), 0);
  };
  inTransaction(a, "a1", true);
  ASSERT_EQ(b.client.insert(b.block, record("DUPL", "b1")), 0);
  // The aborted record must neither appear nor disturb the order of those written after it.
  inTransaction(a, "gone", false);
  inTransaction(b, "b2", true);
  inTransaction(a, "a3", true);
  ASSERT_EQ(b.client.insert(b.block, record("DUPL", "b4")), 0);

  std::vector<std::string> order;
  std::string key(4, ' '), out;
  // Any status other than 0 ends the loop. A walk cut short by an error gives a shorter list and
  // fails the comparison below.
  for (int16_t s = a.client.read(kGetFirst, a.block, key, out, 0, kLength); s == 0;
       s = a.client.read(kGetNext, a.block, key, out, 0, kLength))
    order.push_back(out);
  EXPECT_EQ(order, (std::vector<std::string>{record("DUPL", "a1"), record("DUPL", "b1"),
                                             record("DUPL", "b2"), record("DUPL", "a3"),
                                             record("DUPL", "b4")}));
}

}  // namespace
}  // namespace mrv::rm
