// Long random sequences of writes, reads, walks and transactions, checked step by step against
// a simple in-memory model of the record manager, statuses included. Each run prints its seed;
// MRV_RM_MODEL_SEED=<seed> replays one seed (with every layout).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

constexpr uint16_t kLength = 16;
constexpr const char* kPath = "F:\\MODEL\\FILE.DAT";

// Each byte of a record takes its value from a small alphabet, so keys collide often.
struct Layout {
  const char* name;
  std::vector<KeyLayout> keys;
  std::string alphabets[kLength];
};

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
struct ModelRecord {
  std::string bytes;
  std::vector<int64_t> sequences;
  int64_t version = 0;
};

struct ModelState {
  std::map<int64_t, ModelRecord> records;
  int64_t counter = 0;
  int64_t nextId = 1;
};

struct ModelHandle {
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
  std::string keyOf(const std::string& record, int k) const {
    std::string key;
    for (const KeySegment& s : spec_.keys[k]) key += record.substr(s.position - 1, s.length);
    return key;
  }

  std::vector<Entry> entries(int k) const {
    std::vector<Entry> out;
    for (const auto& [id, r] : state.records)
      out.push_back({keyOf(r.bytes, k), r.sequences[k], id});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
      return before(a.key, a.sequence, b.key, b.sequence);
    });
    return out;
  }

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
    h = {ModelHandle::kOnRecord, k, keyOf(r.bytes, k), r.sequences[k], id, r.version, r.bytes};
  }

  int16_t insert(ModelHandle& h, const std::string& record, int k) {
    if (uniqueClash(record, 0)) return status::kDuplicateKey;
    const int64_t sequence = ++state.counter;
    ModelRecord r{record, {}, ++lastVersion};
    for (int key = 0; key < keyCount(); ++key)
      r.sequences.push_back(duplicates(key) ? sequence : 0);
    const int64_t id = state.nextId++;
    state.records[id] = r;
    placeOn(h, k, id);
    return status::kOk;
  }

  int16_t current(const ModelHandle& h) const {
    if (h.place != ModelHandle::kOnRecord) return status::kInvalidPositioning;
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
    const int64_t sequence = state.counter + 1;
    for (int key = 0; key < keyCount(); ++key) {
      if (keyOf(r.bytes, key) == keyOf(record, key)) continue;
      r.sequences[key] = duplicates(key) ? sequence : 0;
      if (duplicates(key)) state.counter = sequence;
    }
    r.bytes = record;
    r.version = ++lastVersion;
    placeOn(h, k, h.id);
    return status::kOk;
  }

  int16_t remove(ModelHandle& h) {
    if (const int16_t s = current(h)) return s;
    state.records.erase(h.id);
    h.place = ModelHandle::kBetween;
    return status::kOk;
  }

  // A read: the id found, or the status.
  int16_t read(ModelHandle& h, int16_t operation, const std::string& value, int k, int64_t& found) {
    const bool walks = operation == kGetNext || operation == kGetPrevious;
    if (walks) {
      if (h.place == ModelHandle::kNone) return status::kInvalidPositioning;
      k = h.keyNumber;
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

  ModelState state;
  std::optional<ModelState> beforeTransaction;
  // Versions are never reused, not even after an abort.
  int64_t lastVersion = 0;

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
    ASSERT_EQ(client_->create(kPath, model_.specification()), 0);
    // With odd seeds the second handle is accelerated: outside a transaction its writes share
    // commits in groups, which the client sees as it sees every other write.
    ASSERT_EQ(client_->open(blocks_[0], kPath), 0);
    ASSERT_EQ(client_->open(blocks_[1], kPath, seed_ % 2 ? kOpenAccelerated : kOpenNormal), 0);
    for (step_ = 0; step_ < steps; ++step_) {
      oneStep();
      if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
      if (step_ % 97 == 0) compareDumps();
    }
    compareDumps();
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string randomRecord() {
    std::string r(kLength, ' ');
    for (std::size_t i = 0; i < kLength; ++i)
      r[i] = layout_.alphabets[i][pick(layout_.alphabets[i].size())];
    return r;
  }

  // A variation of a record: a few bytes changed, keys or not.
  std::string vary(std::string record) {
    for (int n = 1 + pick(3); n > 0; --n) {
      const std::size_t i = static_cast<std::size_t>(pick(kLength));
      record[i] = layout_.alphabets[i][pick(layout_.alphabets[i].size())];
    }
    return record;
  }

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

    if (choice < 22) {
      const std::string record = model_.state.records.empty() || pick(2)
                                     ? randomRecord()
                                     : vary(model_.state.records.begin()->second.bytes);
      what << "insert " << record << " key " << k;
      what_ = what.str();
      std::string data = record, key(model_.keyLength(k), '#');
      const int16_t got = client_->call(kInsert, block, data, key, static_cast<int16_t>(k));
      const int16_t expected = model_.insert(h, record, k);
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
    } else if (choice < 96) {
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
    } else {
      transactionStep(what);
    }
  }

  void transactionStep(std::ostringstream& what) {
    if (!model_.beforeTransaction) {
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
};

class RecordManagerModel : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RecordManagerModel, MatchesTheReference) {
  uint32_t seed = GetParam();
  if (const char* replay = std::getenv("MRV_RM_MODEL_SEED"))
    seed = static_cast<uint32_t>(std::stoul(replay));
  for (const Layout& layout : kLayouts) {
    std::cout << "[ seed     ] layout " << layout.name << ", seed " << seed << std::endl;
    ModelRun run(layout, seed);
    run.go(1500);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(, RecordManagerModel, ::testing::Range<uint32_t>(1, 9));

}  // namespace
}  // namespace mrv::rm
