// EXIST and Remove (a file of the store, else a plain file under the data root) and Sqalr776
// (the suite's file creator).

#include <filesystem>
#include <system_error>

#include "COPYS/codecs.h"
#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"
#include "suite/routine_groups.h"

namespace mrv {

namespace {

// The access programs pass a path of 44 characters, the spool one of 42.
constexpr ParamSpec kFileParams[] = {{"path", 42, true}, {"result", 2}};

bool plainFileExists(const Runtime& rt, std::string_view path) {
  const auto mapped = mapSuitePath(rt.dataRoot(), path);
  std::error_code ec;
  return mapped && std::filesystem::is_regular_file(*mapped, ec);
}

// EXIST: result "00" when the path names a file of the store or a plain file, else "01".
class FileExists : public Program {
 public:
  Signature signature() const override { return kFileParams; }
  int call(Runtime& rt, Items items) override {
    const std::string_view path = asText(items[0]);
    const bool exists =
        (rt.hasRecordManager() && rt.recordManager().fileExists(path)) || plainFileExists(rt, path);
    putText(items[1], exists ? "00" : "01");
    return 0;
  }
};

// Remove: removes the file of the store, else the plain file, that the path names. Result
// "00" when it was removed, "01" when there was no such file, "02" when it exists and could
// not be removed (reported). Directories are never removed. A store held by another station
// (84) is waited for within the bound of LockWait. Inside the caller's transaction the removal
// is part of it.
class RemoveFile : public Program {
 public:
  Signature signature() const override { return kFileParams; }
  int call(Runtime& rt, Items items) override {
    const std::string_view path = asText(items[0]);
    if (rt.hasRecordManager()) {
      const std::string file(trimRight(path));
      LockWait lockWait(rt);
      int16_t status;
      do status = rt.recordManager().removeFile(path);
      while (status == rm::status::kLocked && lockWait.again(file, "remove"));
      if (status == rm::status::kOk) return result(items, "00");
      if (status != rm::status::kFileNotFound && status != rm::status::kInvalidFileName)
        return failed(
            rt, items,
            "status " + std::to_string(status) + " (" + std::string(rm::statusText(status)) + ")");
    }
    const auto mapped = mapSuitePath(rt.dataRoot(), path);
    std::error_code ec;
    if (!mapped || !std::filesystem::is_regular_file(*mapped, ec)) return result(items, "01");
    if (!std::filesystem::remove(*mapped, ec)) return failed(rt, items, ec.message());
    return result(items, "00");
  }

 private:
  static int result(Items items, std::string_view code) {
    putText(items[1], code);
    return 0;
  }
  static int failed(Runtime& rt, Items items, const std::string& why) {
    displayError(rt, "error in " + runningPrograms(rt) + ": file \"" +
                         printableText(trimRight(asText(items[0]))) +
                         "\" cannot be removed: " + why);
    return result(items, "02");
  }
};

constexpr ParamSpec kCreatorParams[] = {{"common area", CommonArea::kSize},
                                        {"caller", 8},
                                        {"label", 8},
                                        {"path", 42},
                                        {"record length", 2},
                                        {"page size", 2},
                                        {"result", 2}};

// Sqalr776: the suite's own file creator. This installation has none besides FMRVR05, so
// every request answers "01" (not done) and FMRVR05 creates the file itself.
class DelegatedCreate : public Program {
 public:
  Signature signature() const override { return kCreatorParams; }
  int call(Runtime&, Items items) override {
    putText(items[6], "01");
    return 0;
  }
};

}  // namespace

void registerFileRoutines(Runtime& rt) {
  rt.registerProgram("EXIST", makeProgram<FileExists>);
  rt.registerProgram("Remove", makeProgram<RemoveFile>);
  rt.registerProgram("Sqalr776", makeProgram<DelegatedCreate>);
}

}  // namespace mrv
