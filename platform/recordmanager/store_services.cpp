// The services of the store beside the call: existence, removal, listing and dumps of files.

#include "platform/recordmanager/file_schema.h"
#include "platform/recordmanager/record_manager_impl.h"
#include "platform/recordmanager/store_files.h"

namespace mrv::rm {

namespace {

// Gives a whole description or none: a specification that does not decode or a count that fails
// both end in nullopt, and the callers cannot tell the two apart.
std::optional<FileInfo> describe(Connection& connection, int64_t fileId, std::string name,
                                 std::span<const char> specification) {
  FileInfo info;
  info.name = std::move(name);
  if (decodeFileSpecification(specification, info.specification) != status::kOk ||
      countRecords(connection, fileId, info.recordCount) != status::kOk)
    return std::nullopt;
  return info;
}

// Removes the named file with its records in one write. Inside a transaction it runs without
// a savepoint, whose copies of the pages it touches would grow with the file's records: a
// removal that fails part way loses the transaction instead.
int16_t removeStoreFile(Connection& connection, std::string_view name) {
  WriteScope scope(connection, WriteScope::WithoutSavepoint{});
  if (const int16_t s = scope.begin(); s != status::kOk) return s;
  int64_t fileId = 0;
  if (const int16_t s = findFileId(connection, name, fileId); s != status::kOk) return s;
  scope.aboutToChange();
  if (const int16_t s = removeFile(connection, fileId); s != status::kOk) return s;
  return scope.commit();
}

}  // namespace

// A client whose transaction is lost still holds it until its end or abort: the services
// refuse to work for it, and never go round it on a connection of their own.
Connection* RecordManager::Impl::serviceConnection(int16_t& refusal) {
  Connection* holder = nullptr;
  int holders = 0;
  for (auto& [key, connection] : clients_) {
    if (connection->clientTransaction || connection->clientTransactionLost) {
      holder = connection.get();
      ++holders;
    }
  }
  if (holders == 1) {
    refusal = holder->clientTransactionLost ? status::kTransactionLost : status::kOk;
    return holder->clientTransactionLost ? nullptr : holder;
  }
  if (!service_) {
    std::string error;
    service_ = Connection::open(storePath_, options_, error);
    watched(service_.get());
    if (service_) service_->reportUndoneTo(&undone_);
  }
  refusal = service_ ? status::kOk : status::kIoError;
  return service_.get();
}

// False also covers a refused connection, a path with no store name and a failed lookup, so it
// does not prove that the file is absent.
bool RecordManager::Impl::fileExists(std::string_view path) {
  std::string name;
  int16_t refusal = status::kOk;
  Connection* connection = serviceConnection(refusal);
  if (!connection || storeNameOf(path, name) != status::kOk) return false;
  int64_t fileId = 0;
  return findFileId(*connection, name, fileId) == status::kOk;
}

int16_t RecordManager::Impl::removeFile(std::string_view path) {
  std::string name;
  if (const int16_t s = storeNameOf(path, name); s != status::kOk) return s;
  int16_t refusal = status::kOk;
  Connection* connection = serviceConnection(refusal);
  if (!connection) return refusal;
  DisarmWriteFault disarm{*connection};
  EndWait endWait{*connection};
  connection->waitingFor(name, "remove");
  armWriteFault(*connection, "remove", name);
  return connection->finishOperation(removeStoreFile(*connection, name));
}

std::optional<FileInfo> RecordManager::Impl::fileInfo(std::string_view path) {
  std::string name;
  int16_t refusal = status::kOk;
  Connection* connection = serviceConnection(refusal);
  if (!connection || storeNameOf(path, name) != status::kOk) return std::nullopt;
  std::optional<FileInfo> info;
  {
    ReadScope snapshot(*connection);
    Query query(*connection, Sql::kFindFile);
    query.bindText(1, name);
    if (query.step() != SQLITE_ROW) return std::nullopt;
    info = describe(*connection, query.integer(0), std::move(name), query.blob(1));
  }
  // Counting a large file's records fills this connection's page cache, which no client
  // shares: it is given back, so that a count before a posting adds nothing to its memory.
  sqlite3_db_release_memory(connection->db());
  return info;
}

std::vector<FileInfo> RecordManager::Impl::listFiles() {
  std::vector<FileInfo> files;
  int16_t refusal = status::kOk;
  Connection* connection = serviceConnection(refusal);
  if (!connection) return files;
  ReadScope snapshot(*connection);
  Query query(*connection, Sql::kListFiles);
  while (query.step() == SQLITE_ROW) {
    // A file that cannot be described is left out and the listing goes on. The blob belongs to the
    // current row, so it must be used before the next step.
    if (auto info =
            describe(*connection, query.integer(0), std::string(query.text(1)), query.blob(2)))
      files.push_back(std::move(*info));
  }
  return files;
}

// An empty result can mean a refused connection, an unknown file, a key number the file lacks, or
// simply no records.
std::vector<std::string> RecordManager::Impl::dumpRecords(std::string_view path, int keyNumber) {
  std::vector<std::string> records;
  std::string name;
  int16_t refusal = status::kOk;
  Connection* connection = serviceConnection(refusal);
  if (!connection || storeNameOf(path, name) != status::kOk) return records;
  ReadScope snapshot(*connection);
  StoredFile file;
  if (findFile(*connection, name, file) != status::kOk ||
      !makeFileSchema(file.specification).hasKey(keyNumber))
    return records;
  Query query(*connection, Sql::kDumpByKey);
  query.bind(1, file.fileId).bind(2, keyNumber);
  while (query.step() == SQLITE_ROW) {
    const std::span<const char> bytes = query.blob(0);
    // Copied at once, since SQLite's column bytes do not outlive the next step.
    records.emplace_back(bytes.data(), bytes.size());
  }
  return records;
}

}  // namespace mrv::rm
