// The balance posting at scale: generated days of 10,000, 100,000 and 1,000,000 movements
// posted through FMRVR25 inside one transaction. For each size it reports movements per
// second, the peak memory of the posting process, the record-manager calls per movement, and
// the same run's record-manager calls replayed alone (the floor of the programs) with the
// ratio of the two times.
//
//   bench_posting [--sizes 10000,100000,1000000] [--keep]
//
// Each size runs in three processes, so that each peak memory is its own: one prepares the
// installation (master data, the day's movements), one posts it, and one replays. The replay
// runs the operations the posting made, in their order and on the same files, against a copy
// of the store taken before the posting: each write with the records the posting left in its
// file (in key order), each read with their keys, sequential reads as they came.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "COPYS/common_area.h"
#include "host/installation.h"
#include "modules/day_generator.h"
#include "modules/master_data_loader.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace mrv;

constexpr std::string_view kRunDate = "20250314";
constexpr std::string_view kRunTime = "18000000";

// One record-manager call of the posting: the operation and the file it named.
struct RecordedCall {
  int16_t operation;
  uint16_t file;  // index into the file names; 0 is "no file" (transactions)
};

// The posting's calls in their order, beside the file that names their files.
fs::path operationsFileOf(const fs::path& callsFile) {
  fs::path operations = callsFile;
  return operations += ".operations";
}

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the function in a child process; false when it failed.
bool inChild(const std::function<void()>& work) {
  std::cout.flush();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int code = 0;
    try {
      work();
    } catch (const std::exception& e) {
      std::cerr << "bench_posting: " << e.what() << "\n";
      code = 1;
    }
    std::cout.flush();
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void loadCsvText(Installation& inst, std::string_view kind, const std::string& csv) {
  const fs::path file = inst.dataRoot() / (std::string(kind) + ".csv");
  std::ofstream(file) << csv;
  loadCsv(inst.runtime(), inst.commonArea(), kind, file);
}

// The installation with its master data and the day's movements. A first posting of another
// company makes every file of the posting, so that the measured run creates only its own
// spool line file.
void prepare(const fs::path& root, std::size_t movements) {
  createInstallation(root, kRunDate);
  Installation inst(root);
  Runtime& rt = inst.runtime();
  rt.clock().fix(std::string(kRunDate), std::string(kRunTime));
  CommonArea ca = inst.commonArea();

  DayGeneratorOptions options;
  options.entries = movements;
  options.date = std::string(kRunDate);
  const GeneratedDay day = generateDay(options);

  loadCsvText(inst, "offices",
              "officeCode,officeName\n001,OFICINA MATRIZ\n002,SUCURSAL NORTE\n003,AGENCIA\n");
  loadCsvText(inst, "currencies", "currencyCode,currencyName\n000,PESOS\n002,DOLARES\n");
  loadCsvText(inst, "credit-products",
              "productType,productNumber,productName\nFI,0001,INVERSION\nFG,0002,GARANTIA\n");
  // Every other account group code keeps its movements in the voucher-day file.
  std::map<std::string, bool> groups;
  std::map<std::string, bool> accountGroups;
  for (const std::string& account : day.accounts) {
    groups[account.substr(4, 4)] = true;
    accountGroups[account.substr(77, 3)] = true;
  }
  std::string groupCsv = "accountGroup,groupName\n";
  for (const auto& [group, unused] : accountGroups) groupCsv += group + ",GRUPO " + group + "\n";
  loadCsvText(inst, "account-groups", groupCsv);
  std::string codes = "groupCode,description\n";
  bool keep = true;
  for (const auto& [group, unused] : groups) {
    if (keep) codes += group + ",GRUPO " + group + "\n";
    keep = !keep;
  }
  loadCsvText(inst, "voucher-day-codes", codes);
  loadRecords(rt, ca, "accounts", day.accounts, "generated accounts");

  putText(ca.companyCode(), "0000");
  std::vector<std::string> first = {day.entries[0]};
  putText(Bytes(first[0].data(), 4), "0000");
  loadRecords(rt, ca, "movements", first, "first posting");
  rt.runMain("FMRVR25", {inst.area()});
  rt.cancel("FMRVR25");
  inst.resetCommonArea();

  loadRecords(rt, ca, "movements", day.entries, "generated movements");
  if (!rt.journal().errors.empty()) throw std::runtime_error(rt.journal().errors.front());
}

struct PostingFigures {
  double seconds = 0;
  long peakKilobytes = 0;
  uint64_t calls = 0;
  std::string runResult;
};

// The posting inside one transaction, its calls recorded.
void post(const fs::path& root, const fs::path& callsFile, const fs::path& figuresFile) {
  Installation inst(root);
  Runtime& rt = inst.runtime();
  rt.clock().fix(std::string(kRunDate), std::string(kRunTime));
  CommonArea ca = inst.commonArea();

  // The day's earlier programs have used the spool before the posting's transaction begins
  // (the check listing does): an empty posting of a company without movements.
  putText(ca.companyCode(), "9999");
  rt.runMain("FMRVR25", {inst.area()});
  rt.cancel("FMRVR25");
  inst.resetCommonArea();

  std::vector<std::string> files = {""};
  std::map<std::string, uint16_t, std::less<>> fileIndex = {{"", 0}};
  // The calls go to their file as they come, so that the posting's peak memory is its own.
  std::ofstream operations(operationsFileOf(callsFile), std::ios::binary);
  uint64_t callCount = 0;
  inst.store().setFaultHook([&](int16_t operation, std::string_view file) {
    auto found = fileIndex.find(file);
    if (found == fileIndex.end()) {
      found = fileIndex.emplace(std::string(file), static_cast<uint16_t>(files.size())).first;
      files.emplace_back(file);
    }
    const RecordedCall call{operation, found->second};
    operations.write(reinterpret_cast<const char*>(&call), sizeof call);
    ++callCount;
    return std::optional<int16_t>();
  });

  std::array<char, rm::kPositionBlockSize> position{};
  uint16_t length = 0;
  const auto transaction = [&](int16_t operation) {
    const int16_t status = rt.recordManager().call(operation, position, {}, length, {}, 0,
                                                   ca.clientTag(), ca.clientNumber());
    if (status != 0)
      throw std::runtime_error("transaction operation " + std::to_string(operation) + ": status " +
                               std::to_string(status));
  };

  ca.runResult() = '0';
  const auto start = Clock::now();
  transaction(rm::kBeginTransaction);
  rt.runMain("FMRVR25", {inst.area()});
  if (!rt.journal().errors.empty())
    throw std::runtime_error(std::to_string(rt.journal().errors.size()) +
                             " errors in the posting, the first: " + rt.journal().errors.front());
  transaction(rm::kEndTransaction);
  const double seconds = secondsSince(start);
  inst.store().setFaultHook(nullptr);
  if (!rt.journal().errors.empty())
    throw std::runtime_error(std::to_string(rt.journal().errors.size()) +
                             " errors in the posting, the first: " + rt.journal().errors.front());

  const long peak = peakKilobytes();
  operations.close();
  std::ofstream out(callsFile);
  out << files.size() << "\n";
  for (const std::string& file : files) out << file << "\n";
  std::ofstream(figuresFile) << seconds << " " << peak << " " << callCount << " " << ca.runResult()
                             << "\n";
}

// One file of the replay: its handle and the records the posting left in it.
struct ReplayFile {
  std::string name;
  std::array<char, rm::kPositionBlockSize> position{};
  std::vector<std::string> records;
  std::size_t nextWrite = 0;
  std::size_t nextRead = 0;
  std::string buffer;  // data buffer: the record last read or written
  std::string key;
  rm::FileSpecification specification;
};

void replay(const fs::path& postedStore, const fs::path& copyStore, const fs::path& callsFile,
            const fs::path& figuresFile, std::string_view clientTag, uint16_t clientNumber) {
  std::ifstream in(callsFile);
  std::size_t fileCount = 0;
  in >> fileCount;
  std::string line;
  std::getline(in, line);
  std::vector<ReplayFile> files(fileCount);
  {
    auto posted = rm::RecordManager::open(postedStore, rm::StoreOpening::kExisting);
    for (ReplayFile& file : files) {
      std::getline(in, file.name);
      if (file.name.empty()) continue;
      file.records = posted->dumpRecords(file.name, 0);
      if (auto info = posted->fileInfo(file.name)) file.specification = info->specification;
      file.buffer.assign(std::max<std::size_t>(file.specification.recordLength, 4096), ' ');
      file.key.assign(255, '\0');
    }
  }
  std::vector<RecordedCall> calls;
  std::ifstream operations(operationsFileOf(callsFile), std::ios::binary);
  for (RecordedCall call; operations.read(reinterpret_cast<char*>(&call), sizeof call);)
    calls.push_back(call);

  auto store = rm::RecordManager::open(copyStore, rm::StoreOpening::kExisting);
  std::array<char, rm::kPositionBlockSize> noPosition{};
  std::array<char, 9> owner;
  owner.fill(' ');
  uint64_t failures = 0;
  // Files the posting found open already (the file catalogue, opened by the earlier run) are
  // opened before the replay, as they were before the posting.
  std::vector<bool> seen(files.size());
  for (const RecordedCall& call : calls) {
    if (call.file == 0 || seen[call.file]) continue;
    seen[call.file] = true;
    if (call.operation == rm::kOpen || call.operation == rm::kCreate) continue;
    ReplayFile& f = files[call.file];
    uint16_t length = static_cast<uint16_t>(owner.size());
    std::string name = f.name;
    if (store->call(rm::kOpen, f.position, owner, length, name, 0, clientTag, clientNumber) != 0)
      ++failures;
  }
  const auto start = Clock::now();
  for (const RecordedCall& call : calls) {
    ReplayFile& f = files[call.file];
    uint16_t length = f.specification.recordLength;
    std::span<char> data(f.buffer.data(), length);
    std::span<char> key(f.key);
    int16_t keyNumber = 0;
    std::string name = f.name;
    switch (call.operation) {
      case rm::kOpen:
      case rm::kClose:
        data = std::span<char>(owner);
        key = std::span<char>(name);
        break;
      case rm::kCreate: {
        std::string spec = rm::encodeFileSpecification(f.specification);
        length = static_cast<uint16_t>(spec.size());
        f.buffer.replace(0, spec.size(), spec);
        data = std::span<char>(f.buffer.data(), spec.size());
        key = std::span<char>(name);
        break;
      }
      case rm::kInsert:
        if (!f.records.empty())
          f.buffer.replace(0, length, f.records[f.nextWrite++ % f.records.size()]);
        key = std::span<char>(f.buffer.data(), length);
        break;
      case rm::kUpdate:
      case rm::kUnlock:
        key = std::span<char>(f.buffer.data(), length);
        break;
      case rm::kGetEqual:
        if (!f.records.empty())
          f.buffer.replace(0, length, f.records[f.nextRead++ % f.records.size()]);
        key = std::span<char>(f.buffer.data(), length);
        break;
      case rm::kGetGreaterOrEqual:
      case rm::kGetNext:
        keyNumber = 4;  // the movement file, read by MovementAccountKey
        f.key.replace(0, 4, "0001");
        break;
      default:
        break;
    }
    auto& position = call.file == 0 ? noPosition : f.position;
    const int16_t status = store->call(call.operation, position, data, length, key, keyNumber,
                                       clientTag, clientNumber);
    if (status != 0 && status != rm::status::kKeyNotFound && status != rm::status::kDuplicateKey &&
        status != rm::status::kEndOfFile)
      ++failures;
  }
  const double seconds = secondsSince(start);
  std::ofstream(figuresFile) << seconds << " " << peakKilobytes() << " " << calls.size() << " "
                             << failures << "\n";
}

std::vector<std::string> readFields(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes = {10'000, 100'000, 1'000'000};
  bool keep = false;
  CLI::App app("posts generated days through FMRVR25 and replays its record-manager calls");
  app.add_option("--sizes", sizes, "movements per day")->delimiter(',')->capture_default_str();
  app.add_flag("--keep", keep, "keep the installations (their paths are printed)");
  CLI11_PARSE(app, argc, argv);

  std::cout << "movements   post s   movements/s   peak MB   calls/movement   replay s   ratio"
               "   replay peak MB\n";
  std::map<std::size_t, double> postSeconds;
  for (std::size_t size : sizes) {
    std::string pattern = (fs::temp_directory_path() / "mrv-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    const fs::path dir = pattern, root = dir / "posted", copy = dir / "copy";

    if (!inChild([&] { prepare(root, size); })) return 1;
    fs::create_directories(copy);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const fs::path from = root / ("records.sqlite" + std::string(suffix));
      if (fs::exists(from)) fs::copy_file(from, copy / from.filename());
    }
    if (!inChild([&] { post(root, dir / "calls.txt", dir / "post.txt"); })) return 1;
    const auto posted = readFields(dir / "post.txt");
    std::string clientTag;
    uint16_t clientNumber = 0;
    {
      Installation inst(root);
      clientTag = std::string(inst.commonArea().clientTag());
      clientNumber = inst.commonArea().clientNumber();
    }
    if (!inChild([&] {
          replay(root / "records.sqlite", copy / "records.sqlite", dir / "calls.txt",
                 dir / "replay.txt", clientTag, clientNumber);
        }))
      return 1;
    const auto replayed = readFields(dir / "replay.txt");

    const double seconds = std::stod(posted.at(0));
    const double replaySeconds = std::stod(replayed.at(0));
    const double calls = std::stod(posted.at(2));
    postSeconds[size] = seconds;
    std::printf("%9zu %8.2f %13.0f %9.1f %16.2f %10.2f %7.2f %16.1f   RunResult %s%s\n", size,
                seconds, size / seconds, std::stod(posted.at(1)) / 1024.0, calls / size,
                replaySeconds, seconds / replaySeconds, std::stod(replayed.at(1)) / 1024.0,
                posted.at(3).c_str(),
                replayed.at(3) == "0" ? "" : ("  replay failures " + replayed.at(3)).c_str());
    if (keep)
      std::printf("  kept: %s\n", dir.c_str());
    else
      fs::remove_all(dir);
  }
  if (postSeconds.count(100'000) && postSeconds.count(1'000'000))
    std::printf("1,000,000 cost %.2f times 100,000\n",
                postSeconds[1'000'000] / postSeconds[100'000]);
  return 0;
}
