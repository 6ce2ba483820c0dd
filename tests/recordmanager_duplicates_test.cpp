// Walking many duplicates of one key value costs per record about what walking distinct
// values costs: get next seeks past the current duplicate instead of scanning the others.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::makeSpecification;

// Record: 8-byte key value, 8-digit insertion number. Key 0 over the first 8 bytes.
constexpr uint16_t kLength = 16;
constexpr int kRecords = 20000;

// Fills the file, then walks it by get next; answers the seconds of the walk.
double walk(Client& client, const char* path, bool sameValue) {
  EXPECT_EQ(client.create(path, makeSpecification(kLength, {{true, {{1, 8}}}})), 0);
  Block block{};
  EXPECT_EQ(client.open(block, path), 0);
  EXPECT_EQ(client.begin(), 0);
  char text[kLength + 1];
  for (int i = 0; i < kRecords; ++i) {
    std::snprintf(text, sizeof text, "%08d%08d", sameValue ? 7 : i, i);
    EXPECT_EQ(client.insert(block, text), 0);
  }
  EXPECT_EQ(client.end(), 0);

  const auto start = std::chrono::steady_clock::now();
  std::string key(8, ' '), record;
  int16_t s = client.read(kGetFirst, block, key, record, 0, kLength);
  int seen = 0;
  for (; s == 0; s = client.read(kGetNext, block, key, record, 0, kLength)) {
    std::snprintf(text, sizeof text, "%08d%08d", sameValue ? 7 : seen, seen);
    if (record != text) break;  // duplicates come in insertion order
    ++seen;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(s, status::kEndOfFile);
  EXPECT_EQ(seen, kRecords);
  return seconds;
}

TEST(RecordManagerDuplicates, GetNextOverDuplicatesCostsWhatDistinctKeysCost) {
  TempDir dir;
  auto manager = RecordManager::open(dir.path() / "records.sqlite", StoreOpening::kCreateIfNew);
  Client client(*manager);
  const double distinct = walk(client, "F:\\DISTINCT.DAT", false);
  const double duplicates = walk(client, "F:\\SAME.DAT", true);
  // A scan of the duplicates at every step would make this quadratic: hundreds of times slower.
  EXPECT_LT(duplicates, 3 * distinct + 0.05)
      << "distinct " << distinct << " s, duplicates " << duplicates << " s";
}

}  // namespace
}  // namespace mrv::rm
