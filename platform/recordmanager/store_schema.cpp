// Every record-manager file lives in the same four tables, keyed by file first; creating or
// removing a file writes rows and never changes the schema.
//
//   rm_store    name, value: the schema version.
//   rm_files    one row per file: its store name, the file specification as the create buffer
//               gave it (canonical form), and a sequence counter that gives each insert and
//               each update a number above every duplicate sequence of the file. file_id is never
//               reused (AUTOINCREMENT), so a handle of a removed or re-created file can tell.
//   rm_records  one row per record: its bytes, its version (a random number drawn at each
//               write, so no two writes share one, not even across a rollback), and the
//               duplicate sequence of each of its keys (8 bytes little-endian per key, 0 for a
//               unique key), so its key entries can be found without scanning duplicates.
//   rm_keys     one row per key of every record: (file, key number, key bytes, sequence) is
//               the primary key. Unique keys have sequence 0, so a second equal value fails
//               at the insert; duplicate keys take the sequence of the write that set them,
//               which keeps them in insertion order and lets get next seek past a duplicate.

#include "platform/recordmanager/store_schema.h"

#include <stdexcept>
#include <string>

namespace mrv::rm {

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kPrepareWaitMilliseconds = 10000;

constexpr const char* kCreateTables = R"sql(
CREATE TABLE IF NOT EXISTS rm_store(
  name TEXT PRIMARY KEY,
  value
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS rm_files(
  file_id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  record_length INTEGER NOT NULL,
  key_count INTEGER NOT NULL,
  specification BLOB NOT NULL,
  sequence INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS rm_records(
  record_id INTEGER PRIMARY KEY,
  file_id INTEGER NOT NULL,
  version INTEGER NOT NULL,
  key_sequences BLOB NOT NULL,
  bytes BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS rm_keys(
  file_id INTEGER NOT NULL,
  key_number INTEGER NOT NULL,
  key_bytes BLOB NOT NULL,
  sequence INTEGER NOT NULL,
  record_id INTEGER NOT NULL,
  PRIMARY KEY(file_id, key_number, key_bytes, sequence)
) WITHOUT ROWID;
)sql";

void execute(sqlite3* db, const std::string& sql, const char* what) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string reason = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw std::runtime_error(std::string("record store: ") + what + ": " + reason);
  }
}

// The first column of the first row of a query, or empty when it has no row or fails.
std::string firstValue(sqlite3* db, const char* sql) {
  std::string value;
  auto keepFirst = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) = values[0] ? values[0] : "";
    return 1;  // one row is enough
  };
  sqlite3_exec(db, sql, keepFirst, &value, nullptr);
  return value;
}

std::string schemaVersion(sqlite3* db) {
  return firstValue(db, "SELECT value FROM rm_store WHERE name = 'schema_version'");
}

}  // namespace

void prepareStore(Connection& connection, int lockWaitMilliseconds) {
  sqlite3* db = connection.db();
  sqlite3_busy_timeout(db, kPrepareWaitMilliseconds);
  if (firstValue(db, "PRAGMA journal_mode = WAL") != "wal")
    throw std::runtime_error("record store: cannot set WAL mode: " +
                             std::string(sqlite3_errmsg(db)));
  const std::string expected = std::to_string(kSchemaVersion);
  std::string version = schemaVersion(db);
  if (version.empty()) {
    execute(db, "BEGIN IMMEDIATE", "making the schema");
    execute(db,
            std::string(kCreateTables) +
                "INSERT OR IGNORE INTO rm_store(name, value) VALUES('schema_version', " + expected +
                ");",
            "making the schema");
    execute(db, "COMMIT", "making the schema");
    version = schemaVersion(db);
  }
  if (version != expected)
    throw std::runtime_error("record store: schema version \"" + version + "\", expected " +
                             expected);
  sqlite3_busy_timeout(db, lockWaitMilliseconds);
}

}  // namespace mrv::rm
