/*
 * Runs FMRVT06A against a prepared company and gathers what a test compares: the run result, the
 * listing text and the order of the posting's steps. Events reach the trace by two ways: the
 * store's fault hooks report transactions and the movement file's removal, and a wrapper
 * registered under FMRVR25 reports its call through the file-wide pointer. The constructor sets
 * the pointer and both hooks, and the destructor clears them, so two installations must not be
 * alive together. The listing is found afterwards through the run journal's text copies.
 */
#include "tests/fmrvt06a_support.h"
#include "tests/run_journal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/runtime/program.h"

namespace mrv {

std::unique_ptr<Program> makeFmrvr25();

namespace {

constexpr std::string_view kMovementFile = "C:\\MRV\\DATOS\\FMRVA02.DAT";
constexpr std::size_t kTextCopyLineWidth = 500;

// The installation whose stand-ins record into its trace; one test at a time uses them.
CheckInstallation* tracing = nullptr;

// FMRVR25 as registered, its call recorded. The fixed clock moves on by a second first: the
// text copy of a listing is named by the time to the hundredth, so that under one fixed time
// the balance-update listing's copy would take the check listing's name.
class TracedPosting : public Program {
 public:
  Signature signature() const override { return posting_->signature(); }
  int call(Runtime& rt, Items items) override {
    if (tracing) tracing->record("FMRVR25");
    // Adding 100 hundredths works on the time as a number, which loses a leading zero: "09300000"
    // becomes 9300100 and is padded back to "09300100".
    const std::string time = std::to_string(std::stoul(rt.currentTime()) + 100);
    rt.clock().fix(rt.currentDate(), std::string(8 - time.size(), '0') + time);
    return posting_->call(rt, items);
  }

 private:
  std::unique_ptr<Program> posting_ = makeFmrvr25();
};

}  // namespace

CheckInstallation::CheckInstallation() {
  load("accounting-mode",
       "accountingMode,kindDigitA,kindDigitB,kindDigitC,kindDigitD,kindPosition\n"
       "01,01,02,03,05,01\n");
  load("account-groups",
       "accountGroup,groupName,groupClass\n"
       "300,CUENTAS DE ORDEN,4\n");
  load("accounts",
       "accountCode,accountName,accountGroup\n"
       "2201,BIENES EN FIDEICOMISO,300\n");
  tracing = this;
  inst().rt().registerProgram("FMRVR25", makeProgram<TracedPosting>);
  inst().store().setFaultHook(
      [this](int16_t operation, std::string_view file) -> std::optional<int16_t> {
        // The event is recorded before the injected fault is asked, so a begin that a test makes
        // fail still appears in the trace.
        if (file.empty() && operation == rm::kBeginTransaction) record("begin");
        if (file.empty() && operation == rm::kEndTransaction) record("end");
        if (file.empty() && operation == rm::kAbortTransaction) record("abort");
        return fault_ ? fault_(operation, file) : std::nullopt;
      });
  inst().store().setWriteFaultHook(
      [this](std::string_view write, std::string_view file) -> std::optional<WriteFault> {
        if (write == "remove" && file == kMovementFile) record("remove");
        return writeFault_ ? writeFault_(write, file) : std::nullopt;
      });
}

CheckInstallation::~CheckInstallation() {
  // Both hooks capture this object. Members are destroyed in reverse order, trace and fault
  // functions before the posting installation, so the hooks must be gone before that starts.
  inst().store().setFaultHook(nullptr);
  inst().store().setWriteFaultHook(nullptr);
  tracing = nullptr;
}

void CheckInstallation::setClosingDate(std::string_view yyyymmdd) {
  load("accounting-calendar", "calendarCode,closingDate\n000," + std::string(yyyymmdd) + "\n");
}

char CheckInstallation::check(char transactionMode, char runResultBefore) {
  ca().transactionMode() = transactionMode;
  ca().runResult() = runResultBefore;
  // Transactions made while the test loaded its data are dropped here, so the trace holds this run
  // alone.
  trace_.clear();
  inst().rt().runMain("FMRVT06A", {inst().area()});
  return ca().runResult();
}

bool CheckInstallation::movementFileExists() {
  return inst().store().fileExists(kMovementFile);
}

std::string CheckInstallation::checkListingFile() {
  for (const std::string& copy : textCopies(inst().rt().journal())) {
    std::ifstream in(copy, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    // Only the first line is searched. The blank after FMRVT06 keeps a longer name such as
    // FMRVT06A from matching.
    if (file.substr(0, file.find('\n')).find("FMRVT06 ") != std::string::npos) return file;
  }
  return {};
}

std::vector<std::string> CheckInstallation::checkListing() {
  std::vector<std::string> lines;
  std::istringstream in(checkListingFile());
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.size(), kTextCopyLineWidth) << "line " << lines.size() + 1;
    // On a line of blanks the search gives npos, and npos + 1 is 0, so the whole line is erased
    // and an empty one is kept.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

int CheckInstallation::spoolJobsOf(std::string_view program) {
  int jobs = 0;
  for (const ListingOutput& job : spoolJobs(inst().rt().journal()))
    if (job.program == program) ++jobs;
  return jobs;
}

std::vector<std::string> linesWith(const std::vector<std::string>& lines, std::string_view text) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

}  // namespace mrv
