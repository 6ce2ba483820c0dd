/*
 * Builds a data root with one day posted and the next waiting, and offers the means to copy it,
 * dump it and judge its state. preparedPostingDay calls prepare once for each number of movements
 * and keeps the directory; runs are meant to work on copies made by copyDataRoot. The dumps are
 * plain text, so timesPosted can compare whole stores by equality, and integrityCheck reads the
 * SQLite tables directly.
 */
#include "tests/posting_day_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "host/commands.h"
#include "host/installation.h"
#include "modules/day_generator.h"
#include "modules/master_data_loader.h"
#include "tests/modules_support.h"
#include "tests/temp_dir.h"

namespace mrv {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSpoolFiles = "F:\\SPOOL\\";
constexpr std::string_view kDay = "20250314";
constexpr std::string_view kEarlierDay = "20250313";

// The order matters: accounts and voucher-day codes go in before the earlier day is posted, and
// the new movements only after it, so that they are still waiting when this returns.
void prepare(const fs::path& root, std::size_t movements) {
  std::ostringstream out;
  if (initCommand(root, true, demoDirectory(), out) != 0)
    throw std::runtime_error("mrv init: " + out.str());
  Installation inst(root);
  Runtime& rt = inst.runtime();
  DayGeneratorOptions earlier;
  // Half the day's size, but at least 100: 1000 movements give 500, and 150 give 100.
  earlier.entries = std::max<std::size_t>(movements / 2, 100);
  earlier.seed = 2;
  earlier.date = std::string(kEarlierDay);
  const GeneratedDay earlierDay = generateDay(earlier);
  loadRecords(rt, inst.commonArea(), "accounts", earlierDay.accounts, "the generated accounts");
  // Every other group code of the accounts keeps its movements in the voucher-day file.
  std::set<std::string> groups;
  for (const std::string& account : earlierDay.accounts) groups.insert(account.substr(4, 4));
  std::string codes = "groupCode,description\n";
  bool keep = true;
  for (const std::string& group : groups) {
    // The set is sorted, so the choice is repeatable: of 1101, 1102 and 1103 the first and third
    // are kept.
    if (keep) codes += group + ",GRUPO " + group + "\n";
    keep = !keep;
  }
  // The temporary stream closes at the end of the statement, so the file is complete before
  // loadCsv reads it.
  std::ofstream(root / "voucher-day-codes.csv") << codes;
  loadCsv(rt, inst.commonArea(), "voucher-day-codes", root / "voucher-day-codes.csv");
  loadRecords(rt, inst.commonArea(), "movements", earlierDay.entries, "the earlier day");
  rt.runMain("FMRVT06A", {inst.area()});
  // Both conditions are needed, since a run may answer '0' and still have written errors to the
  // journal.
  if (inst.commonArea().runResult() != '0' || !rt.journal().errors.empty())
    throw std::runtime_error("the earlier day was not posted");

  DayGeneratorOptions day;
  day.entries = movements;
  day.date = std::string(kDay);
  const GeneratedDay generated = generateDay(day);
  loadRecords(rt, inst.commonArea(), "movements", generated.entries, "the day's movements");
}

}  // namespace

const fs::path& preparedPostingDay(std::size_t movements) {
  // The map owns the temporary directories until the process ends, and its elements do not move
  // when others are added, so the returned reference stays valid.
  static std::map<std::size_t, std::pair<std::unique_ptr<TempDir>, fs::path>> days;
  auto& [dir, root] = days[movements];
  if (!dir) {
    dir = std::make_unique<TempDir>();
    root = dir->path() / "day";
    prepare(root, movements);
  }
  return root;
}

void copyDataRoot(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  // Committed changes may still sit in the write-ahead log, so it is copied along with the
  // database when present.
  for (const char* name : {"mrv.toml", "records.sqlite", "records.sqlite-wal"})
    if (fs::exists(from / name))
      fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing);
}

std::string canonicalDump(rm::RecordManager& store, DumpScope scope) {
  std::string dump;
  for (const rm::FileInfo& file : store.listFiles()) {
    if (scope == DumpScope::kPostingFiles && file.name.starts_with(kSpoolFiles)) continue;
    // The header is written for a file without records too, so a file that is merely created or
    // removed also changes the dump.
    dump += file.name + " " + rm::encodeFileSpecification(file.specification) + " " +
            std::to_string(file.recordCount) + "\n";
    for (const std::string& record : store.dumpRecords(file.name, 0)) dump += record + "\n";
  }
  return dump;
}

std::string canonicalDump(const fs::path& dataRoot, DumpScope scope) {
  auto store = rm::RecordManager::open(dataRoot / "records.sqlite", rm::StoreOpening::kExisting);
  return canonicalDump(*store, scope);
}

int timesPosted(const std::string& postingFiles, const DayStates& states) {
  if (postingFiles == states.before) return 0;
  if (postingFiles == states.once) return 1;
  return -1;
}

std::string integrityCheck(const fs::path& dataRoot) {
  sqlite3* db = nullptr;
  // Opened without the create flag, so a missing store is reported instead of being made. SQLite
  // may hand back a handle even on failure, hence the close.
  if (sqlite3_open_v2((dataRoot / "records.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  // Joins the first column of every row into one string. A statement that fails before giving a
  // row leaves it empty, which differs from "0" and so counts as a problem below.
  const auto firstValue = [db](const char* sql) {
    std::string value;
    sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += values[0] ? values[0] : "";
          return 0;
        },
        &value, nullptr);
    return value;
  };
  std::string result = firstValue("PRAGMA integrity_check");
  // The left join keeps records with no key entries and coalesce counts them as 0. With a
  // key_count of 3, a record with two entries is counted as faulty.
  const std::string recordsWithoutTheirKeys = firstValue(
      "SELECT count(*) FROM rm_records AS r JOIN rm_files AS f ON f.file_id = r.file_id "
      "LEFT JOIN (SELECT record_id, count(*) AS entries FROM rm_keys GROUP BY record_id) AS k "
      "ON k.record_id = r.record_id WHERE coalesce(k.entries, 0) != f.key_count");
  const std::string keysWithoutRecords = firstValue(
      "SELECT count(*) FROM rm_keys AS k LEFT JOIN rm_records AS r ON r.record_id = k.record_id "
      "WHERE r.record_id IS NULL");
  // Anything appended makes the result differ from "ok", which is what callers compare with.
  if (recordsWithoutTheirKeys != "0")
    result += "; " + recordsWithoutTheirKeys + " records without their key entries";
  if (keysWithoutRecords != "0") result += "; " + keysWithoutRecords + " keys without records";
  sqlite3_close(db);
  return result;
}

}  // namespace mrv
