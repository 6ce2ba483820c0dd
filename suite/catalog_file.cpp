/*
 * Keeps the label-keyed catalogue from the host's side through direct record-manager calls. A
 * write first turns the entry into a fixed-size record, then opens the file for that one
 * operation, and looks the label up before it inserts, updates or deletes. Failures of the record
 * manager come back as its status, while an entry that does not fit its fields throws before the
 * file is opened. Lookup of a path takes another way: it scans a dump of the records and opens no
 * handle here.
 */
#include "suite/catalog_file.h"

#include <array>
#include <stdexcept>

#include "COPYS/codecs.h"
#include "COPYS/file_catalog_record.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/character_set.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

namespace {

constexpr uint16_t kClientNumber = 0;
constexpr std::size_t kPathSize = 44;
constexpr std::size_t kLabelSize = 8;

// One open of the catalogue file for the host's writes; closed when it goes.
class CatalogHandle {
 public:
  explicit CatalogHandle(rm::RecordManager& store) : store_(store) {
    position_.fill(0);
    putText(path_, kCatalogPath);
    status_ = call(rm::kOpen, owner_, path_, rm::kOpenNormal);
  }
  ~CatalogHandle() {
    // Only a successful open is closed; after a failed one the position block stands for no open
    // file.
    if (status_ == rm::status::kOk) call(rm::kClose, owner_, path_, 0);
  }
  // A copy would share the open file's position block and close it a second time.
  CatalogHandle(const CatalogHandle&) = delete;
  CatalogHandle& operator=(const CatalogHandle&) = delete;

  int16_t openStatus() const { return status_; }
  int16_t call(int16_t operation, std::span<char> data, std::span<char> key, int16_t keyNumber) {
    uint16_t length = static_cast<uint16_t>(data.size());
    return store_.call(operation, position_, data, length, key, keyNumber, kCatalogClientTag,
                       kClientNumber);
  }

 private:
  rm::RecordManager& store_;
  std::array<char, rm::kPositionBlockSize> position_;
  std::array<char, kPathSize> path_;
  std::array<char, 9> owner_{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int16_t status_;
};

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperCaseByte(c);
  return out;
}

}  // namespace

int16_t createCatalogFile(rm::RecordManager& store) {
  rm::FileSpecification spec;
  spec.recordLength = FileCatalogRecord::kSize;
  spec.pageSize = kCatalogPageSize;
  spec.keys = {{rm::KeySegment{1, kLabelSize, rm::kKeyModifiable}}};
  std::string buffer = rm::encodeFileSpecification(spec);
  std::array<char, kPathSize> path;
  putText(path, kCatalogPath);
  std::array<char, rm::kPositionBlockSize> position{};
  uint16_t length = static_cast<uint16_t>(buffer.size());
  return store.call(rm::kCreate, position, buffer, length, path, rm::kCreateReplace,
                    kCatalogClientTag, kClientNumber);
}

std::string catalogRecord(const CatalogEntry& entry) {
  const std::string what = "catalogue entry \"" + std::string(entry.label) + "\": ";
  if (entry.label.empty() || entry.label.size() > kLabelSize)
    throw std::invalid_argument(what + "a label has 1 to 8 characters");
  if (entry.path.size() > kPathSize)
    throw std::invalid_argument(what + "a path has at most 44 characters");
  // The lengths are stored as four digits, so 174 becomes "0174" and 10000 has no place.
  if (entry.recordLength > 9999 || entry.pageSize > 9999)
    throw std::invalid_argument(what + "record length and page size have at most 4 digits");
  // Starting from spaces leaves a short label padded to its key width: "trust1" is filed as
  // "TRUST1" and two spaces.
  std::string bytes(FileCatalogRecord::kSize, ' ');
  FileCatalogRecord record(bytes);
  putText(record.label(), upperCase(entry.label));
  putText(record.firstPath(), entry.path);
  putText(record.secondPath(), entry.path);
  putDigitsExact(record.recordLength(), entry.recordLength);
  putDigitsExact(record.pageSize(), entry.pageSize);
  return bytes;
}

int16_t putCatalogEntry(rm::RecordManager& store, const CatalogEntry& entry) {
  std::string record = catalogRecord(entry);
  CatalogHandle catalog(store);
  if (catalog.openStatus() != rm::status::kOk) return catalog.openStatus();
  // The read overwrites its buffer with the stored record, so it gets a copy and the new values
  // survive for the update.
  std::string found = record;
  const int16_t read = catalog.call(rm::kGetEqual, found, found, 0);
  if (read == rm::status::kKeyNotFound) return catalog.call(rm::kInsert, record, record, 0);
  if (read != rm::status::kOk) return read;
  // The update replaces the record the read above made current on this handle.
  return catalog.call(rm::kUpdate, record, record, 0);
}

int16_t removeCatalogEntry(rm::RecordManager& store, std::string_view label) {
  // Only the label matters for the lookup; the empty path and zero lengths pass the checks.
  std::string record = catalogRecord({label, "", 0, 0});
  CatalogHandle catalog(store);
  if (catalog.openStatus() != rm::status::kOk) return catalog.openStatus();
  const int16_t read = catalog.call(rm::kGetEqual, record, record, 0);
  if (read != rm::status::kOk) return read;
  return catalog.call(rm::kDelete, record, record, 0);
}

std::optional<std::string> cataloguedPath(rm::RecordManager& store, std::string_view label) {
  for (std::string& entry : store.dumpRecords(kCatalogPath, 0)) {
    const FileCatalogRecord record(entry);
    // The path is returned as its own string because the dumped records are gone once the function
    // returns.
    if (trimRight(asText(record.label())) == label)
      return std::string(trimRight(asText(record.firstPath())));
  }
  return std::nullopt;
}

}  // namespace mrv
