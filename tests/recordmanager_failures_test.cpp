// Failures inside a transaction: a write that fails part way undoes only itself and leaves the
// transaction open; a transaction that SQLite ended is lost and refuses every operation until
// its end or abort; a key entry without its record is read as an I/O error.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using namespace testing;

// A 12-byte record: bytes 0-3 a unique code, 4-5 a group (duplicates), the rest text.
constexpr uint16_t kLength = 12;
const FileSpecification kSpecification =
    makeSpecification(kLength, {{false, {{1, 4}}}, {true, {{5, 2}}}});
constexpr const char* kFile = "F:\\DATA\\A.DAT";
constexpr const char* kOther = "F:\\DATA\\B.DAT";

std::string record(std::string_view code, std::string_view group, std::string_view text = "") {
  return (std::string(code) + std::string(group) + std::string(text) + std::string(kLength, '.'))
      .substr(0, kLength);
}

class RecordManagerFailures : public ::testing::Test {
 public:
  void SetUp() override {
    manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
    client = std::make_unique<Client>(*manager);
    ASSERT_EQ(client->create(kFile, kSpecification), 0);
    ASSERT_EQ(client->create(kOther, kSpecification), 0);
    ASSERT_EQ(client->open(block, kFile), 0);
    ASSERT_EQ(client->insert(block, record("K001", "G1", "one")), 0);
    ASSERT_EQ(client->insert(block, record("K002", "G1", "two")), 0);
  }
  void TearDown() override { manager->setWriteFaultHook(nullptr); }

  // The next write of the given kind fails at its statement, once.
  void failNext(std::string write, int statement, bool endsTransaction = false,
                bool undoFails = false) {
    auto armed = std::make_shared<bool>(true);
    manager->setWriteFaultHook(
        [=](std::string_view w, std::string_view) -> std::optional<RecordManager::WriteFault> {
          if (w != write || !*armed) return std::nullopt;
          *armed = false;
          return RecordManager::WriteFault{statement, endsTransaction, undoFails};
        });
  }
  int16_t get(std::string code, std::string& out) {
    return client->read(kGetEqual, block, code, out, 0, kLength);
  }
  std::vector<std::string> dump() { return manager->dumpRecords(kFile, 0); }

  TempDir dir;
  std::unique_ptr<RecordManager> manager;
  std::unique_ptr<Client> client;
  Block block{};
};

// Each kind of write, failing at each of its statements (most after it changed something)
// and past its last (everything written, then its end fails): inside a transaction only
// that write is undone, the transaction goes on and commits the rest; outside one the write
// leaves nothing. (A removal inside a transaction loses it instead: the next test.)
TEST_F(RecordManagerFailures, AWriteFailingPartWayUndoesOnlyItself) {
  struct Case {
    std::string write;
    std::function<int16_t(RecordManagerFailures&)> run;
  };
  const Case cases[] = {
      {"insert", [](auto& t) { return t.client->insert(t.block, record("K003", "G2")); }},
      {"update",
       [](auto& t) {
         std::string out;
         EXPECT_EQ(t.get("K001", out), 0);
         return t.client->write(kUpdate, t.block, record("K001", "G9", "new"));
       }},
      {"delete",
       [](auto& t) {
         std::string out, none;
         EXPECT_EQ(t.get("K002", out), 0);
         return t.client->call(kDelete, t.block, none, none, 0);
       }},
      {"create", [](auto& t) { return t.client->create(kOther, kSpecification); }},
      {"remove", [](auto& t) { return t.manager->removeFile(kOther); }},
  };
  const std::vector<std::string> before = dump();
  for (const Case& c : cases) {
    for (int statement : {1, 2, 3, 4, 5, 6, 99}) {
      for (bool inTransaction : {true, false}) {
        if (inTransaction && c.write == "remove") continue;
        SCOPED_TRACE(c.write + " failing at statement " + std::to_string(statement) +
                     (inTransaction ? " inside a transaction" : " alone"));
        Block other{};
        ASSERT_EQ(client->open(other, kOther), 0);
        if (inTransaction) {
          ASSERT_EQ(client->begin(), 0);
          ASSERT_EQ(client->insert(other, record("T001", "G1")), 0);
        }
        failNext(c.write, statement);
        EXPECT_EQ(c.run(*this), status::kIoError);
        EXPECT_EQ(dump(), before);
        EXPECT_TRUE(manager->fileExists(kOther));
        if (inTransaction) {
          // The transaction is still open and its other writes are kept.
          ASSERT_EQ(client->insert(other, record("T002", "G1")), 0);
          ASSERT_EQ(client->end(), 0);
          EXPECT_EQ(manager->dumpRecords(kOther, 0),
                    (std::vector<std::string>{record("T001", "G1"), record("T002", "G1")}));
          ASSERT_EQ(client->create(kOther, kSpecification), 0);  // empty again
        }
        EXPECT_EQ(client->close(other), 0);
        // The file stays usable: its keys and its sequence were undone with the write.
        std::string out;
        EXPECT_EQ(get("K001", out), 0);
        EXPECT_EQ(out, record("K001", "G1", "one"));
      }
    }
  }
}

// A removal inside a transaction runs without a savepoint, whose page copies would grow with
// the file: failing at any statement after its lookup, or past its last, it loses the
// transaction, so that neither the removal nor anything else of the transaction is committed.
// A failed lookup has changed nothing and leaves the transaction open; a file that is not
// there is answered as such, and the transaction goes on.
TEST_F(RecordManagerFailures, ARemovalFailingInsideATransactionLosesIt) {
  const std::vector<std::string> before = dump();
  for (int statement : {1, 2, 3, 4, 99}) {
    SCOPED_TRACE("removal failing at statement " + std::to_string(statement));
    const bool afterItsLookup = statement > 1;
    Block other{};
    ASSERT_EQ(client->open(other, kOther), 0);
    ASSERT_EQ(client->begin(), 0);
    ASSERT_EQ(client->insert(other, record("T001", "G1")), 0);
    ASSERT_EQ(client->insert(block, record("K003", "G1")), 0);
    failNext("remove", statement);
    EXPECT_EQ(manager->removeFile(kOther), status::kIoError);
    EXPECT_EQ(client->insert(block, record("K004", "G1")),
              afterItsLookup ? status::kTransactionLost : status::kOk);
    if (afterItsLookup)
      EXPECT_EQ(client->end(), status::kTransactionLost);
    else
      EXPECT_EQ(client->abort(), 0);
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(manager->fileExists(kOther));
    EXPECT_TRUE(manager->dumpRecords(kOther, 0).empty());
    EXPECT_EQ(client->close(other), 0);
  }
  ASSERT_EQ(client->begin(), 0);
  ASSERT_EQ(client->insert(block, record("K003", "G1")), 0);
  EXPECT_EQ(manager->removeFile("F:\\DATA\\NONE.DAT"), status::kFileNotFound);
  EXPECT_EQ(manager->removeFile(kOther), 0);
  ASSERT_EQ(client->end(), 0);
  EXPECT_FALSE(manager->fileExists(kOther));
  EXPECT_EQ(dump().size(), before.size() + 1);
}

// SQLite ends the transaction with the failure (as after a full disk): nothing of it is kept,
// and every later operation of the client on the store is refused, never committed alone,
// until the client ends (a failure) or aborts (done) it.
TEST_F(RecordManagerFailures, ALostTransactionRefusesEverythingUntilItsEndOrAbort) {
  for (bool endIt : {true, false}) {
    SCOPED_TRACE(endIt ? "ended" : "aborted");
    ASSERT_EQ(client->begin(), 0);
    ASSERT_EQ(client->insert(block, record("K003", "G1")), 0);
    failNext("insert", 2, true);
    EXPECT_EQ(client->insert(block, record("K004", "G1")), status::kIoError);

    std::string out, key(4, ' ');
    Block other{};
    EXPECT_EQ(client->insert(block, record("K005", "G1")), status::kTransactionLost);
    EXPECT_EQ(get("K001", out), status::kTransactionLost);
    EXPECT_EQ(client->read(kGetFirst, block, key, out, 0, kLength), status::kTransactionLost);
    EXPECT_EQ(client->open(other, kOther), status::kTransactionLost);
    EXPECT_EQ(client->create("F:\\DATA\\NEW.DAT", kSpecification), status::kTransactionLost);
    EXPECT_EQ(client->begin(), status::kTransactionLost);
    // The services belong to the transaction: they refuse too, and do not go round it.
    EXPECT_EQ(manager->removeFile(kOther), status::kTransactionLost);
    EXPECT_FALSE(manager->fileExists(kOther));
    // Another station is not held up by it.
    Client station(*manager, "OTHER-STATION");
    Block theirs{};
    ASSERT_EQ(station.open(theirs, kOther), 0);
    EXPECT_EQ(station.insert(theirs, record("S001", "G1")), 0);

    EXPECT_EQ(endIt ? client->end() : client->abort(), endIt ? status::kTransactionLost : 0);
    EXPECT_EQ(dump(),
              (std::vector<std::string>{record("K001", "G1", "one"), record("K002", "G1", "two")}));
    EXPECT_TRUE(manager->fileExists(kOther));
    EXPECT_EQ(get("K001", out), 0);
    EXPECT_EQ(client->end(), status::kNoTransaction);
    EXPECT_EQ(manager->removeFile(kOther), 0);
    ASSERT_EQ(client->create(kOther, kSpecification), 0);
  }
}

// A record write failing part way whose changes cannot be taken back (the undo fails too):
// the transaction is lost rather than left holding part of the write.
TEST_F(RecordManagerFailures, AWriteThatCannotBeTakenBackLosesTheTransaction) {
  struct Case {
    std::string write;
    int statement;
    std::function<int16_t(RecordManagerFailures&)> run;
  };
  const Case cases[] = {
      {"insert", 4, [](auto& t) { return t.client->insert(t.block, record("K003", "G2")); }},
      {"update", 5,
       [](auto& t) {
         std::string out;
         EXPECT_EQ(t.get("K001", out), 0);
         return t.client->write(kUpdate, t.block, record("K001", "G9", "new"));
       }},
      {"delete", 3,
       [](auto& t) {
         std::string out, none;
         EXPECT_EQ(t.get("K002", out), 0);
         return t.client->call(kDelete, t.block, none, none, 0);
       }},
  };
  const std::vector<std::string> before = dump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write);
    Block other{};
    ASSERT_EQ(client->open(other, kOther), 0);
    ASSERT_EQ(client->begin(), 0);
    ASSERT_EQ(client->insert(other, record("T001", "G1")), 0);
    failNext(c.write, c.statement, false, true);
    EXPECT_EQ(c.run(*this), status::kIoError);
    EXPECT_EQ(client->insert(other, record("T002", "G1")), status::kTransactionLost);
    EXPECT_EQ(client->end(), status::kTransactionLost);
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(manager->dumpRecords(kOther, 0).empty());
    EXPECT_EQ(client->close(other), 0);
  }
}

// The end's commit failing: nothing is kept, and the end says so.
TEST_F(RecordManagerFailures, AFailedEndKeepsNothing) {
  for (bool endsTransaction : {false, true}) {
    ASSERT_EQ(client->begin(), 0);
    ASSERT_EQ(client->insert(block, record("K003", "G1")), 0);
    failNext("end", 1, endsTransaction);
    EXPECT_EQ(client->end(), status::kIoError);
    EXPECT_EQ(client->abort(), status::kNoTransaction);
    EXPECT_EQ(dump().size(), 2u);
  }
}

// A key entry whose record is gone (a damaged store) is an I/O error for every read that
// meets it, by any key and in either direction; it is never passed over.
TEST_F(RecordManagerFailures, AKeyWithoutItsRecordIsAnIOErrorForEveryRead) {
  ASSERT_EQ(client->insert(block, record("K003", "G1", "three")), 0);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "records.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "DELETE FROM rm_records WHERE substr(bytes, 1, 4) = CAST('K002' AS BLOB)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
  }
  struct Case {
    const char* what;
    int16_t operation;
    int16_t keyNumber;
    std::string from;  // the key value of a positioning read; for a walk, the record it starts on
  };
  const Case cases[] = {
      {"get equal", kGetEqual, 0, "K002"},
      {"get greater or equal", kGetGreaterOrEqual, 0, "K002"},
      {"get greater", kGetGreater, 0, "K001"},
      {"get less or equal", kGetLessOrEqual, 0, "K002"},
      {"get less", kGetLess, 0, "K003"},
      {"get next by key 0", kGetNext, 0, "K001"},
      {"get previous by key 0", kGetPrevious, 0, "K003"},
      {"get next by the duplicates", kGetNext, 1, "K001"},
      {"get previous by the duplicates", kGetPrevious, 1, "K003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out, key = c.from;
    if (c.operation == kGetNext || c.operation == kGetPrevious) {
      key = c.keyNumber == 0 ? c.from : "G1";
      // Onto the starting record by the walk's key: the first or last duplicate of G1.
      const int16_t start = c.keyNumber == 0
                                ? client->read(kGetEqual, block, key, out, 0, kLength)
                                : client->read(c.operation == kGetNext ? kGetFirst : kGetLast,
                                               block, key, out, 1, kLength);
      ASSERT_EQ(start, 0);
      ASSERT_EQ(out.substr(0, 4), c.from);
    }
    EXPECT_EQ(client->read(c.operation, block, key, out, c.keyNumber, kLength), status::kIoError);
  }
}

}  // namespace
}  // namespace mrv::rm
