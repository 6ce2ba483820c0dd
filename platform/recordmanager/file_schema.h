#pragma once
// A file's keys as the record operations use them: where each key's bytes come from in the
// record, and where they go in a buffer that holds every key of one record in key order.

#include <cstdint>
#include <vector>

#include "platform/recordmanager/record_manager.h"

namespace mrv::rm {

struct KeyDefinition {
  std::vector<KeySegment> segments;
  uint16_t length = 0;  // sum of the segment lengths
  uint32_t offset = 0;  // in a buffer of every key of a record
  bool duplicates = false;
  bool modifiable = false;
};

struct FileSchema {
  uint16_t recordLength = 0;
  std::vector<KeyDefinition> keys;
  uint32_t allKeysLength = 0;
  uint16_t maxKeyLength = 0;

  bool hasKey(int keyNumber) const {
    return keyNumber >= 0 && keyNumber < static_cast<int>(keys.size());
  }
};

// The schema of a specification that decodeFileSpecification accepted.
FileSchema makeFileSchema(const FileSpecification& specification);

// The key's value for the record: its segments' bytes one after the other.
void buildKey(const KeyDefinition& key, const char* record, char* out);
// Every key's value for the record, each at its offset.
void buildAllKeys(const FileSchema& schema, const char* record, char* out);

}  // namespace mrv::rm
