// The services beside the call: listing files, dumping them in a key's order, existence and
// removal, also inside a client's transaction.

#include <gtest/gtest.h>

#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::makeSpecification;

TEST(RecordManagerServices, ListAndDumpFiles) {
  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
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
  auto manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
  Client client(*manager);
  ASSERT_EQ(client.create("F:\\A.DAT", makeSpecification(4, {{false, {{1, 4}}}})), 0);
  ASSERT_EQ(client.begin(), 0);
  ASSERT_EQ(client.create("F:\\NEW.DAT", makeSpecification(4, {{false, {{1, 4}}}})), 0);
  EXPECT_TRUE(manager->fileExists("F:\\NEW.DAT"));
  // Removal does not wait for the store its own station holds.
  EXPECT_EQ(manager->removeFile("F:\\A.DAT"), 0);
  EXPECT_FALSE(manager->fileExists("F:\\A.DAT"));
  ASSERT_EQ(client.abort(), 0);
  EXPECT_TRUE(manager->fileExists("F:\\A.DAT"));
  EXPECT_FALSE(manager->fileExists("F:\\NEW.DAT"));

  // Another station's services wait for the lock and give up.
  auto other = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kExisting);
  ASSERT_EQ(client.begin(), 0);
  EXPECT_EQ(other->removeFile("F:\\A.DAT"), status::kLocked);
  EXPECT_TRUE(other->fileExists("F:\\A.DAT"));
  ASSERT_EQ(client.end(), 0);
  EXPECT_EQ(other->removeFile("F:\\A.DAT"), 0);
}

TEST(RecordManagerServices, AStoreThatCannotBeOpenedIsAnError) {
  TempDir dir;
  EXPECT_THROW(
      RecordManager::open(dir.path() / "missing" / "records.sqlite", StoreOpening::kCreateIfNew),
      std::runtime_error);
  const std::filesystem::path notAStore = dir.path() / "text.sqlite";
  {
    std::FILE* f = std::fopen(notAStore.c_str(), "w");
    std::fputs("this is not a database, only some text that is long enough to look at.\n", f);
    std::fclose(f);
  }
  EXPECT_THROW(RecordManager::open(notAStore, StoreOpening::kCreateIfNew), std::runtime_error);
}

}  // namespace
}  // namespace mrv::rm
