// The catalogue routines that LocateFile calls: SQALA02 (the catalogue read), Sqalr995 and
// Sqalr991 (completion of the path and record found) and SQALR01 (a label without entry).

#include <array>
#include <string>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "COPYS/file_catalog_record.h"
#include "COPYS/record_manager_call.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "suite/catalog_file.h"
#include "suite/routine_groups.h"

namespace mrv {

namespace {

constexpr ParamSpec kCatalogParams[] = {
    {"common area", CommonArea::kSize},   {"operation", kOperationSize},
    {"record", FileCatalogRecord::kSize}, {"status", kStatusSize},
    {"key number", kKeyNumberSize},       {"open mode", kOpenModeSize}};

bool isRead(uint64_t operation) {
  return operation >= rm::kGetEqual && operation <= rm::kGetLast;
}

// SQALA02: reads the catalogue file by the label in the record (key 0), or walks it with the
// other reads; the catalogue is opened read-only on the first call and stays open. Writes
// are refused (status 1): the host keeps the catalogue. Statuses are the record manager's.
class FileCatalog : public Program {
 public:
  FileCatalog() {
    position_.fill(0);
    owner_.fill(' ');
    putText(path_, kCatalogPath);
  }
  Signature signature() const override { return kCatalogParams; }

  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    const AccessFields fields{items[1], items[3], items[4], items[5]};
    Bytes record = items[2];
    const auto operation = fields.operationNumber();
    const auto keyNumber = fields.keyNumberValue();
    if (!operation || !isRead(*operation)) {
      fields.setStatus(rm::status::kInvalidOperation);
      return 0;
    }
    if (!keyNumber || *keyNumber > INT16_MAX) {
      fields.setStatus(rm::status::kInvalidKeyNumber);
      return 0;
    }
    int16_t status = 0;
    // A catalogue re-created since it was opened answers 3006 once: open it again.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!open_) {
        status = open(rt, ca);
        if (status != rm::status::kOk) break;
      }
      uint16_t length = FileCatalogRecord::kSize;
      status = callRecordManager(rt, ca, static_cast<int16_t>(*operation), position_, record,
                                 length, record, static_cast<int16_t>(*keyNumber));
      if (status != rm::status::kReopen) break;
      open_ = false;
    }
    fields.setStatus(static_cast<uint16_t>(status));
    return 0;
  }

 private:
  int16_t open(Runtime& rt, const CommonArea& ca) {
    uint16_t length = static_cast<uint16_t>(owner_.size());
    const int16_t status =
        callRecordManager(rt, ca, rm::kOpen, position_, owner_, length, path_, rm::kOpenReadOnly);
    open_ = status == rm::status::kOk;
    return status;
  }

  bool open_ = false;
  std::array<char, rm::kPositionBlockSize> position_;
  std::array<char, 9> owner_;
  std::array<char, 44> path_;
};

constexpr ParamSpec kPathCompletionParams[] = {
    {"common area", CommonArea::kSize}, {"label", 8}, {"first path", 44}, {"second path", 44}};

// Sqalr995: completes the path found. A path given without a drive ("\TRUST\X.DAT" or
// "TRUST\X.DAT") is put on the installation's drive (DriveLetter); a path that would not fit
// its 44 characters so is left as it is. Every other path is complete already.
class PathCompletion : public Program {
 public:
  Signature signature() const override { return kPathCompletionParams; }
  int call(Runtime&, Items items) override {
    const CommonArea ca(items[0]);
    Bytes path = items[2];
    if (isAllSpaces(path) || (path[1] == ':')) return 0;
    const std::string_view given = trimmed(path);
    std::string completed{ca.driveLetter(), ':'};
    if (given.front() != '\\' && given.front() != '/') completed += '\\';
    completed += given;
    if (completed.size() <= path.size()) putText(path, completed);
    return 0;
  }

 private:
  static std::string_view trimmed(ConstBytes field) {
    std::string_view text = asText(field);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
  }
};

constexpr ParamSpec kRecordCompletionParams[] = {{"common area", CommonArea::kSize},
                                                 {"record", FileCatalogRecord::kSize}};

// Sqalr991: completes the record of an "FQAL" label. The catalogue of this installation holds
// every entry complete (path and lengths), so there is nothing to add.
class RecordCompletion : public Program {
 public:
  Signature signature() const override { return kRecordCompletionParams; }
  int call(Runtime&, Items) override { return 0; }
};

constexpr ParamSpec kMissingEntryParams[] = {{"common area", CommonArea::kSize},
                                             {"label", 8},
                                             {"path", 44},
                                             {"record length", 2},
                                             {"page size", 2},
                                             {"result", 2}};

// SQALR01: tells the user that a label has no catalogue entry, naming the program in the
// message area (the running program); path and lengths are left as they came, the result
// is "01" (not found).
class MissingCatalogEntry : public Program {
 public:
  Signature signature() const override { return kMissingEntryParams; }
  int call(Runtime& rt, Items items) override {
    const CommonArea ca(items[0]);
    std::string program = printableText(ca.messageArea().first(35));
    while (!program.empty() && program.back() == ' ') program.pop_back();
    if (program.empty()) program = runningPrograms(rt);
    displayError(rt, "error in " + program + ": file \"" + printableText(items[1]) +
                         "\" has no entry in the file catalogue");
    putText(items[5], "01");
    return 0;
  }
};

}  // namespace

void registerCatalogRoutines(Runtime& rt) {
  rt.registerProgram("SQALA02", makeProgram<FileCatalog>);
  rt.registerProgram("Sqalr995", makeProgram<PathCompletion>);
  rt.registerProgram("Sqalr991", makeProgram<RecordCompletion>);
  rt.registerProgram("SQALR01", makeProgram<MissingCatalogEntry>);
}

}  // namespace mrv
