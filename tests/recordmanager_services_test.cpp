// The services beside the call: listing files, dumping them in a key's order, existence and
// removal, also inside a client's transaction.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::makeSpecification;

TEST(RecordManagerServices, ListAndDumpFiles) {
  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite");
  Client client(*manager);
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
  EXPECT_EQ(encodeFileSpecification(files[1].specification), encodeFileSpecification(spec));

  EXPECT_EQ(manager->dumpRecords("f:/b.dat", 1),
            (std::vector<std::string>{"02yybb", "01zzaa", "03zzcc"}));
  EXPECT_TRUE(manager->dumpRecords("F:\\B.DAT", 2).empty());
  EXPECT_TRUE(manager->dumpRecords("F:\\C.DAT", 0).empty());
  EXPECT_TRUE(manager->fileExists("f:/b.dat "));
  EXPECT_FALSE(manager->fileExists("F:\\C.DAT"));
  EXPECT_FALSE(manager->fileExists(""));
  EXPECT_FALSE(manager->fileInfo("F:\\C.DAT"));
}

TEST(RecordManagerServices, InsideAClientsTransactionTheyArePartOfIt) {
  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite");
  Client client(*manager);
  ASSERT_EQ(client.create("F:\\A.DAT", makeSpecification(4, {{false, {{1, 4}}}})), 0);
  ASSERT_EQ(client.begin(), 0);
  ASSERT_EQ(client.create("F:\\NEW.DAT", makeSpecification(4, {{false, {{1, 4}}}})), 0);
  EXPECT_TRUE(manager->fileExists("F:\\NEW.DAT"));
  // Removal does not wait for the store its own station holds.
  EXPECT_TRUE(manager->removeFile("F:\\A.DAT"));
  EXPECT_FALSE(manager->fileExists("F:\\A.DAT"));
  ASSERT_EQ(client.abort(), 0);
  EXPECT_TRUE(manager->fileExists("F:\\A.DAT"));
  EXPECT_FALSE(manager->fileExists("F:\\NEW.DAT"));

  // Another station's services wait for the lock and give up.
  auto other = RecordManager::open(dir.path() / "records.sqlite");
  ASSERT_EQ(client.begin(), 0);
  EXPECT_FALSE(other->removeFile("F:\\A.DAT"));
  EXPECT_TRUE(other->fileExists("F:\\A.DAT"));
  ASSERT_EQ(client.end(), 0);
  EXPECT_TRUE(other->removeFile("F:\\A.DAT"));
}

TEST(RecordManagerServices, AStoreThatCannotBeOpenedIsAnError) {
  TempDir dir;
  EXPECT_THROW(RecordManager::open(dir.path() / "missing" / "records.sqlite"), std::runtime_error);
  const std::filesystem::path notAStore = dir.path() / "text.sqlite";
  {
    std::FILE* f = std::fopen(notAStore.c_str(), "w");
    std::fputs("this is not a database, only some text that is long enough to look at.\n", f);
    std::fclose(f);
  }
  EXPECT_THROW(RecordManager::open(notAStore), std::runtime_error);
}

// The page size of Options is a new store's; a store made before keeps its own.
TEST(RecordManagerServices, APageSizeIsTheNewStoresOnly) {
  TempDir dir;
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
  RecordManager::open(dir.path() / "old.sqlite", old);
  RecordManager::open(dir.path() / "new.sqlite");
  EXPECT_EQ(pageSize(dir.path() / "new.sqlite"), Options{}.pageBytes);
  {
    auto reopened = RecordManager::open(dir.path() / "old.sqlite");
    Client client(*reopened);
    EXPECT_EQ(client.create("F:\\A.DAT", makeSpecification(6, {{false, {{1, 2}}}})), 0);
  }
  EXPECT_EQ(pageSize(dir.path() / "old.sqlite"), 4096);
}

}  // namespace
}  // namespace mrv::rm
