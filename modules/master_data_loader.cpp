/*
 * Turns CSV lines, or records already laid out, into inserts through a kind's access program.
 * loadCsv maps the header names to columns, builds every record in memory with buildRecord and
 * hands them to writeRecords; loadRecords checks lengths and joins the path there. writeRecords
 * drives one BatchWriter in a fixed order: begin, the inserts, then commit or abort, and both
 * endings also close the program's file. Refused input and refused inserts travel up as LoadError
 * with their place in the source. recordsToCsv goes the other way, and loadDemoInstallation runs
 * loadCsv once per file, each with its own transaction.
 */
#include "modules/master_data_loader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "COPYS/access_parameters.h"
#include "COPYS/record_manager_call.h"
#include "modules/csv.h"
#include "modules/load_kinds.h"
#include "modules/other_module_files.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/character_set.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

// loadCsv, loadRecords and recordsToCsv call this first, so an unknown kind fails before a file is
// opened or a transaction begins.
const LoadKindTable& kindNamed(std::string_view kind) {
  const LoadKindTable* table = findLoadKind(kind);
  if (!table)
    throw LoadError("unknown kind " + shownValue(kind) +
                    " (`mrv load --help` lists the kinds and their columns)");
  return *table;
}

std::string columnList(const LoadKindTable& kind) {
  std::string out;
  for (const LoadColumn& column : kind.columns) {
    if (!out.empty()) out += ", ";
    out += column.name;
  }
  return out;
}

std::string inQuotes(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// A line of the file as read: without its line end.
std::vector<std::string> readLines(const std::filesystem::path& csv) {
  // Binary mode leaves the line ends as they are on every platform, so the carriage return of a
  // CRLF file is dropped below. Lines are cut before quotes are looked at, so a quoted value
  // cannot run over two lines.
  std::ifstream in(csv, std::ios::binary);
  if (!in) throw LoadError(csv.string() + ": cannot be read");
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // std::getline clears its string before reading, so the moved-from line can be used again.
    lines.push_back(std::move(line));
  }
  // The loop ends on a read error as well as at the end of the file; without this test a half-read
  // file would be loaded as if it were whole.
  if (in.bad()) throw LoadError(csv.string() + ": cannot be read");
  // A UTF-8 byte order mark would otherwise become part of the first column name and make it
  // unknown.
  if (!lines.empty() && lines[0].starts_with("\xEF\xBB\xBF")) lines[0].erase(0, 3);
  return lines;
}

// An empty line counts as blank too, since all_of holds for no characters. A line of commas does
// not, and is read as values.
bool isBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The key areas of the kind's access program, each at its key's full length.
std::vector<std::size_t> keyAreaSizes(const LoadKindTable& kind) {
  // The program's own description wins; the sizes in the kind's table serve programs that
  // otherModuleFiles does not list. The larger size is taken so that the key fits: a listed size
  // of 5 with a key of 8 gives an area of 8.
  if (const OtherModuleFile* file = findOtherModuleFile(kind.program)) {
    std::vector<std::size_t> sizes;
    for (const KeyAreaDescription& area : file->access.keyAreas)
      sizes.push_back(std::max(area.listedSize, area.keyLength));
    return sizes;
  }
  return {kind.keyAreaSizes.begin(), kind.keyAreaSizes.end()};
}

std::string statusMessage(int16_t status) {
  return "status " + std::to_string(status) + " (" + std::string(rm::statusText(status)) + ")";
}

// The records go through the kind's access program inside one transaction of the common
// area's client; any refusal aborts it, so nothing of the batch stays.
class BatchWriter {
 public:
  // The record and key area buffers are made once and passed again by each call. The kind is held
  // by reference and has to outlive the writer.
  BatchWriter(Runtime& rt, CommonArea ca, const LoadKindTable& kind)
      : rt_(rt), ca_(ca), kind_(kind), record_(kind.recordLength, ' ') {
    for (std::size_t size : keyAreaSizes(kind)) keyAreas_.emplace_back(size, ' ');
  }

  void begin(const std::string& source) {
    const int16_t status = transaction(rm::kBeginTransaction);
    if (status != rm::status::kOk)
      throw LoadError(source + ": no transaction could begin: " + statusMessage(status));
  }

  // Answers the status of the insert.
  uint64_t insert(const std::string& record) {
    // There is no length check here: a longer record would run past the buffer, and a shorter one
    // would keep the tail of the record before it. buildRecord and loadRecords both deliver the
    // exact record length.
    std::copy(record.begin(), record.end(), record_.begin());
    return call("00002");
  }

  void commit(const std::string& source) {
    const int16_t status = transaction(rm::kEndTransaction);
    // A failed end is followed by an abort, so that the transaction is not left open, but the
    // message still carries the status of the end. The file is closed before the throw, so both
    // outcomes let go of it.
    if (status != rm::status::kOk) (void)transaction(rm::kAbortTransaction);
    close();
    if (status != rm::status::kOk)
      throw LoadError(source + ": the transaction could not end: " + statusMessage(status) +
                      "; nothing was loaded");
  }

  // The abort's status is dropped because the caller is about to throw the error that ended the
  // batch.
  void abort() {
    (void)transaction(rm::kAbortTransaction);
    close();
  }

 private:
  int16_t transaction(int16_t operation) {
    // The transaction belongs to the client and not to one file, so the position block is a zeroed
    // scratch one and the data and key buffers are empty.
    std::array<char, rm::kPositionBlockSize> position{};
    uint16_t length = 0;
    return callRecordManager(rt_, ca_, operation, position, Bytes(), length, Bytes(), 0);
  }

  uint64_t call(std::string_view operation) {
    putText(fields_.operation, operation);
    putText(fields_.keyNumber, "0000");
    putText(fields_.openMode, "000");
    // Blanked before each call, so that a status left by the last call cannot be taken for this
    // one's.
    putText(fields_.status, "       ");
    // The parameters go by position: common area, operation, record, the key areas, status, key
    // number, open mode. A program with two key areas therefore gets eight items.
    std::vector<Item> items{ca_.bytes(), Item(fields_.operation), Item(record_)};
    for (std::string& area : keyAreas_) items.emplace_back(area);
    items.insert(items.end(),
                 {Item(fields_.status), Item(fields_.keyNumber), Item(fields_.openMode)});
    rt_.call(kind_.program, Items(items));
    // A status that cannot be read as digits becomes the largest value, so it is never mistaken
    // for 0; insertProblem reports it as no status.
    return readDigits(fields_.status).value_or(UINT64_MAX);
  }

  // The program lets go of its file; the key number "0000" removes nothing. A close that
  // fails must not hide the error that ended the batch, so its own failure is dropped (the
  // access program has reported it).
  void close() {
    try {
      (void)call("00001");
    } catch (...) {
    }
  }

  Runtime& rt_;
  CommonArea ca_;
  const LoadKindTable& kind_;
  std::string record_;
  std::vector<std::string> keyAreas_;
  OwnAccessFields fields_;
};

// The order of the tests matters: the cast to int16_t at the end keeps the value only because
// larger ones, among them the UINT64_MAX of an unreadable status, have been answered before it.
std::string insertProblem(uint64_t status, std::string_view program) {
  if (status == static_cast<uint64_t>(rm::status::kDuplicateKey))
    return "a record with the same key is already on file or earlier in the file";
  if (status == static_cast<uint64_t>(kAccessFileNotAvailable))
    return "the file of " + std::string(program) + " is not available (see the errors shown)";
  if (status > static_cast<uint64_t>(INT16_MAX)) return "the insert answered no status";
  return std::string(program) + " refused the insert with " +
         statusMessage(static_cast<int16_t>(status));
}

// where(i) names record i in messages ("file.csv:12"). Answers the number of records written.
template <class Where>
std::size_t writeRecords(Runtime& rt, CommonArea ca, const LoadKindTable& kind,
                         std::span<const std::string> records, const std::string& source,
                         Where where, KeysOnFile keysOnFile = KeysOnFile::Refuse) {
  BatchWriter writer(rt, ca, kind);
  writer.begin(source);
  std::size_t written = 0;
  try {
    for (std::size_t i = 0; i < records.size(); ++i) {
      const uint64_t status = writer.insert(records[i]);
      // A kept key is passed over before the count: of 5 records with 2 already on file, the
      // answer is 3. The key may also repeat one from earlier in this batch, and then the first
      // record stays.
      if (status == static_cast<uint64_t>(rm::status::kDuplicateKey) &&
          keysOnFile == KeysOnFile::Keep)
        continue;
      ++written;
      if (status != 0)
        throw LoadError(where(i) + ": " + insertProblem(status, kind.program) + "; nothing of " +
                        source + " was loaded");
    }
  } catch (const LoadError&) {
    writer.abort();
    throw;
  } catch (const RunEnded& ended) {
    // A run ended during an insert arrives as an exception and not as a status. It is turned into
    // a LoadError after the abort, so callers handle it like a refused insert.
    writer.abort();
    throw LoadError(source + ": the run was ended (return code " +
                    std::to_string(ended.returnCode) + ", see the errors shown); nothing of " +
                    source + " was loaded");
  } catch (...) {
    // Other exceptions, such as a failed allocation, pass on unchanged, but the transaction must
    // be ended first.
    writer.abort();
    throw;
  }
  // Outside the try block because commit does its own abort and close when the end fails; inside
  // it, the LoadError would lead to a second abort.
  writer.commit(source);
  return written;
}

// Builds one record from a line's values; throws with the line and column.
std::string buildRecord(Runtime& rt, const CommonArea& ca, const LoadKindTable& kind,
                        const std::vector<std::optional<std::size_t>>& valueOf,
                        const std::vector<CsvField>& values, const std::string& where) {
  std::string record(kind.recordLength, ' ');
  Bytes bytes(record);
  // Fields are filled in the order of the kind's table, not of the file, because a CopyOf column
  // reads a field that must be set by then.
  for (std::size_t c = 0; c < kind.columns.size(); ++c) {
    const LoadColumn& column = kind.columns[c];
    const Bytes field = column.field(bytes);
    const std::optional<std::size_t> at = valueOf[c];
    // Positional text keeps its spaces; elsewhere the spaces around an unquoted value go.
    const std::string_view value = !at ? std::string_view()
                                   : column.format == ColumnFormat::Positional
                                       ? values[*at].text
                                       : values[*at].trimmed();
    // An unquoted value of spaces is empty after trimming and takes the default; in positional
    // text the same spaces are data and are written.
    if (!value.empty()) {
      if (const std::optional<std::string> problem = putColumnValue(column, field, value))
        throw LoadError(where + ": column " + inQuotes(column.name) + ": " + *problem);
      continue;
    }
    switch (column.fallback) {
      case ColumnDefault::Required:
        throw LoadError(where + ": column " + inQuotes(column.name) + ": a value is required");
      case ColumnDefault::CopyOf: {
        const auto source =
            std::find_if(kind.columns.begin(), kind.columns.end(),
                         [&](const LoadColumn& other) { return other.name == column.literal; });
        const Bytes from = source->field(bytes);
        // The shorter length is copied: from 8 to 5 characters the last 3 are cut, and from 5 to 8
        // the last 3 stay the spaces the record was filled with.
        std::copy_n(from.begin(), std::min(from.size(), field.size()), field.begin());
        break;
      }
      default:
        putColumnDefault(rt, ca, column, field);
    }
  }
  return record;
}

}  // namespace

std::vector<LoadKind> loadKinds() {
  std::vector<LoadKind> kinds;
  for (const LoadKindTable& table : loadKindTables()) {
    LoadKind kind{std::string(table.name),
                  std::string(table.program) + ": " + std::string(table.description),
                  {}};
    // Collects the names for the end of the description: required columns A and B add " (required:
    // A, B)".
    std::string required;
    for (const LoadColumn& column : table.columns) {
      kind.columns.emplace_back(column.name);
      if (column.fallback == ColumnDefault::Required)
        required += (required.empty() ? "" : ", ") + std::string(column.name);
    }
    if (!required.empty()) kind.description += " (required: " + required + ")";
    kinds.push_back(std::move(kind));
  }
  return kinds;
}

std::size_t loadCsv(Runtime& rt, CommonArea ca, std::string_view kindName,
                    const std::filesystem::path& csv) {
  const LoadKindTable& kind = kindNamed(kindName);
  const std::string file = csv.string();
  const std::vector<std::string> lines = readLines(csv);
  // A file that holds just a byte order mark ends here too, because readLines has already removed
  // the mark.
  if (lines.empty() || isBlankLine(lines[0]))
    throw LoadError(file + ":1: the header line of column names is missing");

  // Header: every name a column of the kind, none twice, every required column there.
  const CsvLine header = splitCsvLine(lines[0]);
  if (header.badField)
    throw LoadError(file + ":1: column " + std::to_string(*header.badField) + ": " +
                    header.problem);
  // For each column of the kind, its position in the file's lines. With kind columns A, B, C and
  // the header "B,A" it becomes 1, 0 and nothing, and buildRecord gives C its default.
  std::vector<std::optional<std::size_t>> valueOf(kind.columns.size());
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string name(header.fields[i].trimmed());
    const auto column = std::find_if(kind.columns.begin(), kind.columns.end(),
                                     [&](const LoadColumn& c) { return c.name == name; });
    if (column == kind.columns.end())
      throw LoadError(file + ":1: column " + std::to_string(i + 1) + " " + shownValue(name) +
                      ": unknown column (" + std::string(kind.name) + " takes " + columnList(kind) +
                      ")");
    const std::size_t c = static_cast<std::size_t>(column - kind.columns.begin());
    if (valueOf[c])
      throw LoadError(file + ":1: column " + std::to_string(i + 1) + " " + inQuotes(name) +
                      ": the column is named twice");
    valueOf[c] = i;
  }
  // Tested on the header, so a file without the column fails even when it has no data lines.
  for (std::size_t c = 0; c < kind.columns.size(); ++c)
    if (kind.columns[c].fallback == ColumnDefault::Required && !valueOf[c])
      throw LoadError(file + ":1: column " + inQuotes(kind.columns[c].name) +
                      ": the column is required and missing");

  // Every line is checked before anything is written.
  std::vector<std::string> records;
  std::vector<std::size_t> lineNumbers;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    if (isBlankLine(lines[n])) continue;
    const std::string where = file + ":" + std::to_string(n + 1);
    const CsvLine line = splitCsvLine(lines[n]);
    if (line.badField)
      throw LoadError(where + ": column " + std::to_string(*line.badField) + ": " + line.problem);
    // A short line is refused and not filled with defaults, because a lost comma would shift the
    // values after it. Equal counts also keep every position in valueOf inside the line.
    if (line.fields.size() != header.fields.size())
      throw LoadError(where + ": " + std::to_string(line.fields.size()) +
                      " values, the header has " + std::to_string(header.fields.size()) +
                      " columns");
    records.push_back(buildRecord(rt, ca, kind, valueOf, line.fields, where));
    lineNumbers.push_back(n + 1);
  }

  // With no data lines this still begins and ends a transaction, and answers 0.
  return writeRecords(rt, ca, kind, records, file,
                      [&](std::size_t i) { return file + ":" + std::to_string(lineNumbers[i]); });
}

std::size_t loadRecords(Runtime& rt, CommonArea ca, std::string_view kindName,
                        std::span<const std::string> records, std::string_view source,
                        KeysOnFile keysOnFile) {
  const LoadKindTable& kind = kindNamed(kindName);
  const std::string name(source);
  // Checked for the whole batch before the transaction begins, because BatchWriter::insert copies
  // each record into a buffer of exactly this length.
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].size() != kind.recordLength)
      throw LoadError(name + ": record " + std::to_string(i + 1) + " has " +
                      std::to_string(records[i].size()) + " bytes, " + std::string(kind.name) +
                      " records have " + std::to_string(kind.recordLength));
  return writeRecords(
      rt, ca, kind, records, name,
      [&](std::size_t i) { return name + ": record " + std::to_string(i + 1); }, keysOnFile);
}

std::string recordsToCsv(std::string_view kindName, std::span<const std::string> records) {
  const LoadKindTable& kind = kindNamed(kindName);
  std::ostringstream out;
  for (std::size_t c = 0; c < kind.columns.size(); ++c)
    out << (c ? "," : "") << kind.columns[c].name;
  out << "\n";
  for (const std::string& record : records) {
    // The column accessors take writable bytes, so they work on a copy. Padding or cutting it to
    // the record length keeps the fields inside the buffer.
    std::string copy = record;
    copy.resize(kind.recordLength, ' ');
    Bytes bytes(copy);
    for (std::size_t c = 0; c < kind.columns.size(); ++c) {
      const LoadColumn& column = kind.columns[c];
      const std::optional<std::string> value = columnValue(column, column.field(bytes));
      // One field that cannot be shown ends the export with an error; no partial text is returned.
      if (!value)
        throw LoadError(std::string(kind.name) + ": a record's " + inQuotes(column.name) +
                        " does not hold its format");
      out << (c ? "," : "") << csvField(*value);
    }
    out << "\n";
  }
  return out.str();
}

void loadDemoInstallation(Runtime& rt, CommonArea ca, const std::filesystem::path& demoDir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(demoDir, ec))
    throw LoadError(demoDir.string() + ": not a directory");
  // The first pass checks the file names alone, so a misnamed CSV file stops the installation
  // before anything is loaded.
  std::set<std::string> present;
  for (const auto& entry : std::filesystem::directory_iterator(demoDir, ec)) {
    // The extension is compared as written: a file ending in ".CSV" is passed over.
    if (!entry.is_regular_file() || entry.path().extension() != ".csv") continue;
    const std::string name = entry.path().filename().string();
    if (name == kDemoSettingsFile) continue;
    const std::string kind = entry.path().stem().string();
    if (!findLoadKind(kind))
      throw LoadError(entry.path().string() + ": names no kind (`mrv load --help` lists them)");
    present.insert(kind);
  }
  // A directory that cannot be opened gives a loop without entries and leaves the reason in ec,
  // hence the test after the loop.
  if (ec) throw LoadError(demoDir.string() + ": cannot be read");
  // Directory order is unspecified, so the table decides the order. When a file fails, the files
  // loaded before it stay, since their transactions have ended.
  for (const LoadKindTable& kind : loadKindTables()) {
    const std::string name(kind.name);
    if (present.count(name)) loadCsv(rt, ca, name, demoDir / (name + ".csv"));
  }
}

std::vector<std::pair<std::string, std::string>> demoSettings(
    const std::filesystem::path& demoDir) {
  const std::filesystem::path file = demoDir / kDemoSettingsFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  const std::vector<std::string> lines = readLines(file);
  std::vector<std::pair<std::string, std::string>> settings;
  // Starts after the header line, whose names are not checked. Settings come back in file order,
  // repeated ones included.
  for (std::size_t n = 1; n < lines.size(); ++n) {
    if (isBlankLine(lines[n])) continue;
    const CsvLine line = splitCsvLine(lines[n]);
    if (line.badField || line.fields.size() != 2)
      throw LoadError(file.string() + ":" + std::to_string(n + 1) +
                      ": a line takes a setting and a value");
    settings.emplace_back(line.fields[0].trimmed(), line.fields[1].trimmed());
  }
  return settings;
}

}  // namespace mrv
