#pragma once
// What each of the five listings gives the spool and its standard heading lines: the spool
// settings, the line width, the page counters and the columns (0-based) of heading lines
// 1 to 3.
//
//   line 1  EntityName 1-44 at 0, program id, "PAGINA.-", the page number
//   line 2  EntityName 45-88 at 0, "PRACTICAS" (EnvironmentCode "2"), "FECHA.-", the run date
//   line 3  a fixed text at 0, the time label, the time of day at the start of the run

#include <cstddef>
#include <optional>
#include <string_view>

#include "COPYS/common_area.h"
#include "COPYS/edited_number_forms.h"

namespace mrv {

class PrintSpool;

struct HeadingLayout {
  std::string_view programId;
  std::size_t programIdAt;
  std::size_t pageLabelAt;  // "PAGINA.-"
  std::size_t pageNumberAt;
  EditForm pageNumberForm;
  std::optional<std::size_t> practiceAt;  // "PRACTICAS"
  std::size_t dateLabelAt;                // "FECHA.-"
  std::size_t dateAt;
  EditForm dateForm;
  bool hasLine3;
  std::string_view line3Text;  // at column 0
  std::string_view timeLabel;
  std::size_t timeLabelAt;
  std::size_t timeAt;
  EditForm timeForm;
};

struct ListingConventions {
  std::string_view programName;                // the job record's program name (8)
  std::optional<std::string_view> optionCode;  // none: SpoolOptionDefault of the common area
  std::string_view formCode;
  std::size_t lineWidth;
  unsigned pageNumberDigits;       // ListingPageNumber
  unsigned lineCountAfterHeading;  // ListingLineCount after a page heading
  bool pageBreaks;                 // false: one heading, never compared with LinesPerPage
  bool marksHeading;               // heading lines carry the heading mark "99"
  HeadingLayout heading;
};

// FMRVT199A: summary of the day's operations.
inline constexpr ListingConventions kSummaryListing{
    .programName = "FMRVT199",
    .optionCode = std::nullopt,
    .formCode = "113",
    .lineWidth = 113,
    .pageNumberDigits = 4,
    .lineCountAfterHeading = 12,
    .pageBreaks = true,
    .marksHeading = false,
    .heading = {.programId = "FMRVT199A",
                .programIdAt = 65,
                .pageLabelAt = 94,
                .pageNumberAt = 108,
                .pageNumberForm = heading_forms::kPageNumber,
                .practiceAt = 65,
                .dateLabelAt = 95,
                .dateAt = 103,
                .dateForm = heading_forms::kDateDaySpace,
                .hasLine3 = true,
                .line3Text = "DEFINITIVO",
                .timeLabel = "HORA .-",
                .timeLabelAt = 95,
                .timeAt = 105,
                .timeForm = heading_forms::kTimeSpace},
};

// FMRVT03A: consistency listing. Its heading has no line 3.
inline constexpr ListingConventions kConsistencyListing{
    .programName = "FMRVT03A",
    .optionCode = std::nullopt,
    .formCode = "220",
    .lineWidth = 147,
    .pageNumberDigits = 4,
    .lineCountAfterHeading = 12,
    .pageBreaks = true,
    .marksHeading = false,
    .heading = {.programId = "FMRVT03A",
                .programIdAt = 64,
                .pageLabelAt = 130,
                .pageNumberAt = 142,
                .pageNumberForm = heading_forms::kPageNumber,
                .practiceAt = 63,
                .dateLabelAt = 129,
                .dateAt = 137,
                .dateForm = heading_forms::kDate,
                .hasLine3 = false,
                .line3Text = {},
                .timeLabel = {},
                .timeLabelAt = 0,
                .timeAt = 0,
                .timeForm = heading_forms::kTimeColon},
};

// FMRVR25: balance-update listing.
inline constexpr ListingConventions kBalanceUpdateListing{
    .programName = "FMRVR25 ",
    .optionCode = "10",
    .formCode = "132",
    .lineWidth = 132,
    .pageNumberDigits = 4,
    .lineCountAfterHeading = 12,
    .pageBreaks = true,
    .marksHeading = true,
    .heading = {.programId = "FMRVR25",
                .programIdAt = 76,
                .pageLabelAt = 115,
                .pageNumberAt = 127,
                .pageNumberForm = heading_forms::kPageNumber,
                .practiceAt = 74,
                .dateLabelAt = 114,
                .dateAt = 122,
                .dateForm = heading_forms::kDate,
                .hasLine3 = true,
                .line3Text = "Contabilidad Fuente de Financiamiento",
                .timeLabel = "HORA.-",
                .timeLabelAt = 114,
                .timeAt = 127,
                .timeForm = heading_forms::kTimeColon},
};

// FMRVT06A: check listing before posting; one heading, no page breaks. Its date, time and
// practice marker stand where the balance-update listing, its sibling, shows them: date
// ending in the last column, hh:mm with the ":" at 127, "PRACTICAS" at 74.
inline constexpr ListingConventions kCheckListing{
    .programName = "FMRVT06A",
    .optionCode = "10",
    .formCode = "122",
    .lineWidth = 130,
    .pageNumberDigits = 5,
    .lineCountAfterHeading = 9,
    .pageBreaks = false,
    .marksHeading = true,
    .heading = {.programId = "FMRVT06",
                .programIdAt = 76,
                .pageLabelAt = 112,
                .pageNumberAt = 124,
                .pageNumberForm = heading_forms::kPageNumberWide,
                .practiceAt = 74,
                .dateLabelAt = 112,
                .dateAt = 120,
                .dateForm = heading_forms::kDate,
                .hasLine3 = true,
                .line3Text = "Contabilidad Fuente Financiamiento",
                .timeLabel = "HORA.-",
                .timeLabelAt = 112,
                .timeAt = 125,
                .timeForm = heading_forms::kTimeColon},
};

// FMRVT28A: trial balance. Its line 3 (195) is longer than its lines (193).
inline constexpr ListingConventions kTrialBalanceListing{
    .programName = "FMRVT28A",
    .optionCode = "15",
    .formCode = "230",
    .lineWidth = 193,
    .pageNumberDigits = 4,
    .lineCountAfterHeading = 13,
    .pageBreaks = true,
    .marksHeading = false,
    .heading = {.programId = "FMRVT28A",
                .programIdAt = 105,
                .pageLabelAt = 174,
                .pageNumberAt = 188,
                .pageNumberForm = heading_forms::kPageNumber,
                .practiceAt = 104,
                .dateLabelAt = 173,
                .dateAt = 183,
                .dateForm = heading_forms::kDateDaySpace,
                .hasLine3 = true,
                .line3Text = {},
                .timeLabel = "HORA.-",
                .timeLabelAt = 175,
                .timeAt = 190,
                .timeForm = heading_forms::kTimeColon},
};

// Gives the spool the listing's program name, option code and form code before its job opens.
void setSpoolListing(PrintSpool& spool, const ListingConventions& listing, const CommonArea& ca);

}  // namespace mrv
