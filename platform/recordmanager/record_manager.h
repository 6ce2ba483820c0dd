#pragma once
// The record manager: keyed record files behind the nine-argument call, kept in one SQLite
// store per data root. The schema is in store_schema.cpp; statuses are listed below.
//
// Files. A file is named by its path as the catalogue gives it (trailing spaces dropped, case
// and slash direction ignored). Records are fixed-length byte strings; each key is the
// concatenation of its segments' bytes, compared as unsigned bytes (memcmp). Duplicates of a
// key value keep their insertion order; an update that changes a duplicate key's value puts
// the record after the value's existing duplicates.
//
// Currency. A handle is on a record after a successful read or write and walks the key path
// that the last positioning read (equal, greater, less, first, last), insert or update used:
//   - get next / get previous go from the current position, also across calls, and ignore
//     their key number; without a position they answer 8;
//   - a failed positioning read (4 or 9) leaves the handle without a position; a get next or
//     previous that answers 9 leaves the position where it was;
//   - after a delete the handle sits between records: get next answers the record that
//     followed the deleted one in the current key order, get previous the one before it;
//     update and delete answer 8 until a record is read again;
//   - after an update the position follows the record to its new key value;
//   - a rollback (an abort, a lost transaction, a failed group) leaves a handle where it was,
//     also on a record the rollback took back: its walks go on from that place, which comes
//     before every duplicate of its value written after the rollback.
// get equal answers the first duplicate; get greater (or equal) the first record past (or at)
// the value; get less (or equal) the last record before (or at) it, its last duplicate.
// A read writes the key of the record found into the key buffer, then the record into the
// data buffer; when the two buffers overlap (the record passed as its own key buffer), the
// record wins. Insert and update also return the key, leaving an overlapping record intact.
//
// Clients and concurrency. A client is (client tag without trailing spaces, client number);
// each has its own SQLite connection, and its transaction (19, 20, 21) covers every file of
// the store. SQLite has one writer at a time: a write, a create or removal, or a transaction
// begin (taken as BEGIN IMMEDIATE) waits for the store, trying every millisecond, and answers
// 84 when it stays held past the bound of the lock wait policy (Options::lockWaitMilliseconds
// without one), so a long transaction makes other clients' writes wait; one held by another
// client of the same object answers 84 at once (it cannot come free while this one waits).
// An update or delete of a record whose bytes changed (or that vanished) since this handle
// read or wrote it answers 80; a write of the same bytes by another station (a version that
// moved, bytes that did not) is no conflict. A handle whose file was removed or re-created
// since it was opened answers 3006, also inside the transaction that removed it; so does, for
// good, a handle of a file created in a transaction that was rolled back (its file id may be
// given to a file created later). Reads see committed data only, plus
// the client's own transaction and its open group of accelerated writes (below). No call
// leaves a statement open. Reads outside a transaction keep one read snapshot between calls
// for as long as no commit of any client or station has followed it, so a read sees every
// commit before it; the snapshot ends before the client writes or begins a transaction, and at
// endReadSnapshots (the host calls it when a program it ran returns). Besides that only a
// group's transaction stays open between calls.
//
// Failures inside a transaction. A write that fails (refused, or failing part way) undoes its
// own changes and nothing else (a record write takes back the rows it changed, the other
// writes run under a savepoint), and the transaction stays open for the client to end or
// abort. When SQLite itself ends the transaction after a failure (a full disk, an I/O error),
// or a failed or refused write (a record write, a create, a remove) cannot take back its
// changes, the transaction is lost: every later operation of the client on
// the store (reads and writes, and the services that would run inside the transaction)
// answers 36, and nothing of it is ever committed alone, until the client sends end (answers
// 36) or abort (answers 0); the store is then as it was at the begin. A write that cannot take
// back its changes answers 2, whatever refused or failed it; outside a transaction its own
// transaction is rolled back all the same (by closing and opening the connection again when
// the rollback keeps failing), so the store is never left held.
//
// Durability. Every write outside a transaction commits at once, but for the accelerated writes
// below; a transaction commits whole at 20. A committed write survives a killed process: SQLite
// has written it to the WAL file before the call returns, and the operating system keeps it. With
// synchronous NORMAL (the default) the WAL is flushed to the disk only at checkpoints, so a power
// loss or operating system crash may lose the last commits, never consistency (WAL frames are
// checksummed and an unfinished tail is ignored). With Options::synchronousFull every commit is
// flushed before it returns, and survives a power loss as far as the disk honours the flush. A
// transaction that did not reach 20 leaves no trace.
//
// Accelerated writes share commits. Outside the client's transaction, the writes through a handle
// opened in accelerated mode (-1) join a short group transaction of their own on the client's
// connection, and share its commit (a print job's lines, a work copy: worthless until the job
// that writes them is done). The group commits before any other write or transaction operation of
// the object, so every other file's write keeps its own commit and its order; before the store
// services (fileExists and the others); at the close of an accelerated handle and when the object
// is destroyed; and once it holds Options::groupWrites writes or has been open
// Options::groupMilliseconds (looked at in every call of the object). After a group committed at
// those limits, the client leaves the store free for Options::groupPauseMilliseconds, so that
// other stations' writes waiting for it (they try again every millisecond of their lock wait) get
// in. A killed process loses at most its open group, which belongs to an unfinished job. A write
// in a group that fails undoes only itself, as in a transaction; a group that fails (its commit
// fails, or SQLite ends it after a failure) is rolled back with its writes: the write that failed
// answers its status, and every other handle that wrote into the group answers it at its next
// write (not carried out) or at its close. Inside the client's transaction accelerated writes are
// like any other.
//
// Identity. The store file carries an application id of its own. Opening refuses a file that
// is missing or empty (unless the opening may make a new store), that is not an SQLite
// database, or that is another application's (another id, or tables that are not a store's),
// and writes nothing to it; a store made before stores were marked (its tables, id 0) is
// marked and opened.
//
// The object is not thread-safe: one thread calls it, as the module's programs do.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recordmanager/store_lock_wait.h"

namespace mrv::rm {

constexpr std::size_t kPositionBlockSize = 128;
using PositionBlock = std::span<char, kPositionBlockSize>;

// Operation numbers. A transaction begin may carry the modifiers 1000 (concurrent) and 100 to
// 400 (lock biases): 1419 is a begin. Other operations take no modifier.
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

// Open modes, passed as the key number of an open. Accelerated writes share commits (see
// Durability).
constexpr int16_t kOpenNormal = 0;
constexpr int16_t kOpenAccelerated = -1;
constexpr int16_t kOpenReadOnly = -2;

// Create modes, passed as the key number of a create.
constexpr int16_t kCreateReplace = 0;
constexpr int16_t kCreateKeepExisting = -1;

// Key segment flags.
constexpr uint16_t kKeyDuplicates = 1;
constexpr uint16_t kKeyModifiable = 2;
constexpr uint16_t kKeySegmented = 16;  // another segment of the same key follows

// Statuses. The module acts on 0, 3, 4, 5, 9, 12, 80, 84 and 3006; every other failure has a
// status of its own. statusText() gives each a short meaning.
//
//   status  meaning
//   0       done
//   1       invalid operation (unknown number, or a modifier the operation does not take)
//   2       I/O error: the store failed (also a stored record of the wrong length)
//   3       file not open: the position block was never filled (all bytes zero or all
//           spaces) or its handle was closed
//   4       key not found (get equal)
//   5       duplicate key value in a unique key
//   6       invalid key number: a key the file does not have, an open mode other than 0, -1
//           and -2, a create mode other than 0 and -1
//   8       invalid positioning: no current record (get next or previous before any read;
//           update or delete without a record read, or after a delete)
//   9       end of file: no record in that direction or range
//   10      an update changed the value of a key that is not modifiable
//   11      invalid file name: blank, longer than 255 characters, or with control characters
//   12      file not found
//   18      the store is full (disk full)
//   21      key buffer shorter than the key
//   22      data buffer shorter than the record (or than the data length given)
//   23      invalid position block: not filled by this record manager object, or damaged
//   24      create: invalid page size (a multiple of 512 from 512 to 32768)
//   26      create: invalid number of keys (1 to 119)
//   27      create: a key segment outside the record (positions are 1-based)
//   28      create: invalid record length (0)
//   29      create: invalid key length (a segment of length 0, or a key over 255 bytes)
//   36      transaction lost: SQLite ended the client's transaction after a failure; every
//           operation on the store is refused until the client sends end (which answers 36)
//           or abort (which answers 0)
//   37      begin while the client already has a transaction
//   39      end or abort without a transaction of the client
//   45      create: invalid key flags (unknown flags, or segments of one key disagreeing on
//           duplicates or modifiable)
//   46      write through a read-only handle
//   59      create with mode -1 (keep existing) of a file that exists
//   63      data length wrong for the operation: insert or update with a data length other than
//           the record length, create with one other than 16 + 16 x segments
//   80      conflict: the record changed or vanished since this handle read it
//   84      locked: another client holds the store for writing
//   3006    the file was removed or re-created since this handle opened it: reopen
namespace status {
constexpr int16_t kOk = 0;
constexpr int16_t kInvalidOperation = 1;
constexpr int16_t kIoError = 2;
constexpr int16_t kFileNotOpen = 3;
constexpr int16_t kKeyNotFound = 4;
constexpr int16_t kDuplicateKey = 5;
constexpr int16_t kInvalidKeyNumber = 6;
constexpr int16_t kInvalidPositioning = 8;
constexpr int16_t kEndOfFile = 9;
constexpr int16_t kKeyNotModifiable = 10;
constexpr int16_t kInvalidFileName = 11;
constexpr int16_t kFileNotFound = 12;
constexpr int16_t kStoreFull = 18;
constexpr int16_t kKeyBufferTooShort = 21;
constexpr int16_t kDataBufferTooShort = 22;
constexpr int16_t kInvalidPositionBlock = 23;
constexpr int16_t kInvalidPageSize = 24;
constexpr int16_t kInvalidKeyCount = 26;
constexpr int16_t kInvalidKeyPosition = 27;
constexpr int16_t kInvalidRecordLength = 28;
constexpr int16_t kInvalidKeyLength = 29;
constexpr int16_t kTransactionLost = 36;
constexpr int16_t kTransactionActive = 37;
constexpr int16_t kNoTransaction = 39;
constexpr int16_t kInvalidKeyFlags = 45;
constexpr int16_t kAccessDenied = 46;
constexpr int16_t kFileExists = 59;
constexpr int16_t kWrongDataLength = 63;
constexpr int16_t kConflict = 80;
constexpr int16_t kLocked = 84;
constexpr int16_t kReopen = 3006;
}  // namespace status

// A short meaning of a status, for error reports.
std::string_view statusText(int16_t status);

struct Options {
  bool synchronousFull = false;    // SQLite synchronous FULL instead of NORMAL
  int lockWaitMilliseconds = 200;  // the bound of a wait without a lock wait policy
  // Page cache of each client's connection (and 8 MB for the one that reads, inside the
  // client's transaction, the files the transaction has not changed).
  int cacheKilobytes = 32768;
  // Page size of a store made new; a store keeps the page size it was made with.
  int pageBytes = 8192;
  // Accelerated writes outside a transaction commit in groups of at most this many writes
  // or milliseconds; after such a group the store is left free for the pause (see
  // Durability).
  int groupWrites = 10000;
  int groupMilliseconds = 100;
  int groupPauseMilliseconds = 2;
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

// The create buffer of a specification: 16 bytes of file fields (record length, page size,
// key count, file flags at 0, 2, 4 and 10), then 16 bytes per segment (position, length,
// flags at 0, 2 and 4); 2-byte fields little-endian, every other byte the character '0'.
std::string encodeFileSpecification(const FileSpecification& specification);
// Reads and validates a create buffer; answers 0 or the create status that refuses it.
int16_t decodeFileSpecification(std::span<const char> bytes, FileSpecification& specification);

struct FileInfo {
  std::string name;
  FileSpecification specification;
  uint64_t recordCount = 0;
};

// Whether opening may make a new store: only a new installation does (and a test's own store).
enum class StoreOpening {
  kExisting,     // the file must hold a store
  kCreateIfNew,  // a missing or empty file becomes a new store
};

class RecordManager {
 public:
  // Opens the store at the given SQLite file. Throws std::runtime_error naming the file when it
  // cannot be opened as a store (see Identity above).
  static std::unique_ptr<RecordManager> open(const std::filesystem::path& storePath,
                                             StoreOpening opening, Options options = {});
  ~RecordManager();

  // The nine-argument call: operation, (status returned), position block, data buffer, data
  // length (in and out), key buffer, key number, client tag and client number.
  int16_t call(int16_t operation, PositionBlock position, std::span<char> data,
               uint16_t& dataLength, std::span<char> key, int16_t keyNumber,
               std::string_view clientTag, uint16_t clientNumber);

  // Services of the store for the suite routines and tools (names are suite paths). They run
  // inside the transaction of this object's client when exactly one client has one open (a
  // station's own routines are part of its transaction), otherwise on a connection of their
  // own. While that one client's transaction is lost they do nothing: fileExists answers
  // false, removeFile 36.
  bool fileExists(std::string_view path);
  // Removes the file with its records: 0 removed, 12 no such file, 84 the store stayed locked,
  // 36 the transaction it belongs to is lost, or the status of the failure.
  int16_t removeFile(std::string_view path);
  std::optional<FileInfo> fileInfo(std::string_view path);
  std::vector<FileInfo> listFiles();
  // Every record of a file in the order of a key (empty when file or key is unknown).
  std::vector<std::string> dumpRecords(std::string_view path, int keyNumber);
  // Ends the read snapshots the clients keep between reads (see Clients and concurrency), so
  // that an idle client holds back no checkpoint of the store.
  void endReadSnapshots();

  // The bound, clock and watcher of every wait for the store's write lock (store_lock_wait.h);
  // none (the default): Options::lockWaitMilliseconds, unwatched. The policy must outlive its
  // use here.
  void setLockWaitPolicy(LockWaitPolicy* policy);
  LockWaitPolicy* lockWaitPolicy() const;

  // Tests: answer an operation with a status instead of running it, when the hook says so.
  // The hook sees the operation without modifiers and the file's store name (empty for the
  // transaction operations).
  using FaultHook = std::function<std::optional<int16_t>(int16_t operation, std::string_view file)>;
  void setFaultHook(FaultHook hook);

  // Tests: make a write fail part way, after it may have changed something. The hook is asked
  // at the start of every write: write is "insert", "update", "delete", "create", "remove"
  // (removeFile) or "end" (a transaction end); file is the store name (empty for the end). A
  // fault it answers makes the write's statement number `statement` fail as an I/O error
  // (1: the first after the write's savepoint or begin; a number past its last statement
  // fails its release or commit; an end has only its commit), and with endsTransaction the
  // failure also ends the client's transaction, as SQLite does after a full disk.
  // With undoFails, the first statement that takes back the write's changes fails too, also
  // when the write stopped (refused) before the fault's statement.
  struct WriteFault {
    int statement = 1;
    bool endsTransaction = false;
    bool undoFails = false;
  };
  using WriteFaultHook =
      std::function<std::optional<WriteFault>(std::string_view write, std::string_view file)>;
  void setWriteFaultHook(WriteFaultHook hook);
  // Tests: how many of the faults the hook asked for have failed a statement (a write refused
  // before the statement, a duplicate key for one, fails none).
  uint64_t writeFaultsInjected() const;

  class Impl;

 private:
  explicit RecordManager(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace mrv::rm
