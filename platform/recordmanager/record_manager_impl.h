#pragma once
// The inside of a RecordManager: its clients' connections, its handles and the dispatch of
// the nine-argument call.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/recordmanager/handle_table.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/recordmanager/sqlite_connection.h"
#include "platform/recordmanager/write_groups.h"

namespace mrv::rm {

class RecordManager::Impl {
 public:
  Impl(std::filesystem::path storePath, Options options, std::unique_ptr<Connection> first,
       uint64_t objectId, uint64_t secret, uint64_t versionSeed);
  ~Impl();

  int16_t call(int16_t operation, PositionBlock position, std::span<char> data,
               uint16_t& dataLength, std::span<char> key, int16_t keyNumber,
               std::string_view clientTag, uint16_t clientNumber);

  bool fileExists(std::string_view path);
  int16_t removeFile(std::string_view path);
  std::optional<FileInfo> fileInfo(std::string_view path);
  std::vector<FileInfo> listFiles();
  std::vector<std::string> dumpRecords(std::string_view path, int keyNumber);
  void setFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
  void setWriteFaultHook(WriteFaultHook hook) { writeFaultHook_ = std::move(hook); }
  uint64_t writeFaultsInjected() const;
  void commitWriteGroups() { groups_.commitAll(); }
  void setLockWaitPolicy(LockWaitPolicy* policy) { lockWaits_.policy = policy; }
  LockWaitPolicy* lockWaitPolicy() const { return lockWaits_.policy; }
  void endReadSnapshots() {
    for (auto& [key, connection] : clients_) connection->endReadSnapshot();
  }

 private:
  // The client's connection, opened at its first call; null when it cannot be opened.
  Connection* client(std::string_view tag, uint16_t number);
  // Gives a connection of this object the object's lock waits.
  Connection* watched(Connection* connection) {
    if (connection) connection->useLockWaits(&lockWaits_);
    return connection;
  }
  static bool heldByAnother(const void* impl, const Connection& waiting);
  // The connection of the services (see record_manager.h); null with the status that refuses
  // them when they cannot run.
  Connection* serviceConnection(int16_t& refusal);
  std::optional<int16_t> fault(int16_t operation, std::string_view file) const;
  // Tells the handles what rollbacks took back since (HandleTable::forgetUndoneWrites); runs
  // before any operation that uses or sets a handle's file or place.
  void tellHandlesWhatWasUndone() {
    if (undone_.empty()) return;
    handles_.forgetUndoneWrites(undone_);
    undone_.clear();
  }
  // Arms the write fault the hook asks for (if any) on the connection for the write about to
  // run; the write's begin or savepoint counts as its statement 0, and a transaction end has
  // only its commit.
  void armWriteFault(Connection& connection, std::string_view write, std::string_view file) const;

  int16_t open(PositionBlock position, std::span<const char> path, int16_t mode,
               Connection& connection);
  int16_t create(std::span<const char> data, uint16_t dataLength, std::span<const char> path,
                 int16_t mode, Connection& connection);
  int16_t transaction(int16_t operation, Connection& connection);
  int16_t handleOperation(int16_t operation, PositionBlock position, std::span<char> data,
                          uint16_t& dataLength, std::span<char> key, int16_t keyNumber,
                          std::string_view clientTag, uint16_t clientNumber);

  const std::filesystem::path storePath_;
  const Options options_;
  std::unordered_map<std::string, std::unique_ptr<Connection>> clients_;
  // The client of the last call, looked up again without building its key.
  std::string lastTag_;
  uint16_t lastNumber_ = 0;
  Connection* lastClient_ = nullptr;
  std::unique_ptr<Connection> service_;
  LockWaitSettings lockWaits_;
  HandleTable handles_;
  // What rollbacks took back that handles may still name, until the next call tells them.
  UndoneWrites undone_;
  WriteGroups groups_;
  // Record versions: random, so no two writes share one (see record_operations.h).
  std::mt19937_64 versions_;
  FaultHook faultHook_;
  WriteFaultHook writeFaultHook_;
};

// Tells the watcher that a wait of the operation is over.
struct EndWait {
  Connection& connection;
  ~EndWait() { connection.endWait(); }
};

// Disarms a write fault that the write did not reach.
struct DisarmWriteFault {
  Connection& connection;
  ~DisarmWriteFault() { connection.stepsBeforeFault = 0; }
};

}  // namespace mrv::rm
