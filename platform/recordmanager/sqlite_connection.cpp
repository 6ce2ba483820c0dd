#include "platform/recordmanager/sqlite_connection.h"

#include "platform/recordmanager/record_changes.h"

#include <atomic>
#include <cstring>
#include <string>
#include <utility>

namespace mrv::rm {

namespace {

// The page cache of a connection's second one, which reads the files its transaction has not
// changed.
constexpr int kReaderCacheKilobytes = 8192;

// The reads of the nine get operations: the key entry and its record in one statement, the
// key table driving (a LEFT JOIN keeps that order). Duplicates are ordered by their sequence
// column, which the primary key covers, so every read is one seek. A key entry whose record
// is missing (a damaged store) comes back with no bytes, which the read answers as an I/O
// error rather than passing over it.
#define RM_READ_HEAD                                                                \
  "SELECT k.sequence, k.record_id, r.version, r.bytes FROM rm_keys AS k LEFT JOIN " \
  "rm_records AS r ON r.record_id = k.record_id WHERE k.file_id = ?1 AND k.key_number = ?2 "
#define RM_FORWARD " ORDER BY k.key_bytes, k.sequence LIMIT 1"
#define RM_BACKWARD " ORDER BY k.key_bytes DESC, k.sequence DESC LIMIT 1"

constexpr const char* kSqlTexts[] = {
    "BEGIN",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "SAVEPOINT rm_write",
    "RELEASE rm_write",
    "ROLLBACK TO rm_write",
    "SELECT file_id, specification FROM rm_files WHERE name = ?1",
    "SELECT 1 FROM rm_files WHERE file_id = ?1",
    "INSERT INTO rm_files(name, record_length, key_count, specification) VALUES(?1, ?2, ?3, ?4)",
    "SELECT record_id FROM rm_keys WHERE file_id = ?1 AND key_number = 0",
    "DELETE FROM rm_keys WHERE file_id = ?1",
    "DELETE FROM rm_files WHERE file_id = ?1",
    "SELECT file_id, name, specification FROM rm_files ORDER BY name",
    "SELECT count(*) FROM rm_keys WHERE file_id = ?1 AND key_number = 0",
    "UPDATE rm_files SET sequence = sequence + ?2 WHERE file_id = ?1 RETURNING sequence",
    "INSERT INTO rm_records(file_id, version, key_sequences, bytes) VALUES(?1, ?2, ?3, ?4)",
    "SELECT version, key_sequences, bytes FROM rm_records WHERE record_id = ?1 AND file_id = ?2",
    "UPDATE rm_records SET version = ?2, key_sequences = ?3, bytes = ?4 WHERE record_id = ?1",
    "DELETE FROM rm_records WHERE record_id = ?1",
    "INSERT INTO rm_records(file_id, version, key_sequences, bytes, record_id) "
    "VALUES(?1, ?2, ?3, ?4, ?5)",
    "INSERT INTO rm_keys(file_id, key_number, key_bytes, sequence, record_id) "
    "VALUES(?1, ?2, ?3, ?4, ?5)",
    "DELETE FROM rm_keys WHERE file_id = ?1 AND key_number = ?2 AND key_bytes = ?3 "
    "AND sequence = ?4",
    "SELECT 1 FROM rm_keys WHERE file_id = ?1 AND key_number = ?2 AND key_bytes = ?3 LIMIT 1",
    RM_READ_HEAD "AND k.key_bytes = ?3 ORDER BY k.sequence LIMIT 1",
    RM_READ_HEAD "AND k.key_bytes > ?3" RM_FORWARD,
    RM_READ_HEAD "AND k.key_bytes >= ?3" RM_FORWARD,
    RM_READ_HEAD "AND k.key_bytes < ?3" RM_BACKWARD,
    RM_READ_HEAD "AND k.key_bytes <= ?3" RM_BACKWARD,
    RM_READ_HEAD RM_FORWARD,
    RM_READ_HEAD RM_BACKWARD,
    RM_READ_HEAD "AND (k.key_bytes, k.sequence) > (?3, ?4)" RM_FORWARD,
    RM_READ_HEAD "AND (k.key_bytes, k.sequence) < (?3, ?4)" RM_BACKWARD,
    RM_READ_HEAD
    "AND (k.key_bytes, k.sequence) > (?3, ?4) ORDER BY k.key_bytes, k.sequence "
    "LIMIT ?5",
    RM_READ_HEAD
    "AND (k.key_bytes, k.sequence) < (?3, ?4) ORDER BY k.key_bytes DESC, "
    "k.sequence DESC LIMIT ?5",
    "PRAGMA data_version",
    "SELECT r.bytes FROM rm_keys AS k CROSS JOIN rm_records AS r ON r.record_id = k.record_id "
    "WHERE k.file_id = ?1 AND k.key_number = ?2 ORDER BY k.key_bytes, k.sequence",
};
static_assert(std::size(kSqlTexts) == static_cast<std::size_t>(Sql::kCount));

#undef RM_READ_HEAD
#undef RM_FORWARD
#undef RM_BACKWARD

}  // namespace

std::unique_ptr<Connection> Connection::open(const std::filesystem::path& path,
                                             const Options& options, std::string& error,
                                             bool create) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<Connection> connection(new Connection(db, path, options));
  connection->ownLockWaits_.fallbackBound = std::chrono::milliseconds(options.lockWaitMilliseconds);
  connection->useLockWaits(nullptr);
  // The page size applies only while the store file is still empty. temp_store MEMORY: the
  // page copies of each write's savepoint are kept in small pieces of memory, not in a
  // sub-journal's 64 KiB buffer taken and given back at every write.
  const std::string pragmas =
      "PRAGMA page_size = " + std::to_string(options.pageBytes) +
      "; PRAGMA synchronous = " + (options.synchronousFull ? "FULL" : "NORMAL") +
      "; PRAGMA cache_size = -" + std::to_string(options.cacheKilobytes) +
      "; PRAGMA temp_store = MEMORY";
  if (sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return nullptr;
  }
  return connection;
}

void Connection::useLockWaits(const LockWaitSettings* settings) {
  lockWaits_ = settings ? settings : &ownLockWaits_;
  sqlite3_busy_handler(db_, tryAgain, this);
  if (reader_) reader_->useLockWaits(settings);
}

int Connection::tryAgain(void* connection, int triesSoFar) {
  return static_cast<Connection*>(connection)->waitOnce(triesSoFar) ? 1 : 0;
}

// Trying again every millisecond lets a waiting writer in when a holder leaves the store free
// only for a moment (between two groups of accelerated writes).
bool Connection::waitOnce(int triesSoFar) {
  const LockWaitSettings& settings = *lockWaits_;
  LockWaitPolicy* policy = settings.policy;
  const LockWaitPolicy::Clock::time_point now =
      policy ? policy->now() : LockWaitPolicy::Clock::now();
  if (triesSoFar == 0 || !waiting_) {
    waiting_ = true;
    waitBegan_ = policy ? policy->waitBegan(now) : now;
  }
  waited_ = now - waitBegan_;
  const LockWaitPolicy::Clock::duration bound =
      policy ? policy->bound() : LockWaitPolicy::Clock::duration(settings.fallbackBound);
  if (waited_ >= bound ||
      (settings.heldByAnother && settings.heldByAnother(settings.owner, *this))) {
    tellWaitOver();
    return false;
  }
  if (policy) policy->tell({waitFile_, waitOperation_, waited_, false});
  sqlite3_sleep(1);
  return true;
}

void Connection::tellWaitOver() {
  waiting_ = false;
  if (LockWaitPolicy* policy = lockWaits_->policy)
    policy->tell({waitFile_, waitOperation_, waited_, true});
}

bool Connection::reopen() {
  std::string error;
  std::unique_ptr<Connection> fresh = open(path_, options_, error);
  if (!fresh) return false;
  // The fresh connection's database and statements become this one's, and the old ones go
  // with the fresh object.
  std::swap(db_, fresh->db_);
  std::swap(statements_, fresh->statements_);
  // The busy handler of the database is the fresh object's, which goes: this one's again.
  useLockWaits(lockWaits_ == &ownLockWaits_ ? nullptr : lockWaits_);
  // The old database's shared memory and read snapshot went with it.
  sharedMemoryMapped_ = false;
  walIndex_ = nullptr;
  snapshotHeld_ = false;
  missingInSnapshot_.clear();
  versionKnown_ = false;
  ++epoch;
  return true;
}

bool Connection::rollback() {
  for (int attempt = 0; attempt < 2 && !sqlite3_get_autocommit(db_); ++attempt) run(Sql::kRollback);
  return sqlite3_get_autocommit(db_) || reopen();
}

void Connection::noteRolledBack() {
  const uint64_t transaction = transactionsBegun_;
  if (!undone_ || transaction == 0 || transaction == rollbackNoted_) return;
  rollbackNoted_ = transaction;
  for (const auto& [fileId, changes] : fileChanges_) {
    if (changes.createdIn == transaction)
      undone_->push_back({fileId, true, 0});
    else if (changes.reservedIn == transaction)
      undone_->push_back({fileId, false, changes.firstReserved});
  }
}

void Connection::noteFileCreated(int64_t fileId) {
  noteFileChanged(fileId);
  if (inTransaction()) fileChanges_[fileId].createdIn = transactionNumber();
}

void Connection::noteFileRemoved(int64_t fileId) {
  noteFileChanged(fileId);
  fileChanges_[fileId].sequences.fileId = 0;
}

void Connection::noteSequencesReserved(int64_t fileId, int64_t first) {
  const uint64_t transaction = transactionNumber();
  if (transaction == 0) return;
  FileChanges& changes = fileChanges_[fileId];
  if (changes.reservedIn == transaction) return;
  changes.reservedIn = transaction;
  changes.firstReserved = first;
}

uint64_t Connection::fileChanges(int64_t fileId) const {
  const auto found = fileChanges_.find(fileId);
  return found == fileChanges_.end() ? 0 : found->second.count;
}

void Connection::noteFileChanged(int64_t fileId) {
  FileChanges& changes = fileChanges_[fileId];
  ++changes.count;
  changes.transaction = transactionNumber();
  if (offered_.fileId == fileId) {
    changes.sequences = offered_;
    offered_.fileId = 0;
  }
}

bool Connection::takeSequence(int64_t fileId, int64_t& sequence) {
  const auto found = fileChanges_.find(fileId);
  if (found == fileChanges_.end()) return false;
  SequenceBlock& block = found->second.sequences;
  if (block.fileId != fileId || block.transaction != transactionNumber() ||
      block.transaction == 0 || block.next >= block.end)
    return false;
  sequence = block.next++;
  return true;
}

void Connection::offerSequences(int64_t fileId, int64_t next, int64_t end) {
  offered_ = {fileId, transactionNumber(), next, end};
}

Connection& Connection::readerFor(int64_t fileId) {
  const uint64_t transaction = transactionNumber();
  if (transaction == 0) {
    snapshotForRead();
    return *this;
  }
  if (readerFailed_) return *this;
  const auto found = fileChanges_.find(fileId);
  if (found != fileChanges_.end() && found->second.transaction == transaction) return *this;
  if (!reader_) {
    std::string error;
    Options readerOptions = options_;
    readerOptions.cacheKilobytes = kReaderCacheKilobytes;
    reader_ = open(path_, readerOptions, error);
    readerFailed_ = !reader_;
    if (!reader_) return *this;
    if (lockWaits_ != &ownLockWaits_) reader_->useLockWaits(lockWaits_);
  }
  reader_->snapshotForRead();
  return *reader_;
}

void Connection::snapshotForRead() {
  // Inside a transaction its reads see its own state; a write's own BEGIN is not left.
  if (inTransaction() || (!snapshotHeld_ && !sqlite3_get_autocommit(db_))) return;
  WalIndexHeader header;
  const bool headerRead = sharedMemoryMapped_ && readWalIndexHeader(header);
  if (snapshotHeld_) {
    if (headerRead && header == snapshotHeader_ && !sqlite3_get_autocommit(db_)) return;
    endReadSnapshot();
  }
  if (!sharedMemoryMapped_) {
    // The read about to run maps the shared memory; the next one can look at the header.
    sharedMemoryMapped_ = true;
    return;
  }
  // Without the header every read takes a read transaction of its own, as SQLite does.
  if (!headerRead || sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  snapshotHeld_ = true;
  snapshotHeader_ = header;
}

void Connection::endReadSnapshot() {
  if (reader_) reader_->endReadSnapshot();
  missingInSnapshot_.clear();
  if (!std::exchange(snapshotHeld_, false)) return;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

bool Connection::knownMissing(std::string_view name) const {
  if (!snapshotHeld_) return false;
  for (const std::string& missing : missingInSnapshot_)
    if (missing == name) return true;
  return false;
}

void Connection::noteMissing(std::string_view name) {
  constexpr std::size_t kMissingRemembered = 16;
  if (snapshotHeld_ && missingInSnapshot_.size() < kMissingRemembered)
    missingInSnapshot_.emplace_back(name);
}

// The WAL-index header is the first 48 bytes of the store's shared memory (the -shm file),
// which every connection of every process maps; a commit rewrites it. Its layout is SQLite's
// file format (WAL-index version 3007000), shared by every SQLite version that opens the
// store. It is read only to see whether it changed.
// The region stays mapped while the connection keeps the store open in WAL mode, so it is
// mapped once.
bool Connection::readWalIndexHeader(WalIndexHeader& header) {
  constexpr uint32_t kWalIndexVersion = 3007000;
  constexpr int kRegionSize = 32768;
  if (!walIndex_) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
      return false;
    volatile void* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kRegionSize, 0, &region) != SQLITE_OK || !region)
      return false;
    walIndex_ = static_cast<const volatile char*>(region);
  }
  // Read a word at a time (the region is page-aligned); a commit rewriting it meanwhile is seen
  // at this read or the next, as with a byte-wise copy.
  const auto* words = reinterpret_cast<const volatile uint64_t*>(walIndex_);
  static_assert(sizeof(WalIndexHeader) % sizeof(uint64_t) == 0);
  for (std::size_t i = 0; i < header.size() / sizeof(uint64_t); ++i) {
    const uint64_t word = words[i];
    std::memcpy(header.data() + i * sizeof word, &word, sizeof word);
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  uint32_t version = 0;
  std::memcpy(&version, header.data(), sizeof version);
  const bool initialised = header[12] != 0;
  return version == kWalIndexVersion && initialised;
}

int16_t Connection::dataVersion(int64_t& version) {
  WalIndexHeader header;
  const bool headerRead = sharedMemoryMapped_ && readWalIndexHeader(header);
  if (headerRead && versionKnown_ && header == knownHeader_) {
    version = knownVersion_;
    return status::kOk;
  }
  // The header changed: a snapshot held now may predate a commit, whose version it would hide.
  endReadSnapshot();
  Query query(*this, Sql::kDataVersion);
  const int rc = query.step();
  if (rc != SQLITE_ROW) return statusFromSqlite(rc);
  version = query.integer(0);
  // The question's read transaction has mapped the shared memory, if SQLite had not yet.
  sharedMemoryMapped_ = true;
  // Kept with the header read before the question: a commit after that read changes it.
  versionKnown_ = headerRead;
  knownHeader_ = header;
  knownVersion_ = version;
  return status::kOk;
}

Connection::~Connection() {
  endReadSnapshot();
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

sqlite3_stmt* Connection::statement(Sql id) {
  sqlite3_stmt*& statement = statements_[static_cast<std::size_t>(id)];
  if (!statement)
    sqlite3_prepare_v3(db_, kSqlTexts[static_cast<std::size_t>(id)], -1, SQLITE_PREPARE_PERSISTENT,
                       &statement, nullptr);
  return statement;
}

int Connection::run(Sql id) {
  // A transaction of any kind begins after the reads' snapshot ends: a write from a snapshot
  // older than the store would fail, and a BEGIN inside one is refused.
  if (snapshotHeld_ && (id == Sql::kBegin || id == Sql::kBeginImmediate)) endReadSnapshot();
  // The second connection's snapshot, taken inside the transaction that ends, is stale after it.
  if (reader_ && (id == Sql::kCommit || id == Sql::kRollback)) reader_->endReadSnapshot();
  Query query(*this, id);
  const int rc = query.step();
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

Query& Query::bind(int index, int64_t value) {
  if (statement_ && bindError_ == SQLITE_OK)
    bindError_ = sqlite3_bind_int64(statement_, index, value);
  return *this;
}

Query& Query::bind(int index, std::span<const char> blob) {
  if (statement_ && bindError_ == SQLITE_OK)
    bindError_ = sqlite3_bind_blob(statement_, index, blob.data(), static_cast<int>(blob.size()),
                                   SQLITE_STATIC);
  return *this;
}

Query& Query::bindText(int index, std::string_view text) {
  if (statement_ && bindError_ == SQLITE_OK)
    bindError_ = sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_STATIC);
  return *this;
}

int Query::step() {
  if (!statement_) return SQLITE_ERROR;
  if (bindError_ != SQLITE_OK) return bindError_;
  if (connection_.stepsBeforeFault > 0 && --connection_.stepsBeforeFault == 0)
    return connection_.injectFault();
  return sqlite3_step(statement_);
}

int Connection::injectFault() {
  ++faultsInjected;
  if (std::exchange(faultFailsUndo, false)) stepsBeforeFault = 1;
  // What SQLite does after a full disk: the whole transaction is rolled back.
  if (faultEndsTransaction && !sqlite3_get_autocommit(db_))
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return SQLITE_IOERR;
}

std::span<const char> Query::blob(int column) const {
  const char* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  return {data, static_cast<std::size_t>(data ? size : 0)};
}

std::string_view Query::text(int column) const {
  const char* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view{};
}

int16_t statusFromSqlite(int resultCode) {
  switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return status::kLocked;
    case SQLITE_FULL:
      return status::kStoreFull;
    case SQLITE_CONSTRAINT:
      return status::kDuplicateKey;
    default:
      return status::kIoError;
  }
}

WriteScope::~WriteScope() {
  if (!open_) return;
  // Nothing to undo when SQLite has ended the transaction itself.
  if (sqlite3_get_autocommit(connection_.db())) return;
  // Tests: a fault that fails the undo also fails it when the write stopped (refused) before
  // the fault's statement.
  if (connection_.stepsBeforeFault > 0 && connection_.faultFailsUndo) {
    connection_.stepsBeforeFault = 1;
    connection_.faultFailsUndo = false;
  }
  if (withoutSavepoint_ && savepoint_) {
    connection_.rollback();  // a write without a savepoint loses the transaction
    return;
  }
  bool undone;
  if (takesBackChanges_) {
    undone = changes_->undo();
  } else if (savepoint_) {
    undone = connection_.run(Sql::kRollbackToSavepoint) == SQLITE_OK &&
             connection_.run(Sql::kReleaseSavepoint) == SQLITE_OK;
  } else {
    undone = connection_.run(Sql::kRollback) == SQLITE_OK;
  }
  if (undone) return;
  // What cannot be taken back is never kept: the whole transaction goes (a client's is then
  // lost), and the store is not left held.
  connection_.undoFailed = true;
  connection_.rollback();
}

int16_t WriteScope::begin() {
  connection_.dropOfferedSequences();
  savepoint_ = connection_.inTransaction();
  if (savepoint_ && changes_) {
    takesBackChanges_ = true;
    open_ = true;
    // Tests: a fault's statement numbers count from the savepoint the write goes without.
    if (connection_.stepsBeforeFault > 1) --connection_.stepsBeforeFault;
    return status::kOk;
  }
  if (savepoint_ && withoutSavepoint_) {
    // open_ once the write announces its first change.
    if (connection_.stepsBeforeFault > 1) --connection_.stepsBeforeFault;
    return status::kOk;
  }
  if (const int rc = connection_.run(savepoint_ ? Sql::kSavepoint : Sql::kBeginImmediate);
      rc != SQLITE_OK)
    return statusFromSqlite(rc);
  open_ = true;
  return status::kOk;
}

int16_t WriteScope::commit() {
  // Tests: a fault armed past the write's last statement fails its release or commit (or,
  // without a savepoint, its end).
  if (connection_.stepsBeforeFault > 1) connection_.stepsBeforeFault = 1;
  if (takesBackChanges_ || (withoutSavepoint_ && savepoint_)) {
    if (connection_.stepsBeforeFault == 1) {
      connection_.stepsBeforeFault = 0;
      return statusFromSqlite(connection_.injectFault());  // the destructor undoes the write
    }
    open_ = false;
    return status::kOk;
  }
  if (const int rc = connection_.run(savepoint_ ? Sql::kReleaseSavepoint : Sql::kCommit);
      rc != SQLITE_OK)
    return statusFromSqlite(rc);  // the destructor undoes the write
  open_ = false;
  return status::kOk;
}

ReadScope::ReadScope(Connection& connection) : connection_(connection) {
  connection_.endReadSnapshot();
  if (sqlite3_get_autocommit(connection_.db())) open_ = connection_.run(Sql::kBegin) == SQLITE_OK;
}

ReadScope::~ReadScope() {
  if (open_) connection_.run(Sql::kCommit);
}

}  // namespace mrv::rm
