// The services beside the call: listing files, dumping them in a key's order, existence and
// removal, also inside a client's transaction; and what opening takes for a store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::makeSpecification;

// Both files are created in reverse name order and one stays empty, so the listing has to sort by
// name and report a count of zero instead of leaving the empty file out.
TEST(RecordManagerServices, ListAndDumpFiles) {
  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
  Client client(*manager);
  // Key 0 is bytes 1-2 without duplicates, key 1 is bytes 3-4 with duplicates. The inserts below
  // therefore run in key 0 order but not in key 1 order.
  const FileSpecification spec = makeSpecification(6, {{false, {{1, 2}}}, {true, {{3, 2}}}});
  ASSERT_EQ(client.create("F:\\B.DAT", spec), 0);
  ASSERT_EQ(client.create("F:\\A.DAT", makeSpecification(4, {{false, {{1, 4}}}})), 0);
  Block block{};
  ASSERT_EQ(client.open(block, "F:\\B.DAT"), 0);
  for (const char* r : {"01zzaa", "02yybb", "03zzcc"}) ASSERT_EQ(client.insert(block, r), 0);

  const std::vector<FileInfo> files = manager->listFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "F:\\A.DAT");
  EXPECT_EQ(files[0].recordCount, 0u);
  EXPECT_EQ(files[1].name, "F:\\B.DAT");
  EXPECT_EQ(files[1].recordCount, 3u);
  // Comparing the encoded buffers covers the lengths, flags and every key segment in one check.
  EXPECT_EQ(encodeFileSpecification(files[1].specification), encodeFileSpecification(spec));

  // Key 1 of the three records is "zz", "yy", "zz", so record 02 comes first and the two that tie
  // follow as 01, 03. The path is written with a slash and in lower case to show that the services
  // fold names too.
  EXPECT_EQ(manager->dumpRecords("f:/b.dat", 1),
            (std::vector<std::string>{"02yybb", "01zzaa", "03zzcc"}));
  // The keys are numbered from 0, so 2 is one past the last. A key or a file that does not exist
  // gives an empty dump, not an exception.
  EXPECT_TRUE(manager->dumpRecords("F:\\B.DAT", 2).empty());
  EXPECT_TRUE(manager->dumpRecords("F:\\C.DAT", 0).empty());
  // Case, slash direction and a trailing blank do not matter to the lookup, and an empty name is
  // simply answered with false.
  EXPECT_TRUE(manager->fileExists("f:/b.dat "));
  EXPECT_FALSE(manager->fileExists("F:\\C.DAT"));
  EXPECT_FALSE(manager->fileExists(""));
  EXPECT_FALSE(manager->fileInfo("F:\\C.DAT"));
}

// The services of a manager work inside the transaction its own client has open: they see its
// uncommitted files, and what they change is undone with it. A second manager on the same store
// stands outside.
TEST(RecordManagerServices, InsideAClientsTransactionTheyArePartOfIt) {
  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
  Client client(*manager);
  ASSERT_EQ(client.create("F:\\A.DAT", makeSpecification(4, {{false, {{1, 4}}}})), 0);
  ASSERT_EQ(client.begin(), 0);
  ASSERT_EQ(client.create("F:\\NEW.DAT", makeSpecification(4, {{false, {{1, 4}}}})), 0);
  EXPECT_TRUE(manager->fileExists("F:\\NEW.DAT"));
  // Removal does not wait for the store its own station holds.
  EXPECT_EQ(manager->removeFile("F:\\A.DAT"), 0);
  EXPECT_FALSE(manager->fileExists("F:\\A.DAT"));
  // The abort takes back both the client's create and the removal made through the service, so
  // A.DAT returns and NEW.DAT is gone.
  ASSERT_EQ(client.abort(), 0);
  EXPECT_TRUE(manager->fileExists("F:\\A.DAT"));
  EXPECT_FALSE(manager->fileExists("F:\\NEW.DAT"));

  // Another station's services wait for the lock and give up.
  auto other = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kExisting);
  ASSERT_EQ(client.begin(), 0);
  // The client's open transaction holds the store, so the other manager's removal returns kLocked
  // and changes nothing. Reading is still possible, as the next check shows, and after the
  // client's end the same removal succeeds.
  EXPECT_EQ(other->removeFile("F:\\A.DAT"), status::kLocked);
  EXPECT_TRUE(other->fileExists("F:\\A.DAT"));
  ASSERT_EQ(client.end(), 0);
  EXPECT_EQ(other->removeFile("F:\\A.DAT"), 0);
}

// Binary mode keeps the bytes exact for comparison, and the empty braces are the end iterator. A
// file that cannot be read also gives an empty string, so callers test for existence separately.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Works on the file with bare SQLite, past the record manager, so no manager should have the store
// open meanwhile. The ASSERT macros need a void function and leave only this helper: the calling
// test goes on after a failure.
void runSql(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A file that is not a store is refused with its name and left as it was; only a new store
// may be made, and only from nothing.
TEST(RecordManagerServices, OnlyAStoreIsOpenedAndOnlyANewOneIsMade) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;  // none: no file
    StoreOpening opening;
    const char* refusal;  // none: opened
  };
  const auto text = [](const std::filesystem::path& p) {
    std::ofstream(p) << "this is not a database, only some text that is long enough to look at\n";
  };
  // The stream is a temporary that is closed at once, leaving a file of zero bytes.
  const auto empty = [](const std::filesystem::path& p) { std::ofstream{p}; };
  // The table is called rm_store, yet the refusal expected below names the application id: a
  // foreign id is decisive whatever the tables are called.
  const auto foreignId = [](const std::filesystem::path& p) {
    runSql(p, "PRAGMA application_id = 1234; CREATE TABLE rm_store(name, value)");
  };
  // The application id stays at SQLite's default of 0 here, so the table itself has to give the
  // file away.
  const auto foreignTables = [](const std::filesystem::path& p) {
    runSql(p, "CREATE TABLE accounts(id INTEGER PRIMARY KEY, name TEXT)");
  };
  const Case cases[] = {
      {"a missing file", nullptr, StoreOpening::kExisting, "no such file"},
      {"an empty file", empty, StoreOpening::kExisting, "an empty file"},
      {"a text file", text, StoreOpening::kExisting, "not a record store"},
      {"a text file to make a store of", text, StoreOpening::kCreateIfNew, "not a record store"},
      {"another application's database", foreignId, StoreOpening::kCreateIfNew,
       "another application (application id 1234)"},
      {"a database with tables of its own", foreignTables, StoreOpening::kCreateIfNew,
       "a table \"accounts\""},
      {"a missing file made a store", nullptr, StoreOpening::kCreateIfNew, nullptr},
      {"an empty file made a store", empty, StoreOpening::kCreateIfNew, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::filesystem::path path = dir.path() / "records.sqlite";
    // A std::function made from nullptr is empty and tests false, which leaves the path without a
    // file.
    if (c.make) c.make(path);
    // Existence and contents are noted before opening, because the checks at the end of the loop
    // compare against them.
    const bool existed = std::filesystem::exists(path);
    const std::string before = existed ? contentsOf(path) : "";
    if (!c.refusal) {
      auto manager = RecordManager::open(path, c.opening);
      Client client(*manager);
      EXPECT_EQ(client.create("F:\\A.DAT", makeSpecification(4, {{false, {{1, 4}}}})), 0);
      // The first manager is closed before the store is opened again. The second opening uses
      // kExisting, which passes only if the first one left a complete, recognisable store.
      manager.reset();
      EXPECT_NO_THROW(RecordManager::open(path, StoreOpening::kExisting));
      continue;
    }
    try {
      // Only the exception matters, so the returned manager is dropped. ADD_FAILURE does not leave
      // the test, and the checks after the catch still run.
      RecordManager::open(path, c.opening);
      ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
      // The message must carry both the path and the reason, so that a user can tell which file
      // was refused and why.
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
    // A refused opening must not leave a new file behind either, which SQLite's default opening
    // mode could do for a missing path.
    EXPECT_EQ(std::filesystem::exists(path), existed);
    if (existed) {
      EXPECT_EQ(contentsOf(path), before) << "nothing is written to it";
    }
  }
}

// A store of earlier versions (its tables, no application id) is marked and opened as it is.
TEST(RecordManagerServices, AStoreMadeBeforeStoresWereMarkedIsAdopted) {
  TempDir dir;
  const std::filesystem::path path = dir.path() / "records.sqlite";
  {
    // The inner block closes client and manager before the file is altered with plain SQL.
    auto manager = RecordManager::open(path, StoreOpening::kCreateIfNew);
    Client client(*manager);
    ASSERT_EQ(client.create("F:\\A.DAT", makeSpecification(4, {{false, {{1, 4}}}})), 0);
    Block block{};
    ASSERT_EQ(client.open(block, "F:\\A.DAT"), 0);
    ASSERT_EQ(client.insert(block, "0001"), 0);
  }
  // 0 is what SQLite reports for a database that never set an application id, so this turns the
  // new store into an unmarked one while its tables and record stay.
  runSql(path, "PRAGMA application_id = 0");
  auto manager = RecordManager::open(path, StoreOpening::kExisting);
  EXPECT_EQ(manager->dumpRecords("F:\\A.DAT", 0), std::vector<std::string>{"0001"});
  // The store is closed first, then the id is read through a separate SQLite connection, so the
  // check sees what was really written to the file.
  manager.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // Any value other than 0 proves that opening wrote the mark; the test does not depend on which
  // one it is.
  EXPECT_NE(sqlite3_column_int(statement, 0), 0);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// The page size of Options is a new store's; a store made before keeps its own.
TEST(RecordManagerServices, APageSizeIsTheNewStoresOnly) {
  TempDir dir;
  // Reads the page size from the file itself. A failure at any step leaves size at 0, which
  // matches no expected value. The statement is finalized before the close, since SQLite will not
  // close a connection with open statements, and both calls accept a null pointer.
  const auto pageSize = [](const std::filesystem::path& store) {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    int size = 0;
    if (sqlite3_open(store.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
      size = sqlite3_column_int(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return size;
  };
  Options old;
  old.pageBytes = 4096;
  // The returned managers are temporaries, so each store is closed again at the end of its
  // statement and can be inspected.
  RecordManager::open(dir.path() / "old.sqlite", StoreOpening::kCreateIfNew, old);
  RecordManager::open(dir.path() / "new.sqlite", StoreOpening::kCreateIfNew);
  EXPECT_EQ(pageSize(dir.path() / "new.sqlite"), Options{}.pageBytes);
  {
    // Reopened with default Options, and then written to by a create, the old store must still
    // report its own 4096 afterwards.
    auto reopened = RecordManager::open(dir.path() / "old.sqlite", StoreOpening::kExisting);
    Client client(*reopened);
    EXPECT_EQ(client.create("F:\\A.DAT", makeSpecification(6, {{false, {{1, 2}}}})), 0);
  }
  EXPECT_EQ(pageSize(dir.path() / "old.sqlite"), 4096);
}

}  // namespace
}  // namespace mrv::rm
