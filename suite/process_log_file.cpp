// Sqalr974 and Snoza04: the two routines that receive every process-log record.

#include "suite/process_log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "COPYS/process_log_record.h"
#include "platform/runtime/runtime.h"
#include "suite/routine_groups.h"

namespace mrv {

namespace {

// Return code of Snoza04 when the record could not be stored.
constexpr int kLogNotWritten = 8;

std::string field(ConstBytes bytes) {
  std::string text = printableText(bytes);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string quoted(ConstBytes bytes) {
  return "\"" + field(bytes) + "\"";
}

// The process log file, opened at its first line and kept open while the program's storage
// lives (the run). Each line is one write to a file opened for appending, so lines of several
// processes never mix and a killed process leaves every line it wrote before.
class LogFile {
 public:
  LogFile() = default;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool append(const std::filesystem::path& path, std::string& line, std::string& why) {
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      why = std::strerror(errno);
      return false;
    }
    line.push_back('\n');
    const ssize_t written = ::write(fd_, line.data(), line.size());
    if (written == static_cast<ssize_t>(line.size())) return true;
    why = written < 0 ? std::strerror(errno) : "short write";
    return false;
  }

 private:
  int fd_ = -1;
};

constexpr ParamSpec kCompanionParams[] = {{"common area", CommonArea::kSize},
                                          {"record", ProcessLogRecord::kSize}};

// Sqalr974: receives every record before it is logged. This installation keeps the log
// through Snoza04 alone, so the record is only accepted.
class ProcessLogCompanion : public Program {
 public:
  Signature signature() const override { return kCompanionParams; }
  int call(Runtime&, Items) override { return 0; }
};

constexpr ParamSpec kLogFileParams[] = {{"common area", CommonArea::kSize},
                                        {"operation", kOperationSize},
                                        {"record", ProcessLogRecord::kSize},
                                        {"key area", 60},
                                        {"status", kStatusSize},
                                        {"key number", kKeyNumberSize},
                                        {"open mode", kOpenModeSize}};

// Snoza04: appends the record to the process log (operation "00002", insert). Its operation,
// status, key-number and open-mode items are left as they came: in an access program they are the
// caller's fields, and the caller reads its status after the access program returns.
class ProcessLogFile : public Program {
 public:
  Signature signature() const override { return kLogFileParams; }
  int call(Runtime& rt, Items items) override {
    if (rt.dataRoot().empty()) {
      displayError(
          rt, "error in " + runningPrograms(rt) + ": the process log has no place (no data root)");
      return kLogNotWritten;
    }
    if (asText(items[1]) != "00002") {
      displayError(rt, "error in " + runningPrograms(rt) +
                           ": the process log takes inserts (00002) only, not \"" +
                           printableText(items[1]) + "\"");
      return kLogNotWritten;
    }
    const auto path = processLogPath(rt.dataRoot());
    std::string line = processLogLine(items[2]);
    std::string why;
    if (!file_.append(path, line, why)) {
      displayError(rt, "error in " + runningPrograms(rt) + ": the process log " + path.string() +
                           " cannot be written: " + why);
      return kLogNotWritten;
    }
    return 0;
  }

 private:
  LogFile file_;
};

}  // namespace

std::filesystem::path processLogPath(const std::filesystem::path& dataRoot) {
  return dataRoot / "process.log";
}

std::string processLogLine(ConstBytes bytes) {
  std::string copy(bytes.begin(), bytes.end());
  const ProcessLogRecord r(copy);
  return "start=" + field(r.startDate()) + "." + field(r.startTime()) +
         " end=" + field(r.endDate()) + "." + field(r.endTime()) +
         " program=" + quoted(r.programText()) + " company=" + quoted(r.companyCode()) +
         " user=" + field(r.userCode()) + " station=" + field(r.stationCode()) +
         " environment=" + field(ConstBytes(&r.environmentCode(), 1)) +
         " inserts=" + field(r.insertCount()) + " updates=" + field(r.updateCount()) +
         " deletes=" + field(r.deleteCount()) + " process=" + quoted(r.processId()) +
         " title=" + quoted(r.processTitle());
}

void registerProcessLogRoutines(Runtime& rt) {
  rt.registerProgram("Sqalr974", makeProgram<ProcessLogCompanion>);
  rt.registerProgram("Snoza04", makeProgram<ProcessLogFile>);
}

}  // namespace mrv
