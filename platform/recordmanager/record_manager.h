#pragma once
// The record manager: keyed record files behind the nine-argument call, kept in one SQLite
// store per data root. See record_manager.cpp for the schema; statuses are listed below.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mrv::rm {

constexpr std::size_t kPositionBlockSize = 128;
using PositionBlock = std::span<char, kPositionBlockSize>;

// Operation numbers.
enum Operation : int16_t {
  kOpen = 0,
  kClose = 1,
  kInsert = 2,
  kUpdate = 3,
  kDelete = 4,
  kGetEqual = 5,
  kGetNext = 6,
  kGetPrevious = 7,
  kGetGreater = 8,
  kGetGreaterOrEqual = 9,
  kGetLess = 10,
  kGetLessOrEqual = 11,
  kGetFirst = 12,
  kGetLast = 13,
  kCreate = 14,
  kBeginTransaction = 19,
  kEndTransaction = 20,
  kAbortTransaction = 21,
  kUnlock = 27,
};

// Open modes, passed as the key number of an open.
constexpr int16_t kOpenNormal = 0;
constexpr int16_t kOpenAccelerated = -1;
constexpr int16_t kOpenReadOnly = -2;

// Statuses. The module acts on 0, 3, 4, 5, 9, 12, 80, 84 and 3006; every other failure has a
// status of its own (the full table is in record_manager.cpp, with statusText()).
namespace status {
constexpr int16_t kOk = 0;
constexpr int16_t kFileNotOpen = 3;
constexpr int16_t kKeyNotFound = 4;
constexpr int16_t kDuplicateKey = 5;
constexpr int16_t kEndOfFile = 9;
constexpr int16_t kFileNotFound = 12;
constexpr int16_t kConflict = 80;
constexpr int16_t kLocked = 84;
constexpr int16_t kReopen = 3006;
}  // namespace status

// A short meaning of a status, for error reports.
std::string_view statusText(int16_t status);

struct Options {
  bool synchronousFull = false;  // SQLite synchronous FULL instead of NORMAL
  int lockWaitMilliseconds = 200;
};

// One key segment of a file specification (position 1-based).
struct KeySegment {
  uint16_t position = 0;
  uint16_t length = 0;
  uint16_t flags = 0;  // 1 duplicates, 2 modifiable, 16 another segment follows
};

struct FileSpecification {
  uint16_t recordLength = 0;
  uint16_t pageSize = 0;
  uint16_t fileFlags = 0;
  std::vector<std::vector<KeySegment>> keys;  // key number -> its segments
};

struct FileInfo {
  std::string name;
  FileSpecification specification;
  uint64_t recordCount = 0;
};

class RecordManager {
 public:
  // Opens (creating when missing) the store at the given SQLite file.
  static std::unique_ptr<RecordManager> open(const std::filesystem::path& storePath,
                                             Options options = {});
  ~RecordManager();

  // The nine-argument call: operation, (status returned), position block, data buffer, data
  // length (in and out), key buffer, key number, client tag and client number.
  int16_t call(int16_t operation, PositionBlock position, std::span<char> data,
               uint16_t& dataLength, std::span<char> key, int16_t keyNumber,
               std::string_view clientTag, uint16_t clientNumber);

  // Services of the store for the suite routines and tools (names are suite paths).
  bool fileExists(std::string_view path);
  bool removeFile(std::string_view path);
  std::optional<FileInfo> fileInfo(std::string_view path);
  std::vector<FileInfo> listFiles();
  // Every record of a file in the order of a key (empty when file or key is unknown).
  std::vector<std::string> dumpRecords(std::string_view path, int keyNumber);

  // Tests: answer an operation with a status instead of running it, when the hook says so.
  using FaultHook = std::function<std::optional<int16_t>(int16_t operation, std::string_view file)>;
  void setFaultHook(FaultHook hook);

  class Impl;

 private:
  explicit RecordManager(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace mrv::rm
