// The record manager against plain SQLite on a file with the movement file's seven keys:
// inserts inside one transaction, inserts each committed alone, get equal, and a full scan by
// get next, in records per second; and the resident memory as the file grows to a million
// records. The plain figures do the same work with one table per file and one index per key.
//
// After the benchmarks (select them with --benchmark_filter) it prints the scan figure of the
// posting's goals: the time of a get next scan over the file's 100,000 records by one key
// over the time of one plain SQLite cursor over the same rows, the minimum and median of three
// interleaved rounds.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/recordmanager/record_manager.h"

namespace {

using namespace mrv::rm;

// The file definition, the length every generated record is brought to, the blob bound in the
// plain insert and the read buffer all use this length, so they have to change together.
constexpr uint16_t kRecordLength = 151;
constexpr const char* kPath = "F:\\TRUST\\MOVES.DAT";
constexpr const char* kClient = "BENCH";
// Both sides get the same cache, 262144 KB or 256 MiB, so that neither wins a comparison by having
// more memory.
constexpr int kCacheKilobytes = 262144;

// The movement file's keys: position and length of each segment; every key allows duplicates.
const std::vector<std::vector<std::pair<uint16_t, uint16_t>>> kMovementKeys = {
    {{1, 75}},
    {{1, 13}, {17, 45}},
    {{1, 10}, {26, 8}, {14, 12}, {34, 41}, {11, 3}, {74, 1}},
    {{1, 10}, {26, 15}, {11, 6}, {20, 6}, {41, 35}},
    {{1, 13}, {17, 3}, {41, 30}, {14, 3}, {61, 4}, {26, 8}, {20, 6}, {34, 7}, {75, 1}},
    {{1, 13}, {17, 3}, {26, 8}, {34, 1}, {41, 34}, {14, 3}, {75, 1}},
    {{1, 16}, {26, 9}, {41, 30}, {32, 6}, {75, 1}, {20, 6}, {17, 3}},
};
// An index from zero into kMovementKeys, so this is the fifth key, the one with nine segments. The
// plain side builds its column name from the same number, k4, which keeps both scans in the same
// order.
constexpr int kScanKey = 4;

FileSpecification movementSpecification() {
  FileSpecification specification;
  specification.recordLength = kRecordLength;
  specification.pageSize = 4096;
  specification.fileFlags = 32;
  for (const auto& key : kMovementKeys) {
    auto& segments = specification.keys.emplace_back();
    // A segment with another one after it gets 19 and the last of a key gets 3. Key 1, with two
    // segments, yields 19 and 3; key 0, with one, yields 3 alone.
    for (std::size_t s = 0; s < key.size(); ++s)
      segments.push_back(
          {key[s].first, key[s].second, static_cast<uint16_t>(s + 1 < key.size() ? 19 : 3)});
  }
  return specification;
}

// Joins the key's segments in their listed order. The segments have fixed widths, so comparing the
// joined bytes gives the same order as comparing segment by segment, which is what lets the plain
// side keep a key in one BLOB column.
std::string keyOf(const std::string& record, int key) {
  std::string value;
  // Positions count from 1 and substr from 0, hence the minus one. For key 1 this takes bytes 1 to
  // 13 and 17 to 61, 58 bytes in all. The record must reach the last segment.
  for (auto [position, length] : kMovementKeys[key]) value += record.substr(position - 1, length);
  return value;
}

// A movement of a day's posting: one company, a date per 20,000 movements, vouchers in
// increasing order of two to six lines, a few products, offices and class codes, and accounts
// from a chart of 2,000.
std::string movement(std::mt19937& random, int n) {
  // Writes the digits from the right and fills with zeros: 7 in width 4 gives "0007". Digits that
  // do not fit are dropped from the left, so callers keep the value within the width.
  auto number = [&](int value, int width) {
    std::string s(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i, value /= 10)
      s[static_cast<std::size_t>(i)] = '0' + value % 10;
    return s;
  };
  // Gives 0 to count - 1 and draws from the generator once per call. Adding or removing a pick
  // therefore changes every record made after it from the same seed.
  auto pick = [&](int count) { return static_cast<int>(random() % count); };
  // Four consecutive values of n share a voucher: 4 to 7 all give voucher 1.
  const int voucher = n / 4;
  std::string r = "0001";
  r += "FI" + number(pick(20), 4);                             // product type and number
  // Only a draw of 0 gives "840", so about one record in ten has it.
  r += pick(10) ? "000" : "840";                               // currency
  r += number(voucher % 30, 3) + number(pick(30), 3);          // voucher and accounting office
  r += number(pick(10), 3) + number(pick(5), 3);               // class codes
  // The day stays between 01 and 28, so it is valid in any month. For n = 45000 the division gives
  // 2 and the date is 20240303; after 560,000 records the days start again at 01.
  r += "202403" + number(1 + n / 20000 % 28, 2);               // movement date
  r += "N" + number(voucher % 1000000, 6);                     // voucher type and number
  // Ten digits and twenty spaces fill bytes 41 to 70, the span that the key segments {41, 30}
  // cover.
  r += "1105" + number(pick(2000), 6) + std::string(20, ' ');  // account
  r += number(pick(3), 4);                                     // note number
  // Even n gives '1' and odd n gives '2', so the two sides alternate. This is byte 75, the last
  // one that any key reads.
  r += static_cast<char>('1' + n % 2);                         // entry side
  r += "MOVEMENT OF THE DAY                ";                  // concept
  // These bytes are the same in every record and lie beyond byte 75, so they add size but have no
  // influence on key order.
  r += std::string(8, '\x11') + std::string(8, '\x0c') + "0000" + std::string(21, '\x01');
  // Plain::insert binds kRecordLength bytes without looking at the string's size, so a shorter
  // record would be read past its end.
  r.resize(kRecordLength, ' ');
  return r;
}

// The same count and seed give the same records, which is how the two sides of a benchmark get
// identical input without sharing it.
std::vector<std::string> movements(int count, uint32_t seed = 42) {
  std::mt19937 random(seed);
  std::vector<std::string> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) out.push_back(movement(random, i));
  return out;
}

// Reads the second number of statm, the resident pages, and converts it: with pages of 4096 bytes
// each counts 4 KB. The figure is for the whole process, including whatever earlier benchmarks
// still hold. If the file cannot be read the answer is 0.
long residentKilobytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A new directory for each store, removed with all its files on destruction. Declare it before the
// store that lives in it: locals are destroyed in reverse order, so the database is closed before
// its files are deleted.
class TempStore {
 public:
  TempStore() {
    // mkdtemp writes the chosen name over the X characters, so it needs a string of our own that
    // it can modify.
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
  }
  ~TempStore() {
    // With the error code a failed removal is ignored; without it the destructor could throw.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path file(const char* name) const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
};

// ---- our layer ----

struct Ours {
  // Creates the movement file in a new store and then opens it. The create works with a scratch
  // block; the open gets the member block, which every later call passes again. Any status but 0
  // ends the construction with an exception.
  explicit Ours(const std::filesystem::path& store) {
    Options options;
    options.cacheKilobytes = kCacheKilobytes;
    manager = RecordManager::open(store, StoreOpening::kCreateIfNew, options);
    std::string spec = encodeFileSpecification(movementSpecification());
    std::string path = kPath;
    uint16_t length = static_cast<uint16_t>(spec.size());
    std::array<char, kPositionBlockSize> scratch{};
    check(manager->call(kCreate, scratch, spec, length, path, 0, kClient, 1));
    std::string owner(9, ' ');
    check(manager->call(kOpen, block, owner, length, path, 0, kClient, 1));
  }
  // Turns every status but 0 into an exception. Reads go through call() instead, because there a
  // nonzero status is also how a scan ends.
  static void check(int16_t s) {
    if (s != 0) throw std::runtime_error("record manager status " + std::to_string(s));
  }
  // Sets the length from data before each call, so nothing an earlier call left in it carries
  // over. A read with the member buffer thus announces 151 bytes, and a transaction call 0.
  int16_t call(int16_t operation, std::string& data, std::string& key, int16_t keyNumber) {
    length = static_cast<uint16_t>(data.size());
    return manager->call(operation, block, data, length, key, keyNumber, kClient, 1);
  }
  void transaction(int16_t operation) {
    std::string none;
    check(call(operation, none, none, 0));
  }
  void insert(const std::string& record) {
    // The call takes its data by non-const reference, so the record is copied into the member
    // buffer first. The copy is part of the measured time.
    data = record;
    check(call(kInsert, data, key, 0));
  }

  std::unique_ptr<RecordManager> manager;
  std::array<char, kPositionBlockSize> block{};
  std::string data = std::string(kRecordLength, ' ');
  // Wide enough for the longest key: keys 0, 2 and 4 are each 75 bytes long.
  std::string key = std::string(75, ' ');
  uint16_t length = 0;
};

// ---- plain SQLite: a table with the record and its seven keys, one index per key ----

struct Plain {
  // The order matters: the table must exist before its indexes are made, and before the statements
  // that name its columns can be prepared.
  explicit Plain(const std::filesystem::path& store) {
    if (sqlite3_open(store.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open");
    // A negative cache_size counts in KB rather than pages. In WAL mode with synchronous NORMAL a
    // commit does not wait for a disk sync; syncing is left to the checkpoints.
    run("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -" +
        std::to_string(kCacheKilobytes));
    std::string columns, holes;
    for (std::size_t k = 0; k < kMovementKeys.size(); ++k) {
      columns += ", k" + std::to_string(k) + " BLOB";
      // ?1 is the record itself, so key k takes parameter k + 2, from ?2 for k0 to ?8 for k6. The
      // binding loop in insert() relies on the same offset.
      holes += ", ?" + std::to_string(k + 2);
    }
    run("CREATE TABLE moves(id INTEGER PRIMARY KEY, bytes BLOB" + columns + ")");
    // An index entry ends with the rowid, which is what id is here. Each index therefore already
    // holds its rows by key and then id, and the ordered queries below need no sort.
    for (std::size_t k = 0; k < kMovementKeys.size(); ++k)
      run("CREATE INDEX moves_k" + std::to_string(k) + " ON moves(k" + std::to_string(k) + ")");
    insertStatement = prepare("INSERT INTO moves VALUES(NULL, ?1" + holes + ")");
    // Among duplicates this takes the lowest id, the record inserted first.
    equalStatement = prepare("SELECT bytes FROM moves WHERE k0 = ?1 ORDER BY id LIMIT 1");
    const std::string k = "k" + std::to_string(kScanKey);
    firstStatement =
        prepare("SELECT id, " + k + ", bytes FROM moves ORDER BY " + k + ", id LIMIT 1");
    // Continues after the last row read, given its key as ?1 and its id as ?2. The id steps
    // through duplicates: after key K with id 5 comes K with id 6, if there is one, before any
    // greater key. With the key alone, the remaining duplicates would be skipped.
    nextStatement = prepare("SELECT id, " + k + ", bytes FROM moves WHERE " + k + " > ?1 OR (" + k +
                            " = ?1 AND id > ?2) ORDER BY " + k + ", id LIMIT 1");
    cursorStatement = prepare("SELECT bytes FROM moves ORDER BY " + k + ", id");
  }
  // Statements are finalized first because sqlite3_close refuses to close a connection that still
  // has some.
  ~Plain() {
    for (sqlite3_stmt* s :
         {insertStatement, equalStatement, firstStatement, nextStatement, cursorStatement})
      sqlite3_finalize(s);
    sqlite3_close(db);
  }
  void run(const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
  }
  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    return s;
  }
  void insert(const std::string& record) {
    // The keys live in a member because SQLITE_STATIC makes SQLite keep the pointers instead of
    // copying the bytes. They must stay unchanged until the step, and all are built before the
    // first is bound, so growth of the vector cannot move a bound one.
    keys.clear();
    for (std::size_t k = 0; k < kMovementKeys.size(); ++k) keys.push_back(keyOf(record, k));
    sqlite3_bind_blob(insertStatement, 1, record.data(), kRecordLength, SQLITE_STATIC);
    for (std::size_t k = 0; k < keys.size(); ++k)
      sqlite3_bind_blob(insertStatement, k + 2, keys[k].data(), keys[k].size(), SQLITE_STATIC);
    if (sqlite3_step(insertStatement) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(insertStatement);
  }
  // Answers true only when a row came back; any other result of the step counts as not found, and
  // out keeps its old content.
  bool equal(const std::string& key, std::string& out) {
    sqlite3_bind_blob(equalStatement, 1, key.data(), key.size(), SQLITE_STATIC);
    const bool found = sqlite3_step(equalStatement) == SQLITE_ROW;
    if (found)
      out.assign(static_cast<const char*>(sqlite3_column_blob(equalStatement, 0)),
                 sqlite3_column_bytes(equalStatement, 0));
    // The reset invalidates the column's pointer, so the bytes are copied out before it.
    sqlite3_reset(equalStatement);
    return found;
  }

  sqlite3* db = nullptr;
  sqlite3_stmt* insertStatement = nullptr;
  sqlite3_stmt* equalStatement = nullptr;
  sqlite3_stmt* firstStatement = nullptr;
  sqlite3_stmt* nextStatement = nullptr;
  sqlite3_stmt* cursorStatement = nullptr;
  std::vector<std::string> keys;
};

constexpr int kFileRecords = 100000;
// Fewer records than the other benchmarks use, since each of these is committed alone.
constexpr int kAloneRecords = 20000;

// Call it once, after the loop: it multiplies by the iterations already run. Three iterations over
// 100,000 records count as 300,000 items.
void recordsPerSecond(benchmark::State& state, int64_t perIteration) {
  state.SetItemsProcessed(state.iterations() * perIteration);
}

// The file of the read benchmarks, inserted inside one transaction.
void fill(Ours& ours, const std::vector<std::string>& records) {
  ours.transaction(1419);
  for (const auto& r : records) ours.insert(r);
  ours.transaction(kEndTransaction);
}
void fill(Plain& plain, const std::vector<std::string>& records) {
  plain.run("BEGIN");
  for (const auto& r : records) plain.insert(r);
  plain.run("COMMIT");
}

// The whole file by get next in the scan key's order; answers the records read.
int64_t scanByGetNext(Ours& ours) {
  int64_t seen = 0;
  // Any nonzero status ends the loop, the end of the file and a failure alike. Callers compare the
  // count with the number of records inserted to tell them apart.
  for (int16_t s = ours.call(kGetFirst, ours.data, ours.key, kScanKey); s == 0;
       s = ours.call(kGetNext, ours.data, ours.key, kScanKey))
    ++seen;
  return seen;
}

// One statement stepped through the whole file: the least plain SQLite can do.
int64_t scanByCursor(Plain& plain) {
  int64_t seen = 0;
  std::string out;
  while (sqlite3_step(plain.cursorStatement) == SQLITE_ROW) {
    // Each record is copied out, so that the cursor too delivers the bytes to its caller and does
    // not merely step over them.
    out.assign(static_cast<const char*>(sqlite3_column_blob(plain.cursorStatement, 0)),
               sqlite3_column_bytes(plain.cursorStatement, 0));
    ++seen;
  }
  // Without the reset the statement would not be back at its first row for the next scan.
  sqlite3_reset(plain.cursorStatement);
  return seen;
}

void BM_InsertInTransaction_Ours(benchmark::State& state) {
  const auto records = movements(kFileRecords);
  for (auto _ : state) {
    // Each iteration starts from an empty file, and creating it is kept out of the time. The
    // records are made once, before the loop.
    state.PauseTiming();
    TempStore dir;
    Ours ours(dir.file("records.sqlite"));
    state.ResumeTiming();
    ours.transaction(1419);
    for (const auto& r : records) ours.insert(r);
    ours.transaction(kEndTransaction);
  }
  recordsPerSecond(state, kFileRecords);
}

void BM_InsertInTransaction_Plain(benchmark::State& state) {
  const auto records = movements(kFileRecords);
  for (auto _ : state) {
    state.PauseTiming();
    TempStore dir;
    Plain plain(dir.file("plain.sqlite"));
    state.ResumeTiming();
    plain.run("BEGIN IMMEDIATE");
    for (const auto& r : records) plain.insert(r);
    plain.run("COMMIT");
  }
  recordsPerSecond(state, kFileRecords);
}

// No transaction is opened here, so each insert is a complete call of its own.
void BM_InsertEachCommitted_Ours(benchmark::State& state) {
  const auto records = movements(kAloneRecords);
  for (auto _ : state) {
    state.PauseTiming();
    TempStore dir;
    Ours ours(dir.file("records.sqlite"));
    state.ResumeTiming();
    for (const auto& r : records) ours.insert(r);
  }
  recordsPerSecond(state, kAloneRecords);
}

void BM_InsertEachCommitted_Plain(benchmark::State& state) {
  const auto records = movements(kAloneRecords);
  for (auto _ : state) {
    state.PauseTiming();
    TempStore dir;
    Plain plain(dir.file("plain.sqlite"));
    state.ResumeTiming();
    for (const auto& r : records) {
      // The explicit transaction adds two statements to every record, and sqlite3_exec parses both
      // of them each time; that is part of the figure.
      plain.run("BEGIN IMMEDIATE");
      plain.insert(r);
      plain.run("COMMIT");
    }
  }
  recordsPerSecond(state, kAloneRecords);
}

void BM_GetEqual_Ours(benchmark::State& state) {
  const auto records = movements(kFileRecords);
  TempStore dir;
  Ours ours(dir.file("records.sqlite"));
  fill(ours, records);
  // The plain benchmark uses the same seed, so both sides look up the same records in the same
  // order.
  std::mt19937 random(7);
  for (auto _ : state) {
    const std::string& wanted = records[random() % records.size()];
    // Key 0 is simply the first 75 bytes of the record, so no segments have to be joined. Other
    // records may share the key; the check is only that one was found.
    ours.key.assign(wanted, 0, 75);
    if (ours.call(kGetEqual, ours.data, ours.key, 0) != 0) state.SkipWithError("not found");
  }
  recordsPerSecond(state, 1);
}

void BM_GetEqual_Plain(benchmark::State& state) {
  const auto records = movements(kFileRecords);
  TempStore dir;
  Plain plain(dir.file("plain.sqlite"));
  fill(plain, records);
  std::mt19937 random(7);
  std::string out;
  for (auto _ : state) {
    const std::string key = keyOf(records[random() % records.size()], 0);
    if (!plain.equal(key, out)) state.SkipWithError("not found");
  }
  recordsPerSecond(state, 1);
}

void BM_ScanByGetNext_Ours(benchmark::State& state) {
  const auto records = movements(kFileRecords);
  TempStore dir;
  Ours ours(dir.file("records.sqlite"));
  fill(ours, records);
  for (auto _ : state)
    if (scanByGetNext(ours) != kFileRecords) state.SkipWithError("records missing");
  recordsPerSecond(state, kFileRecords);
}

// One seek per record, as a caller that keeps no statement open between reads does.
void BM_ScanByGetNext_PlainSeekPerRecord(benchmark::State& state) {
  const auto records = movements(kFileRecords);
  TempStore dir;
  Plain plain(dir.file("plain.sqlite"));
  fill(plain, records);
  std::string key, out;
  for (auto _ : state) {
    int64_t seen = 0, id = 0;
    sqlite3_stmt* s = plain.firstStatement;
    while (sqlite3_step(s) == SQLITE_ROW) {
      // The id and key are kept because they are the position from which the next statement
      // continues. They are copied before the reset, which invalidates the column pointers.
      id = sqlite3_column_int64(s, 0);
      key.assign(static_cast<const char*>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1));
      out.assign(static_cast<const char*>(sqlite3_column_blob(s, 2)), sqlite3_column_bytes(s, 2));
      sqlite3_reset(s);
      ++seen;
      // The first statement serves only the first record; from then on the next statement is bound
      // again for each one.
      s = plain.nextStatement;
      sqlite3_bind_blob(s, 1, key.data(), key.size(), SQLITE_STATIC);
      sqlite3_bind_int64(s, 2, id);
    }
    sqlite3_reset(s);
    if (seen != kFileRecords) state.SkipWithError("records missing");
  }
  recordsPerSecond(state, kFileRecords);
}

void BM_ScanByGetNext_PlainCursor(benchmark::State& state) {
  const auto records = movements(kFileRecords);
  TempStore dir;
  Plain plain(dir.file("plain.sqlite"));
  fill(plain, records);
  for (auto _ : state)
    if (scanByCursor(plain) != kFileRecords) state.SkipWithError("records missing");
  recordsPerSecond(state, kFileRecords);
}

// A million inserts in transactions of 10,000: resident memory at each 100,000.
template <class Store>
void growToAMillion(benchmark::State& state, const char* file) {
  constexpr int kTotal = 1000000, kBatch = 10000;
  for (auto _ : state) {
    TempStore dir;
    Store store(dir.file(file));
    std::mt19937 random(5);
    std::string record;
    for (int n = 0; n < kTotal; ++n) {
      // Each multiple of 10,000 closes one transaction and opens the next; at n = 0 there is
      // nothing to close. The last one, opened at 990,000, is committed after the loop.
      if (n % kBatch == 0) {
        if (n > 0) store.commit();
        store.begin();
      }
      // Record n is not yet inserted here, so the sample at n = 100000 is taken with exactly
      // 100,000 records in the file. The figure for the full million is taken after the last
      // commit.
      if (n % 100000 == 0 && n > 0)
        state.counters["rss_kb_at_" + std::to_string(n / 1000) + "k"] = residentKilobytes();
      // Records are made one at a time: a list of a million would hold over 150 MB and hide the
      // memory of the store being measured.
      record = movement(random, n);
      store.insert(record);
    }
    store.commit();
    state.counters["rss_kb_at_1000k"] = residentKilobytes();
  }
  recordsPerSecond(state, kTotal);
}

// This type and PlainGrowing give both stores the same begin() and commit(), the names
// growToAMillion calls.
struct OursGrowing : Ours {
  using Ours::Ours;
  void begin() { transaction(1419); }
  void commit() { transaction(kEndTransaction); }
};
struct PlainGrowing : Plain {
  using Plain::Plain;
  void begin() { run("BEGIN IMMEDIATE"); }
  void commit() { run("COMMIT"); }
};

void BM_GrowToAMillion_Ours(benchmark::State& state) {
  growToAMillion<OursGrowing>(state, "records.sqlite");
}
void BM_GrowToAMillion_Plain(benchmark::State& state) {
  growToAMillion<PlainGrowing>(state, "plain.sqlite");
}

// The iterations are fixed because each one builds a whole file. The read benchmarks set none and
// leave the number to the library.
BENCHMARK(BM_InsertInTransaction_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertInTransaction_Plain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertEachCommitted_Ours)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_InsertEachCommitted_Plain)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GetEqual_Ours);
BENCHMARK(BM_GetEqual_Plain);
BENCHMARK(BM_ScanByGetNext_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanByGetNext_PlainSeekPerRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanByGetNext_PlainCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowToAMillion_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GrowToAMillion_Plain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The scan figure: our get next scan over one plain cursor's, round by round.
void printScanRatio() {
  const auto records = movements(kFileRecords);
  TempStore dir;
  Ours ours(dir.file("records.sqlite"));
  fill(ours, records);
  Plain plain(dir.file("plain.sqlite"));
  fill(plain, records);

  // Times one complete scan and throws if it did not see all the records, so a scan that stopped
  // early cannot pass as a fast one.
  const auto secondsOf = [](auto scan) {
    const auto start = std::chrono::steady_clock::now();
    if (scan() != kFileRecords) throw std::runtime_error("records missing");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  const auto scanOurs = [&] { return scanByGetNext(ours); };
  const auto scanPlain = [&] { return scanByCursor(plain); };
  secondsOf(scanOurs);  // both files read into their caches once
  secondsOf(scanPlain);
  std::vector<double> ratios;
  for (int round = 0; round < 3; ++round) {
    // The two scans alternate, so a change in the machine's load during the run tends to affect
    // both sides of a ratio.
    const double oursSeconds = secondsOf(scanOurs);
    const double plainSeconds = secondsOf(scanPlain);
    std::printf("round %d: get next scan %.1f ms, plain cursor %.1f ms\n", round + 1,
                1000 * oursSeconds, 1000 * plainSeconds);
    // Above 1 means get next is slower: 90 ms over 60 ms gives 1.5.
    ratios.push_back(oursSeconds / plainSeconds);
  }
  // Once sorted, the first of the three is the minimum and the second the median: 1.6, 1.4 and 1.5
  // print as 1.40 / 1.50.
  std::sort(ratios.begin(), ratios.end());
  std::printf(
      "get next scan / one plain SQLite cursor over the same rows: %.2f / %.2f "
      "(min / median of 3, %u cores)\n",
      ratios.front(), ratios[1], std::thread::hardware_concurrency());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // An argument the library does not know ends the program before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Runs whatever filter was given, on two files that it fills itself.
  printScanRatio();
  return 0;
}
