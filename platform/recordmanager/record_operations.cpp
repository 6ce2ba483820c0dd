#include "platform/recordmanager/record_operations.h"

#include <cstring>
#include <functional>

#include "platform/recordmanager/record_changes.h"
#include "platform/recordmanager/store_files.h"

namespace mrv::rm {

namespace {

// Sequence numbers a transaction reserves of a file at a time.
constexpr int64_t kSequenceBlock = 4096;

// The keys of a record lie in one buffer, each at its definition's offset. The result is a view
// into that buffer, and keyNumber must already be known to exist in the schema.
std::span<const char> keyIn(const Handle& handle, const std::vector<char>& keys, int keyNumber) {
  const KeyDefinition& key = handle.schema.keys[static_cast<std::size_t>(keyNumber)];
  return {keys.data() + key.offset, key.length};
}

bool overlaps(std::span<const char> a, std::span<const char> b) {
  // std::less orders pointers into unrelated buffers too, which the built-in < does not promise.
  // The ranges are half open: one that ends where the other begins does not overlap it.
  const std::less<const char*> before;
  return before(a.data(), b.data() + b.size()) && before(b.data(), a.data() + a.size());
}

// The key of the record goes to the key buffer; an overlapping data buffer (the record as its
// own key buffer) is given the record back, so the record wins.
void deliverKey(std::span<const char> keyValue, CallBuffers& buffers,
                std::span<const char> record) {
  std::memcpy(buffers.key.data(), keyValue.data(), keyValue.size());
  // The record passed in is the handle's own copy, because the key copy above may already have
  // overwritten part of the caller's.
  if (overlaps(buffers.key, buffers.data))
    std::memmove(buffers.data.data(), record.data(), record.size());
}

// Writes eight bytes per key, lowest byte first, whatever the machine's byte order: 258 becomes 02
// 01 and six zero bytes. The buffer must already have room for all of them.
void encodeSequences(const std::vector<int64_t>& sequences, std::vector<char>& bytes) {
  for (std::size_t k = 0; k < sequences.size(); ++k) {
    auto value = static_cast<uint64_t>(sequences[k]);
    for (std::size_t b = 0; b < 8; ++b) bytes[k * 8 + b] = static_cast<char>(value >> (8 * b));
  }
}

// The reverse of encodeSequences. The vector must already have one element per key; a stored blob
// of any other length is refused before anything is written to it.
bool decodeSequences(std::span<const char> bytes, std::vector<int64_t>& sequences) {
  if (bytes.size() != sequences.size() * 8) return false;
  for (std::size_t k = 0; k < sequences.size(); ++k) {
    uint64_t value = 0;
    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended into
    // the higher bytes.
    for (std::size_t b = 0; b < 8; ++b)
      value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[k * 8 + b])) << (8 * b);
    sequences[k] = static_cast<int64_t>(value);
  }
  return true;
}

// The sequence number of a duplicate written now, above every one the file has handed out;
// 3006 when the file is gone.
// Inside a transaction the file's counter moves on by a block at a time (see
// Connection::takeSequence); the numbers left of a block when the transaction ends are
// never used, which leaves the order of duplicates as it is.
// Every reservation leaves the number just above the counter unused. A rollback takes the
// counter back, and later writes are given the rolled-back numbers again; a handle still
// placed on one of them is moved onto the unused number (HandleTable::forgetUndoneWrites),
// which comes after every duplicate written before and before every one written later.
int16_t nextSequence(Connection& connection, const Handle& handle, int64_t& sequence) {
  if (connection.takeSequence(handle.fileId, sequence)) return status::kOk;
  const int64_t block = connection.inTransaction() ? kSequenceBlock : 1;
  Query query(connection, Sql::kReserveSequences);
  query.bind(1, handle.fileId).bind(2, block + 1);
  const int rc = query.step();
  if (rc == SQLITE_DONE) return status::kReopen;
  if (rc != SQLITE_ROW) return statusFromSqlite(rc);
  const int64_t last = query.integer(0);
  sequence = last - block + 1;
  if (block > 1) {
    connection.noteSequencesReserved(handle.fileId, sequence);
    connection.offerSequences(handle.fileId, sequence + 1, last + 1);
  }
  return status::kOk;
}

// 3006 when the handle's file is gone, otherwise the status given.
int16_t unlessFileGone(Connection& connection, const Handle& handle, int16_t otherwise) {
  bool alive = false;
  if (const int16_t s = fileAlive(connection, handle.fileId, alive); s != status::kOk) return s;
  return alive ? otherwise : status::kReopen;
}

// 5 when another record holds the value in the unique key. Writes check this first, so a
// refused write has written nothing.
int16_t checkUnique(Connection& connection, const Handle& handle, int keyNumber,
                    std::span<const char> keyValue) {
  // An update asks this only for keys whose value changes, so it does not meet the record's own
  // entry and take it for a duplicate.
  Query query(connection, Sql::kKeyExists);
  query.bind(1, handle.fileId).bind(2, keyNumber).bind(3, keyValue);
  const int rc = query.step();
  if (rc == SQLITE_ROW) return status::kDuplicateKey;
  return statusOfFinished(rc);
}

// Reads the handle's current record as stored into oldRecord, oldKeys, oldSequences and
// oldSequenceBytes, after checking that it is the record the handle read: 80 when its bytes
// changed or it vanished, 3006 when the file is gone.
int16_t loadCurrentRecord(Connection& connection, Handle& handle) {
  Query query(connection, Sql::kSelectRecord);
  query.bind(1, handle.currency.recordId).bind(2, handle.fileId);
  const int rc = query.step();
  if (rc == SQLITE_DONE) return unlessFileGone(connection, handle, status::kConflict);
  if (rc != SQLITE_ROW) return statusFromSqlite(rc);
  const std::span<const char> stored = query.blob(2);
  const std::span<const char> sequences = query.blob(1);
  if (stored.size() != handle.schema.recordLength ||
      !decodeSequences(sequences, handle.oldSequences))
    return status::kIoError;
  // Another station's write counts only when it changed the bytes this handle read.
  if (query.integer(0) != handle.currency.version &&
      std::memcmp(stored.data(), handle.recordAsRead.data(), stored.size()) != 0)
    return status::kConflict;
  std::memcpy(handle.oldRecord.data(), stored.data(), stored.size());
  std::memcpy(handle.oldSequenceBytes.data(), sequences.data(), sequences.size());
  buildAllKeys(handle.schema, stored.data(), handle.oldKeys.data());
  return status::kOk;
}

void placeOn(Handle& handle, int keyNumber, std::span<const char> keyValue, int64_t sequence,
             int64_t recordId, int64_t version) {
  Currency& currency = handle.currency;
  currency.place = Place::kOnRecord;
  currency.keyNumber = keyNumber;
  std::memcpy(currency.key.data(), keyValue.data(), keyValue.size());
  currency.sequence = sequence;
  currency.recordId = recordId;
  currency.version = version;
  if (!handle.readOnly)
    std::memcpy(handle.recordAsRead.data(), handle.record.data(), handle.recordAsRead.size());
}

// The checks every write of a record shares; copies the record into the handle.
int16_t checkWrite(const Handle& handle, const CallBuffers& buffers) {
  if (handle.readOnly) return status::kAccessDenied;
  if (!handle.schema.hasKey(buffers.keyNumber)) return status::kInvalidKeyNumber;
  // dataLength is what the caller says the record has, data.size() the room really there. Records
  // have a fixed length, so the first must match exactly, while the second only has to be enough.
  if (buffers.dataLength != handle.schema.recordLength) return status::kWrongDataLength;
  if (buffers.data.size() < handle.schema.recordLength) return status::kDataBufferTooShort;
  if (buffers.key.size() < handle.schema.keys[static_cast<std::size_t>(buffers.keyNumber)].length)
    return status::kKeyBufferTooShort;
  return status::kOk;
}

// Gives the statements that read a single record. Any operation not listed becomes get last, so
// callers must pass one of the nine reads.
Sql readStatement(int16_t operation) {
  switch (operation) {
    case kGetEqual:
      return Sql::kGetEqual;
    case kGetNext:
      return Sql::kGetNext;
    case kGetPrevious:
      return Sql::kGetPrevious;
    case kGetGreater:
      return Sql::kGetGreater;
    case kGetGreaterOrEqual:
      return Sql::kGetGreaterOrEqual;
    case kGetLess:
      return Sql::kGetLess;
    case kGetLessOrEqual:
      return Sql::kGetLessOrEqual;
    case kGetFirst:
      return Sql::kGetFirst;
    default:
      return Sql::kGetLast;
  }
}

// Puts the record found on the handle and into the buffers: the key first, then the record,
// so an overlapping record wins.
void deliverRecord(Handle& handle, int keyNumber, std::span<const char> record, int64_t sequence,
                   int64_t recordId, int64_t version, CallBuffers& buffers) {
  const KeyDefinition& key = handle.schema.keys[static_cast<std::size_t>(keyNumber)];
  Currency& currency = handle.currency;
  currency.place = Place::kOnRecord;
  currency.keyNumber = keyNumber;
  buildKey(key, record.data(), currency.key.data());
  currency.sequence = sequence;
  currency.recordId = recordId;
  currency.version = version;
  if (!handle.readOnly) std::memcpy(handle.recordAsRead.data(), record.data(), record.size());
  std::memcpy(buffers.key.data(), currency.key.data(), key.length);
  std::memmove(buffers.data.data(), record.data(), record.size());
  buffers.dataLength = handle.schema.recordLength;
}

// The stamp of what the handle reads through the connection now, given SQLite's data version.
StoreStamp stampOf(const Connection& connection, const Handle& handle, int64_t dataVersion) {
  return {&connection, connection.epoch, connection.fileChanges(handle.fileId), dataVersion};
}

// The walk answered from the handle's read ahead, when it holds the record and the store has
// not changed since it was read.
bool takeFromReadAhead(Connection& connection, Handle& handle, int16_t operation,
                       CallBuffers& buffers) {
  ReadAhead& ahead = handle.readAhead;
  if (ahead.operation != operation || ahead.next >= ahead.count) return false;
  int64_t version = 0;
  if (connection.dataVersion(version) != status::kOk ||
      stampOf(connection, handle, version) != ahead.stamp)
    return false;
  const std::size_t i = ahead.next++;
  const std::size_t length = handle.schema.recordLength;
  deliverRecord(handle, handle.currency.keyNumber, {ahead.records.data() + i * length, length},
                ahead.sequences[i], ahead.recordIds[i], ahead.versions[i], buffers);
  return true;
}

// The get equal answered from the handle's recent finds, when one is for the same key and the
// store has not changed since; when it has, they are forgotten and stamped anew.
bool findAgain(Connection& connection, Handle& handle, int keyNumber,
               std::span<const char> searchKey, int64_t dataVersion, CallBuffers& buffers) {
  RecentFinds& recent = handle.recentFinds;
  if (const StoreStamp now = stampOf(connection, handle, dataVersion); now != recent.stamp) {
    recent.finds.clear();
    recent.replacedNext = 0;
    recent.stamp = now;
    return false;
  }
  for (const RecentFind& find : recent.finds) {
    if (find.keyNumber != keyNumber || find.key.size() != searchKey.size() ||
        std::memcmp(find.key.data(), searchKey.data(), searchKey.size()) != 0)
      continue;
    deliverRecord(handle, keyNumber, find.record, find.sequence, find.recordId, find.version,
                  buffers);
    return true;
  }
  return false;
}

// The find of a get equal just read, kept with the stamp findAgain gave (the store as it was
// before the read); the oldest goes once there are kRecentFinds.
void rememberFind(Handle& handle, int keyNumber, std::span<const char> searchKey,
                  std::span<const char> record, int64_t sequence, int64_t recordId,
                  int64_t version) {
  RecentFinds& recent = handle.recentFinds;
  RecentFind* find = nullptr;
  if (recent.finds.size() < kRecentFinds) {
    find = &recent.finds.emplace_back();
  } else {
    find = &recent.finds[recent.replacedNext];
    recent.replacedNext = (recent.replacedNext + 1) % kRecentFinds;
  }
  find->keyNumber = keyNumber;
  find->key.assign(searchKey.begin(), searchKey.end());
  find->record.assign(record.begin(), record.end());
  find->sequence = sequence;
  find->recordId = recordId;
  find->version = version;
}

}  // namespace

int16_t insertRecord(Connection& connection, Handle& handle, CallBuffers& buffers,
                     int64_t version) {
  handle.readAhead.clear();
  if (const int16_t s = checkWrite(handle, buffers); s != status::kOk) return s;
  const FileSchema& schema = handle.schema;
  // The handle's copy is what gets delivered at the end, since the caller's data buffer may share
  // memory with its key buffer.
  std::memcpy(handle.record.data(), buffers.data.data(), schema.recordLength);
  buildAllKeys(schema, handle.record.data(), handle.newKeys.data());

  // The order of these two matters: the scope is destroyed first, and its destructor may call
  // undo() on the changes, which must still exist then.
  RecordChanges changes(connection, handle);
  WriteScope scope(connection, &changes);
  if (const int16_t s = scope.begin(); s != status::kOk) return s;
  for (std::size_t k = 0; k < schema.keys.size(); ++k) {
    if (schema.keys[k].duplicates) continue;
    const int keyNumber = static_cast<int>(k);
    if (const int16_t s =
            checkUnique(connection, handle, keyNumber, keyIn(handle, handle.newKeys, keyNumber));
        s != status::kOk)
      return s;
  }
  // One number serves every key that allows duplicates, and unique keys store 0. It is taken after
  // the unique checks, so a refused insert uses up none.
  int64_t sequence = 0;
  if (const int16_t s = nextSequence(connection, handle, sequence); s != status::kOk) return s;
  for (std::size_t k = 0; k < schema.keys.size(); ++k)
    handle.newSequences[k] = schema.keys[k].duplicates ? sequence : 0;
  encodeSequences(handle.newSequences, handle.sequenceBytes);

  int64_t recordId = 0;
  // The record goes in before its key entries because they need the id it is given here.
  if (const int16_t s = changes.insertRecord(version, recordId); s != status::kOk) return s;
  for (std::size_t k = 0; k < schema.keys.size(); ++k) {
    const int keyNumber = static_cast<int>(k);
    if (const int16_t s = changes.insertKey(keyNumber, keyIn(handle, handle.newKeys, keyNumber),
                                            handle.newSequences[k], recordId);
        s != status::kOk)
      return s;
  }
  if (const int16_t s = scope.commit(); s != status::kOk) return s;
  // Makes read aheads of this file on this connection stale, adopts the sequence numbers offered,
  // and inside a transaction keeps readerFor from sending reads of the file to the second
  // connection, which would not see the change.
  connection.noteFileChanged(handle.fileId);

  const std::span<const char> keyValue = keyIn(handle, handle.newKeys, buffers.keyNumber);
  placeOn(handle, buffers.keyNumber, keyValue,
          handle.newSequences[static_cast<std::size_t>(buffers.keyNumber)], recordId, version);
  deliverKey(keyValue, buffers, handle.record);
  return status::kOk;
}

int16_t updateRecord(Connection& connection, Handle& handle, CallBuffers& buffers,
                     int64_t version) {
  handle.readAhead.clear();
  if (const int16_t s = checkWrite(handle, buffers); s != status::kOk) return s;
  // After a delete the handle is between records, so an update needs a read or an insert first.
  if (handle.currency.place != Place::kOnRecord) return status::kInvalidPositioning;
  const FileSchema& schema = handle.schema;
  std::memcpy(handle.record.data(), buffers.data.data(), schema.recordLength);
  buildAllKeys(schema, handle.record.data(), handle.newKeys.data());

  RecordChanges changes(connection, handle);
  WriteScope scope(connection, &changes);
  if (const int16_t s = scope.begin(); s != status::kOk) return s;
  // Read inside the write scope: outside a client's transaction, BEGIN IMMEDIATE already holds the
  // write lock, so no other writer can change the record between the version check and the update.
  if (const int16_t s = loadCurrentRecord(connection, handle); s != status::kOk) return s;

  // A key whose value changes moves: a duplicate after the new value's duplicates.
  bool duplicateMoves = false;
  for (std::size_t k = 0; k < schema.keys.size(); ++k) {
    const int keyNumber = static_cast<int>(k);
    handle.keyChanged[k] =
        std::memcmp(keyIn(handle, handle.oldKeys, keyNumber).data(),
                    keyIn(handle, handle.newKeys, keyNumber).data(), schema.keys[k].length) != 0;
    if (!handle.keyChanged[k]) continue;
    if (!schema.keys[k].modifiable) return status::kKeyNotModifiable;
    if (schema.keys[k].duplicates) {
      // Only noted here; the number is taken after the loop, so an update that a later key refuses
      // reserves nothing.
      duplicateMoves = true;
    } else if (const int16_t s = checkUnique(connection, handle, keyNumber,
                                             keyIn(handle, handle.newKeys, keyNumber));
               s != status::kOk) {
      return s;
    }
  }
  int64_t sequence = 0;
  if (duplicateMoves) {
    if (const int16_t s = nextSequence(connection, handle, sequence); s != status::kOk) return s;
  }
  for (std::size_t k = 0; k < schema.keys.size(); ++k) {
    // An unchanged key keeps its entry and its sequence, and with them the record's place among
    // the duplicates.
    if (!handle.keyChanged[k]) {
      handle.newSequences[k] = handle.oldSequences[k];
      continue;
    }
    const int keyNumber = static_cast<int>(k);
    handle.newSequences[k] = schema.keys[k].duplicates ? sequence : 0;
    const int64_t recordId = handle.currency.recordId;
    // The entry is found by value and old sequence. If a duplicate key goes from A with sequence 7
    // to B with the new sequence 12, the entry (A, 7) is removed and (B, 12) added, behind the
    // records that already hold B.
    if (const int16_t s = changes.deleteKey(keyNumber, keyIn(handle, handle.oldKeys, keyNumber),
                                            handle.oldSequences[k], recordId);
        s != status::kOk)
      return s;
    if (const int16_t s = changes.insertKey(keyNumber, keyIn(handle, handle.newKeys, keyNumber),
                                            handle.newSequences[k], recordId);
        s != status::kOk)
      return s;
  }
  encodeSequences(handle.newSequences, handle.sequenceBytes);
  if (const int16_t s = changes.updateRecord(handle.currency.recordId, version); s != status::kOk)
    return s;
  if (const int16_t s = scope.commit(); s != status::kOk) return s;
  connection.noteFileChanged(handle.fileId);

  const std::span<const char> keyValue = keyIn(handle, handle.newKeys, buffers.keyNumber);
  // The currency follows the key number of this call, even if the record was read along another
  // key, so the next walk goes on along that one.
  placeOn(handle, buffers.keyNumber, keyValue,
          handle.newSequences[static_cast<std::size_t>(buffers.keyNumber)],
          handle.currency.recordId, version);
  deliverKey(keyValue, buffers, handle.record);
  return status::kOk;
}

int16_t deleteRecord(Connection& connection, Handle& handle) {
  handle.readAhead.clear();
  if (handle.readOnly) return status::kAccessDenied;
  if (handle.currency.place != Place::kOnRecord) return status::kInvalidPositioning;
  RecordChanges changes(connection, handle);
  WriteScope scope(connection, &changes);
  if (const int16_t s = scope.begin(); s != status::kOk) return s;
  if (const int16_t s = loadCurrentRecord(connection, handle); s != status::kOk) return s;
  const int64_t recordId = handle.currency.recordId;
  for (std::size_t k = 0; k < handle.schema.keys.size(); ++k) {
    const int keyNumber = static_cast<int>(k);
    if (const int16_t s = changes.deleteKey(keyNumber, keyIn(handle, handle.oldKeys, keyNumber),
                                            handle.oldSequences[k], recordId);
        s != status::kOk)
      return s;
  }
  if (const int16_t s = changes.deleteRecord(recordId); s != status::kOk) return s;
  if (const int16_t s = scope.commit(); s != status::kOk) return s;
  connection.noteFileChanged(handle.fileId);
  // Key value and sequence stay in the currency, so a walk can go on from the gap: after deleting
  // (B, 2) between (A, 1) and (C, 3), get next finds C and get previous finds A. Another update or
  // delete is refused.
  handle.currency.place = Place::kBetween;
  return status::kOk;
}

int16_t readRecord(Connection& connection, Handle& handle, int16_t operation,
                   CallBuffers& buffers) {
  const FileSchema& schema = handle.schema;
  Currency& currency = handle.currency;
  const bool walks = operation == kGetNext || operation == kGetPrevious;
  const bool takesKeyValue = !walks && operation != kGetFirst && operation != kGetLast;
  if (!walks) handle.readAhead.clear();
  if (walks && currency.place == Place::kNone) return status::kInvalidPositioning;
  const int keyNumber = walks ? currency.keyNumber : buffers.keyNumber;
  if (!schema.hasKey(keyNumber)) return status::kInvalidKeyNumber;
  const KeyDefinition& key = schema.keys[static_cast<std::size_t>(keyNumber)];
  if (buffers.key.size() < key.length) return status::kKeyBufferTooShort;
  if (buffers.data.size() < schema.recordLength || buffers.dataLength < schema.recordLength)
    return status::kDataBufferTooShort;
  if (walks && takeFromReadAhead(connection, handle, operation, buffers)) return status::kOk;
  handle.readAhead.clear();

  // The value searched from is copied first: the buffers are written before the query ends.
  const std::span<const char> searchKey(handle.searchKey.data(), key.length);
  if (walks)
    std::memcpy(handle.searchKey.data(), currency.key.data(), key.length);
  else if (takesKeyValue)
    std::memcpy(handle.searchKey.data(), buffers.key.data(), key.length);
  // The data version is read before the records, so a commit in between is seen as a change.
  int64_t versionBefore = 0;
  const bool readsAhead = walks && connection.dataVersion(versionBefore) == status::kOk;
  const bool remembers = operation == kGetEqual && handle.readOnly && handle.fileId != kNoFileId &&
                         connection.dataVersion(versionBefore) == status::kOk;
  if (remembers && findAgain(connection, handle, keyNumber, searchKey, versionBefore, buffers))
    return status::kOk;

  Connection& reader = connection.readerFor(handle.fileId);
  Query query(reader, readsAhead
                          ? (operation == kGetNext ? Sql::kGetNextBatch : Sql::kGetPreviousBatch)
                          : readStatement(operation));
  query.bind(1, handle.fileId).bind(2, keyNumber);
  if (walks || takesKeyValue) query.bind(3, searchKey);
  if (walks) query.bind(4, currency.sequence);
  if (readsAhead) query.bind(5, static_cast<int64_t>(handle.readAhead.sequences.size() + 1));
  int rc = query.step();
  if (rc == SQLITE_DONE) {
    if (!walks) currency.place = Place::kNone;
    return unlessFileGone(reader, handle,
                          operation == kGetEqual ? status::kKeyNotFound : status::kEndOfFile);
  }
  if (rc != SQLITE_ROW) return statusFromSqlite(rc);
  const std::span<const char> stored = query.blob(3);
  if (stored.size() != schema.recordLength) return status::kIoError;
  deliverRecord(handle, keyNumber, stored, query.integer(0), query.integer(1), query.integer(2),
                buffers);
  if (remembers)
    rememberFind(handle, keyNumber, searchKey, stored, query.integer(0), query.integer(1),
                 query.integer(2));
  if (!readsAhead) return status::kOk;

  ReadAhead& ahead = handle.readAhead;
  ahead.count = 0;
  while (ahead.count < ahead.sequences.size() && (rc = query.step()) == SQLITE_ROW) {
    const std::span<const char> next = query.blob(3);
    if (next.size() != schema.recordLength) break;
    ahead.sequences[ahead.count] = query.integer(0);
    ahead.recordIds[ahead.count] = query.integer(1);
    ahead.versions[ahead.count] = query.integer(2);
    std::memcpy(ahead.records.data() + ahead.count * schema.recordLength, next.data(), next.size());
    ++ahead.count;
  }
  ahead.operation = operation;
  ahead.stamp = stampOf(connection, handle, versionBefore);
  ahead.next = 0;
  return status::kOk;
}

}  // namespace mrv::rm
