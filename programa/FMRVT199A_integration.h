#pragma once
// The integration records of FMRVT199A: each change it makes to the suite's process calendar
// is also inserted into the integration file that the host sets up in the common area
// (IntegrationFileBlock), under the route INTEGRA1 when IntegrationTarget is "1"; the route
// INTEGRA5 takes only records of the files it is switched on for. The file is opened on first
// use and never closed: its position block lives in the common area, the open flags here.

#include <array>
#include <string_view>

#include "COPYS/common_area.h"
#include "COPYS/integration_record.h"

namespace mrv {

class Runtime;

class IntegrationWriter {
 public:
  static constexpr std::string_view kInserted = "00";
  static constexpr std::string_view kUpdated = "01";

  IntegrationWriter();

  // Fills the record with the image of a changed record of the file with the label, and the
  // change code, then writes it (WriteIntegrationRecord).
  void writeChange(Runtime& rt, CommonArea& ca, std::string_view fileLabel, ConstBytes image,
                   std::string_view changeCode);

  // WriteIntegrationRecord with the record as it stands.
  void write(Runtime& rt, CommonArea& ca);

  IntegrationRecord record() { return IntegrationRecord(record_); }
  bool integra1Open() const { return integra1Open_ == '1'; }

 private:
  struct Route {
    std::string_view label;  // reported under it
    char& openFlag;
    bool setsCaseAndTime;
  };

  bool integra5Takes(const CommonArea& ca);
  void insertByRoute(Runtime& rt, CommonArea& ca, const Route& route);
  int16_t insertCountingDuplicates(Runtime& rt, CommonArea& ca);
  int16_t callFile(Runtime& rt, CommonArea& ca, int16_t operation, Bytes key);

  std::array<char, IntegrationRecord::kSize> record_;
  char integra1Open_ = '0';
  char integra5Open_ = '0';
};

}  // namespace mrv
