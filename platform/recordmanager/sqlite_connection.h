#pragma once
// One SQLite connection of the record manager (one per client), with its prepared statements
// cached, a query wrapper that always resets its statement, and the scopes that make one
// operation atomic.

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/recordmanager/record_manager.h"

namespace mrv::rm {

// Every statement the record manager runs; the texts are in sqlite_connection.cpp.
enum class Sql : int {
  kBegin,
  kBeginImmediate,
  kCommit,
  kRollback,
  kFindFile,
  kFileAlive,
  kInsertFile,
  kDeleteFileRecords,
  kDeleteFileKeys,
  kDeleteFileRow,
  kListFiles,
  kCountRecords,
  kNextSequence,
  kInsertRecord,
  kSelectRecord,
  kUpdateRecord,
  kDeleteRecord,
  kInsertKey,
  kDeleteKey,
  kKeyExists,
  kGetEqual,
  kGetGreater,
  kGetGreaterOrEqual,
  kGetLess,
  kGetLessOrEqual,
  kGetFirst,
  kGetLast,
  kGetNext,
  kGetPrevious,
  kGetNextBatch,
  kGetPreviousBatch,
  kDataVersion,
  kDumpByKey,
  kCount
};

class Connection {
 public:
  // Opens a connection to the store file; null with the reason in error when it cannot.
  static std::unique_ptr<Connection> open(const std::filesystem::path& path, const Options& options,
                                          std::string& error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return db_; }
  // The cached statement, prepared at its first use; null when it cannot be prepared.
  sqlite3_stmt* statement(Sql id);
  // Runs a statement without parameters or result rows; answers the SQLite result code.
  int run(Sql id);

  // The client's own transaction (19 to 21) is open on this connection.
  bool clientTransaction = false;
  // SQLite rolled the client's transaction back by itself (after a failed write); the next
  // end answers an I/O error.
  bool clientTransactionLost = false;
  // Goes up at every write and transaction boundary of this connection: what it read before
  // may no longer be what it would read now.
  uint64_t epoch = 0;

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::array<sqlite3_stmt*, static_cast<std::size_t>(Sql::kCount)> statements_{};
};

// A cached statement for one use: bound, stepped and reset when the query goes out of scope.
// Blobs and texts are bound without copying; they must outlive the query.
class Query {
 public:
  Query(Connection& connection, Sql id) : statement_(connection.statement(id)) {}
  ~Query() {
    if (statement_) sqlite3_reset(statement_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& bind(int index, int64_t value);
  Query& bind(int index, std::span<const char> blob);
  Query& bindText(int index, std::string_view text);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step();

  int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::span<const char> blob(int column) const;
  std::string_view text(int column) const;

 private:
  sqlite3_stmt* statement_;
  int bindError_ = SQLITE_OK;
};

// The status for a failed SQLite call: 84 when the store is locked, 18 when full, 5 for a
// key already present, 2 otherwise.
int16_t statusFromSqlite(int resultCode);

// Makes one write operation atomic. Outside the client's transaction the operation runs in a
// transaction of its own (BEGIN IMMEDIATE, so a locked store answers 84 at once rather than at
// the first write). Inside it, operations make every check that can refuse them before their
// first write, so a refusal leaves nothing to undo; a failure after a write (an I/O error)
// rolls the whole client transaction back, which the next end reports. (A savepoint per
// operation would make SQLite copy every page it touches into a sub-journal.)
class WriteScope {
 public:
  explicit WriteScope(Connection& connection) : connection_(connection) {}
  ~WriteScope();
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  int16_t begin();
  int16_t commit();

 private:
  Connection& connection_;
  bool open_ = false;
  int64_t changesAtBegin_ = 0;
};

// One read snapshot for several statements, unless the client's transaction already gives it.
class ReadScope {
 public:
  explicit ReadScope(Connection& connection);
  ~ReadScope();
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  Connection& connection_;
  bool open_ = false;
};

}  // namespace mrv::rm
