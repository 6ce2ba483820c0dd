/*
 * Works out each key's length and offset once from a file specification, then copies key values
 * out of records by them.
 */
#include "platform/recordmanager/file_schema.h"

#include <algorithm>
#include <cstring>

namespace mrv::rm {

FileSchema makeFileSchema(const FileSpecification& specification) {
  FileSchema schema;
  schema.recordLength = specification.recordLength;
  for (const auto& segments : specification.keys) {
    KeyDefinition key;
    key.segments = segments;
    for (const KeySegment& segment : segments) key.length += segment.length;
    // Taken before this key's length is added: keys of 8 and 4 bytes get offsets 0 and 8, and
    // allKeysLength ends at 12.
    key.offset = schema.allKeysLength;
    // The first segment speaks for the key, so a key needs at least one.
    key.duplicates = (segments.front().flags & kKeyDuplicates) != 0;
    key.modifiable = (segments.front().flags & kKeyModifiable) != 0;
    schema.allKeysLength += key.length;
    schema.maxKeyLength = std::max(schema.maxKeyLength, key.length);
    schema.keys.push_back(std::move(key));
  }
  return schema;
}

void buildKey(const KeyDefinition& key, const char* record, char* out) {
  for (const KeySegment& segment : key.segments) {
    // Positions count from 1.
    std::memcpy(out, record + segment.position - 1, segment.length);
    out += segment.length;
  }
}

void buildAllKeys(const FileSchema& schema, const char* record, char* out) {
  for (const KeyDefinition& key : schema.keys) buildKey(key, record, out + key.offset);
}

}  // namespace mrv::rm
