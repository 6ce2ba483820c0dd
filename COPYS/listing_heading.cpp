#include "COPYS/listing_heading.h"

#include <algorithm>

#include "COPYS/listing_line.h"
#include "COPYS/spool.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr std::size_t kEntityHalf = 44;
constexpr std::string_view kPageLabel = "PAGINA.-";
constexpr std::string_view kPracticeLabel = "PRACTICAS";
constexpr std::string_view kDateLabel = "FECHA.-";

}  // namespace

void ListingHeading::build(Runtime& rt, const CommonArea& ca) {
  const HeadingLayout& layout = listing_.heading;
  const std::string_view entity = asText(ca.entityName());
  for (std::string& line : lines_) line.assign(listing_.lineWidth, ' ');

  place(lines_[0], 0, entity.substr(0, kEntityHalf));
  place(lines_[0], layout.programIdAt, layout.programId);
  place(lines_[0], layout.pageLabelAt, kPageLabel);
  setPageNumber(0);

  place(lines_[1], 0, entity.substr(kEntityHalf, kEntityHalf));
  if (layout.practiceAt && ca.environmentCode() == '2')
    place(lines_[1], *layout.practiceAt, kPracticeLabel);
  place(lines_[1], layout.dateLabelAt, kDateLabel);
  place(lines_[1], layout.dateAt, editDate(layout.dateForm, ca.runDate()));

  if (layout.hasLine3) {
    const std::string time = rt.currentTime();
    const std::string_view hhmm = std::string_view(time).substr(0, 4);
    place(lines_[2], 0, layout.line3Text);
    place(lines_[2], layout.timeLabelAt, layout.timeLabel);
    place(lines_[2], layout.timeAt,
          editDigits(layout.timeForm, ConstBytes(hhmm.data(), hhmm.size())));
  }
}

void ListingHeading::setPageNumber(uint64_t page) {
  const HeadingLayout& layout = listing_.heading;
  // A page number of 0 (before the first heading) shows as spaces.
  place(lines_[0], layout.pageNumberAt,
        editNumber(layout.pageNumberForm, static_cast<int64_t>(page)));
}

// Does not advance the page number, so setPageNumber must come before it.
void ListingHeading::write(Runtime& rt, CommonArea& ca, PrintSpool& spool) const {
  spool.writeLine(rt, ca, carriage::kNewPage, lines_[0]);
  spool.writeLine(rt, ca, carriage::kNextLine, lines_[1]);
  if (hasLine3()) spool.writeLine(rt, ca, carriage::kNextLine, lines_[2]);
}

}  // namespace mrv
