/*
 * Turns key-buffer paths into store names and looks up, adds, removes and counts files through
 * prepared queries, reporting results as status codes. Callers pass a path through storeNameOf
 * first, because the lookups bind the name exactly as given. The file id from a lookup then drives
 * fileAlive, removeFile and countRecords. Nothing here begins or commits a transaction, so a
 * writer that fails part way relies on the caller's scope to undo its changes.
 */
#include "platform/recordmanager/store_files.h"

#include <algorithm>

#include "platform/runtime/suite_path.h"

namespace mrv::rm {

namespace {

constexpr std::size_t kMaxNameLength = 255;

}  // namespace

int16_t storeNameOf(std::span<const char> path, std::string& name) {
  std::string_view text(path.data(), path.size());
  text = text.substr(0, text.find('\0'));
  name = storeFileName(text);
  const bool control = std::any_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, byte 0xC9 reads as -55, below 0x20; without the cast, accented letters
    // would count as control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  // The length is checked on the converted name, so dropped trailing spaces don't count. A refused
  // name is still left in the output.
  if (name.empty() || name.size() > kMaxNameLength || control) return status::kInvalidFileName;
  return status::kOk;
}

int16_t findFile(Connection& connection, std::string_view name, StoredFile& file) {
  Query query(connection, Sql::kFindFile);
  query.bindText(1, name);
  const int rc = query.step();
  if (rc == SQLITE_DONE) return status::kFileNotFound;
  if (rc != SQLITE_ROW) return statusFromSqlite(rc);
  file.fileId = query.integer(0);
  // The id is already set here, so a damaged specification leaves the output partly filled.
  if (decodeFileSpecification(query.blob(1), file.specification) != status::kOk)
    return status::kIoError;
  return status::kOk;
}

// Leaves the specification undecoded, so a file whose specification is damaged can still be found
// and removed.
int16_t findFileId(Connection& connection, std::string_view name, int64_t& fileId) {
  Query query(connection, Sql::kFindFile);
  query.bindText(1, name);
  const int rc = query.step();
  if (rc == SQLITE_DONE) return status::kFileNotFound;
  if (rc != SQLITE_ROW) return statusFromSqlite(rc);
  fileId = query.integer(0);
  return status::kOk;
}

int16_t fileAlive(Connection& connection, int64_t fileId, bool& alive) {
  Query query(connection, Sql::kFileAlive);
  query.bind(1, fileId);
  const int rc = query.step();
  // A failed lookup also sets false, so the flag means something only when the status is kOk.
  alive = rc == SQLITE_ROW;
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? status::kOk : statusFromSqlite(rc);
}

int16_t insertFile(Connection& connection, std::string_view name,
                   const FileSpecification& specification) {
  const std::string bytes = encodeFileSpecification(specification);
  Query query(connection, Sql::kInsertFile);
  query.bindText(1, name)
      .bind(2, specification.recordLength)
      .bind(3, static_cast<int64_t>(specification.keys.size()))
      .bind(4, std::span<const char>(bytes));
  if (const int16_t s = statusOfFinished(query.step()); s != status::kOk) return s;
  // Its reads inside the transaction that made it go through that transaction.
  connection.noteFileCreated(sqlite3_last_insert_rowid(connection.db()));
  return status::kOk;
}

int16_t removeFile(Connection& connection, int64_t fileId) {
  // Record by record, as the file's first key lists them: one DELETE of the records IN that
  // list would first gather every record id of the file in memory.
  {
    Query records(connection, Sql::kListFileRecords);
    records.bind(1, fileId);
    int rc;
    while ((rc = records.step()) == SQLITE_ROW) {
      Query removal(connection, Sql::kDeleteRecord);
      removal.bind(1, records.integer(0));
      if (const int16_t s = statusOfFinished(removal.step()); s != status::kOk) return s;
    }
    if (rc != SQLITE_DONE) return statusFromSqlite(rc);
  }
  // Keys go after the records, since the loop above finds the records through them.
  for (Sql sql : {Sql::kDeleteFileKeys, Sql::kDeleteFileRow}) {
    Query query(connection, sql);
    query.bind(1, fileId);
    if (const int16_t s = statusOfFinished(query.step()); s != status::kOk) return s;
  }
  connection.noteFileRemoved(fileId);
  return status::kOk;
}

int16_t countRecords(Connection& connection, int64_t fileId, uint64_t& count) {
  Query query(connection, Sql::kCountRecords);
  query.bind(1, fileId);
  const int rc = query.step();
  // Here a missing row is not an answer of its own, and count stays unchanged.
  if (rc != SQLITE_ROW) return statusFromSqlite(rc);
  count = static_cast<uint64_t>(query.integer(0));
  return status::kOk;
}

}  // namespace mrv::rm
