// The services of the store beside the call: existence, removal, listing and dumps of files.

#include "platform/recordmanager/file_schema.h"
#include "platform/recordmanager/record_manager_impl.h"
#include "platform/recordmanager/store_files.h"

namespace mrv::rm {

namespace {

std::optional<FileInfo> describe(Connection& connection, int64_t fileId, std::string name,
                                 std::span<const char> specification) {
  FileInfo info;
  info.name = std::move(name);
  if (decodeFileSpecification(specification, info.specification) != status::kOk ||
      countRecords(connection, fileId, info.recordCount) != status::kOk)
    return std::nullopt;
  return info;
}

}  // namespace

Connection* RecordManager::Impl::serviceConnection() {
  Connection* inTransaction = nullptr;
  int transactions = 0;
  for (auto& [key, connection] : clients_) {
    if (connection->clientTransaction) {
      inTransaction = connection.get();
      ++transactions;
    }
  }
  if (transactions == 1) return inTransaction;
  if (!service_) {
    std::string error;
    service_ = Connection::open(storePath_, options_, error);
  }
  return service_.get();
}

bool RecordManager::Impl::fileExists(std::string_view path) {
  std::string name;
  Connection* connection = serviceConnection();
  if (!connection || storeNameOf(path, name) != status::kOk) return false;
  int64_t fileId = 0;
  return findFileId(*connection, name, fileId) == status::kOk;
}

bool RecordManager::Impl::removeFile(std::string_view path) {
  std::string name;
  Connection* connection = serviceConnection();
  if (!connection || storeNameOf(path, name) != status::kOk) return false;
  WriteScope scope(*connection);
  int64_t fileId = 0;
  return scope.begin() == status::kOk && findFileId(*connection, name, fileId) == status::kOk &&
         rm::removeFile(*connection, fileId) == status::kOk && scope.commit() == status::kOk;
}

std::optional<FileInfo> RecordManager::Impl::fileInfo(std::string_view path) {
  std::string name;
  Connection* connection = serviceConnection();
  if (!connection || storeNameOf(path, name) != status::kOk) return std::nullopt;
  ReadScope snapshot(*connection);
  Query query(*connection, Sql::kFindFile);
  query.bindText(1, name);
  if (query.step() != SQLITE_ROW) return std::nullopt;
  return describe(*connection, query.integer(0), std::move(name), query.blob(1));
}

std::vector<FileInfo> RecordManager::Impl::listFiles() {
  std::vector<FileInfo> files;
  Connection* connection = serviceConnection();
  if (!connection) return files;
  ReadScope snapshot(*connection);
  Query query(*connection, Sql::kListFiles);
  while (query.step() == SQLITE_ROW) {
    if (auto info =
            describe(*connection, query.integer(0), std::string(query.text(1)), query.blob(2)))
      files.push_back(std::move(*info));
  }
  return files;
}

std::vector<std::string> RecordManager::Impl::dumpRecords(std::string_view path, int keyNumber) {
  std::vector<std::string> records;
  std::string name;
  Connection* connection = serviceConnection();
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
    records.emplace_back(bytes.data(), bytes.size());
  }
  return records;
}

}  // namespace mrv::rm
