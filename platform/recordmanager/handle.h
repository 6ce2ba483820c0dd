#pragma once
// An open file as one position block names it: the file, the open mode, the currency (the
// key path and the place on it) and the buffers its operations work in, sized once at open.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/recordmanager/file_schema.h"

namespace mrv::rm {

enum class Place {
  kNone,      // no current record: get next and previous answer 8
  kOnRecord,  // on the record read or written last
  kBetween,   // where a deleted record was: next and previous go on from there
};

// A file id no file has (ids start at 1).
constexpr int64_t kNoFileId = 0;

struct Currency {
  Place place = Place::kNone;
  int keyNumber = 0;
  std::vector<char> key;  // the key value of the place, in keyNumber's key
  int64_t sequence = 0;   // the duplicate sequence of the place
  int64_t recordId = 0;
  int64_t version = 0;  // the record's version when this handle read or wrote it
};

// What records a handle keeps were read from. They stand while it is unchanged: the same
// connection, no other connection committed (SQLite's data version), this connection wrote
// nothing to the file (its count of the file's changes) and began, ended or rolled back no
// transaction (its epoch).
struct StoreStamp {
  const void* connection = nullptr;
  uint64_t epoch = 0;
  uint64_t fileChanges = 0;
  int64_t dataVersion = 0;
  bool operator==(const StoreStamp&) const = default;
};

// Records that follow the current one, read along with it by a get next or previous, and
// handed out by the next walks in the same direction while their stamp stands. Any other
// operation of the handle drops them.
struct ReadAhead {
  int16_t operation = 0;  // kGetNext or kGetPrevious; 0 when empty
  StoreStamp stamp;
  std::size_t count = 0;
  std::size_t next = 0;
  std::vector<int64_t> sequences;
  std::vector<int64_t> recordIds;
  std::vector<int64_t> versions;
  std::vector<char> records;  // count records, one after the other

  void clear() { operation = 0; }
};

// Records a read-only handle found by get equal, handed out again for the same key and key
// number while their stamp stands. A handle kept open and asked for the same few keys again and again (the host's catalogue at
// every file's open) then reads the store once per key.
struct RecentFind {
  int keyNumber = 0;
  std::vector<char> key;  // the key value searched
  std::vector<char> record;
  int64_t sequence = 0;
  int64_t recordId = 0;
  int64_t version = 0;
};

struct RecentFinds {
  StoreStamp stamp;
  std::vector<RecentFind> finds;
  std::size_t replacedNext = 0;  // the find a new one replaces once there are kRecentFinds
};

constexpr std::size_t kRecentFinds = 8;

// Bytes of records a read ahead holds at most, and the most records.
constexpr std::size_t kReadAheadBytes = 16384;
constexpr std::size_t kReadAheadRecords = 64;

// A row change of the record write running (record_changes.h), with what it needs to be taken
// back; the spans point into the handle's work areas, which stay as they are while it runs.
struct RowChange {
  enum class Kind { kKeyInserted, kKeyDeleted, kRecordInserted, kRecordUpdated, kRecordDeleted };
  Kind kind;
  int keyNumber = 0;
  std::span<const char> keyBytes;
  int64_t sequence = 0;
  int64_t recordId = 0;
};

struct Handle {
  Handle(int64_t fileId, std::string fileName, const FileSpecification& specification,
         int16_t openMode)
      : fileId(fileId),
        fileName(std::move(fileName)),
        schema(makeFileSchema(specification)),
        readOnly(openMode == kOpenReadOnly),
        accelerated(openMode == kOpenAccelerated),
        searchKey(schema.maxKeyLength),
        record(schema.recordLength),
        newKeys(schema.allKeysLength),
        oldKeys(schema.allKeysLength),
        newSequences(schema.keys.size()),
        oldSequences(schema.keys.size()),
        keyChanged(schema.keys.size()),
        sequenceBytes(schema.keys.size() * 8),
        oldRecord(schema.recordLength),
        oldSequenceBytes(schema.keys.size() * 8),
        recordAsRead(readOnly ? 0 : schema.recordLength) {
    currency.key.resize(schema.maxKeyLength);
    const std::size_t ahead =
        std::clamp<std::size_t>(kReadAheadBytes / schema.recordLength, 1, kReadAheadRecords);
    readAhead.sequences.resize(ahead);
    readAhead.recordIds.resize(ahead);
    readAhead.versions.resize(ahead);
    readAhead.records.resize(ahead * schema.recordLength);
  }

  // kNoFileId once the file it was opened on was taken back by a rollback: it answers 3006.
  int64_t fileId;
  const std::string fileName;
  const FileSchema schema;
  const bool readOnly;
  // Outside the client's transaction its writes join a group (write_groups.h).
  const bool accelerated;
  // The status of a group of its writes that failed, answered by its next write or close.
  int16_t groupFailure = 0;
  Currency currency;
  ReadAhead readAhead;
  RecentFinds recentFinds;  // read-only handles only

  // Work areas of one operation.
  std::vector<char> searchKey;
  std::vector<char> record;
  std::vector<char> newKeys;
  std::vector<char> oldKeys;
  std::vector<int64_t> newSequences;
  std::vector<int64_t> oldSequences;
  std::vector<char> keyChanged;  // per key: its value changes in this update
  std::vector<char> sequenceBytes;
  // The stored record and its key sequences before an update or delete, and the row changes
  // of the write so far.
  std::vector<char> oldRecord;
  std::vector<char> oldSequenceBytes;
  std::vector<RowChange> changeSteps;
  // The current record's bytes as this handle last read or wrote them (not kept by a
  // read-only handle): an update or delete goes through when the stored record still holds
  // them, even if its version moved (another station wrote the same bytes).
  std::vector<char> recordAsRead;
};

}  // namespace mrv::rm
