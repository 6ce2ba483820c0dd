// Every record-manager file lives in the same four tables, keyed by file first; creating or
// removing a file writes rows and never changes the schema.
//
// The file carries the application id kStoreApplicationId in its header.
//
//   rm_store    name, value: the schema version.
//   rm_files    one row per file: its store name, the file specification as the create buffer
//               gave it (canonical form), and a sequence counter that gives each insert and
//               each update a number above every duplicate sequence of the file. The file_id of
//               a committed file is never reused (AUTOINCREMENT), so a handle of a removed or
//               re-created file can tell; the counter rolls back with a transaction, and the
//               handles of a file created in it are told at the rollback (HandleTable).
//   rm_records  one row per record: its bytes, its version (a random number drawn at each
//               write, so no two writes share one, not even across a rollback), and the
//               duplicate sequence of each of its keys (8 bytes little-endian per key, 0 for a
//               unique key), so its key entries can be found without scanning duplicates.
//   rm_keys     one row per key of every record: (file, key number, key bytes, sequence) is
//               the primary key. Unique keys have sequence 0, so a second equal value fails
//               at the insert; duplicate keys take the sequence of the write that set them,
//               which keeps them in insertion order and lets get next seek past a duplicate.

#include "platform/recordmanager/store_schema.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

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

const std::set<std::string> kStoreTables = {"rm_store", "rm_files", "rm_records", "rm_keys"};

class StoreError : public std::runtime_error {
 public:
  StoreError(const std::filesystem::path& path, const std::string& what)
      : std::runtime_error("record store " + path.string() + ": " + what) {}
};

void execute(sqlite3* db, const std::filesystem::path& path, const std::string& sql,
             const char* what) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string reason = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw StoreError(path, std::string(what) + ": " + reason);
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

// What an opened file holds, read without writing to it.
struct FileContent {
  int64_t applicationId = 0;
  std::set<std::string> tables;  // besides SQLite's own
};

FileContent readContent(sqlite3* db, const std::filesystem::path& path) {
  FileContent content;
  sqlite3_stmt* statement = nullptr;
  const auto fail = [&] {
    const std::string reason = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    throw StoreError(path, "not a record store (" + reason + "); it was left as it was");
  };
  if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr) != SQLITE_OK ||
      sqlite3_step(statement) != SQLITE_ROW)
    fail();
  content.applicationId = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  statement = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                         "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                         -1, &statement, nullptr) != SQLITE_OK)
    fail();
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
    content.tables.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  if (rc != SQLITE_DONE) fail();
  sqlite3_finalize(statement);
  return content;
}

// Refuses a file that is not a record store of this system, before anything is written to it.
// Answers whether the file holds no database yet (a new store is to be made).
bool checkContent(const FileContent& content, const std::filesystem::path& path,
                  StoreOpening opening) {
  const std::string untouched = "; it was left as it was";
  if (content.applicationId != 0 && content.applicationId != kStoreApplicationId)
    throw StoreError(path, "an SQLite database of another application (application id " +
                               std::to_string(content.applicationId) + "), not a record store" +
                               untouched);
  if (content.tables.empty() && content.applicationId == 0) {
    if (opening == StoreOpening::kCreateIfNew) return true;
    throw StoreError(path, "an empty database, not a record store" + untouched);
  }
  for (const std::string& table : content.tables)
    if (!kStoreTables.count(table))
      throw StoreError(path, "an SQLite database with a table \"" + table +
                                 "\" that is not a record store's" + untouched);
  if (content.tables != kStoreTables)
    throw StoreError(path, "a record store without all of its tables" + untouched);
  return false;
}

void makeSchema(sqlite3* db, const std::filesystem::path& path) {
  const std::string expected = std::to_string(kSchemaVersion);
  execute(db, path, "BEGIN IMMEDIATE", "making the schema");
  execute(db, path,
          std::string(kCreateTables) +
              "INSERT OR IGNORE INTO rm_store(name, value) VALUES('schema_version', " + expected +
              ");",
          "making the schema");
  execute(db, path, "COMMIT", "making the schema");
}

// Why an existing store cannot be written by this process, when it cannot: the file itself,
// the folder in which SQLite keeps the store's journal files beside it, or one of those files.
std::optional<std::string> whyNotWritable(const std::filesystem::path& path) {
  if (::access(path.c_str(), W_OK) != 0) return std::string(std::strerror(errno));
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (::access(folder.c_str(), W_OK) != 0)
    return "its folder " + folder.string() + ": " + std::strerror(errno);
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string journal = path.string() + suffix;
    if (::access(journal.c_str(), F_OK) == 0 && ::access(journal.c_str(), W_OK) != 0)
      return journal + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Connection> openStore(const std::filesystem::path& path, StoreOpening opening,
                                      const Options& options) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (exists && !std::filesystem::is_regular_file(path, ec)) throw StoreError(path, "not a file");
  if (opening == StoreOpening::kExisting) {
    if (!exists) throw StoreError(path, "no such file");
    if (std::filesystem::file_size(path, ec) == 0)
      throw StoreError(path, "an empty file, not a record store; it was left as it was");
  }
  // Every command writes (the process log of its calls, the spool), so a store that cannot be
  // written is refused before it is read.
  if (exists)
    if (const auto why = whyNotWritable(path))
      throw StoreError(
          path,
          "cannot be written (" + *why +
              "): the record store, its folder and its journal files must be writable; it was "
              "left as it was");
  std::string error;
  std::unique_ptr<Connection> connection =
      Connection::open(path, options, error, opening == StoreOpening::kCreateIfNew);
  if (!connection)
    throw StoreError(path,
                     exists ? "not a record store (" + error + "); it was left as it was" : error);
  sqlite3* db = connection->db();
  sqlite3_busy_timeout(db, kPrepareWaitMilliseconds);

  const FileContent content = readContent(db, path);
  const bool isNew = checkContent(content, path, opening);
  if (firstValue(db, "PRAGMA journal_mode = WAL") != "wal")
    throw StoreError(path, "cannot set WAL mode: " + std::string(sqlite3_errmsg(db)));
  if (isNew) makeSchema(db, path);
  const std::string version = schemaVersion(db);
  if (version != std::to_string(kSchemaVersion))
    throw StoreError(
        path, "schema version \"" + version + "\", expected " + std::to_string(kSchemaVersion));
  // A new store, or one made before stores were marked, takes the id.
  if (content.applicationId != kStoreApplicationId)
    execute(db, path, "PRAGMA application_id = " + std::to_string(kStoreApplicationId),
            "marking the store");
  connection->useLockWaits(nullptr);
  return connection;
}

}  // namespace mrv::rm
