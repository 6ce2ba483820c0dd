/*
 * Supplies two small programs that use the log and the locator as real ones do, and recorders that
 * take the place of called routines. Both programs begin the log, look up a label that is not
 * blank, and return what the log's write returns. They differ in whose access fields they use:
 * FrameAccess works on the caller's items, FrameRun on its own members, which keep their values
 * until the program is cancelled.
 */
#include "tests/frame_test_program.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/locate_file.h"
#include "COPYS/process_log.h"

namespace mrv {

namespace {

// The order here fixes the indexes used in FrameAccess::call and the order of the items that tests
// pass after the common area.
constexpr ParamSpec kAccessParams[] = {{"common area", CommonArea::kSize},
                                       {"operation", 5},
                                       {"label", 8},
                                       {"path", 44},
                                       {"status", 7},
                                       {"key number", 4},
                                       {"open mode", 3},
                                       {"status word", 5}};

class FrameAccess : public Program {
 public:
  Signature signature() const override { return kAccessParams; }
  int call(Runtime& rt, Items items) override {
    const CommonArea ca(items[0]);
    // Operation, status, key number and open mode, taken from the caller's items, so what locator
    // and log write there reaches the caller.
    const AccessFields fields{items[1], items[4], items[5], items[6]};
    log_.begin(rt, ca, fields);
    if (!isAllSpaces(items[2])) {
      std::copy_n(items[2].begin(), 8, locator_.label.begin());
      locator_.locate(rt, ca, fields, statusWord_);
      std::copy(locator_.path.begin(), locator_.path.end(), items[3].begin());
      // The cast keeps a negative status word within the five digits: -1 would become 65535. With
      // a blank label, path and status word stay as the caller passed them.
      putDigitsExact(items[7], static_cast<uint16_t>(statusWord_));
    }
    return log_.write(rt, ca, fields);
  }

 private:
  ProcessLog log_{"Frameacc"};
  FileLocator locator_;
  int16_t statusWord_ = 0;
};

constexpr ParamSpec kRunParams[] = {{"common area", CommonArea::kSize}, {"label", 8}};

class FrameRun : public Program {
 public:
  Signature signature() const override { return kRunParams; }
  int call(Runtime& rt, Items items) override {
    const CommonArea ca(items[0]);
    log_.begin(rt, ca, own_.fields());
    // Set before the lookup, because the message for a label without an entry names the running
    // program.
    setRunningProgramName(ca, "FRAMERUN");
    if (!isAllSpaces(items[1])) {
      std::copy_n(items[1].begin(), 8, locator_.label.begin());
      locator_.locate(rt, ca, own_.fields(), statusWord_);
    }
    return log_.write(rt, ca, own_.fields());
  }

 private:
  ProcessLog log_{"Framerun"};
  // The log's write leaves "00002" in the operation here, which the next run's begin counts as an
  // insert.
  OwnAccessFields own_;
  FileLocator locator_;
  int16_t statusWord_ = 0;
};

// Stand-ins that record their calls: the routine's name and parameter list.
struct Sqalr974Routine {
  static constexpr const char* kName = "Sqalr974";
  static constexpr ParamSpec kParams[] = {{"common area", CommonArea::kSize}, {"record", 325}};
};
struct Sqalr995Routine {
  static constexpr const char* kName = "Sqalr995";
  static constexpr ParamSpec kParams[] = {
      {"common area", CommonArea::kSize}, {"label", 8}, {"first path", 44}, {"second path", 44}};
};
struct Sqalr991Routine {
  static constexpr const char* kName = "Sqalr991";
  static constexpr ParamSpec kParams[] = {{"common area", CommonArea::kSize}, {"record", 174}};
};

// Routine supplies name and parameter list, and its second item is the one recorded.
template <class Routine>
class Recorder : public Program {
 public:
  Signature signature() const override { return Routine::kParams; }
  int call(Runtime& rt, Items items) override {
    // The events grow with each call, while the item below is overwritten, so the settings hold
    // the order of all calls but the data of the last.
    rt.settings()["events"] += std::string(Routine::kName) + ";";
    rt.settings()[Routine::kName] = std::string(items[1].begin(), items[1].end());
    return 0;
  }
};

}  // namespace

void registerFrameTestPrograms(Runtime& rt) {
  // A factory is registered, not an object, so a cancelled program can be built again with fresh
  // members.
  rt.registerProgram("FRAMEACC", makeProgram<FrameAccess>);
  rt.registerProgram("FRAMERUN", makeProgram<FrameRun>);
}

void registerRecorder(Runtime& rt, std::string_view name) {
  // The routine is a template argument and must be picked by comparing names. Case counts, and an
  // unknown name throws instead of leaving a test without its recorder.
  if (name == "Sqalr974")
    rt.registerProgram(name, makeProgram<Recorder<Sqalr974Routine>>);
  else if (name == "Sqalr995")
    rt.registerProgram(name, makeProgram<Recorder<Sqalr995Routine>>);
  else if (name == "Sqalr991")
    rt.registerProgram(name, makeProgram<Recorder<Sqalr991Routine>>);
  else
    throw std::invalid_argument("no recorder for " + std::string(name));
}

}  // namespace mrv
