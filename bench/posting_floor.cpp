// The floor of the check and the posting in the storage we chose: a plain program that runs on
// a day's store the SQLite statements that FMRVT06A's run comes to, in one transaction, with
// the record manager's schema and pragmas and nothing above them:
//   - the check: the movements in entry order; per movement the lookup of the ledger file by
//     name (it does not exist yet on the day's first posting), per change of account the
//     account's record by key;
//   - the files the posting creates (balances, ledger, the listing's line file);
//   - the posting: the movements in account order; per movement the ledger entry (its record and
//     its 8 key rows) and a listing line; per balance (a change of the balance key) its record
//     read by key, then written (inserted with its 7 key rows, or updated), and four more
//     listing lines;
//   - the removal of the movement file, its records one by one; the commit.
// The keys are built from the files' own key segments. It prints the seconds of that work, the
// movements and the rows it wrote.
//
//   posting_floor STORE

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "COPYS/account_master_record.h"
#include "COPYS/balance_record.h"
#include "COPYS/file_create_table.h"
#include "COPYS/ledger_entry_record.h"
#include "COPYS/movement_record.h"
#include "platform/recordmanager/record_manager.h"

namespace {

using namespace mrv;

constexpr const char* kMovementFile = "C:\\MRV\\DATOS\\FMRVA02.DAT";
constexpr const char* kAccountFile = "C:\\SUITE\\CONTAB\\FQALA01.DAT";
constexpr const char* kLedgerFile = "C:\\MRV\\DATOS\\FMRVA07.DAT";
constexpr const char* kBalanceFile = "C:\\MRV\\DATOS\\FMRVA03.DAT";
constexpr const char* kLineFile = "F:\\SPOOL\\FLOOR.1";
constexpr std::size_t kLineLength = 318;
constexpr int kPageBytes = 8192;
constexpr int kLinesPerBalance = 4;

void check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    check(db, sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr),
          sql);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& bind(int i, int64_t value) {
    sqlite3_bind_int64(statement_, i, value);
    return *this;
  }
  Statement& bind(int i, const std::string& bytes) {
    sqlite3_bind_blob(statement_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    return *this;
  }
  Statement& bindText(int i, const char* text) {
    sqlite3_bind_text(statement_, i, text, -1, SQLITE_STATIC);
    return *this;
  }
  bool step() {
    const int rc = sqlite3_step(statement_);
    check(db_, rc, sqlite3_sql(statement_));
    return rc == SQLITE_ROW;
  }
  void run() {
    step();
    reset();
  }
  void reset() { sqlite3_reset(statement_); }
  int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string blob(int column) const {
    return std::string(static_cast<const char*>(sqlite3_column_blob(statement_, column)),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// A file's keys, as the record manager builds them: each key the concatenation of its segments.
struct FileKeys {
  int64_t fileId = 0;
  rm::FileSpecification specification;
  std::string key(int keyNumber, const std::string& record) const {
    std::string bytes;
    for (const rm::KeySegment& segment : specification.keys[static_cast<std::size_t>(keyNumber)])
      bytes.append(record, segment.position - 1u, segment.length);
    return bytes;
  }
};

struct Floor {
  explicit Floor(sqlite3* db) : db(db) {}
  sqlite3* db;
  Statement findFile{db, "SELECT file_id, specification FROM rm_files WHERE name = ?1"};
  Statement getEqual{db,
                     "SELECT k.sequence, k.record_id, r.version, r.bytes FROM rm_keys AS k LEFT "
                     "JOIN rm_records AS r ON r.record_id = k.record_id WHERE k.file_id = ?1 AND "
                     "k.key_number = ?2 AND k.key_bytes = ?3 ORDER BY k.sequence LIMIT 1"};
  Statement scan{db,
                 "SELECT r.bytes FROM rm_keys AS k CROSS JOIN rm_records AS r ON r.record_id = "
                 "k.record_id WHERE k.file_id = ?1 AND k.key_number = ?2 ORDER BY k.key_bytes, "
                 "k.sequence"};
  Statement insertFile{db,
                       "INSERT INTO rm_files(name, record_length, key_count, specification) "
                       "VALUES(?1, ?2, ?3, ?4)"};
  Statement insertRecord{db,
                         "INSERT INTO rm_records(file_id, version, key_sequences, bytes) "
                         "VALUES(?1, ?2, ?3, ?4)"};
  Statement updateRecord{
      db,
      "UPDATE rm_records SET version = ?2, key_sequences = ?3, bytes = ?4 WHERE record_id = ?1"};
  Statement insertKey{db,
                      "INSERT INTO rm_keys(file_id, key_number, key_bytes, sequence, record_id) "
                      "VALUES(?1, ?2, ?3, ?4, ?5)"};
  Statement listRecords{db, "SELECT record_id FROM rm_keys WHERE file_id = ?1 AND key_number = 0"};
  Statement deleteRecord{db, "DELETE FROM rm_records WHERE record_id = ?1"};
  Statement deleteKeys{db, "DELETE FROM rm_keys WHERE file_id = ?1"};
  Statement deleteFile{db, "DELETE FROM rm_files WHERE file_id = ?1"};
  int64_t sequence = 0;
  int64_t version = 0;
  uint64_t rowsWritten = 0;

  FileKeys open(const char* name) {
    FileKeys file;
    findFile.bindText(1, name);
    if (!findFile.step()) throw std::runtime_error(std::string("no file ") + name);
    file.fileId = findFile.integer(0);
    const std::string specification = findFile.blob(1);
    findFile.reset();
    if (rm::decodeFileSpecification(specification, file.specification) != 0)
      throw std::runtime_error(std::string("bad specification of ") + name);
    return file;
  }
  bool exists(const char* name) {
    findFile.bindText(1, name);
    const bool found = findFile.step();
    findFile.reset();
    return found;
  }
  // A file made as FMRVR05 makes it, from the file-creation table's entry of its label.
  FileKeys create(const char* name, const char* label, uint16_t recordLength) {
    std::vector<char> buffer(kFileSpecificationCapacity, '0');
    const auto entry = findFileCreateEntry(label);
    if (!entry) throw std::runtime_error(std::string("no create entry for ") + label);
    const uint16_t length = fillFileSpecification(buffer, *entry, recordLength, kPageBytes);
    return create(name, std::string(buffer.data(), length));
  }
  FileKeys create(const char* name, const std::string& specification) {
    FileKeys file;
    if (rm::decodeFileSpecification(specification, file.specification) != 0)
      throw std::runtime_error(std::string("bad specification for ") + name);
    const uint16_t recordLength = file.specification.recordLength;
    insertFile.bindText(1, name)
        .bind(2, recordLength)
        .bind(3, static_cast<int64_t>(file.specification.keys.size()))
        .bind(4, specification)
        .run();
    file.fileId = sqlite3_last_insert_rowid(db);
    return file;
  }
  // Its record and a key row per key; answers the record id.
  int64_t insert(const FileKeys& file, const std::string& record) {
    const std::string sequences(file.specification.keys.size() * 8, '\0');
    insertRecord.bind(1, file.fileId).bind(2, ++version).bind(3, sequences).bind(4, record).run();
    const int64_t recordId = sqlite3_last_insert_rowid(db);
    for (std::size_t k = 0; k < file.specification.keys.size(); ++k) {
      const std::string key = file.key(static_cast<int>(k), record);
      insertKey.bind(1, file.fileId)
          .bind(2, static_cast<int64_t>(k))
          .bind(3, key)
          .bind(4, ++sequence)
          .bind(5, recordId)
          .run();
    }
    rowsWritten += 1 + file.specification.keys.size();
    return recordId;
  }
  // The record of the key, or none (record id 0).
  int64_t read(const FileKeys& file, int keyNumber, const std::string& key, std::string& record) {
    getEqual.bind(1, file.fileId).bind(2, keyNumber).bind(3, key);
    int64_t recordId = 0;
    if (getEqual.step()) {
      recordId = getEqual.integer(1);
      record = getEqual.blob(3);
    }
    getEqual.reset();
    return recordId;
  }
};

std::string spaces(std::size_t n) {
  return std::string(n, ' ');
}

double runFloor(sqlite3* db, uint64_t& movements, uint64_t& rowsWritten) {
  const auto start = std::chrono::steady_clock::now();
  Floor floor(db);
  check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
  const FileKeys movementFile = floor.open(kMovementFile);
  const FileKeys accounts = floor.open(kAccountFile);

  // The check, in entry order (key 0).
  std::string account(AccountMasterRecord::kSize, ' '), lastAccount, found;
  floor.scan.bind(1, movementFile.fileId).bind(2, 0);
  movements = 0;
  while (floor.scan.step()) {
    std::string bytes = floor.scan.blob(0);
    const MovementRecord m(bytes);
    ++movements;
    (void)floor.exists(kLedgerFile);
    const std::string accountCode(m.accountCode().data(), m.accountCode().size());
    if (accountCode == lastAccount) continue;
    lastAccount = accountCode;
    const AccountMasterRecord a(account);
    copyField(a.companyCode(), m.companyCode());
    copyField(a.accountCode(), m.accountCode());
    (void)floor.read(accounts, 0, accounts.key(0, account), found);
  }
  floor.scan.reset();

  // The posting, in account order (key 4), into the files it creates.
  const FileKeys balances = floor.create(kBalanceFile, "FMRVA03 ", BalanceRecord::kSize);
  const FileKeys ledger = floor.create(kLedgerFile, "FMRVA07 ", LedgerEntryRecord::kSize);
  // A listing's line file, as the spool makes it: one key of 12 bytes with duplicates.
  const FileKeys lines = floor.create(
      kLineFile, rm::encodeFileSpecification(
                     {kLineLength, kPageBytes, 0x20, {{{1, 12, rm::kKeyDuplicates | 2}}}}));
  std::string line = spaces(kLineLength);
  int64_t lineNumber = 0;
  const auto writeLine = [&] {
    int64_t number = ++lineNumber;
    for (int i = 7; i >= 0; --i, number /= 10) line[i] = static_cast<char>('0' + number % 10);
    floor.insert(lines, line);
  };
  std::string balance = spaces(BalanceRecord::kSize), balanceKey, stored;
  int64_t balanceId = 0;
  const auto writeBalance = [&] {
    if (balanceKey.empty()) return;
    if (balanceId == 0) {
      floor.insert(balances, balance);
    } else {
      floor.updateRecord.bind(1, balanceId)
          .bind(2, ++floor.version)
          .bind(3, std::string(balances.specification.keys.size() * 8, '\0'))
          .bind(4, balance)
          .run();
      ++floor.rowsWritten;
    }
    for (int i = 0; i < kLinesPerBalance; ++i) writeLine();
  };
  floor.scan.bind(1, movementFile.fileId).bind(2, 4);
  while (floor.scan.step()) {
    std::string bytes = floor.scan.blob(0);
    const MovementRecord m(bytes);
    std::string next = spaces(BalanceRecord::kSize);
    const BalanceRecord b(next);
    copyField(b.companyCode(), m.companyCode());
    copyField(b.productType(), m.productType());
    copyField(b.productNumber(), m.productNumber());
    copyField(b.currencyCode(), m.currencyCode());
    copyField(b.accountingOffice(), m.accountingOffice());
    copyField(b.accountCode(), m.accountCode());
    copyField(b.voucherOffice(), m.voucherOffice());
    copyField(b.noteNumber(), m.noteNumber());
    const std::string key = balances.key(0, next);
    if (key != balanceKey) {
      writeBalance();
      balanceKey = key;
      balanceId = floor.read(balances, 0, key, stored);
      balance = balanceId ? stored : next;
    }
    copyField(BalanceRecord(balance).lastMovementDate(), m.movementDate());

    std::string entry = spaces(LedgerEntryRecord::kSize);
    const LedgerEntryRecord e(entry);
    copyField(e.companyCode(), m.companyCode());
    copyField(e.productType(), m.productType());
    copyField(e.productNumber(), m.productNumber());
    copyField(e.currencyCode(), m.currencyCode());
    copyField(e.accountingOffice(), m.accountingOffice());
    copyField(e.accountCode(), m.accountCode());
    copyField(e.voucherOffice(), m.voucherOffice());
    copyField(e.movementDate(), m.movementDate());
    copyField(e.classCode1(), m.classCode1());
    copyField(e.classCode2(), m.classCode2());
    e.voucherType() = m.voucherType();
    copyField(e.voucherNumber(), m.voucherNumber());
    e.entrySide() = m.entrySide();
    copyField(e.amount(), m.amount());
    floor.insert(ledger, entry);
    writeLine();
  }
  floor.scan.reset();
  writeBalance();

  // The removal of the movement file (its records one by one, as its first key lists them),
  // then the commit.
  floor.listRecords.bind(1, movementFile.fileId);
  while (floor.listRecords.step()) floor.deleteRecord.bind(1, floor.listRecords.integer(0)).run();
  floor.listRecords.reset();
  for (Statement* removal : {&floor.deleteKeys, &floor.deleteFile})
    removal->bind(1, movementFile.fileId).run();
  check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
  rowsWritten = floor.rowsWritten;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: posting_floor STORE\n");
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "posting_floor: cannot open %s\n", argv[1]);
    return 1;
  }
  // The record manager's pragmas (store_schema.cpp, sqlite_connection.cpp).
  const char* pragmas =
      "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -32768; "
      "PRAGMA temp_store = MEMORY";
  try {
    check(db, sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr), "pragmas");
    uint64_t movements = 0, rows = 0;
    const double seconds = runFloor(db, movements, rows);
    std::printf("%.3f %llu %llu\n", seconds, static_cast<unsigned long long>(movements),
                static_cast<unsigned long long>(rows));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "posting_floor: %s\n", e.what());
    sqlite3_close(db);
    return 1;
  }
  sqlite3_close(db);
  return 0;
}
