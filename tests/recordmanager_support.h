#pragma once
// Helpers of the record manager's tests: specifications built from key lists, a client that
// makes the nine-argument call with strings for buffers, and a station.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/recordmanager/record_manager.h"

namespace mrv::rm::testing {

using Block = std::array<char, kPositionBlockSize>;

struct KeyLayout {
  bool duplicates = false;
  std::vector<std::pair<uint16_t, uint16_t>> segments;  // position (1-based), length
  bool modifiable = true;
};

inline FileSpecification makeSpecification(uint16_t recordLength, std::vector<KeyLayout> keys,
                                           uint16_t pageSize = 1024) {
  FileSpecification specification;
  specification.recordLength = recordLength;
  specification.pageSize = pageSize;
  specification.fileFlags = 32;
  for (const KeyLayout& key : keys) {
    std::vector<KeySegment>& segments = specification.keys.emplace_back();
    for (std::size_t s = 0; s < key.segments.size(); ++s) {
      uint16_t flags = key.modifiable ? kKeyModifiable : 0;
      if (key.duplicates) flags |= kKeyDuplicates;
      if (s + 1 < key.segments.size()) flags |= kKeySegmented;
      segments.push_back({key.segments[s].first, key.segments[s].second, flags});
    }
  }
  return specification;
}

class Client {
 public:
  explicit Client(RecordManager& manager, std::string tag = "CLIENT-TAG", uint16_t number = 1)
      : manager_(manager), tag_(std::move(tag)), number_(number) {}

  // The call with the strings as buffers; dataLength is data.size() unless given.
  int16_t call(int16_t operation, Block& block, std::string& data, std::string& key,
               int16_t keyNumber, int dataLength = -1) {
    lastDataLength = static_cast<uint16_t>(dataLength < 0 ? data.size() : dataLength);
    return manager_.call(operation, block, data, lastDataLength, key, keyNumber, tag_, number_);
  }

  int16_t create(std::string_view path, const FileSpecification& specification,
                 int16_t mode = kCreateReplace) {
    std::string data = encodeFileSpecification(specification);
    std::string key(path);
    Block block{};
    return call(kCreate, block, data, key, mode);
  }
  int16_t open(Block& block, std::string_view path, int16_t mode = kOpenNormal) {
    std::string owner = "OWNER    ";
    std::string key(path);
    return call(kOpen, block, owner, key, mode);
  }
  int16_t close(Block& block) { return simple(kClose, block); }
  int16_t begin() {
    Block block{};
    return simple(1419, block);
  }
  int16_t end() {
    Block block{};
    return simple(kEndTransaction, block);
  }
  int16_t abort() {
    Block block{};
    return simple(kAbortTransaction, block);
  }
  // Insert or update of a record with a key buffer as long as the record.
  int16_t write(int16_t operation, Block& block, std::string record, int16_t keyNumber = 0) {
    std::string key(record.size(), ' ');
    return call(operation, block, record, key, keyNumber);
  }
  int16_t insert(Block& block, std::string record, int16_t keyNumber = 0) {
    return write(kInsert, block, std::move(record), keyNumber);
  }
  // A read: key holds the value searched and receives the key found; record the record.
  int16_t read(int16_t operation, Block& block, std::string& key, std::string& record,
               int16_t keyNumber, std::size_t recordLength) {
    record.assign(recordLength, '\0');
    return call(operation, block, record, key, keyNumber);
  }

  uint16_t lastDataLength = 0;

 private:
  int16_t simple(int16_t operation, Block& block) {
    std::string data, key;
    return call(operation, block, data, key, 0);
  }

  RecordManager& manager_;
  std::string tag_;
  uint16_t number_;
};

// One station: its own record manager object on the shared store and a client of it.
struct Station {
  Station(const std::filesystem::path& store, std::string tag, Options options = {})
      : manager(RecordManager::open(store, StoreOpening::kCreateIfNew, options)),
        client(*manager, std::move(tag)) {}
  std::unique_ptr<RecordManager> manager;
  Client client;
};

}  // namespace mrv::rm::testing
