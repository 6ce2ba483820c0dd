/*
 * Carries out the numbered operations of the nine-argument call on an SQLite store, with the
 * public methods passing straight to Impl. Impl::call first reduces the operation to its base
 * number, commits write groups that are due and passes on what rollbacks undid. Open, create and
 * the transaction operations then run from call itself, since they need no open handle; the rest
 * go to handleOperation, which finds the handle through the position block. Both paths work on a
 * connection kept per client, so transaction state lives there and not in the handle. Writes have
 * to settle the open groups of accelerated writes before they start, and the order of those steps
 * matters throughout.
 */
#include "platform/recordmanager/record_manager.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <utility>

#include "platform/recordmanager/handle.h"
#include "platform/recordmanager/record_manager_impl.h"
#include "platform/recordmanager/record_operations.h"
#include "platform/recordmanager/store_files.h"
#include "platform/recordmanager/store_schema.h"
#include "platform/runtime/suite_path.h"

namespace mrv::rm {

namespace {

constexpr int kModifierUnit = 100;
constexpr int kConcurrentModifier = 1000;
// The largest bias left once the concurrent modifier is taken off: 1419 gives base 19 and
// modifiers 1400, then 400, which passes. 1519 leaves 500 and 2019 leaves 1000, and both are
// refused.
constexpr int kMaxLockBias = 400;

// The operation without its modifiers, or -1 when the number is not one this record manager
// runs. Only a transaction begin takes modifiers.
int16_t baseOperation(int16_t operation) {
  if (operation < 0) return -1;
  const int base = operation % kModifierUnit;
  int modifiers = operation - base;
  if (base == kBeginTransaction) {
    if (modifiers >= kConcurrentModifier) modifiers -= kConcurrentModifier;
    if (modifiers > kMaxLockBias) return -1;
  } else if (modifiers != 0) {
    // Any hundreds on another operation refuse it, so 105 is not taken for a get equal (5).
    return -1;
  }
  // The first comparison relies on operations 0 to 14 being numbered without a gap. An operation
  // added past 14 must be named here, or it is answered as invalid.
  if (base <= kCreate || base == kBeginTransaction || base == kEndTransaction ||
      base == kAbortTransaction || base == kUnlock)
    return static_cast<int16_t>(base);
  return -1;
}

uint64_t randomWord(std::random_device& device) {
  // The first word is widened before the shift, because shifting a 32-bit value by 32 bits is
  // undefined.
  return static_cast<uint64_t>(device()) << 32 | device();
}

}  // namespace

std::unique_ptr<RecordManager> RecordManager::open(const std::filesystem::path& storePath,
                                                   StoreOpening opening, Options options) {
  // The store is opened before anything else is built, so a file that is refused leaves no
  // half-made object behind.
  std::unique_ptr<Connection> first = openStore(storePath, opening, options);
  std::random_device device;
  // Fresh random words for each object: a position block filled by an earlier run is not accepted
  // by this one, and two stations do not draw their record versions from the same sequence.
  const uint64_t objectId = randomWord(device);
  const uint64_t secret = randomWord(device);
  const uint64_t versionSeed = randomWord(device);
  return std::unique_ptr<RecordManager>(new RecordManager(
      std::make_unique<Impl>(storePath, options, std::move(first), objectId, secret, versionSeed)));
}

RecordManager::RecordManager(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here and not in the header, because destroying the unique_ptr needs the complete type
// of Impl.
RecordManager::~RecordManager() = default;

int16_t RecordManager::call(int16_t operation, PositionBlock position, std::span<char> data,
                            uint16_t& dataLength, std::span<char> key, int16_t keyNumber,
                            std::string_view clientTag, uint16_t clientNumber) {
  return impl_->call(operation, position, data, dataLength, key, keyNumber, clientTag,
                     clientNumber);
}

// The services see, and write after, every group of accelerated writes.
bool RecordManager::fileExists(std::string_view path) {
  impl_->commitWriteGroups();
  return impl_->fileExists(path);
}
int16_t RecordManager::removeFile(std::string_view path) {
  impl_->commitWriteGroups();
  return impl_->removeFile(path);
}
std::optional<FileInfo> RecordManager::fileInfo(std::string_view path) {
  impl_->commitWriteGroups();
  return impl_->fileInfo(path);
}
std::vector<FileInfo> RecordManager::listFiles() {
  impl_->commitWriteGroups();
  return impl_->listFiles();
}
std::vector<std::string> RecordManager::dumpRecords(std::string_view path, int keyNumber) {
  impl_->commitWriteGroups();
  return impl_->dumpRecords(path, keyNumber);
}
void RecordManager::setLockWaitPolicy(LockWaitPolicy* policy) {
  impl_->setLockWaitPolicy(policy);
}
LockWaitPolicy* RecordManager::lockWaitPolicy() const {
  return impl_->lockWaitPolicy();
}
void RecordManager::endReadSnapshots() {
  impl_->endReadSnapshots();
}
void RecordManager::setFaultHook(FaultHook hook) {
  impl_->setFaultHook(std::move(hook));
}
void RecordManager::setWriteFaultHook(WriteFaultHook hook) {
  impl_->setWriteFaultHook(std::move(hook));
}
uint64_t RecordManager::writeFaultsInjected() const {
  return impl_->writeFaultsInjected();
}

RecordManager::Impl::Impl(std::filesystem::path storePath, Options options,
                          std::unique_ptr<Connection> first, uint64_t objectId, uint64_t secret,
                          uint64_t versionSeed)
    : storePath_(std::move(storePath)),
      options_(options),
      service_(std::move(first)),
      handles_(objectId, secret),
      groups_(options_),
      versions_(versionSeed) {
  // The wait code gets a plain function and an untyped owner pointer, which heldByAnother casts
  // back. The pointer requires that an Impl stay at one address, which holds because it lives
  // behind a unique_ptr.
  lockWaits_.fallbackBound = std::chrono::milliseconds(options_.lockWaitMilliseconds);
  lockWaits_.heldByAnother = heldByAnother;
  lockWaits_.owner = this;
  watched(service_.get());
  // The service connection and all client connections report into the same undone_, so a handle
  // can learn of a rollback whichever connection it happened on.
  service_->reportUndoneTo(&undone_);
}

// Tells a waiting connection whether the lock is held inside this same object. The object runs on
// one thread, so while one client waits the holder cannot get a call through to commit, and
// waiting could only run out its time. The waiting connection's own transaction or group does not
// count.
bool RecordManager::Impl::heldByAnother(const void* impl, const Connection& waiting) {
  const Impl& self = *static_cast<const Impl*>(impl);
  const auto holds = [&](const Connection* c) {
    return c && c != &waiting && (c->clientTransaction || c->groupOpen);
  };
  if (holds(self.service_.get())) return true;
  for (const auto& [key, connection] : self.clients_)
    if (holds(connection.get())) return true;
  return false;
}

RecordManager::Impl::~Impl() {
  // The destructor body runs before the members are destroyed, so the connections still exist when
  // their groups commit.
  groups_.commitAll();
}

// Gives the client's connection, opened at its first use and kept in clients_; null when it cannot
// be opened. The tag is trimmed before both the shortcut and the key, so "AB" and "AB  " are one
// client.
Connection* RecordManager::Impl::client(std::string_view tag, uint16_t number) {
  tag = trimRight(tag);
  if (lastClient_ && number == lastNumber_ && tag == lastTag_) return lastClient_;
  std::string key(tag);
  // The zero byte keeps tag and number apart: without it, tag "A" with number 12 and tag "A1" with
  // number 2 would both become "A12".
  key.push_back('\0');
  key += std::to_string(number);
  std::unique_ptr<Connection>& connection = clients_[key];
  if (!connection) {
    std::string error;
    connection = Connection::open(storePath_, options_, error);
    if (!connection) {
      // The lookup above has already made an empty entry. It must go, since loops over clients_
      // use the connection without testing it, and the reference is dead from here on.
      clients_.erase(key);
      return nullptr;
    }
    watched(connection.get());
    connection->reportUndoneTo(&undone_);
  }
  // The tag is copied because the view points into the caller's memory. The raw pointer stays good
  // while the map grows, as the map holds only the owning pointer.
  lastTag_.assign(tag);
  lastNumber_ = number;
  lastClient_ = connection.get();
  return lastClient_;
}

std::optional<int16_t> RecordManager::Impl::fault(int16_t operation, std::string_view file) const {
  if (!faultHook_) return std::nullopt;
  return faultHook_(operation, file);
}

uint64_t RecordManager::Impl::writeFaultsInjected() const {
  uint64_t injected = service_ ? service_->faultsInjected : 0;
  for (const auto& [key, connection] : clients_) injected += connection->faultsInjected;
  return injected;
}

void RecordManager::Impl::armWriteFault(Connection& connection, std::string_view write,
                                        std::string_view file) const {
  if (!writeFaultHook_) return;
  if (const auto armed = writeFaultHook_(write, file)) {
    // One step is added so that the write's begin or savepoint passes: statement 1 gives 2,
    // statement 3 gives 4, and 0 is raised to 1 and gives 2. An end has nothing before its commit,
    // so its first step fails.
    connection.stepsBeforeFault = write == "end" ? 1 : std::max(armed->statement, 1) + 1;
    connection.faultEndsTransaction = armed->endsTransaction;
    connection.faultFailsUndo = armed->undoFails;
  }
}

int16_t RecordManager::Impl::call(int16_t operation, PositionBlock position, std::span<char> data,
                                  uint16_t& dataLength, std::span<char> key, int16_t keyNumber,
                                  std::string_view clientTag, uint16_t clientNumber) {
  const int16_t base = baseOperation(operation);
  if (base < 0) return status::kInvalidOperation;
  // Groups have no timer: their age is looked at here, at the next valid operation. Handles are
  // told afterwards, because a group commit that fails here rolls writes back.
  groups_.commitExpired();
  tellHandlesWhatWasUndone();
  if (base != kOpen && base != kCreate && base != kBeginTransaction && base != kEndTransaction &&
      base != kAbortTransaction)
    return handleOperation(base, position, data, dataLength, key, keyNumber, clientTag,
                           clientNumber);

  std::string name;
  if (base == kOpen || base == kCreate) {
    // A bad name is refused before the fault hook is asked and before a connection is opened. The
    // status is checked only here, so open and create can ignore it when they derive the name
    // again.
    if (const int16_t s = storeNameOf(key, name); s != status::kOk) return s;
  }
  if (const auto injected = fault(base, name)) return *injected;
  Connection* connection = client(clientTag, clientNumber);
  if (!connection) return status::kIoError;
  // A begin is refused as well: the client has to acknowledge the loss with an end or abort first.
  if (connection->clientTransactionLost && base != kEndTransaction && base != kAbortTransaction)
    return status::kTransactionLost;
  // A create writes, a transaction operation ends what came before: both after every group.
  if (base != kOpen) groups_.commitAll();
  DisarmWriteFault disarm{*connection};
  EndWait endWait{*connection};
  int16_t result;
  if (base == kOpen) {
    result = open(position, key, keyNumber, *connection);
  } else if (base == kCreate) {
    connection->waitingFor(name, "create");
    armWriteFault(*connection, "create", name);
    result = create(data, dataLength, key, keyNumber, *connection);
  } else {
    connection->waitingFor({}, "begin transaction");
    // Without a transaction the end runs no commit, so there is nothing for a fault to fail.
    if (base == kEndTransaction && connection->clientTransaction)
      armWriteFault(*connection, "end", "");
    result = transaction(base, *connection);
  }
  return connection->finishOperation(result);
}

int16_t RecordManager::Impl::open(PositionBlock position, std::span<const char> path, int16_t mode,
                                  Connection& connection) {
  // Refused before the block is touched, so a wrong mode leaves the handle it named open.
  if (mode != kOpenNormal && mode != kOpenAccelerated && mode != kOpenReadOnly)
    return status::kInvalidKeyNumber;
  // A block reused for an open no longer names the handle it named before.
  if (const Handle* named = handles_.find(position).handle; named && named->accelerated)
    groups_.commitAll();
  // From here the old handle is gone even if the open fails; after a file not found, the block
  // names a closed handle.
  handles_.close(position);
  std::string name;
  storeNameOf(path, name);
  StoredFile file;
  // A file missing from the snapshot is remembered while it lasts (a ledger not made yet is
  // looked up at every read of a day's first posting).
  connection.snapshotForRead();
  if (connection.knownMissing(name)) return status::kFileNotFound;
  if (const int16_t s = findFile(connection, name, file); s != status::kOk) {
    // Only a true absence is remembered. Another failure is looked up afresh at the next open.
    if (s == status::kFileNotFound) connection.noteMissing(name);
    return s;
  }
  handles_.add(std::make_unique<Handle>(file.fileId, std::move(name), file.specification, mode),
               position);
  return status::kOk;
}

int16_t RecordManager::Impl::create(std::span<const char> data, uint16_t dataLength,
                                    std::span<const char> path, int16_t mode,
                                    Connection& connection) {
  if (mode != kCreateReplace && mode != kCreateKeepExisting) return status::kInvalidKeyNumber;
  // Must come before data.first below, which is undefined for a count larger than the span.
  if (data.size() < dataLength) return status::kDataBufferTooShort;
  FileSpecification specification;
  // The specification is checked before the write scope begins, so a bad one never waits for the
  // store's write lock.
  if (const int16_t s = decodeFileSpecification(data.first(dataLength), specification);
      s != status::kOk)
    return s;
  std::string name;
  storeNameOf(path, name);

  // The lookup, the removal of the old file and the insert share one scope. No other station can
  // create the name between the lookup and the insert, and a replace that fails at the insert
  // keeps the old file.
  WriteScope scope(connection);
  if (const int16_t s = scope.begin(); s != status::kOk) return s;
  int64_t existing = 0;
  const int16_t found = findFileId(connection, name, existing);
  if (found == status::kOk) {
    if (mode == kCreateKeepExisting) return status::kFileExists;
    // The namespace is spelled out because the member function removeFile would otherwise hide
    // this one.
    if (const int16_t s = rm::removeFile(connection, existing); s != status::kOk) return s;
  } else if (found != status::kFileNotFound) {
    return found;
  }
  if (const int16_t s = insertFile(connection, name, specification); s != status::kOk) return s;
  return scope.commit();
}

int16_t RecordManager::Impl::transaction(int16_t operation, Connection& connection) {
  ++connection.epoch;
  if (operation == kBeginTransaction) {
    if (connection.clientTransaction) return status::kTransactionActive;
    connection.clientTransactionLost = false;
    // BEGIN IMMEDIATE takes the write lock now, so a lock conflict shows at the begin and not at a
    // later write. The flag is set only once it has succeeded.
    if (const int rc = connection.run(Sql::kBeginImmediate); rc != SQLITE_OK)
      return statusFromSqlite(rc);
    connection.clientTransaction = true;
    connection.noteTransactionBegun();
    return status::kOk;
  }
  if (connection.clientTransactionLost) {
    // Nothing of the transaction is left to keep: the end fails, the abort is done.
    connection.clientTransactionLost = false;
    return operation == kEndTransaction ? status::kTransactionLost : status::kOk;
  }
  if (!connection.clientTransaction) return status::kNoTransaction;
  // Cleared before the outcome is known, because the transaction is over either way; a failed
  // commit is not tried again.
  connection.clientTransaction = false;
  if (operation == kAbortTransaction) {
    connection.rollback();
    connection.noteRolledBack();
    return status::kOk;
  }
  if (const int rc = connection.run(Sql::kCommit); rc != SQLITE_OK) {
    // SQLite can leave a transaction open when its commit fails, for instance when busy, so it is
    // rolled back explicitly to free the store.
    connection.rollback();
    connection.noteRolledBack();
    // Busy is answered as 2, not as a lock to wait for: the writes are already rolled back, and a
    // repeated end would answer 39.
    return rc == SQLITE_BUSY ? status::kIoError : statusFromSqlite(rc);
  }
  return status::kOk;
}

int16_t RecordManager::Impl::handleOperation(int16_t operation, PositionBlock position,
                                             std::span<char> data, uint16_t& dataLength,
                                             std::span<char> key, int16_t keyNumber,
                                             std::string_view clientTag, uint16_t clientNumber) {
  const HandleTable::Lookup found = handles_.find(position);
  if (!found.handle) return found.status;
  Handle& handle = *found.handle;
  if (const auto injected = fault(operation, handle.fileName)) return *injected;
  if (operation == kClose) {
    if (handle.accelerated) groups_.commitAll();
    // Read after the group commit, which may itself fail and leave its status on this handle, and
    // before the close, which ends the handle. The handle is closed whatever status is answered.
    const int16_t lostWrites = std::exchange(handle.groupFailure, status::kOk);
    handles_.close(position);
    return lostWrites;
  }
  // Records are never locked outside a transaction: conflicts are found by version.
  if (operation == kUnlock) return status::kOk;

  Connection* connection = client(clientTag, clientNumber);
  if (!connection) return status::kIoError;
  if (connection->clientTransactionLost) return status::kTransactionLost;
  const bool writes = operation == kInsert || operation == kUpdate || operation == kDelete;
  // Inside the client's own transaction an accelerated write is an ordinary one, since that
  // transaction decides when it commits.
  const bool grouped = writes && handle.accelerated && !connection->clientTransaction;
  EndWait endWait{*connection};
  if (writes) {
    connection->waitingFor(handle.fileName, operation == kInsert   ? "insert"
                                            : operation == kUpdate ? "update"
                                                                   : "delete");
    // The exchange clears the failure as it is answered, so it is reported once and a repeated
    // write goes ahead.
    if (handle.groupFailure != status::kOk) return std::exchange(handle.groupFailure, status::kOk);
    if (!grouped) {
      // A group left open on another client's connection would hold the write lock, and this write
      // would be answered 84 at once (see heldByAnother).
      groups_.commitAll();
    } else if (const int16_t s = groups_.beforeGroupedWrite(*connection); s != status::kOk) {
      return s;
    }
    // A group that failed there took back what the handles must know before this write
    // places one of them.
    tellHandlesWhatWasUndone();
  }
  CallBuffers buffers{data, dataLength, key, keyNumber};
  DisarmWriteFault disarm{*connection};
  int16_t result;
  switch (operation) {
    case kInsert:
      armWriteFault(*connection, "insert", handle.fileName);
      // The version is drawn before the write is known to succeed, so a refused write uses one up;
      // versions are random and carry no order.
      result = insertRecord(*connection, handle, buffers, static_cast<int64_t>(versions_()));
      break;
    case kUpdate:
      armWriteFault(*connection, "update", handle.fileName);
      result = updateRecord(*connection, handle, buffers, static_cast<int64_t>(versions_()));
      break;
    case kDelete:
      armWriteFault(*connection, "delete", handle.fileName);
      result = deleteRecord(*connection, handle);
      break;
    default:
      // Only the reads, operations 5 to 13, get here: baseOperation refused unknown numbers, and
      // the others were dealt with in call or above.
      result = readRecord(*connection, handle, operation, buffers);
      break;
  }
  // The final status has to be settled first, because the group is told this result and not the
  // one the write itself gave.
  result = connection->finishOperation(result);
  return grouped ? groups_.afterGroupedWrite(*connection, handle, result) : result;
}

}  // namespace mrv::rm
