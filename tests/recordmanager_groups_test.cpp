// Accelerated writes outside a transaction share commits in groups: what another station sees
// of them and when, the writes that commit a group first, a group inside the client's
// transaction, a killed process, a group that cannot commit, and other stations' writes while
// a process writes groups without a pause.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/recordmanager_process_support.h"
#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::makeSpecification;

constexpr uint16_t kLength = 12;
const FileSpecification kLines = makeSpecification(kLength, {{true, {{1, 4}}}});
constexpr const char* kLineFile = "F:\\SPOOL\\LINES.1";
constexpr const char* kOtherLineFile = "F:\\SPOOL\\LINES.2";
constexpr const char* kControlFile = "F:\\SPOOL\\CONTROL.DAT";

std::string line(int number) {
  char text[kLength + 1];
  std::snprintf(text, sizeof text, "%04dline....", number);
  return text;
}

struct Station : testing::Station {
  using testing::Station::Station;
  std::size_t count(const char* file) { return manager->dumpRecords(file, 0).size(); }
};

class RecordManagerGroups : public ::testing::Test {
 protected:
  RecordManagerGroups() {
    Station maker(store(), "MAKER");
    for (const char* file : {kLineFile, kOtherLineFile, kControlFile})
      EXPECT_EQ(maker.client.create(file, kLines), 0);
  }
  std::filesystem::path store() const { return dir.path() / "records.sqlite"; }
  // What a station of another process sees: a fresh object, so that nothing of this one's
  // commits first.
  std::size_t committed(const char* file) {
    auto fresh = RecordManager::open(store(), StoreOpening::kExisting);
    return fresh->dumpRecords(file, 0).size();
  }
  TempDir dir;
};

TEST_F(RecordManagerGroups, OthersSeeTheWritesWhenTheGroupCommits) {
  Options options;
  options.groupWrites = 5;
  Station writer(store(), "WRITER", options);
  Block lines{}, control{}, reader{};
  ASSERT_EQ(writer.client.open(lines, kLineFile, kOpenAccelerated), 0);
  ASSERT_EQ(writer.client.open(control, kControlFile), 0);
  ASSERT_EQ(writer.client.open(reader, kLineFile), 0);
  Station other(store(), "OTHER");
  Block otherLines{};
  ASSERT_EQ(other.client.open(otherLines, kLineFile), 0);

  for (int n = 1; n <= 3; ++n) ASSERT_EQ(writer.client.insert(lines, line(n)), 0);
  // The writer's own client reads its group through any handle; others see nothing of it.
  std::string key(4, ' '), out;
  ASSERT_EQ(writer.client.read(kGetLast, reader, key, out, 0, kLength), 0);
  EXPECT_EQ(out, line(3));
  EXPECT_EQ(other.client.read(kGetFirst, otherLines, key, out, 0, kLength), status::kEndOfFile);
  // Another file's write commits the group first, then itself.
  ASSERT_EQ(writer.client.insert(control, line(100)), 0);
  EXPECT_EQ(other.client.read(kGetLast, otherLines, key, out, 0, kLength), 0);
  EXPECT_EQ(out, line(3));
  EXPECT_EQ(committed(kControlFile), 1u);

  // The fifth write of a group commits it.
  for (int n = 4; n <= 7; ++n) ASSERT_EQ(writer.client.insert(lines, line(n)), 0);
  EXPECT_EQ(committed(kLineFile), 3u);
  ASSERT_EQ(writer.client.insert(lines, line(8)), 0);
  EXPECT_EQ(committed(kLineFile), 8u);
  // So do the close of the handle, a transaction operation and the services.
  ASSERT_EQ(writer.client.insert(lines, line(9)), 0);
  ASSERT_EQ(writer.client.close(lines), 0);
  EXPECT_EQ(committed(kLineFile), 9u);
  ASSERT_EQ(writer.client.open(lines, kLineFile, kOpenAccelerated), 0);
  ASSERT_EQ(writer.client.insert(lines, line(10)), 0);
  EXPECT_EQ(writer.client.end(), status::kNoTransaction);
  EXPECT_EQ(committed(kLineFile), 10u);
  ASSERT_EQ(writer.client.insert(lines, line(11)), 0);
  EXPECT_EQ(writer.count(kLineFile), 11u);
  EXPECT_EQ(committed(kLineFile), 11u);
  // A group open longer than its time commits at the object's next call.
  ASSERT_EQ(writer.client.insert(lines, line(12)), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(options.groupMilliseconds + 10));
  ASSERT_EQ(writer.client.read(kGetFirst, reader, key, out, 0, kLength), 0);
  EXPECT_EQ(committed(kLineFile), 12u);
}

TEST_F(RecordManagerGroups, AnotherClientsWriteAndTheClientsTransaction) {
  Station writer(store(), "WRITER");
  Client second(*writer.manager, "SECOND");
  Block lines{}, secondControl{};
  ASSERT_EQ(writer.client.open(lines, kLineFile, kOpenAccelerated), 0);
  ASSERT_EQ(second.open(secondControl, kControlFile), 0);
  ASSERT_EQ(writer.client.insert(lines, line(1)), 0);
  // Another client of the same object would wait for the group's lock: it commits first.
  ASSERT_EQ(second.insert(secondControl, line(2)), 0);
  EXPECT_EQ(committed(kLineFile), 1u);

  // Inside the client's transaction accelerated writes are part of it.
  ASSERT_EQ(writer.client.insert(lines, line(3)), 0);
  ASSERT_EQ(writer.client.begin(), 0);
  EXPECT_EQ(committed(kLineFile), 2u);
  ASSERT_EQ(writer.client.insert(lines, line(4)), 0);
  ASSERT_EQ(writer.client.abort(), 0);
  ASSERT_EQ(writer.client.insert(lines, line(5)), 0);
  ASSERT_EQ(writer.client.close(lines), 0);
  const auto stored = writer.manager->dumpRecords(kLineFile, 0);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2], line(5));
}

// The child writes lines in groups of ten, one control record and three more lines, then
// waits to be killed: the open group is lost, everything before it is kept.
TEST_F(RecordManagerGroups, AKilledProcessLosesItsOpenGroupOnly) {
  testing::Pipe done;
  const pid_t child = testing::runChild([&]() -> int {
    Options options;
    options.groupWrites = 10;
    Station writer(store(), "WRITER", options);
    Block lines{}, control{};
    if (writer.client.open(lines, kLineFile, kOpenAccelerated) ||
        writer.client.open(control, kControlFile))
      return 10;
    for (int n = 1; n <= 25; ++n)
      if (writer.client.insert(lines, line(n))) return 11;
    if (writer.client.insert(control, line(100))) return 12;
    for (int n = 26; n <= 28; ++n)
      if (writer.client.insert(lines, line(n))) return 13;
    done.send('w');
    pause();
    return 14;
  });
  ASSERT_EQ(done.receive(), 'w');
  kill(child, SIGKILL);
  EXPECT_EQ(testing::waitChild(child), -1);
  EXPECT_EQ(committed(kLineFile), 25u);
  EXPECT_EQ(committed(kControlFile), 1u);
}

// The store's files may not grow: the group's commit fails, and says so.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, signal_);
  }

 private:
  rlimit saved_{};
  sighandler_t signal_;
};

TEST_F(RecordManagerGroups, AGroupThatCannotCommitIsLostAndEveryHandleInItSaysSo) {
  Station writer(store(), "WRITER");
  Block lines{}, otherLines{};
  ASSERT_EQ(writer.client.open(lines, kLineFile, kOpenAccelerated), 0);
  ASSERT_EQ(writer.client.open(otherLines, kOtherLineFile, kOpenAccelerated), 0);
  ASSERT_EQ(writer.client.insert(lines, line(1)), 0);
  ASSERT_EQ(writer.client.close(lines), 0);
  ASSERT_EQ(writer.client.open(lines, kLineFile, kOpenAccelerated), 0);
  int16_t closed = 0;
  {
    const auto wal = std::filesystem::path(store().string() + "-wal");
    FileSizeLimit limit(std::filesystem::file_size(wal) + 1024);
    for (int n = 2; n <= 200; ++n) ASSERT_EQ(writer.client.insert(lines, line(n)), 0);
    ASSERT_EQ(writer.client.insert(otherLines, line(1)), 0);
    closed = writer.client.close(lines);
  }
  EXPECT_NE(closed, 0);
  // The other handle's next write answers the loss and is not carried out; the one after is.
  const int16_t next = writer.client.insert(otherLines, line(2));
  EXPECT_EQ(next, closed);
  EXPECT_EQ(writer.client.insert(otherLines, line(3)), 0);
  EXPECT_EQ(writer.client.close(otherLines), 0);
  EXPECT_EQ(committed(kLineFile), 1u);
  const auto other = writer.manager->dumpRecords(kOtherLineFile, 0);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0], line(3));
}

// While a child writes lines as fast as it can, another station's writes each get the store
// within three of their lock waits (the access programs repeat a write that answers 84): on a
// loaded machine a waiting station may sleep through one pause between two groups, never
// through all of them. The child writes until the station is done.
TEST_F(RecordManagerGroups, OtherStationsWriteWhileAProcessWritesGroups) {
  testing::Pipe started, done;
  const pid_t child = testing::runChild([&]() -> int {
    Station writer(store(), "WRITER");
    Block lines{};
    if (writer.client.open(lines, kLineFile, kOpenAccelerated)) return 10;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    started.send('s');
    for (int n = 0; std::chrono::steady_clock::now() < limit; ++n) {
      if (writer.client.insert(lines, line(n % 10000))) return 11;
      if (n % 256 == 0 && done.receive(0) == 'd') return writer.client.close(lines) ? 12 : 0;
    }
    return 13;  // the station never said it was done
  });
  ASSERT_EQ(started.receive(), 's');
  Station other(store(), "OTHER");
  Block control{};
  ASSERT_EQ(other.client.open(control, kControlFile), 0);
  for (int n = 0; n < 10; ++n) {
    int16_t status = status::kLocked;
    for (int attempt = 0; attempt < 3 && status == status::kLocked; ++attempt)
      status = other.client.insert(control, line(n));
    EXPECT_EQ(status, 0) << "write " << n;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  done.send('d');
  EXPECT_EQ(testing::waitChild(child), 0);
  EXPECT_GT(committed(kLineFile), 1000u);
}

}  // namespace
}  // namespace mrv::rm
