/*
 * Makes the row changes of one record write, to the record and to its key entries, and can take
 * them back. Each change runs one SQL statement and, when that succeeds, adds a step to the
 * handle's list; undo goes through the list and runs the opposite statement for each step. Steps
 * hold only spans, numbers and ids, so the handle's key buffers, its old record and the version in
 * its currency have to stay unchanged until the write is over.
 */
#include "platform/recordmanager/record_changes.h"

namespace mrv::rm {

namespace {

int16_t insertKeyRow(Connection& connection, const Handle& handle, int keyNumber,
                     std::span<const char> keyBytes, int64_t sequence, int64_t recordId) {
  Query query(connection, Sql::kInsertKey);
  query.bind(1, handle.fileId)
      .bind(2, keyNumber)
      .bind(3, keyBytes)
      .bind(4, sequence)
      .bind(5, recordId);
  return statusOfFinished(query.step());
}

int16_t deleteKeyRow(Connection& connection, const Handle& handle, int keyNumber,
                     std::span<const char> keyBytes, int64_t sequence) {
  Query query(connection, Sql::kDeleteKey);
  query.bind(1, handle.fileId).bind(2, keyNumber).bind(3, keyBytes).bind(4, sequence);
  if (const int16_t s = statusOfFinished(query.step()); s != status::kOk) return s;
  // A key entry missing for a stored record means a damaged store.
  return sqlite3_changes(connection.db()) == 1 ? status::kOk : status::kIoError;
}

// The record row as given, under its own id: a new one, or one deleted and put back.
int16_t insertRecordRow(Connection& connection, const Handle& handle, int64_t recordId,
                        int64_t version, std::span<const char> sequenceBytes,
                        std::span<const char> bytes) {
  // Id 0 stands for a new record, whose id SQLite assigns. Any other id puts a deleted row back
  // under that id, so that key entries holding it fit again.
  Query query(connection, recordId == 0 ? Sql::kInsertRecord : Sql::kRestoreRecord);
  query.bind(1, handle.fileId).bind(2, version).bind(3, sequenceBytes).bind(4, bytes);
  // Only the restoring statement is given the id, as its fifth parameter.
  if (recordId != 0) query.bind(5, recordId);
  return statusOfFinished(query.step());
}

int16_t updateRecordRow(Connection& connection, int64_t recordId, int64_t version,
                        std::span<const char> sequenceBytes, std::span<const char> bytes) {
  Query query(connection, Sql::kUpdateRecord);
  query.bind(1, recordId).bind(2, version).bind(3, sequenceBytes).bind(4, bytes);
  return statusOfFinished(query.step());
}

int16_t deleteRecordRow(Connection& connection, int64_t recordId) {
  Query query(connection, Sql::kDeleteRecord);
  query.bind(1, recordId);
  return statusOfFinished(query.step());
}

}  // namespace

// The step list belongs to the handle, so a new object forgets the steps of the one before it: use
// one at a time per handle.
RecordChanges::RecordChanges(Connection& connection, Handle& handle)
    : connection_(connection), handle_(handle), steps_(handle.changeSteps) {
  steps_.clear();
}

int16_t RecordChanges::insertKey(int keyNumber, std::span<const char> keyBytes, int64_t sequence,
                                 int64_t recordId) {
  const int16_t s = insertKeyRow(connection_, handle_, keyNumber, keyBytes, sequence, recordId);
  // Noted only after success, so undo does not try to remove an entry that was not added.
  if (s == status::kOk)
    steps_.push_back({RowChange::Kind::kKeyInserted, keyNumber, keyBytes, sequence, recordId});
  return s;
}

int16_t RecordChanges::deleteKey(int keyNumber, std::span<const char> keyBytes, int64_t sequence,
                                 int64_t recordId) {
  // The record id plays no part in the delete; the step keeps it so that undo can insert the same
  // entry again.
  const int16_t s = deleteKeyRow(connection_, handle_, keyNumber, keyBytes, sequence);
  if (s == status::kOk)
    steps_.push_back({RowChange::Kind::kKeyDeleted, keyNumber, keyBytes, sequence, recordId});
  return s;
}

int16_t RecordChanges::insertRecord(int64_t version, int64_t& recordId) {
  const int16_t s =
      insertRecordRow(connection_, handle_, 0, version, handle_.sequenceBytes, handle_.record);
  if (s != status::kOk) return s;
  // Has to be read before another insert on this connection replaces it.
  recordId = sqlite3_last_insert_rowid(connection_.db());
  steps_.push_back({RowChange::Kind::kRecordInserted, 0, {}, 0, recordId});
  return status::kOk;
}

int16_t RecordChanges::updateRecord(int64_t recordId, int64_t version) {
  const int16_t s =
      updateRecordRow(connection_, recordId, version, handle_.sequenceBytes, handle_.record);
  // The step carries no old contents: undo takes them from oldRecord and oldSequenceBytes, which
  // must hold the stored record by then.
  if (s == status::kOk) steps_.push_back({RowChange::Kind::kRecordUpdated, 0, {}, 0, recordId});
  return s;
}

int16_t RecordChanges::deleteRecord(int64_t recordId) {
  const int16_t s = deleteRecordRow(connection_, recordId);
  if (s == status::kOk) steps_.push_back({RowChange::Kind::kRecordDeleted, 0, {}, 0, recordId});
  return s;
}

bool RecordChanges::undo() {
  // The stored record as it was before the write: its version is the one the handle read.
  const int64_t oldVersion = handle_.currency.version;
  // Last change first: a record inserted and then its key entry are undone by deleting the entry,
  // then the record.
  while (!steps_.empty()) {
    // A copy, because pop_back destroys the element.
    const RowChange step = steps_.back();
    steps_.pop_back();
    int16_t s = status::kOk;
    switch (step.kind) {
      case RowChange::Kind::kKeyInserted:
        s = deleteKeyRow(connection_, handle_, step.keyNumber, step.keyBytes, step.sequence);
        break;
      case RowChange::Kind::kKeyDeleted:
        // The old sequence is used again, so the entry returns to its former place among
        // duplicates.
        s = insertKeyRow(connection_, handle_, step.keyNumber, step.keyBytes, step.sequence,
                         step.recordId);
        break;
      case RowChange::Kind::kRecordInserted:
        s = deleteRecordRow(connection_, step.recordId);
        break;
      case RowChange::Kind::kRecordUpdated:
        s = updateRecordRow(connection_, step.recordId, oldVersion, handle_.oldSequenceBytes,
                            handle_.oldRecord);
        break;
      case RowChange::Kind::kRecordDeleted:
        s = insertRecordRow(connection_, handle_, step.recordId, oldVersion,
                            handle_.oldSequenceBytes, handle_.oldRecord);
        break;
    }
    // The changes made before this step are still in the store, so after false the write is only
    // partly undone.
    if (s != status::kOk) return false;
  }
  return true;
}

}  // namespace mrv::rm
