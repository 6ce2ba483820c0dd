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
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/recordmanager/record_manager.h"
#include "platform/recordmanager/store_lock_wait.h"
#include "platform/recordmanager/undone_writes.h"

namespace mrv::rm {

class RecordChanges;
class Connection;

// What the waits for the store's write lock of one record manager object share.
struct LockWaitSettings {
  LockWaitPolicy* policy = nullptr;  // none: the fallback bound, no watcher
  std::chrono::milliseconds fallbackBound{200};
  // Whether another connection of the same object holds the store: it cannot let go while
  // this one waits (one thread calls the object), so the wait ends at once.
  bool (*heldByAnother)(const void* owner, const Connection& waiting) = nullptr;
  const void* owner = nullptr;
};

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
  kListFileRecords,
  kDeleteFileKeys,
  kDeleteFileRow,
  kListFiles,
  kCountRecords,
  kReserveSequences,
  kInsertRecord,
  kSelectRecord,
  kUpdateRecord,
  kDeleteRecord,
  kRestoreRecord,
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

  // The waits for the store's write lock (store_lock_wait.h) follow these settings; until
  // they are given, a wait ends after Options::lockWaitMilliseconds.
  void useLockWaits(const LockWaitSettings* settings);
  // What the next wait is for (the strings must outlive the operation).
  void waitingFor(std::string_view file, std::string_view operation) {
    waitFile_ = file;
    waitOperation_ = operation;
  }
  // After an operation: a wait it went through is over, and what it was for is forgotten.
  void endWait() {
    if (waiting_) tellWaitOver();
    waitFile_ = {};
    waitOperation_ = {};
  }
  // The cached statement, prepared at its first use; null when it cannot be prepared.
  sqlite3_stmt* statement(Sql id);
  // Runs a statement without parameters or result rows; answers the SQLite result code.
  int run(Sql id);

  // The client's own transaction (19 to 21) is open on this connection.
  bool clientTransaction = false;
  // SQLite ended the client's transaction by itself after a failed write (a full disk, an I/O
  // error): every operation on the store is refused until the client sends end or abort.
  bool clientTransactionLost = false;
  // A group of accelerated writes is open on this connection (write_groups.h).
  bool groupOpen = false;
  // After an operation: when SQLite ended the transaction by itself, the client's is lost and
  // a group is gone with its writes; what was read before may no longer be what it was.
  void noteLostTransaction() {
    if (!inTransaction() || !sqlite3_get_autocommit(db_)) return;
    noteRolledBack();
    ++epoch;
    if (clientTransaction) {
      clientTransaction = false;
      clientTransactionLost = true;
    }
    groupOpen = false;
  }
  // A transaction of any kind is open on this connection (the client's, or a group): a write
  // runs under a savepoint of it instead of in a transaction of its own.
  bool inTransaction() const { return clientTransaction || groupOpen; }
  // Goes up at every transaction boundary and at every rollback of this connection: what it
  // read before may no longer be what it would read now.
  uint64_t epoch = 0;

  // Goes up at every write of this connection that changed the file's rows, so that what was
  // read of one file survives the writes to every other.
  uint64_t fileChanges(int64_t fileId) const;
  void noteFileChanged(int64_t fileId);

  // A transaction of any kind begins on this connection (the client's, or a group).
  void noteTransactionBegun() { ++transactionsBegun_; }

  // Ends the open transaction by a rollback, whatever it takes: a ROLLBACK that fails is tried
  // once more, and then the database is closed (which rolls back) and opened again, so a
  // failure never leaves the store held. Runs only where no Query of it is alive. Answers
  // whether the transaction is gone.
  bool rollback();
  // A write could not take back its changes, so its transaction was rolled back whole (see
  // WriteScope); the operation then answers a failure of the store (finishOperation).
  bool undoFailed = false;
  // After an operation: notes a transaction SQLite ended by itself, and answers the
  // operation's result, or 2 when a write of it could not take back its changes.
  int16_t finishOperation(int16_t result) {
    noteLostTransaction();
    if (!std::exchange(undoFailed, false) || result == status::kIoError ||
        result == status::kStoreFull)
      return result;
    return status::kIoError;
  }

  // Where noteRolledBack reports what a rollback took back (the record manager's object).
  void reportUndoneTo(UndoneWrites* undone) { undone_ = undone; }
  // The client's transaction or the group open on this connection has been rolled back:
  // reports the files it created and the sequences it reserved (once per transaction).
  void noteRolledBack();
  // A file made inside a transaction of this connection.
  void noteFileCreated(int64_t fileId);
  // A file removed: its sequence block goes with it, so the next insert through a handle of
  // it asks the store, and finds the file gone.
  void noteFileRemoved(int64_t fileId);

  // Sequence numbers for a file's duplicates, reserved in blocks inside a transaction: while
  // it holds the store no other station takes numbers, so the block's numbers still come
  // after every number handed out before, and a rolled-back transaction takes its block with
  // it. takeSequence answers the next number of the file's block reserved in this
  // transaction, false when there is none left. A block just reserved is offered by the
  // write that reserved it and kept only when that write succeeds (noteFileChanged): a
  // failed write may have undone the reservation with its other changes.
  bool takeSequence(int64_t fileId, int64_t& sequence);
  void offerSequences(int64_t fileId, int64_t next, int64_t end);
  // Inside a transaction: the file's counter moved on from first, kept for noteRolledBack.
  void noteSequencesReserved(int64_t fileId, int64_t first);
  void dropOfferedSequences() { offered_.fileId = 0; }

  // The connection a read of the file goes through. While this connection holds the store
  // for writing (in a transaction of any kind) no other connection can commit, so a file it
  // has not changed since its transaction began reads the same through a second connection
  // outside the transaction, whose page lookups search only the committed part of the WAL and
  // not the pages the transaction wrote (which grow with it). Otherwise this connection.
  Connection& readerFor(int64_t fileId);

  // Reads outside a transaction of this connection share one read snapshot (an SQLite read
  // transaction) for as long as it cannot be stale: it is kept while the store's WAL-index
  // header is the one seen before it began, since every commit of any connection rewrites that
  // header, and ended before this connection begins a transaction of any kind (run() does it),
  // before the services, and when the client is idle (endReadSnapshot). A read that follows
  // another station's commit therefore sees it, and no write meets a snapshot of its own.
  // Called before each read outside a transaction.
  void snapshotForRead();
  void endReadSnapshot();
  // Names of files found missing in the read snapshot held now; forgotten with it, so a file
  // another station creates is found at the next read after its commit.
  bool knownMissing(std::string_view name) const;
  void noteMissing(std::string_view name);

  // SQLite's data version (PRAGMA data_version), which changes when another connection
  // commits. Asking costs a read transaction, so the answer is kept while the store's
  // WAL-index header is the one seen when it was asked: every commit rewrites that header.
  int16_t dataVersion(int64_t& version);

  // Tests: a failure armed for the current write (RecordManager::setWriteFaultHook): the
  // statements still to step before the one that fails, 0 when none is armed.
  int stepsBeforeFault = 0;
  bool faultEndsTransaction = false;
  bool faultFailsUndo = false;  // the statement after the failed one fails too
  uint64_t faultsInjected = 0;
  // Answers the failure of the armed statement (ending the transaction first when asked).
  int injectFault();

 private:
  Connection(sqlite3* db, const std::filesystem::path& path, const Options& options)
      : db_(db), path_(path), options_(options) {}
  // Replaces the database connection with a fresh one; the old one is closed, which rolls
  // back its transaction. False when no fresh one can be opened.
  bool reopen();
  // A copy of the WAL-index header as it stands; false when the store has none mapped.
  using WalIndexHeader = std::array<char, 48>;
  bool readWalIndexHeader(WalIndexHeader& header);

  // SQLite's busy handler: tries the store again every millisecond within the bound.
  static int tryAgain(void* connection, int triesSoFar);
  bool waitOnce(int triesSoFar);
  void tellWaitOver();

  sqlite3* db_;
  LockWaitSettings ownLockWaits_;
  const LockWaitSettings* lockWaits_ = &ownLockWaits_;
  std::string_view waitFile_;
  std::string_view waitOperation_;
  bool waiting_ = false;
  LockWaitPolicy::Clock::time_point waitBegan_{};
  LockWaitPolicy::Clock::duration waited_{};
  std::array<sqlite3_stmt*, static_cast<std::size_t>(Sql::kCount)> statements_{};
  // The number of the transaction this connection is in, 0 outside one.
  uint64_t transactionNumber() const { return inTransaction() ? transactionsBegun_ : 0; }

  struct SequenceBlock {
    int64_t fileId = 0;  // 0: none
    uint64_t transaction = 0;
    int64_t next = 0;
    int64_t end = 0;  // one past the last
  };
  struct FileChanges {
    uint64_t count = 0;
    uint64_t transaction = 0;  // transactionNumber() at the last change
    SequenceBlock sequences;
    uint64_t createdIn = 0;     // the transaction that created the file
    uint64_t reservedIn = 0;    // the last transaction that reserved sequences of it
    int64_t firstReserved = 0;  // the first number that transaction reserved
  };
  std::unordered_map<int64_t, FileChanges> fileChanges_;
  SequenceBlock offered_;
  const std::filesystem::path path_;
  const Options options_;
  std::unique_ptr<Connection> reader_;  // opened at its first use
  bool readerFailed_ = false;
  uint64_t transactionsBegun_ = 0;
  uint64_t rollbackNoted_ = 0;  // the transaction noteRolledBack reported last
  UndoneWrites* undone_ = nullptr;
  bool sharedMemoryMapped_ = false;
  const volatile char* walIndex_ = nullptr;  // the first region of the shared memory
  bool snapshotHeld_ = false;
  WalIndexHeader snapshotHeader_{};
  std::vector<std::string> missingInSnapshot_;
  bool versionKnown_ = false;
  int64_t knownVersion_ = 0;
  WalIndexHeader knownHeader_{};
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
// The status of a statement stepped to its end: 0 when it finished, otherwise its failure.
inline int16_t statusOfFinished(int resultCode) {
  return resultCode == SQLITE_DONE ? status::kOk : statusFromSqlite(resultCode);
}

// Makes one write operation atomic. Inside a transaction (Connection::inTransaction: the
// client's, or a group of accelerated writes) the operation runs under a savepoint, or, for a
// record write that keeps its row changes (record_changes.h), without one: when it fails, it
// undoes its own changes and nothing else, and the transaction stays open. A write whose
// changes cannot all be taken back (its undo or its ROLLBACK TO fails) ends the transaction
// instead (it is then lost, as after a full disk), so that no part of it is ever committed.
// Outside a transaction the operation runs in one of its own (BEGIN IMMEDIATE, so a locked
// store is waited for before anything is written), whose failed ROLLBACK never leaves
// the store held (Connection::rollback). Either way the operation answers 2
// (Connection::finishOperation).
//
// A write that may touch many pages (the removal of a whole file) can run inside a
// transaction without a savepoint either (WithoutSavepoint): a savepoint keeps a copy of every
// page the write touches, in memory, so its cost would grow with the file. Such a write
// announces its first change (aboutToChange); when it fails after that, it ends the
// transaction, which is then lost, so that none of it is ever committed.
class WriteScope {
 public:
  explicit WriteScope(Connection& connection, RecordChanges* changes = nullptr)
      : connection_(connection), changes_(changes) {}
  struct WithoutSavepoint {};
  WriteScope(Connection& connection, WithoutSavepoint)
      : connection_(connection), changes_(nullptr), withoutSavepoint_(true) {}
  ~WriteScope();
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  int16_t begin();
  // A write WithoutSavepoint inside a transaction: from here on its failure loses the
  // transaction.
  void aboutToChange() {
    if (withoutSavepoint_ && savepoint_) open_ = true;
  }
  int16_t commit();

 private:
  Connection& connection_;
  RecordChanges* const changes_;
  const bool withoutSavepoint_ = false;
  bool open_ = false;
  bool savepoint_ = false;
  bool takesBackChanges_ = false;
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
