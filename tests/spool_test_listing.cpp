/*
 * Drives the print spool the way a listing program would, one step per call. The action item picks
 * the step, and the common area, carriage code and text supply its data. The spool and the access
 * fields are members, so a job opened by one call is continued by later calls to the same program
 * until it is closed.
 */
#include "tests/spool_test_listing.h"

#include <stdexcept>
#include <string>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/spool.h"

namespace mrv {

namespace {

constexpr ParamSpec kParams[] = {
    {"common area", CommonArea::kSize}, {"action", 4}, {"carriage code", 2}, {"text", 300}};

class SpoolTestListing : public Program {
 public:
  Signature signature() const override { return kParams; }
  int call(Runtime& rt, Items items) override {
    CommonArea ca(items[0]);
    const std::string_view action = asText(items[1]);
    const std::string_view text = asText(items[3]);
    if (action == "OPEN") {
      // "FMRVT28A15230" is cut into "FMRVT28A", "15" and "230". These are set ahead of openJob,
      // which stores them in the job record.
      spool_.setListing(text.substr(0, 8), text.substr(8, 2), text.substr(10, 3));
      spool_.openJob(rt, ca, own_.fields());
    } else if (action == "LINE") {
      spool_.writeLine(rt, ca, asText(items[2]), text);
    } else if (action == "MARK") {
      spool_.setHeadingMark(text.starts_with("1"));
    } else if (action == "FINI") {
      spool_.finishJob(rt, ca);
    } else if (action == "CLOS") {
      spool_.closeJob(rt, ca);
    } else {
      throw std::invalid_argument("unknown spool test action " + std::string(action));
    }
    return 0;
  }

 private:
  OwnAccessFields own_;
  PrintSpool spool_;
};

}  // namespace

void registerSpoolTestListings(Runtime& rt) {
  rt.registerProgram("SPOOLTST", makeProgram<SpoolTestListing>);
  rt.registerProgram("SPOOLTS2", makeProgram<SpoolTestListing>);
}

}  // namespace mrv
