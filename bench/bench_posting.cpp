// The posting and the consistency listing at scale, as the figures of their goals:
//   - FMRVR25 posting in one transaction, movements per second, at each size of day;
//   - the time at the largest size over the time at the smallest, in the interleaved rounds and
//     side by side (the largest posting beside postings of the smallest, one after another over
//     the same time, so that the ratio does not depend on what the machine did in between);
//   - FMRVT03A (every date, every currency) over the smallest day, movements per second;
//   - the share of the posting's time spent writing the process log (inside Snoza04), beside
//     the share that the same number of bare writes of a log line would take: the floor of
//     writing each line with one call;
//   - the peak memory of the posting process;
//   - FMRVT06A end to end, as the operator runs it (`mrv --data DAY run FMRVT06A` on a day made
//     with `mrv init` and `mrv gen`, the ledger not yet made): seconds, movements per second and
//     the peak memory of the process, at each end-to-end size; with --before, the same with
//     another build's mrv beside it; and the floor program (posting_floor: the same SQLite
//     statements in one transaction, nothing above them) on the same day, with the ratio.
// Each figure is the minimum and the median of several rounds, and the rounds interleave the
// sizes (100,000, 1,000,000, 100,000, ...), so that a machine shared with others slows every
// size alike. Give the machine's core count with the figures.
//
//   bench_posting [--sizes 100000,1000000] [--rounds 3] [--work DIR] [--replay]
//                 [--end-to-end-sizes 10000,100000] [--before MRV] [--end-to-end-only]
//
// Every day is generated once into DIR (a temporary directory unless given; an installation
// prepared there before is used again) and copied for each run, each in a process of its own
// so that each peak memory is its own. --replay also replays, once per size, the posting's
// record-manager calls alone against a copy of the store taken before the posting (each write
// with the records the posting left in its file, in key order, each read with their keys,
// sequential reads as they came): the floor of the programs.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "COPYS/common_area.h"
#include "host/installation.h"
#include "host/program_call.h"
#include "modules/day_generator.h"
#include "modules/master_data_loader.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "suite/process_log_file.h"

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

// User and system time of this process so far.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts the function in a child process of its own.
pid_t startChild(const std::function<void()>& work) {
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
  return pid;
}

// Whether a child's wait status says that it ended with exit code 0.
bool exitedCleanly(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for a child of startChild; false when it failed.
bool childSucceeded(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return exitedCleanly(status);
}

// Runs the function in a child process; false when it failed.
bool inChild(const std::function<void()>& work) {
  return childSucceeded(startChild(work));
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

// Snoza04 under its own name, timed: the running total of its calls' nanoseconds and the number
// of its calls are kept in the runtime's settings under kProcessLogNanoseconds and
// kProcessLogCalls.
constexpr const char* kProcessLogNanoseconds = "bench.process_log_ns";
constexpr const char* kProcessLogCalls = "bench.process_log_calls";

class TimedProcessLog : public Program {
 public:
  Signature signature() const override { return inner_->signature(); }
  int call(Runtime& rt, Items items) override {
    const auto start = Clock::now();
    const int result = inner_->call(rt, items);
    total_ += Clock::now() - start;
    rt.settings()[kProcessLogNanoseconds] =
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(total_).count());
    rt.settings()[kProcessLogCalls] = std::to_string(++calls_);
    return result;
  }

 private:
  std::unique_ptr<Program> inner_ = makeProcessLogFile();
  Clock::duration total_{};
  uint64_t calls_ = 0;
};

void runTransaction(Runtime& rt, CommonArea ca, int16_t operation) {
  std::array<char, rm::kPositionBlockSize> position{};
  uint16_t length = 0;
  const int16_t status = rt.recordManager().call(operation, position, {}, length, {}, 0,
                                                 ca.clientTag(), ca.clientNumber());
  if (status != 0)
    throw std::runtime_error("transaction operation " + std::to_string(operation) + ": status " +
                             std::to_string(status));
}

void throwOnErrors(Runtime& rt, const char* what) {
  if (!rt.journal().errors.empty())
    throw std::runtime_error(std::to_string(rt.journal().errors.size()) + " errors in " + what +
                             ", the first: " + rt.journal().errors.front());
}

// The posting inside one transaction. Its figures file gets the seconds, the peak memory in
// kilobytes, the seconds inside Snoza04, the RunResult, the processor seconds and the number of
// Snoza04's calls. With a calls file, the posting's record-manager calls are recorded for the
// replay.
void post(const fs::path& root, const fs::path& figuresFile, const fs::path& callsFile = {}) {
  Installation inst(root);
  Runtime& rt = inst.runtime();
  rt.clock().fix(std::string(kRunDate), std::string(kRunTime));
  rt.registerProgram("Snoza04", makeProgram<TimedProcessLog>);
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
  std::ofstream operations;
  if (!callsFile.empty()) {
    operations.open(operationsFileOf(callsFile), std::ios::binary);
    inst.store().setFaultHook([&](int16_t operation, std::string_view file) {
      auto found = fileIndex.find(file);
      if (found == fileIndex.end()) {
        found = fileIndex.emplace(std::string(file), static_cast<uint16_t>(files.size())).first;
        files.emplace_back(file);
      }
      const RecordedCall call{operation, found->second};
      operations.write(reinterpret_cast<const char*>(&call), sizeof call);
      return std::optional<int16_t>();
    });
  }

  ca.runResult() = '0';
  rt.settings()[kProcessLogNanoseconds] = "0";
  rt.settings()[kProcessLogCalls] = "0";
  const double cpuBefore = cpuSeconds();
  const auto start = Clock::now();
  runTransaction(rt, ca, rm::kBeginTransaction);
  rt.runMain("FMRVR25", {inst.area()});
  throwOnErrors(rt, "the posting");
  runTransaction(rt, ca, rm::kEndTransaction);
  const double seconds = secondsSince(start);
  const double cpu = cpuSeconds() - cpuBefore;
  inst.store().setFaultHook(nullptr);
  throwOnErrors(rt, "the posting");
  const double logSeconds = std::stod(rt.settings()[kProcessLogNanoseconds]) / 1e9;
  const std::string logCalls = rt.settings()[kProcessLogCalls];

  if (!callsFile.empty()) {
    operations.close();
    std::ofstream out(callsFile);
    out << files.size() << "\n";
    for (const std::string& file : files) out << file << "\n";
  }
  std::ofstream(figuresFile) << seconds << " " << peakKilobytes() << " " << logSeconds << " "
                             << ca.runResult() << " " << cpu << " " << logCalls << "\n";
}

// The consistency listing of every date and currency, by MovementEntryKey. Its figures file
// gets the seconds and the listing's stored lines.
void list(const fs::path& root, const fs::path& figuresFile) {
  Installation inst(root);
  Runtime& rt = inst.runtime();
  rt.clock().fix(std::string(kRunDate), std::string(kRunTime));
  const std::vector<std::string> every = {"00000000", "3",        "00000000", "3", "00000000",
                                          "3",        "00000000", "3",        "N", ""};
  const auto start = Clock::now();
  callWithArguments(rt, inst.area(), "FMRVT03A", every);
  const double seconds = secondsSince(start);
  throwOnErrors(rt, "the consistency listing");
  const auto lineFile = inst.store().fileInfo(rt.journal().listings.at(0).lineFile);
  std::ofstream(figuresFile) << seconds << " " << (lineFile ? lineFile->recordCount : 0) << "\n";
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

// An installation with the day of the size, prepared once into the work directory.
fs::path preparedDay(const fs::path& work, std::size_t size) {
  const fs::path dir = work / ("prepared-" + std::to_string(size));
  if (fs::exists(dir / "prepared")) return dir;
  fs::remove_all(dir);
  std::cout << "preparing a day of " << size << " movements in " << dir << "\n";
  if (!inChild([&] { prepare(dir, size); })) throw std::runtime_error("preparing failed");
  std::ofstream(dir / "prepared");
  return dir;
}

fs::path freshCopy(const fs::path& prepared, const fs::path& to) {
  fs::remove_all(to);
  fs::copy(prepared, to, fs::copy_options::recursive);
  return to;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printFigure(const std::string& name, const std::vector<double>& values, const char* format) {
  if (values.empty()) return;
  char min[32], mid[32];
  std::snprintf(min, sizeof min, format, *std::min_element(values.begin(), values.end()));
  std::snprintf(mid, sizeof mid, format, median(values));
  std::printf("%-64s %10s / %s\n", name.c_str(), min, mid);
}

std::string withCommas(std::size_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  return digits;
}

// Microseconds of one bare write of a process-log line: the line, appended with one write each
// time to a file of its own in the work directory, as Snoza04 appends it.
double bareLogWriteMicroseconds(const fs::path& work, const std::string& line) {
  const fs::path file = work / "bare-write.log";
  constexpr int kWrites = 200'000;
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot open " + file.string());
  const auto start = Clock::now();
  for (int i = 0; i < kWrites; ++i)
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      ::close(fd);
      throw std::runtime_error("cannot write " + file.string());
    }
  const double seconds = secondsSince(start);
  ::close(fd);
  fs::remove(file);
  return seconds * 1e6 / kWrites;
}

// The last line of a process log.
std::string lastLogLine(const fs::path& root) {
  std::ifstream in(processLogPath(root));
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last + "\n";
}

// The largest day's posting beside postings of the smallest, one after another over the same
// time, so that both see the same machine: the largest posting's time over the mean time of the
// smaller postings that ended before it. Returns the ratio and the number of those postings.
std::pair<double, int> sideBySideRatio(const fs::path& work, const fs::path& largePrepared,
                                       const fs::path& smallPrepared) {
  const fs::path largeRoot = freshCopy(largePrepared, work / "run-large");
  const pid_t large = startChild([&] { post(largeRoot, work / "post-large.txt"); });
  std::vector<double> small;
  for (;;) {
    const fs::path smallRoot = freshCopy(smallPrepared, work / "run");
    if (!inChild([&] { post(smallRoot, work / "post.txt"); }))
      throw std::runtime_error("posting failed");
    int status = 0;
    if (waitpid(large, &status, WNOHANG) == large) {
      if (!exitedCleanly(status)) throw std::runtime_error("posting failed");
      break;
    }
    small.push_back(std::stod(readFields(work / "post.txt").at(0)));
  }
  fs::remove_all(work / "run-large");
  if (small.empty()) throw std::runtime_error("no smaller posting ended beside the largest");
  const double mean = std::accumulate(small.begin(), small.end(), 0.0) / small.size();
  const double largeSeconds = std::stod(readFields(work / "post-large.txt").at(0));
  return {largeSeconds / mean, static_cast<int>(small.size())};
}

// The replay of one size: a posting with its calls recorded, and its calls replayed alone.
void replaySize(const fs::path& prepared, const fs::path& work, std::size_t size) {
  const fs::path root = freshCopy(prepared, work / "run"), copy = work / "copy";
  fs::remove_all(copy);
  fs::create_directories(copy);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path from = root / ("records.sqlite" + std::string(suffix));
    if (fs::exists(from)) fs::copy_file(from, copy / from.filename());
  }
  if (!inChild([&] { post(root, work / "post.txt", work / "calls.txt"); }))
    throw std::runtime_error("posting failed");
  std::string clientTag;
  uint16_t clientNumber = 0;
  {
    Installation inst(root);
    clientTag = std::string(inst.commonArea().clientTag());
    clientNumber = inst.commonArea().clientNumber();
  }
  if (!inChild([&] {
        replay(root / "records.sqlite", copy / "records.sqlite", work / "calls.txt",
               work / "replay.txt", clientTag, clientNumber);
      }))
    throw std::runtime_error("replay failed");
  const auto posted = readFields(work / "post.txt");
  const auto replayed = readFields(work / "replay.txt");
  const double seconds = std::stod(posted.at(0)), replaySeconds = std::stod(replayed.at(0));
  std::printf(
      "replay %9s: posting %.2f s, %.2f calls/movement, replay %.2f s, ratio %.2f, replay "
      "peak %.1f MB%s\n",
      withCommas(size).c_str(), seconds, std::stod(replayed.at(2)) / size, replaySeconds,
      seconds / replaySeconds, std::stod(replayed.at(1)) / 1024.0,
      replayed.at(3) == "0" ? "" : ("  replay failures " + replayed.at(3)).c_str());
}

// The programs built beside this one (mrv, posting_floor).
fs::path besideThisProgram(const std::string& name) {
  return fs::canonical("/proc/self/exe").parent_path() / name;
}

// One run of a command in a process of its own: its wall-clock seconds and peak memory, its
// standard output kept in a file.
struct CommandRun {
  double seconds = 0;
  double peakMegabytes = 0;
};

CommandRun runCommand(const std::vector<std::string>& command, const fs::path& output) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::cout.flush();
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  CommandRun run{secondsSince(start), usage.ru_maxrss / 1024.0};
  // Exit status 4: the work was done with a warning (a generated day names offices that are
  // not on file, which the posting's listing notes).
  const bool done = exitedCleanly(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 4);
  if (!done) throw std::runtime_error(command.front() + " failed, see " + output.string());
  return run;
}

// A day as the operator makes one, prepared once into the work directory: `mrv init`, then
// `mrv gen`. Its ledger file is made by its first posting.
fs::path operatorDay(const fs::path& work, const fs::path& mrv, std::size_t size) {
  const fs::path dir = work / ("operator-" + std::to_string(size));
  if (fs::exists(dir / "prepared")) return dir;
  fs::remove_all(dir);
  std::cout << "generating an operator's day of " << size << " movements in " << dir << "\n";
  runCommand({mrv.string(), "init", dir.string()}, work / "init.txt");
  runCommand({mrv.string(), "--data", dir.string(), "gen", "--entries", std::to_string(size)},
             work / "gen.txt");
  std::ofstream(dir / "prepared");
  return dir;
}

// FMRVT06A end to end with the given mrv on a fresh copy of the day.
CommandRun checkAndPost(const fs::path& mrv, const fs::path& day, const fs::path& work) {
  const fs::path root = freshCopy(day, work / "run");
  const CommandRun run =
      runCommand({mrv.string(), "--data", root.string(), "run", "FMRVT06A"}, work / "run.txt");
  std::ifstream in(work / "run.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.find("FMRVT06A: return code 0, RunResult \"0\"") == std::string::npos)
    throw std::runtime_error(mrv.string() + " run FMRVT06A did not post, see " +
                             (work / "run.txt").string());
  return run;
}

// The floor program on a fresh copy of the day.
CommandRun floorOf(const fs::path& day, const fs::path& work) {
  const fs::path root = freshCopy(day, work / "run");
  return runCommand(
      {besideThisProgram("posting_floor").string(), (root / "records.sqlite").string()},
      work / "floor.txt");
}

// FMRVT06A end to end (and with --before the other mrv) beside the floor program, rounds
// interleaved, each size in each round.
void endToEnd(const fs::path& work, const std::vector<std::size_t>& sizes, int rounds,
              const fs::path& before) {
  const fs::path mrv = besideThisProgram("mrv");
  std::map<std::size_t, fs::path> days;
  for (std::size_t size : sizes) days[size] = operatorDay(work, mrv, size);
  struct Figures {
    std::vector<double> seconds, rates, peaks, ratios;
  };
  std::map<std::size_t, Figures> after, previous, floor;
  const auto note = [](Figures& f, const CommandRun& run, std::size_t size, double floorSeconds) {
    f.seconds.push_back(run.seconds);
    f.rates.push_back(size / run.seconds);
    f.peaks.push_back(run.peakMegabytes);
    if (floorSeconds > 0) f.ratios.push_back(run.seconds / floorSeconds);
  };
  for (int round = 1; round <= rounds; ++round) {
    for (std::size_t size : sizes) {
      const CommandRun bottom = floorOf(days[size], work);
      const CommandRun ours = checkAndPost(mrv, days[size], work);
      note(floor[size], bottom, size, 0);
      note(after[size], ours, size, bottom.seconds);
      std::printf(
          "round %d: FMRVT06A %9s: %7.2f s %8.0f movements/s  peak %6.1f MB  floor %.2f s"
          "  ratio %.2f\n",
          round, withCommas(size).c_str(), ours.seconds, size / ours.seconds, ours.peakMegabytes,
          bottom.seconds, ours.seconds / bottom.seconds);
      if (before.empty()) continue;
      const CommandRun theirs = checkAndPost(before, days[size], work);
      note(previous[size], theirs, size, bottom.seconds);
      std::printf(
          "round %d: FMRVT06A %9s before: %7.2f s %8.0f movements/s  peak %6.1f MB  ratio "
          "%.2f\n",
          round, withCommas(size).c_str(), theirs.seconds, size / theirs.seconds,
          theirs.peakMegabytes, theirs.seconds / bottom.seconds);
      std::cout.flush();
    }
  }
  std::printf("\nFMRVT06A end to end, %d rounds, min / median (%u cores)\n", rounds,
              std::thread::hardware_concurrency());
  for (std::size_t size : sizes) {
    const std::string at = " at " + withCommas(size);
    const std::pair<const char*, Figures*> sides[] = {
        {"FMRVT06A", &after[size]}, {"FMRVT06A before", &previous[size]}, {"floor", &floor[size]}};
    for (const auto& [name, figures] : sides) {
      if (figures->seconds.empty()) continue;
      printFigure(std::string(name) + " seconds" + at, figures->seconds, "%.2f");
      printFigure(std::string(name) + " movements/s" + at, figures->rates, "%.0f");
      printFigure(std::string(name) + " peak memory, MB" + at, figures->peaks, "%.1f");
      printFigure(std::string(name) + " / floor time" + at, figures->ratios, "%.2f");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes = {100'000, 1'000'000};
  int rounds = 3;
  fs::path work;
  bool withReplay = false;
  CLI::App app("the posting FMRVR25 and the consistency listing FMRVT03A on generated days");
  app.add_option("--sizes", sizes, "movements per day")->delimiter(',')->capture_default_str();
  app.add_option("--rounds", rounds, "runs of each figure, interleaved")->capture_default_str();
  app.add_option("--work", work,
                 "where the days are prepared and kept (default: a temporary "
                 "directory, removed afterwards)");
  app.add_flag("--replay", withReplay, "also replay each posting's record-manager calls alone");
  std::vector<std::size_t> endToEndSizes = {10'000, 100'000};
  fs::path before;
  bool endToEndOnly = false;
  app.add_option("--end-to-end-sizes", endToEndSizes, "movements per day of FMRVT06A end to end")
      ->delimiter(',')
      ->capture_default_str();
  app.add_option("--before", before, "another build's mrv, run beside this one's end to end");
  app.add_flag("--end-to-end-only", endToEndOnly, "only FMRVT06A end to end and the floor");
  CLI11_PARSE(app, argc, argv);
  if (sizes.empty() || rounds < 1) return 2;
  if (!before.empty()) before = fs::absolute(before);

  const bool temporary = work.empty();
  if (temporary) {
    std::string pattern = (fs::temp_directory_path() / "mrv-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    work = pattern;
  }
  fs::create_directories(work);
  try {
    if (!endToEndSizes.empty()) endToEnd(work, endToEndSizes, rounds, before);
    if (endToEndOnly) {
      fs::remove_all(work / "run");
      if (temporary) fs::remove_all(work);
      return 0;
    }
    std::map<std::size_t, fs::path> prepared;
    for (std::size_t size : sizes) prepared[size] = preparedDay(work, size);
    const std::size_t smallest = *std::min_element(sizes.begin(), sizes.end());
    const std::size_t largest = *std::max_element(sizes.begin(), sizes.end());

    std::map<std::size_t, std::vector<double>> rates, seconds, logShares, bareShares, peaks;
    std::vector<double> listingRates, sideBySide, bareWrites;
    const std::string logLine = lastLogLine(prepared[smallest]);
    uint64_t listingLines = 0;
    for (int round = 1; round <= rounds; ++round) {
      for (std::size_t size : sizes) {
        const fs::path root = freshCopy(prepared[size], work / "run");
        if (!inChild([&] { post(root, work / "post.txt"); })) return 1;
        const auto f = readFields(work / "post.txt");
        const double s = std::stod(f.at(0)), share = std::stod(f.at(2)) / s;
        seconds[size].push_back(s);
        rates[size].push_back(size / s);
        logShares[size].push_back(100 * share);
        peaks[size].push_back(std::stod(f.at(1)) / 1024.0);
        bareWrites.push_back(bareLogWriteMicroseconds(work, logLine));
        bareShares[size].push_back(100 * bareWrites.back() * 1e-6 * std::stod(f.at(5)) / s);
        std::printf(
            "round %d: FMRVR25 %9s: %7.2f s (processor %.2f s) %8.0f movements/s  peak "
            "%6.1f MB  process log %4.1f%%  RunResult %s\n",
            round, withCommas(size).c_str(), s, std::stod(f.at(4)), size / s, peaks[size].back(),
            100 * share, f.at(3).c_str());
        if (size != smallest) continue;
        const fs::path listed = freshCopy(prepared[size], work / "run");
        if (!inChild([&] { list(listed, work / "list.txt"); })) return 1;
        const auto l = readFields(work / "list.txt");
        listingRates.push_back(size / std::stod(l.at(0)));
        listingLines = std::stoull(l.at(1));
        std::printf("round %d: FMRVT03A %9s: %7.2f s %8.0f movements/s  %s listing lines\n", round,
                    withCommas(size).c_str(), std::stod(l.at(0)), listingRates.back(),
                    withCommas(listingLines).c_str());
      }
      if (largest != smallest) {
        const auto [ratio, beside] = sideBySideRatio(work, prepared[largest], prepared[smallest]);
        sideBySide.push_back(ratio);
        std::printf("round %d: FMRVR25 %s beside %d postings of %s: time ratio %.2f\n", round,
                    withCommas(largest).c_str(), beside, withCommas(smallest).c_str(), ratio);
      }
      std::cout.flush();
    }

    std::printf("\n%d rounds, min / median (%u cores)\n", rounds,
                std::thread::hardware_concurrency());
    for (std::size_t size : sizes)
      printFigure("FMRVR25 posting in one transaction, movements/s at " + withCommas(size),
                  rates[size], "%.0f");
    if (largest != smallest) {
      std::vector<double> ratios;
      for (int r = 0; r < rounds; ++r) ratios.push_back(seconds[largest][r] / seconds[smallest][r]);
      printFigure(withCommas(largest) + " / " + withCommas(smallest) + " time (each round)", ratios,
                  "%.2f");
      printFigure(withCommas(largest) + " / " + withCommas(smallest) + " time, side by side",
                  sideBySide, "%.2f");
    }
    printFigure("FMRVT03A at " + withCommas(smallest) + " movements (" + withCommas(listingLines) +
                    " listing lines), movements/s",
                listingRates, "%.0f");
    for (std::size_t size : sizes)
      printFigure("process-log writing, % of the posting's time at " + withCommas(size),
                  logShares[size], "%.1f");
    printFigure("one bare write of a process-log line, microseconds", bareWrites, "%.2f");
    for (std::size_t size : sizes)
      printFigure("the same writes alone, % of the posting's time at " + withCommas(size),
                  bareShares[size], "%.1f");
    printFigure("peak memory of the posting at " + withCommas(largest) + ", MB", peaks[largest],
                "%.1f");
    if (withReplay)
      for (std::size_t size : sizes) replaySize(prepared[size], work, size);
  } catch (const std::exception& e) {
    std::cerr << "bench_posting: " << e.what() << "\n";
    if (temporary) fs::remove_all(work);
    return 1;
  }
  fs::remove_all(work / "run");
  fs::remove_all(work / "copy");
  if (temporary) fs::remove_all(work);
  return 0;
}
