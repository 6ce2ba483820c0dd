// Sqalr974 and Snoza04: the two routines that receive every process-log record.

#include "suite/process_log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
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

// The longest line: its labels and quotes, every byte of the record as printable text, and
// the line's end.
constexpr std::size_t kLongestLine = 160 + kPrintableBytesPerByte * ProcessLogRecord::kSize;

std::size_t lengthWithoutTrailingSpaces(ConstBytes field) {
  constexpr uint64_t kEightSpaces = 0x2020202020202020ULL;
  std::size_t length = field.size();
  for (uint64_t eight; length >= 8; length -= 8) {
    std::memcpy(&eight, field.data() + length - 8, 8);
    if (eight != kEightSpaces) break;
  }
  while (length > 0 && field[length - 1] == ' ') --length;
  return length;
}

// The line of processLogLine, written at out (room for kLongestLine bytes): each field after
// its label, without its trailing spaces (bytes that cannot be printed stay, as '?'), text
// fields quoted. Answers the line's length.
std::size_t formatLogLine(const ProcessLogRecord& r, char* out) {
  struct Part {
    std::string_view label;
    ConstBytes field;
    bool quoted = false;
  };
  const Part parts[] = {{"start=", r.startDate()},
                        {".", r.startTime()},
                        {" end=", r.endDate()},
                        {".", r.endTime()},
                        {" program=", r.programText(), true},
                        {" company=", r.companyCode(), true},
                        {" user=", r.userCode()},
                        {" station=", r.stationCode()},
                        {" environment=", ConstBytes(&r.environmentCode(), 1)},
                        {" inserts=", r.insertCount()},
                        {" updates=", r.updateCount()},
                        {" deletes=", r.deleteCount()},
                        {" process=", r.processId(), true},
                        {" title=", r.processTitle(), true}};
  char* at = out;
  for (const Part& part : parts) {
    std::memcpy(at, part.label.data(), part.label.size());
    at += part.label.size();
    const std::size_t length = lengthWithoutTrailingSpaces(part.field);
    if (part.quoted) *at++ = '"';
    at = putPrintable(at, part.field.first(length));
    if (part.quoted) *at++ = '"';
  }
  return static_cast<std::size_t>(at - out);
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

  // Appends the line of the record; false with the reason when it cannot.
  bool append(const std::filesystem::path& dataRoot, Bytes record, std::string& why) {
    if (fd_ < 0)
      fd_ =
          ::open(processLogPath(dataRoot).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      why = std::strerror(errno);
      return false;
    }
    std::size_t length = formatLogLine(ProcessLogRecord(record), line_.data());
    line_[length++] = '\n';
    const ssize_t written = ::write(fd_, line_.data(), length);
    if (written == static_cast<ssize_t>(length)) return true;
    why = written < 0 ? std::strerror(errno) : "short write";
    return false;
  }

 private:
  int fd_ = -1;
  std::array<char, kLongestLine + 1> line_;  // the line being written and its end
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
    std::string why;
    if (!file_.append(rt.dataRoot(), items[2], why)) {
      // One line whichever program logs, so that a log that cannot be written is told once.
      displayError(rt, "error in the process log: " + processLogPath(rt.dataRoot()).string() +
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
  std::array<char, kLongestLine> line;
  return std::string(line.data(), formatLogLine(ProcessLogRecord(copy), line.data()));
}

std::unique_ptr<Program> makeProcessLogFile() {
  return std::make_unique<ProcessLogFile>();
}

void registerProcessLogRoutines(Runtime& rt) {
  rt.registerProgram("Sqalr974", makeProgram<ProcessLogCompanion>);
  rt.registerProgram("Snoza04", makeProcessLogFile);
}

}  // namespace mrv
