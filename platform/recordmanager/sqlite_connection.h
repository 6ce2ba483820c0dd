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
  kSavepoint,
  kReleaseSavepoint,
  kRollbackToSavepoint,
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
  // Opens a connection to the store file (making an empty one only when create is set); null
  // with the reason in error when it cannot.
  static std::unique_ptr<Connection> open(const std::filesystem::path& path, const Options& options,
                                          std::string& error, bool create = false);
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
  // SQLite ended the client's transaction by itself after a failed write (a full disk, an I/O
  // error): every operation on the store is refused until the client sends end or abort.
  bool clientTransactionLost = false;
  // After an operation: when SQLite ended the client's transaction by itself, it is lost.
  void noteLostTransaction() {
    if (clientTransaction && sqlite3_get_autocommit(db_)) {
      clientTransaction = false;
      clientTransactionLost = true;
    }
  }
  // A transaction of any kind is open on this connection: a write runs under a savepoint of
  // it instead of in a transaction of its own.
  bool inTransaction() const { return clientTransaction; }
  // Goes up at every write and transaction boundary of this connection: what it read before
  // may no longer be what it would read now.
  uint64_t epoch = 0;

  // Tests: a failure armed for the current write (RecordManager::setWriteFaultHook): the
  // statements still to step before the one that fails, 0 when none is armed.
  int stepsBeforeFault = 0;
  bool faultEndsTransaction = false;
  uint64_t faultsInjected = 0;
  // Answers the failure of the armed statement (ending the transaction first when asked).
  int injectFault();

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::array<sqlite3_stmt*, static_cast<std::size_t>(Sql::kCount)> statements_{};
};

// A cached statement for one use: bound, stepped and reset when the query goes out of scope.
// Blobs and texts are bound without copying; they must outlive the query.
class Query {
 public:
  Query(Connection& connection, Sql id)
      : connection_(connection), statement_(connection.statement(id)) {}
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
  Connection& connection_;
  sqlite3_stmt* statement_;
  int bindError_ = SQLITE_OK;
};

// The status for a failed SQLite call: 84 when the store is locked, 18 when full, 5 for a
// key already present, 2 otherwise.
int16_t statusFromSqlite(int resultCode);

// Makes one write operation atomic. Inside a transaction (Connection::inTransaction) the
// operation runs under a savepoint: when it fails, it undoes its own changes and nothing else,
// and the transaction stays open for its client to end or abort. Outside one it runs in a
// transaction of its own (BEGIN IMMEDIATE, so a locked store answers 84 at once rather than at
// the first write).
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
  bool savepoint_ = false;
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
