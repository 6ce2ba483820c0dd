// FMRVR05: creates the record file of an access program with the keys its label takes in the
// file-create table. When the common area asks for it, the request goes to Sqalr776 first, and
// the file is created here only when that routine does not answer "00".
//
// Parameters: CommonArea; caller label (8, handed on to Sqalr776 only); access-program label
// (8, upper case); path (44); record length and page size (2-byte binary each); result (2):
// "00" created, "08" label not in the table, "09" the record manager refused the create.

#include <array>
#include <memory>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/file_create_table.h"
#include "COPYS/process_log.h"
#include "COPYS/record_manager_call.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {
    {"CommonArea", CommonArea::kSize},
    {"callerLabel", 8},
    {"label", 8},
    {"path", 44},
    {"recordLength", 2},
    {"pageSize", 2},
    {"result", 2},
};

constexpr std::size_t kPathGivenToSqalr776 = 42;

class Fmrvr05 : public Program {
 public:
  Fmrvr05() { specification_.fill('0'); }

  Signature signature() const override { return kParams; }

  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    const Item callerLabel = items[1], label = items[2], path = items[3];
    const Item recordLength = items[4], pageSize = items[5], result = items[6];

    if (ca.createDelegationFlag() == 'S') {
      const int rc =
          rt.call("Sqalr776", {ca.bytes(), callerLabel, label, path.first(kPathGivenToSqalr776),
                               recordLength, pageSize, result});
      if (asText(result) == "00") return rc;
    }

    const AccessFields fields = own_.fields();
    log_.begin(rt, ca, fields);
    putText(result, "00");
    const std::optional<FileCreateEntry> entry = findFileCreateEntry(asText(label));
    if (!entry) {
      putText(result, "08");
    } else {
      uint16_t dataLength = fillFileSpecification(
          specification_, *entry, readBinary16(recordLength), readBinary16(pageSize));
      const int16_t status = callRecordManager(rt, ca, rm::kCreate, positionBlock_, specification_,
                                               dataLength, path, rm::kCreateReplace);
      if (status != rm::status::kOk) {
        reportRecordManagerError(rt, ca, asText(label), rm::kCreate, status, true);
        putText(result, "09");
      }
    }
    return log_.write(rt, ca, fields);
  }

 private:
  OwnAccessFields own_;
  ProcessLog log_{"FMRVR05"};
  std::array<char, kFileSpecificationCapacity> specification_;
  std::array<char, rm::kPositionBlockSize> positionBlock_{};
};

}  // namespace

std::unique_ptr<Program> makeFmrvr05() {
  return std::make_unique<Fmrvr05>();
}

}  // namespace mrv
