// A child process runs transfers between two files with a ledger beside them and is killed
// with SIGKILL at a random point, many times over. Every acknowledged commit must be there,
// nothing of the interrupted transaction, the balances must match the ledger, and SQLite's
// integrity check must be clean. The seed of the kill delays is printed;
// MRV_RM_CRASH_SEED=<seed> reuses it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include "tests/recordmanager_process_support.h"
#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::makeSpecification;

constexpr int kAccounts = 10;
constexpr int64_t kOpening = 100000;
constexpr const char* kFrom = "F:\\BANK\\FROM.DAT";
constexpr const char* kTo = "F:\\BANK\\TO.DAT";
constexpr const char* kLedger = "F:\\BANK\\LEDGER.DAT";

// Account record: 4-digit account, 12-digit balance. Ledger record: 8-digit transfer number,
// 4-digit account, 6-digit amount; key 1 (the account) allows duplicates.
std::string account(int number, int64_t balance) {
  char text[17];
  std::snprintf(text, sizeof text, "%04d%012lld", number, static_cast<long long>(balance));
  return text;
}
std::string ledgerEntry(int64_t transfer, int number, int64_t amount) {
  char text[19];
  std::snprintf(text, sizeof text, "%08lld%04d%06lld", static_cast<long long>(transfer), number,
                static_cast<long long>(amount));
  return text;
}
int64_t field(const std::string& record, std::size_t at, std::size_t width) {
  return std::stoll(record.substr(at, width));
}

void makeBank(const std::filesystem::path& store) {
  auto manager = RecordManager::open(store, StoreOpening::kCreateIfNew);
  Client client(*manager);
  ASSERT_EQ(client.create(kFrom, makeSpecification(16, {{false, {{1, 4}}}})), 0);
  ASSERT_EQ(client.create(kTo, makeSpecification(16, {{false, {{1, 4}}}})), 0);
  ASSERT_EQ(client.create(kLedger, makeSpecification(18, {{false, {{1, 8}}}, {true, {{9, 4}}}})),
            0);
  Block from{}, to{};
  ASSERT_EQ(client.open(from, kFrom), 0);
  ASSERT_EQ(client.open(to, kTo), 0);
  for (int a = 0; a < kAccounts; ++a) {
    ASSERT_EQ(client.insert(from, account(a, kOpening)), 0);
    ASSERT_EQ(client.insert(to, account(a, 0)), 0);
  }
}

// Adds amount to the account's balance in the open file; answers the first failing status.
int16_t addTo(Client& client, Block& file, int number, int64_t amount) {
  std::string key = account(number, 0).substr(0, 4), record;
  if (const int16_t s = client.read(kGetEqual, file, key, record, 0, 16)) return s;
  return client.write(kUpdate, file, account(number, field(record, 4, 12) + amount));
}

// The child: transfers from the next number on, each acknowledged after its end answered 0.
int runTransfers(const std::filesystem::path& store, int64_t next, testing::Pipe& acks) {
  auto manager = RecordManager::open(store, StoreOpening::kExisting);
  Client client(*manager, "CRASHER");
  Block from{}, to{}, ledger{};
  if (client.open(from, kFrom) || client.open(to, kTo) || client.open(ledger, kLedger)) return 20;
  for (int64_t transfer = next;; ++transfer) {
    const int number = static_cast<int>(transfer % kAccounts);
    const int64_t amount = 1 + transfer % 7;
    if (client.begin()) return 21;
    if (addTo(client, from, number, -amount) || addTo(client, to, number, amount)) return 22;
    if (client.insert(ledger, ledgerEntry(transfer, number, amount))) return 23;
    if (client.end()) return 24;
    if (!acks.sendNumber(transfer)) return 25;
  }
}

std::string integrityCheck(const std::filesystem::path& store) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open(store.c_str(), &db) == SQLITE_OK) {
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          return 0;
        },
        &result, nullptr);
  }
  sqlite3_close(db);
  return result;
}

// Checks the store after a kill; answers the number of transfers it holds.
int64_t checkBank(const std::filesystem::path& store, int64_t lastAcknowledged) {
  EXPECT_EQ(integrityCheck(store), "ok");
  auto manager = RecordManager::open(store, StoreOpening::kExisting);
  const std::vector<std::string> ledger = manager->dumpRecords(kLedger, 0);
  const auto count = static_cast<int64_t>(ledger.size());
  // Every acknowledged transfer, and at most the one whose acknowledgement the kill cut off.
  EXPECT_GE(count, lastAcknowledged);
  EXPECT_LE(count, lastAcknowledged + 1);
  int64_t moved[kAccounts] = {};
  for (int64_t i = 0; i < count; ++i) {
    EXPECT_EQ(field(ledger[i], 0, 8), i + 1) << "transfers are numbered without gaps";
    moved[field(ledger[i], 8, 4)] += field(ledger[i], 12, 6);
  }
  const std::vector<std::string> from = manager->dumpRecords(kFrom, 0);
  const std::vector<std::string> to = manager->dumpRecords(kTo, 0);
  EXPECT_EQ(from.size(), static_cast<std::size_t>(kAccounts));
  EXPECT_EQ(to.size(), static_cast<std::size_t>(kAccounts));
  for (std::size_t a = 0; a < from.size() && a < to.size(); ++a) {
    EXPECT_EQ(field(from[a], 4, 12), kOpening - moved[a]) << "account " << a;
    EXPECT_EQ(field(to[a], 4, 12), moved[a]) << "account " << a;
  }
  return count;
}

TEST(RecordManagerCrash, KilledTransfersLoseNothingCommittedAndLeaveNoTrace) {
  uint32_t seed = std::random_device{}();
  if (const char* given = std::getenv("MRV_RM_CRASH_SEED"))
    seed = static_cast<uint32_t>(std::stoul(given));
  std::cout << "[ seed     ] " << seed << std::endl;
  std::mt19937 random(seed);

  TempDir dir;
  const std::filesystem::path store = dir.path() / "records.sqlite";
  makeBank(store);
  int64_t committed = 0;
  for (int round = 0; round < 15 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
    testing::Pipe acks;
    const int64_t next = committed + 1;
    const pid_t child = testing::runChild([&] { return runTransfers(store, next, acks); });
    ASSERT_GT(child, 0);
    acks.closeWrite();
    // Let it commit a little, then kill it wherever it is.
    int64_t last = committed, ack = 0;
    ASSERT_TRUE(acks.receiveNumber(ack)) << "the child committed nothing";
    last = ack;
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
    kill(child, SIGKILL);
    EXPECT_EQ(testing::waitChild(child), -1) << "the child ended by itself";
    while (acks.receiveNumber(ack, 1000)) last = ack;
    committed = checkBank(store, last);
  }
  EXPECT_GT(committed, 15);
}

}  // namespace
}  // namespace mrv::rm
