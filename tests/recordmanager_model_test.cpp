// Long random sequences of writes, reads, walks and transactions, of the file's removal and
// creation (also inside transactions, aborted or not) and of faults (a refused write whose
// rollback fails, a create or remove whose undo fails), checked step by step against a simple
// in-memory model of the record manager, statuses included. Each run prints its seed;
// MRV_RM_MODEL_SEED=<seed> replays one seed (with every layout). The fixed reproductions of
// faults the random runs found follow the runs.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>

#include "tests/recordmanager_support.h"
#include "tests/temp_dir.h"

namespace mrv::rm {
namespace {

using testing::Block;
using testing::Client;
using testing::KeyLayout;
using testing::makeSpecification;
using testing::Station;

// Drives a real store and a plain in-memory copy through the same operations and ends the run when
// they differ. ModelRun draws an operation, one of two handles and a key, makes the call through
// the client, then asks Model for the expected status and, for a read that succeeds, the record.
// blocks_[i] and handles_[i] describe the same open handle and must move together. Beginning a
// transaction snapshots the model's state and aborting puts it back, while handle positions and
// version numbers run on. Dumps along each key are compared at intervals and once more at the end.
constexpr uint16_t kLength = 16;
constexpr const char* kPath = "F:\\MODEL\\FILE.DAT";

// Each byte of a record takes its value from a small alphabet, so keys collide often.
struct Layout {
  const char* name;
  std::vector<KeyLayout> keys;
  // Index 0 belongs to position 1: key positions count from 1, alphabets from 0.
  std::string alphabets[kLength];
};

// In "mixed" the last key takes bytes 14, 15 and 4, with 3, 3 and 2 possible values. That makes 18
// combinations, so the file never holds more than 18 records and inserts soon meet kDuplicateKey.
// "duplicates" has no unique key, so its inserts are not refused for that reason.
const Layout kLayouts[] = {
    {"mixed",
     // unique; duplicates out of record order; duplicates on one byte; unique two segments.
     {{false, {{1, 3}}}, {true, {{10, 1}, {5, 2}}}, {true, {{8, 1}}}, {false, {{14, 2}, {4, 1}}}},
     {"abcd", "abcd", "abcd", "xy", "012", "012", "mnopq", "xy", "012", "012", "mnopq", "mnopq",
      "mnopq", "pqr", "pqr", "mnopq"}},
    {"duplicates",
     // every key allows duplicates, one of them over a single byte of two values.
     {{true, {{1, 1}}}, {true, {{3, 2}, {1, 1}}}, {true, {{16, 1}, {6, 3}}}},
     {"ab", "mnop", "abc", "abc", "mnop", "xy", "xy", "ab", "mnop", "mnop", "mnop", "mnop", "mnop",
      "mnop", "mnop", "ab"}},
};

// The reference: records with the sequence of each key, ordered per key by (value, sequence).
// Sequences, record ids, versions and files are never handed out twice, not even after an
// abort, so a handle left on a record that an abort took back walks on from its place.
struct ModelRecord {
  std::string bytes;
  // One entry per key, 0 for a unique key. Among equal values the lower sequence comes first.
  std::vector<int64_t> sequences;
  int64_t version = 0;
};

struct ModelState {
  std::map<int64_t, ModelRecord> records;
  int64_t file = 0;  // the file as created last, 0 while there is none
};

struct ModelHandle {
  bool open = false;
  int64_t file = 0;  // the file it was opened on
  enum Place { kNone, kOnRecord, kBetween } place = kNone;
  int keyNumber = 0;
  std::string key;
  int64_t sequence = 0;
  int64_t id = 0;
  int64_t version = 0;
  std::string bytes;  // the record as the handle read or wrote it
};

struct Entry {
  std::string key;
  int64_t sequence;
  int64_t id;
};

// Both keys must have the same length, as only the first one's size is compared. With equal keys
// the sequence decides: ("ab", 3) comes before ("ab", 5).
bool before(const std::string& aKey, int64_t aSeq, const std::string& bKey, int64_t bSeq) {
  const int c = std::memcmp(aKey.data(), bKey.data(), aKey.size());
  return c < 0 || (c == 0 && aSeq < bSeq);
}

class Model {
 public:
  explicit Model(const Layout& layout) : spec_(makeSpecification(kLength, layout.keys)) {}

  const FileSpecification& specification() const { return spec_; }
  int keyCount() const { return static_cast<int>(spec_.keys.size()); }
  std::size_t keyLength(int k) const {
    std::size_t n = 0;
    for (const KeySegment& s : spec_.keys[k]) n += s.length;
    return n;
  }
  bool duplicates(int k) const { return spec_.keys[k].front().flags & kKeyDuplicates; }
  // Segments are joined in the order of the specification, not of the record: for key 1 of
  // "mixed", byte 10 and then bytes 5 and 6, so "abax01mx02mmmpqm" gives "201".
  std::string keyOf(const std::string& record, int k) const {
    std::string key;
    for (const KeySegment& s : spec_.keys[k]) key += record.substr(s.position - 1, s.length);
    return key;
  }

  std::vector<Entry> entries(int k) const {
    std::vector<Entry> out;
    for (const auto& [id, r] : state.records)
      out.push_back({keyOf(r.bytes, k), r.sequences[k], id});
    // No two entries tie: unique keys differ in value and equal duplicates differ in sequence. The
    // order is therefore fixed although std::sort is not stable.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
      return before(a.key, a.sequence, b.key, b.sequence);
    });
    return out;
  }

  // self is left out so that an update may keep its own unique keys. An insert passes 0, which no
  // record has because ids start at 1.
  bool uniqueClash(const std::string& record, int64_t self) const {
    for (int k = 0; k < keyCount(); ++k) {
      if (duplicates(k)) continue;
      const std::string key = keyOf(record, k);
      for (const auto& [id, r] : state.records)
        if (id != self && keyOf(r.bytes, k) == key) return true;
    }
    return false;
  }

  void placeOn(ModelHandle& h, int k, int64_t id) {
    const ModelRecord& r = state.records.at(id);
    h = {true,      h.file, ModelHandle::kOnRecord, k, keyOf(r.bytes, k), r.sequences[k], id,
         r.version, r.bytes};
  }

  // 3 for a handle whose open failed, 3006 for one whose file is gone (removed, re-created, or
  // taken back by an abort), otherwise 0.
  int16_t usable(const ModelHandle& h) const {
    if (!h.open) return status::kFileNotOpen;
    return h.file == state.file ? status::kOk : status::kReopen;
  }

  int16_t insert(ModelHandle& h, const std::string& record, int k) {
    if (const int16_t s = usable(h)) return s;
    if (uniqueClash(record, 0)) return status::kDuplicateKey;
    const int64_t sequence = ++counter;
    ModelRecord r{record, {}, ++lastVersion};
    for (int key = 0; key < keyCount(); ++key)
      r.sequences.push_back(duplicates(key) ? sequence : 0);
    const int64_t id = nextId++;
    state.records[id] = r;
    placeOn(h, k, id);
    return status::kOk;
  }

  int16_t current(const ModelHandle& h) const {
    if (!h.open) return status::kFileNotOpen;
    if (h.place != ModelHandle::kOnRecord) return status::kInvalidPositioning;
    if (h.file != state.file) return status::kReopen;
    auto it = state.records.find(h.id);
    // Another write counts only when it changed the bytes the handle read.
    if (it == state.records.end() ||
        (it->second.version != h.version && it->second.bytes != h.bytes))
      return status::kConflict;
    return status::kOk;
  }

  int16_t update(ModelHandle& h, const std::string& record, int k) {
    if (const int16_t s = current(h)) return s;
    if (uniqueClash(record, h.id)) return status::kDuplicateKey;
    ModelRecord& r = state.records.at(h.id);
    const int64_t sequence = counter + 1;
    for (int key = 0; key < keyCount(); ++key) {
      if (keyOf(r.bytes, key) == keyOf(record, key)) continue;
      r.sequences[key] = duplicates(key) ? sequence : 0;
      if (duplicates(key)) counter = sequence;
    }
    r.bytes = record;
    r.version = ++lastVersion;
    placeOn(h, k, h.id);
    return status::kOk;
  }

  int16_t remove(ModelHandle& h) {
    if (const int16_t s = current(h)) return s;
    state.records.erase(h.id);
    // Key number, key and sequence are kept, so next and previous continue from the gap, while a
    // second delete or an update answers kInvalidPositioning.
    h.place = ModelHandle::kBetween;
    return status::kOk;
  }

  // A read: the id found, or the status.
  int16_t read(ModelHandle& h, int16_t operation, const std::string& value, int k, int64_t& found) {
    const bool walks = operation == kGetNext || operation == kGetPrevious;
    if (!h.open) return status::kFileNotOpen;
    if (walks) {
      if (h.place == ModelHandle::kNone) return status::kInvalidPositioning;
      k = h.keyNumber;
    }
    if (h.file != state.file) {
      if (!walks) h.place = ModelHandle::kNone;
      return status::kReopen;
    }
    const std::vector<Entry> all = entries(k);
    std::optional<Entry> hit;
    auto firstWhere = [&](auto pred) {
      for (const Entry& e : all)
        if (pred(e)) return std::optional<Entry>(e);
      return std::optional<Entry>();
    };
    auto lastWhere = [&](auto pred) {
      for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (pred(*it)) return std::optional<Entry>(*it);
      return std::optional<Entry>();
    };
    auto cmp = [&](const Entry& e) {
      return std::memcmp(e.key.data(), value.data(), e.key.size());
    };
    switch (operation) {
      case kGetEqual:
        hit = firstWhere([&](const Entry& e) { return cmp(e) == 0; });
        break;
      case kGetGreater:
        hit = firstWhere([&](const Entry& e) { return cmp(e) > 0; });
        break;
      case kGetGreaterOrEqual:
        hit = firstWhere([&](const Entry& e) { return cmp(e) >= 0; });
        break;
      case kGetLess:
        hit = lastWhere([&](const Entry& e) { return cmp(e) < 0; });
        break;
      case kGetLessOrEqual:
        hit = lastWhere([&](const Entry& e) { return cmp(e) <= 0; });
        break;
      case kGetFirst:
        hit = firstWhere([](const Entry&) { return true; });
        break;
      case kGetLast:
        hit = lastWhere([](const Entry&) { return true; });
        break;
      case kGetNext:
        hit = firstWhere(
            [&](const Entry& e) { return before(h.key, h.sequence, e.key, e.sequence); });
        break;
      case kGetPrevious:
        hit =
            lastWhere([&](const Entry& e) { return before(e.key, e.sequence, h.key, h.sequence); });
        break;
    }
    if (!hit) {
      if (!walks) h.place = ModelHandle::kNone;
      return operation == kGetEqual ? status::kKeyNotFound : status::kEndOfFile;
    }
    placeOn(h, k, hit->id);
    found = hit->id;
    return status::kOk;
  }

  // Removes the file (the removeFile service): 0, or 12 when there is none.
  int16_t removeFile() {
    if (state.file == 0) return status::kFileNotFound;
    state = {};
    return status::kOk;
  }
  // Creates the file anew (replacing it), or refuses with 59 when it exists and is to be kept.
  int16_t create(int16_t mode) {
    if (mode == kCreateKeepExisting && state.file != 0) return status::kFileExists;
    state = {};
    state.file = ++lastFile;
    return status::kOk;
  }
  void open(ModelHandle& h) const {
    h = {};
    h.open = state.file != 0;
    h.file = state.file;
  }

  ModelState state;
  std::optional<ModelState> beforeTransaction;
  // SQLite ended the transaction (a write whose undo failed): everything answers 36 until its
  // end or abort.
  bool lost = false;
  // Never reused, not even after an abort.
  int64_t counter = 0;
  int64_t nextId = 1;
  int64_t lastVersion = 0;
  int64_t lastFile = 0;

 private:
  FileSpecification spec_;
};

class ModelRun {
 public:
  ModelRun(const Layout& layout, uint32_t seed)
      : layout_(layout), seed_(seed), random_(seed), model_(layout) {
    manager_ = RecordManager::open(dir_.path() / "records.sqlite", StoreOpening::kCreateIfNew);
    client_ = std::make_unique<Client>(*manager_);
  }

  void go(int steps) {
    manager_->setWriteFaultHook(
        [this](std::string_view write,
               std::string_view) -> std::optional<RecordManager::WriteFault> {
          if (write != armedWrite_) return std::nullopt;
          armedWrite_.clear();
          return armedFault_;
        });
    ASSERT_EQ(client_->create(kPath, model_.specification()), 0);
    model_.create(kCreateReplace);
    for (int which : {0, 1}) {
      ASSERT_EQ(client_->open(blocks_[which], kPath, openMode(which)), 0);
      model_.open(handles_[which]);
    }
    for (step_ = 0; step_ < steps; ++step_) {
      oneStep();
      if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
      if (step_ % 97 == 0) compareDumps();
    }
    compareDumps();
  }

 private:
  // With odd seeds the second handle is accelerated: outside a transaction its writes share
  // commits in groups, which the client sees as it sees every other write.
  int16_t openMode(int which) const {
    return which == 1 && seed_ % 2 ? kOpenAccelerated : kOpenNormal;
  }
  // The next write of that kind fails as the fault says.
  void arm(std::string write, RecordManager::WriteFault fault) {
    armedWrite_ = std::move(write);
    armedFault_ = fault;
  }

  // Returns 0 to n - 1, and n must be at least 1. Adding, removing or reordering draws changes
  // what every seed does, and another standard library may map the same seed to other values.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string randomRecord() {
    std::string r(kLength, ' ');
    for (std::size_t i = 0; i < kLength; ++i)
      r[i] = layout_.alphabets[i][pick(layout_.alphabets[i].size())];
    return r;
  }

  // A variation of a record: a few bytes changed, keys or not.
  std::string vary(std::string record) {
    // One to three draws, which may hit the same byte twice or pick its old value, so the record
    // can come back unchanged.
    for (int n = 1 + pick(3); n > 0; --n) {
      const std::size_t i = static_cast<std::size_t>(pick(kLength));
      record[i] = layout_.alphabets[i][pick(layout_.alphabets[i].size())];
    }
    return record;
  }

  // Two times in three the key of a stored record is used, so that exact matches and their
  // neighbours are met often.
  std::string searchValue(int k) {
    if (!model_.state.records.empty() && pick(3) != 0) {
      auto it = model_.state.records.begin();
      std::advance(it, pick(static_cast<int>(model_.state.records.size())));
      return model_.keyOf(it->second.bytes, k);
    }
    return model_.keyOf(randomRecord(), k);
  }

  std::string where() const {
    std::ostringstream out;
    out << "layout " << layout_.name << ", seed " << seed_ << ", step " << step_ << ": " << what_;
    return out.str();
  }

  void oneStep() {
    const int which = pick(2);
    Block& block = blocks_[which];
    ModelHandle& h = handles_[which];
    const int k = pick(model_.keyCount());
    const int choice = pick(100);
    std::ostringstream what;
    what << "handle " << which << ", ";

    if (model_.lost) {
      lostStep(what, which);
    } else if (choice < 22) {
      const std::string record = model_.state.records.empty() || pick(2)
                                     ? randomRecord()
                                     : vary(model_.state.records.begin()->second.bytes);
      what << "insert " << record << " key " << k;
      ModelHandle before = h;
      int16_t expected = model_.insert(h, record, k);
      // A refused insert whose rollback fails: outside a transaction and a group it answers 2
      // and leaves the store free (the next writes would answer 2 or 84 otherwise); inside
      // them it has nothing to take back.
      if (expected == status::kDuplicateKey && pick(3) == 0) {
        arm("insert", {.statement = 99, .undoFails = true});
        const bool grouped = openMode(which) == kOpenAccelerated && !model_.beforeTransaction;
        if (!model_.beforeTransaction && !grouped) {
          expected = status::kIoError;
          h = before;
        }
        what << " (its rollback failing)";
      }
      what_ = what.str();
      std::string data = record, key(model_.keyLength(k), '#');
      const int16_t got = client_->call(kInsert, block, data, key, static_cast<int16_t>(k));
      armedWrite_.clear();
      ASSERT_EQ(got, expected) << where();
      if (got == 0) {
        EXPECT_EQ(key, model_.keyOf(record, k)) << where();
      }
    } else if (choice < 34) {
      std::string base = h.place == ModelHandle::kOnRecord && model_.state.records.count(h.id)
                             ? model_.state.records.at(h.id).bytes
                             : randomRecord();
      const std::string record = pick(3) == 0 ? randomRecord() : vary(base);
      what << "update to " << record << " key " << k;
      what_ = what.str();
      std::string data = record, key(model_.keyLength(k), '#');
      const int16_t got = client_->call(kUpdate, block, data, key, static_cast<int16_t>(k));
      const int16_t expected = model_.update(h, record, k);
      ASSERT_EQ(got, expected) << where();
      if (got == 0) {
        EXPECT_EQ(key, model_.keyOf(record, k)) << where();
      }
    } else if (choice < 42) {
      what << "delete";
      what_ = what.str();
      std::string none;
      ASSERT_EQ(client_->call(kDelete, block, none, none, 0), model_.remove(h)) << where();
    } else if (choice < 93) {
      static const int16_t reads[] = {
          kGetEqual, kGetGreater, kGetGreaterOrEqual, kGetLess, kGetLessOrEqual, kGetFirst,
          kGetLast,  kGetNext,    kGetNext,           kGetNext, kGetPrevious,    kGetPrevious};
      const int16_t operation = reads[pick(static_cast<int>(std::size(reads)))];
      const bool walks = operation == kGetNext || operation == kGetPrevious;
      const int keyNumber = walks && h.place != ModelHandle::kNone ? h.keyNumber : k;
      const std::string value = searchValue(keyNumber);
      what << "read " << operation << " key " << keyNumber << " value " << value;
      what_ = what.str();
      std::string key = value, data(kLength, '#');
      const int16_t got = client_->call(operation, block, data, key, static_cast<int16_t>(k));
      int64_t id = 0;
      const int16_t expected = model_.read(h, operation, value, k, id);
      ASSERT_EQ(got, expected) << where();
      if (got == 0) {
        const std::string& record = model_.state.records.at(id).bytes;
        EXPECT_EQ(data, record) << where();
        EXPECT_EQ(key, model_.keyOf(record, keyNumber)) << where();
        EXPECT_EQ(client_->lastDataLength, kLength) << where();
      }
    } else if (choice < 96) {
      fileStep(what, which);
    } else {
      transactionStep(what);
    }
  }

  // While the transaction is lost: every operation answers 36 (a handle whose open failed
  // still answers 3) until the end or abort.
  void lostStep(std::ostringstream& what, int which) {
    if (pick(4) == 0) return transactionStep(what);
    std::string data = randomRecord(), key(kLength, ' ');
    const int16_t operation = pick(2) ? kInsert : kGetFirst;
    what << "operation " << operation << " in the lost transaction";
    what_ = what.str();
    ASSERT_EQ(client_->call(operation, blocks_[which], data, key, 0),
              handles_[which].open ? status::kTransactionLost : status::kFileNotOpen)
        << where();
  }

  // The file removed, created anew, or opened again through a handle; a create or remove
  // may fail part way, its undo too.
  void fileStep(std::ostringstream& what, int which) {
    ModelHandle& h = handles_[which];
    const bool exists = model_.state.file != 0;
    if ((exists && h.file != model_.state.file && pick(2) == 0) || (!exists && pick(4) == 0)) {
      what << "open";
      what_ = what.str();
      model_.open(h);
      ASSERT_EQ(client_->open(blocks_[which], kPath, openMode(which)),
                h.open ? status::kOk : status::kFileNotFound)
          << where();
      return;
    }
    const bool removes = exists && pick(3) == 0;
    const int16_t mode = pick(3) == 0 ? kCreateKeepExisting : kCreateReplace;
    std::optional<RecordManager::WriteFault> fault;
    if (pick(3) == 0) {
      static const int statements[] = {1, 2, 3, 4, 5, 6, 99};
      fault = RecordManager::WriteFault{.statement = statements[pick(std::size(statements))],
                                        .undoFails = pick(2) == 0};
      arm(removes ? "remove" : "create", *fault);
    }
    what << (removes ? "remove" : mode == kCreateReplace ? "create" : "create keeping");
    if (fault)
      what << " failing at statement " << fault->statement
           << (fault->undoFails ? ", its undo failing" : "");
    what_ = what.str();
    ModelState before = model_.state;
    const int16_t refusal = removes ? model_.removeFile() : model_.create(mode);
    int16_t expected = refusal;
    if (fault && removes && model_.beforeTransaction) {
      // Inside a transaction a removal runs without a savepoint: a fault at its lookup changes
      // nothing, any later one loses the transaction.
      expected = status::kIoError;
      model_.state = before;
      if (fault->statement >= 2) {
        model_.lost = true;
        model_.state = *model_.beforeTransaction;
      }
    } else if (fault) {
      // A refusal comes from the first statement after the begin (the file's lookup), and its
      // undo follows (a ROLLBACK, or inside a transaction a ROLLBACK TO and a RELEASE): a fault
      // past them is not reached. Every other fault fails the write.
      const int undoEnd = model_.beforeTransaction ? 3 : 2;
      const bool undoFails = fault->undoFails || (refusal != status::kOk && fault->statement >= 2 &&
                                                  fault->statement <= undoEnd);
      if (refusal == status::kOk || fault->statement <= 1 || undoFails) {
        expected = status::kIoError;
        model_.state = before;
      }
      if (undoFails && model_.beforeTransaction) {
        model_.lost = true;
        model_.state = *model_.beforeTransaction;
      }
    }
    const int16_t got = removes ? manager_->removeFile(kPath)
                                : client_->create(kPath, model_.specification(), mode);
    armedWrite_.clear();
    ASSERT_EQ(got, expected) << where();
  }

  void transactionStep(std::ostringstream& what) {
    if (model_.lost) {
      const bool ends = pick(2);
      what << (ends ? "end" : "abort") << " of the lost transaction";
      what_ = what.str();
      ASSERT_EQ(ends ? client_->end() : client_->abort(), ends ? status::kTransactionLost : 0)
          << where();
      model_.lost = false;
      model_.beforeTransaction.reset();
    } else if (!model_.beforeTransaction) {
      what << "begin";
      what_ = what.str();
      ASSERT_EQ(client_->begin(), 0) << where();
      ASSERT_EQ(client_->begin(), status::kTransactionActive) << where();
      model_.beforeTransaction = model_.state;
    } else if (pick(2)) {
      what << "end";
      what_ = what.str();
      ASSERT_EQ(client_->end(), 0) << where();
      model_.beforeTransaction.reset();
    } else {
      what << "abort";
      what_ = what.str();
      ASSERT_EQ(client_->abort(), 0) << where();
      model_.state = *model_.beforeTransaction;
      model_.beforeTransaction.reset();
      ASSERT_EQ(client_->end(), status::kNoTransaction) << where();
    }
  }

  void compareDumps() {
    if (model_.lost) return;  // the services refuse to work for a lost transaction
    for (int k = 0; k < model_.keyCount(); ++k) {
      std::vector<std::string> expected;
      for (const Entry& e : model_.entries(k))
        expected.push_back(model_.state.records.at(e.id).bytes);
      ASSERT_EQ(manager_->dumpRecords(kPath, k), expected)
          << where() << " (dump of key " << k << ")";
    }
  }

  const Layout& layout_;
  uint32_t seed_;
  std::mt19937 random_;
  Model model_;
  TempDir dir_;
  std::unique_ptr<RecordManager> manager_;
  std::unique_ptr<Client> client_;
  Block blocks_[2]{};
  ModelHandle handles_[2];
  int step_ = 0;
  std::string what_;
  std::string armedWrite_;
  RecordManager::WriteFault armedFault_;
};

class RecordManagerModel : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RecordManagerModel, MatchesTheReference) {
  uint32_t seed = GetParam();
  // When set, it replaces the parameter in each instance of the test, so all of them run the same
  // seed.
  if (const char* replay = std::getenv("MRV_RM_MODEL_SEED"))
    seed = static_cast<uint32_t>(std::stoul(replay));
  for (const Layout& layout : kLayouts) {
    std::cout << "[ seed     ] layout " << layout.name << ", seed " << seed << std::endl;
    ModelRun run(layout, seed);
    run.go(1500);
    if (HasFailure()) return;
  }
}

// The end is exclusive: seeds 1 to 8, of which 1, 3, 5 and 7 open the second handle accelerated.
INSTANTIATE_TEST_SUITE_P(, RecordManagerModel, ::testing::Range<uint32_t>(1, 9));

// The fixed reproductions. A 12-byte record: bytes 1-4 a unique code, 5-6 a group
// (duplicates), the rest text.
constexpr uint16_t kRecordLength = 12;
const FileSpecification kCodeAndGroup =
    makeSpecification(kRecordLength, {{false, {{1, 4}}}, {true, {{5, 2}}}});
const FileSpecification kCodeOnly = makeSpecification(kRecordLength, {{false, {{1, 4}}}});
constexpr const char* kFileC = "F:\\DATA\\C.DAT";
constexpr const char* kFileN = "F:\\DATA\\N.DAT";
constexpr const char* kFileOther = "F:\\DATA\\OTHER.DAT";

std::string record(std::string_view code, std::string_view group) {
  return (std::string(code) + std::string(group) + std::string(kRecordLength, '.'))
      .substr(0, kRecordLength);
}

class RecordManagerStrayRows : public ::testing::Test {
 public:
  void SetUp() override {
    manager = RecordManager::open(store(), StoreOpening::kCreateIfNew);
    client = std::make_unique<Client>(*manager);
  }
  std::filesystem::path store() const { return dir.path() / "records.sqlite"; }

  // Rows that no file owns: records and key entries of no file, key entries of no record.
  int64_t strayRows() const {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(store().c_str(), &db), SQLITE_OK);
    int64_t count = -1;
    sqlite3_stmt* query = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db,
                           "SELECT (SELECT count(*) FROM rm_records WHERE file_id NOT IN "
                           "(SELECT file_id FROM rm_files)) + (SELECT count(*) FROM rm_keys WHERE "
                           "file_id NOT IN (SELECT file_id FROM rm_files)) + (SELECT count(*) FROM "
                           "rm_keys WHERE record_id NOT IN (SELECT record_id FROM rm_records))",
                           -1, &query, nullptr),
        SQLITE_OK);
    if (sqlite3_step(query) == SQLITE_ROW) count = sqlite3_column_int64(query, 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
    return count;
  }
  int16_t read(Block& block, int16_t operation, std::string key, int16_t keyNumber,
               std::string& out) {
    key.resize(kRecordLength, ' ');
    return client->read(operation, block, key, out, keyNumber, kRecordLength);
  }
  // The next write of that kind fails as the fault says, once.
  void failNext(std::string write, RecordManager::WriteFault fault) {
    auto armed = std::make_shared<bool>(true);
    manager->setWriteFaultHook(
        [=](std::string_view w, std::string_view) -> std::optional<RecordManager::WriteFault> {
          if (w != write || !*armed) return std::nullopt;
          *armed = false;
          return fault;
        });
  }

  TempDir dir;
  std::unique_ptr<RecordManager> manager;
  std::unique_ptr<Client> client;
};

// A handle whose file was removed or replaced inside the transaction answers 3006 for every
// operation there, also for an insert after one it made before the removal; nothing of it is
// left in the store.
TEST_F(RecordManagerStrayRows, AHandleOfAFileRemovedInTheTransactionAnswers3006) {
  const std::function<int16_t(RecordManagerStrayRows&)> removals[] = {
      [](auto& t) { return t.manager->removeFile(kFileC); },
      [](auto& t) { return t.client->create(kFileC, kCodeAndGroup); },
  };
  for (const auto& remove : removals) {
    ASSERT_EQ(client->create(kFileC, kCodeAndGroup), 0);
    Block h{};
    ASSERT_EQ(client->open(h, kFileC), 0);
    ASSERT_EQ(client->begin(), 0);
    ASSERT_EQ(client->insert(h, record("K001", "G1")), 0);
    ASSERT_EQ(remove(*this), 0);
    EXPECT_EQ(client->insert(h, record("K002", "G1")), status::kReopen);
    EXPECT_EQ(client->insert(h, record("K003", "G2"), 1), status::kReopen);
    std::string out;
    EXPECT_EQ(read(h, kGetFirst, "", 0, out), status::kReopen);
    EXPECT_EQ(read(h, kGetEqual, "G1", 1, out), status::kReopen);
    ASSERT_EQ(client->end(), 0);
    EXPECT_EQ(client->insert(h, record("K004", "G1")), status::kReopen);
    EXPECT_EQ(strayRows(), 0);
    EXPECT_EQ(manager->dumpRecords(kFileC, 0).size(), 0u);
    EXPECT_EQ(client->close(h), 0);
  }
}

// A file created in a transaction that was aborted: its id may be given to a file created
// later, by this client or another station, and the handle opened on it answers 3006 for
// good, never reading or writing the later file.
TEST_F(RecordManagerStrayRows, AHandleOfAFileCreatedInAnAbortedTransactionAnswers3006) {
  for (const bool otherStation : {false, true}) {
    SCOPED_TRACE(otherStation ? "created by another station" : "created by the client");
    manager->removeFile(kFileOther);
    ASSERT_EQ(client->begin(), 0);
    ASSERT_EQ(client->create(kFileN, kCodeAndGroup), 0);
    Block h{};
    ASSERT_EQ(client->open(h, kFileN), 0);
    ASSERT_EQ(client->insert(h, record("N001", "G1")), 0);
    ASSERT_EQ(client->abort(), 0);
    Station station(store(), "STATION-2");
    Client& creator = otherStation ? station.client : *client;
    ASSERT_EQ(creator.create(kFileOther, kCodeOnly), 0);
    Block other{};
    ASSERT_EQ(creator.open(other, kFileOther), 0);
    ASSERT_EQ(creator.insert(other, record("X001", "Z9")), 0);

    std::string out;
    EXPECT_EQ(read(h, kGetFirst, "", 0, out), status::kReopen);
    EXPECT_EQ(client->insert(h, record("N002", "G1")), status::kReopen);
    EXPECT_EQ(client->insert(h, record("N003", "G1"), 1), status::kReopen);
    EXPECT_EQ(manager->dumpRecords(kFileOther, 0), std::vector<std::string>{record("X001", "Z9")});
    EXPECT_FALSE(manager->fileExists(kFileN));
    EXPECT_EQ(strayRows(), 0);
    EXPECT_EQ(client->open(h, kFileN), status::kFileNotFound);
  }
}

// A handle left on a duplicate that an abort took back walks on to the duplicates written
// after the abort, by this client or another station, and back to the ones before.
TEST_F(RecordManagerStrayRows, AHandleOnADuplicateTakenBackByAnAbortWalksOnFromItsPlace) {
  for (const bool otherStation : {false, true}) {
    SCOPED_TRACE(otherStation ? "written by another station" : "written by the client");
    ASSERT_EQ(client->create(kFileC, kCodeAndGroup), 0);
    Block h{}, writer{};
    ASSERT_EQ(client->open(h, kFileC), 0);
    ASSERT_EQ(client->insert(h, record("K001", "G1")), 0);
    ASSERT_EQ(client->begin(), 0);
    ASSERT_EQ(client->insert(h, record("K002", "G1")), 0);
    std::string out;
    ASSERT_EQ(read(h, kGetLessOrEqual, "G1", 1, out), 0);
    ASSERT_EQ(out, record("K002", "G1"));
    ASSERT_EQ(client->abort(), 0);
    Station station(store(), "STATION-2");
    Client& inserter = otherStation ? station.client : *client;
    ASSERT_EQ(inserter.open(writer, kFileC), 0);
    ASSERT_EQ(inserter.insert(writer, record("K003", "G1")), 0);

    EXPECT_EQ(read(h, kGetNext, "", 1, out), 0);
    EXPECT_EQ(out, record("K003", "G1"));
    ASSERT_EQ(read(h, kGetLessOrEqual, "G1", 1, out), 0);
    ASSERT_EQ(client->begin(), 0);
    ASSERT_EQ(client->insert(h, record("K004", "G1")), 0);
    ASSERT_EQ(client->abort(), 0);
    EXPECT_EQ(read(h, kGetPrevious, "", 1, out), 0);
    EXPECT_EQ(out, record("K003", "G1"));
    EXPECT_EQ(read(h, kGetPrevious, "", 1, out), 0);
    EXPECT_EQ(out, record("K001", "G1"));
  }
}

// The same after a group of accelerated writes that SQLite ended (as after a full disk).
TEST_F(RecordManagerStrayRows, AHandleOnADuplicateTakenBackWithAFailedGroupWalksOnFromItsPlace) {
  ASSERT_EQ(client->create(kFileC, kCodeAndGroup), 0);
  Block normal{}, accelerated{};
  ASSERT_EQ(client->open(normal, kFileC), 0);
  ASSERT_EQ(client->open(accelerated, kFileC, kOpenAccelerated), 0);
  ASSERT_EQ(client->insert(normal, record("K001", "G1")), 0);
  ASSERT_EQ(client->insert(accelerated, record("K002", "G1"), 1), 0);
  failNext("insert", {.statement = 1, .endsTransaction = true});
  ASSERT_EQ(client->insert(accelerated, record("K003", "G1"), 1), status::kIoError);
  ASSERT_EQ(client->insert(normal, record("K004", "G1")), 0);
  std::string out;
  EXPECT_EQ(read(accelerated, kGetNext, "", 1, out), 0);
  EXPECT_EQ(out, record("K004", "G1"));
  EXPECT_EQ(manager->dumpRecords(kFileC, 1),
            (std::vector<std::string>{record("K001", "G1"), record("K004", "G1")}));
}

// A refused write whose rollback fails, once or again and again: it answers 2, and the store
// is left free for the client's next write and every other station's.
TEST_F(RecordManagerStrayRows, ARefusedWriteWhoseRollbackFailsLeavesTheStoreFree) {
  struct Case {
    std::string write;
    int16_t refusal;
    std::function<int16_t(RecordManagerStrayRows&, Block&)> run;
  };
  const Case cases[] = {
      {"insert", status::kDuplicateKey,
       [](auto& t, Block& h) { return t.client->insert(h, record("K001", "G2")); }},
      {"create", status::kFileExists,
       [](auto& t, Block&) {
         return t.client->create(kFileC, kCodeAndGroup, kCreateKeepExisting);
       }},
      {"remove", status::kFileNotFound,
       [](auto& t, Block&) { return t.manager->removeFile(kFileOther); }},
  };
  Station station(store(), "STATION-2");
  ASSERT_EQ(client->create(kFileC, kCodeAndGroup), 0);
  Block h{}, theirs{};
  ASSERT_EQ(client->open(h, kFileC), 0);
  ASSERT_EQ(station.client.open(theirs, kFileC), 0);
  ASSERT_EQ(client->insert(h, record("K001", "G1")), 0);
  int code = 100;
  for (const Case& c : cases) {
    for (const bool keepsFailing : {false, true}) {
      SCOPED_TRACE(c.write + (keepsFailing ? ", the rollback failing again" : ""));
      EXPECT_EQ(c.run(*this, h), c.refusal);
      // The refusal's first statement is the lookup, its second the rollback.
      failNext(c.write, {.statement = 2, .undoFails = keepsFailing});
      EXPECT_EQ(c.run(*this, h), status::kIoError);
      EXPECT_EQ(station.client.insert(theirs, record("S" + std::to_string(code++), "G1")), 0);
      EXPECT_EQ(client->insert(h, record("C" + std::to_string(code++), "G1")), 0);
      manager->setWriteFaultHook(nullptr);
    }
  }
  EXPECT_EQ(manager->dumpRecords(kFileC, 0).size(), 13u);
  EXPECT_EQ(strayRows(), 0);
}

// A create or remove inside a transaction failing part way, whose undo fails too: the
// transaction is lost rather than keeping part of the write, and the store is as it was at
// the begin.
TEST_F(RecordManagerStrayRows, ACreateOrRemoveWhoseUndoFailsLosesTheTransaction) {
  struct Case {
    std::string write;
    std::function<int16_t(RecordManagerStrayRows&)> run;
  };
  const Case cases[] = {
      {"create", [](auto& t) { return t.client->create(kFileC, kCodeAndGroup); }},
      {"remove", [](auto& t) { return t.manager->removeFile(kFileC); }},
  };
  ASSERT_EQ(client->create(kFileC, kCodeAndGroup), 0);
  Block h{};
  ASSERT_EQ(client->open(h, kFileC), 0);
  for (const char* code : {"K001", "K002", "K003", "K004"})
    ASSERT_EQ(client->insert(h, record(code, "G1")), 0);
  const std::vector<std::string> before = manager->dumpRecords(kFileC, 1);
  for (const Case& c : cases) {
    for (int statement : {2, 3, 4, 99}) {
      SCOPED_TRACE(c.write + " failing at statement " + std::to_string(statement));
      ASSERT_EQ(client->begin(), 0);
      ASSERT_EQ(client->insert(h, record("T001", "G1")), 0);
      failNext(c.write, {.statement = statement, .undoFails = true});
      EXPECT_EQ(c.run(*this), status::kIoError);
      EXPECT_EQ(client->insert(h, record("T002", "G1")), status::kTransactionLost);
      EXPECT_EQ(client->end(), status::kTransactionLost);
      EXPECT_EQ(manager->dumpRecords(kFileC, 1), before);
      EXPECT_EQ(strayRows(), 0);
      std::string out;
      EXPECT_EQ(read(h, kGetEqual, "K004", 0, out), 0);
    }
  }
}

}  // namespace
}  // namespace mrv::rm
