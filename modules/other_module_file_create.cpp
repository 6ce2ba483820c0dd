// The create step of the other modules' access programs. It takes the parameter list of the
// module's own creation routine and creates the file with the keys of the program's layout:
//
//   1  CommonArea      250,542 bytes
//   2  caller label    8 characters (not used)
//   3  label           8 characters: the access program's own label
//   4  path            44 characters: the file to create
//   5  record length   2-byte binary, from the catalogue entry
//   6  page size       2-byte binary, from the catalogue entry
//   7  result          "00" created (or already there), "08" label unknown, "09" refused
//
// A refusal is reported through SQALR31 under the label with operation 14.

#include "modules/other_module_file_create.h"

#include <array>

#include "COPYS/common_area.h"
#include "COPYS/record_manager_call.h"
#include "modules/other_module_files.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {{"CommonArea", CommonArea::kSize},
                                 {"callerLabel", 8},
                                 {"label", 8},
                                 {"path", 44},
                                 {"recordLength", 2},
                                 {"pageSize", 2},
                                 {"result", 2}};

class OtherModuleFileCreate : public Program {
 public:
  Signature signature() const override { return kParams; }

  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    const Item label = items[2];
    const Item path = items[3];
    const Item result = items[6];
    const OtherModuleFile* file = findOtherModuleFile(asText(label));
    if (!file) {
      putText(result, "08");
      return 0;
    }
    const std::string specification = rm::encodeFileSpecification(
        fileSpecification(*file, readBinary16(items[4]), readBinary16(items[5])));
    std::array<char, rm::kPositionBlockSize> position{};
    std::string buffer = specification;
    uint16_t length = static_cast<uint16_t>(buffer.size());
    // Keep-existing: a file another station made meanwhile is left as it is.
    const int16_t status = callRecordManager(rt, ca, rm::kCreate, position, buffer, length, path,
                                             rm::kCreateKeepExisting);
    if (status == rm::status::kOk || status == rm::status::kFileExists) {
      putText(result, "00");
      return 0;
    }
    reportRecordManagerError(rt, ca, asText(label), rm::kCreate, status, true);
    putText(result, "09");
    return 0;
  }
};

}  // namespace

void registerOtherModuleFileCreate(Runtime& rt) {
  rt.registerProgram(kOtherModuleFileCreateRoutine, makeProgram<OtherModuleFileCreate>);
}

}  // namespace mrv
