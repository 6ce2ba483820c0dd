/*
 * Puts operations on file, runs FMRVT199A over them and hands back the files it leaves as raw
 * records. The constructor loads master data on top of a posting installation, and the rest works
 * through that installation's runtime, store and common area. Operations have to be added before
 * the run and the files dumped after it, since each dump reads the store as it stands at that
 * moment.
 */
#include "tests/fmrvt199a_support.h"

#include <gtest/gtest.h>

#include "COPYS/movement_record.h"
#include "COPYS/voucher_counter_record.h"
#include "modules/master_data_loader.h"

namespace mrv {

namespace {

constexpr std::string_view kMovementFile = "C:\\MRV\\DATOS\\FMRVA02.DAT";
constexpr std::string_view kCalendarFile = "C:\\SUITE\\CONTAB\\FQALA192.DAT";
constexpr std::string_view kCounterFile = "C:\\SUITE\\CONTAB\\FQALA06.DAT";
constexpr std::string_view kIntegrationFile = "C:\\SUITE\\INTEGRA.DAT";

}  // namespace

// inst_ refers to the installation held inside posting_, so posting_ has to stay declared before
// it in the class.
SummaryInstallation::SummaryInstallation() : inst_(posting_.inst()) {
  load("offices",
       "officeCode,officeName,accountingOffice\n"
       "003,AGENCIA CENTRO,001\n");
  load("users",
       "userCode,userName\n"
       "00000101,LAURA MENDEZ RUIZ\n");
  load("voucher-types",
       "officeCode,year,voucherType,voucherTypeName,counter\n"
       "001,2024,R,RESUMEN DEL DIA,41\n"
       "002,2024,R,RESUMEN DEL DIA,7\n");
}

void SummaryInstallation::addOperations(const std::vector<Movement>& operations) {
  std::vector<std::pair<Movement, uint64_t>> withUsers;
  for (const Movement& m : operations) withUsers.emplace_back(m, 101);
  addOperationsOfUsers(withUsers);
}

void SummaryInstallation::addOperationsOfUsers(
    const std::vector<std::pair<Movement, uint64_t>>& operations) {
  std::vector<std::string> records;
  for (const auto& [m, user] : operations) {
    std::string record = PostingInstallation::movementRecord(m);
    const MovementRecord r(Bytes(record.data(), record.size()));
    // The view writes into the bytes of record itself, so the user has to be packed into the stamp
    // before push_back copies the record.
    EXPECT_TRUE(putPackedUnsigned(r.stamp().first(5), user));
    records.push_back(record);
  }
  loadRecords(inst_.rt(), ca(), "operations", records, "test operations");
}

char SummaryInstallation::run(SummarySwitches s) {
  // Blanked first, so that a result left by an earlier run is not taken for this one's.
  ca().runResult() = ' ';
  std::array<char, 1> unused{' '}, write{s.movementWrite}, copy{s.copyMode}, type{s.voucherType},
      grouping{s.grouping};
  inst_.rt().runMain("FMRVT199A", {inst_.area(), Item(unused), Item(write), Item(copy), Item(type),
                                   Item(grouping)});
  return ca().runResult();
}

std::vector<std::string> SummaryInstallation::movements() {
  return inst_.store().dumpRecords(kMovementFile, 0);
}
std::vector<std::string> SummaryInstallation::calendar() {
  return inst_.store().dumpRecords(kCalendarFile, 0);
}
std::vector<std::string> SummaryInstallation::voucherCounters() {
  return inst_.store().dumpRecords(kCounterFile, 0);
}
std::vector<std::string> SummaryInstallation::integrationRecords() {
  return inst_.store().dumpRecords(kIntegrationFile, 0);
}

int64_t SummaryInstallation::counterOf(std::string_view office) {
  for (std::string& record : voucherCounters()) {
    const VoucherCounterRecord c(Bytes(record.data(), record.size()));
    if (asText(c.officeCode()) == office && asText(c.year()) == "2024" && c.voucherType() == 'R')
      return amountOf(c.counter());
  }
  // ADD_FAILURE marks the test as failed but does not stop it, so the caller still gets -1 as the
  // counter.
  ADD_FAILURE() << "no counter of office " << office;
  return -1;
}

std::string field(const std::string& record, std::size_t offset, std::size_t width) {
  return record.substr(offset, width);
}

}  // namespace mrv
