/*
 * Gathers facts before a program runs and turns them into words and warnings for its outcome
 * afterwards. The constructor chooses the kind of note by the program and reads the store and the
 * journal; describe compares or words those values once the program has ended. Only FMRVT06A and
 * FMRVT199A get notes, and only after RunResult '0' without EndRun. A RunNotes serves one call,
 * since its values are those from just before it.
 */
#include "host/run_notes.h"

#include "COPYS/codecs.h"
#include "COPYS/process_calendar_record.h"
#include "host/exit_status.h"
#include "host/installation.h"
#include "host/program_call.h"
#include "host/program_guide.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/suite_path.h"
#include "programa/FMRVR25_listing.h"
#include "programa/FMRVT06A_listing.h"
#include "suite/catalog_file.h"

namespace mrv {

namespace {

constexpr std::string_view kMovementLabel = "FMRVA02";
constexpr std::string_view kCalendarLabel = "FQALA192";
// The program text under which the day's summary marks its days in the process calendar.
constexpr std::string_view kDaySummaryCalendarText = "FMRVT199";
constexpr char kNoMovementWrites = 'N';  // MovementWriteSwitch, the day's summary's 2nd item

std::optional<uint64_t> movementsWaiting(rm::RecordManager& store) {
  // No catalogued path and no file at that path both give nullopt, while a file without records
  // gives 0. postingWords has different words for the two.
  const std::optional<std::string> path = cataloguedPath(store, kMovementLabel);
  if (!path) return std::nullopt;
  const std::optional<rm::FileInfo> info = store.fileInfo(*path);
  if (!info) return std::nullopt;
  return info->recordCount;
}

// Whether the company's process calendar marks the run date as summarised.
bool dayMarked(rm::RecordManager& store, const CommonArea& ca) {
  // The last two characters of the run date are the day, and the first six select the month's
  // record.
  const std::optional<uint64_t> day = readDigits(ca.runDate().last(2));
  const std::optional<std::string> path = cataloguedPath(store, kCalendarLabel);
  // A day that cannot be read or lies outside 1 to 31, or a calendar that is not catalogued,
  // counts as not marked. The range check also keeps dayMark within the days of a month.
  if (!day || *day < 1 || *day > 31 || !path) return false;
  for (std::string& bytes : store.dumpRecords(*path, 0)) {
    // Only a record of exactly this size can be read through ProcessCalendarRecord's fields.
    if (bytes.size() != ProcessCalendarRecord::kSize) continue;
    const ProcessCalendarRecord calendar(bytes);
    // The first record that matches company, month and program text decides, even when its day is
    // not marked; later ones are not looked at.
    if (sameText(calendar.companyCode(), ca.companyCode()) &&
        sameText(calendar.yearMonth(), ca.runDate().first(6)) &&
        trimRight(asText(calendar.programText())) == kDaySummaryCalendarText)
      return calendar.dayMark(static_cast<int>(*day)) == ProcessCalendarRecord::kDayProcessed;
  }
  return false;
}

std::string countOf(uint64_t count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

// The count comes from before the run, as the file is gone after a posting. describe uses these
// words only after RunResult '0', which is why they can speak of work done.
std::string postingWords(std::optional<uint64_t> movements) {
  if (!movements) return "nothing to post: there was no movement file";
  if (*movements == 0)
    return "nothing to post: the movement file held no movements; it was deleted";
  return "posted " + countOf(*movements, "movement") + "; the movement file was deleted";
}

// ", spool job N" and its text copy, where a listing can be found.
std::string whereListed(const ListingOutput& listing) {
  return ", spool job " + listing.job +
         (listing.textCopy.empty() ? "" : ", text copy " + listing.textCopy);
}

// The check listing of a check that posted: it names problems that did not block.
std::string problemsWarning(rm::RecordManager& store, const ListingOutput& listing) {
  std::string where;
  if (listing.job.empty()) {
    where = "its spool job could not be made (the errors reported say why)";
  } else {
    // The line file has one record a line, so the records beyond the headings are the problems:
    // with 4 heading lines, 7 records would give 3. The comparison below keeps the unsigned
    // subtraction from wrapping when there are fewer records than headings, and a line file that
    // is not found counts as 0.
    const std::optional<rm::FileInfo> lines = store.fileInfo(listing.lineFile);
    const uint64_t count = lines ? lines->recordCount : 0;
    where = countOf(count > CheckListing::kHeadingLines ? count - CheckListing::kHeadingLines : 0,
                    "problem line") +
            " in the check listing" + whereListed(listing);
  }
  return "the check found problems that did not block the posting: " + where;
}

// The posting's account groups whose office is not on file, with the balance-update listing
// that shows them.
std::string unknownOfficesWarning(uint64_t count, const ListingOutput* listing) {
  // The listing is null when the call opened none for FMRVR25; the warning then names it without a
  // job or copy.
  std::string where = "the balance-update listing";
  if (listing && !listing->job.empty()) where += whereListed(*listing);
  return "the posting found offices that are not on file: " + countOf(count, "account group") +
         " \"OFICINA NO EXISTE\" in " + where;
}

uint64_t unknownOfficeNotices(Installation& installation) {
  const auto& notices = installation.runtime().journal().notices;
  const auto notice = notices.find(BalanceUpdateListing::kUnknownOfficeNotice);
  // A notice that never came has no entry in the map and counts as 0.
  return notice == notices.end() ? 0 : notice->second;
}

}  // namespace

RunNotes::RunNotes(Installation& installation, const PreparedCall& call) {
  // The names below are compared with the guide's name, not with what the user typed, so every
  // spelling that findProgramGuide accepts gets its notes.
  const ProgramGuide* guide = findProgramGuide(call.program);
  if (!guide) return;
  const CommonArea ca = installation.commonArea();
  if (guide->name == "FMRVT06A") {
    kind_ = Kind::kCheck;
    movementsWaiting_ = movementsWaiting(installation.store());
    unknownOfficesBefore_ = unknownOfficeNotices(installation);
  } else if (guide->name == "FMRVT199A") {
    kind_ = Kind::kDaySummary;
    runDate_ = std::string(asText(ca.runDate()));
    // The second item has index 1. When it is missing or empty the run counts as one that writes
    // no movements; otherwise any first byte but 'N' counts as writing. The calendar is read only
    // when the run writes.
    const bool writes = call.items.size() > 1 && !call.items[1].bytes.empty() &&
                        call.items[1].bytes[0] != kNoMovementWrites;
    daySummarisedBefore_ = writes && dayMarked(installation.store(), ca);
  }
}

void RunNotes::describe(Installation& installation, ProgramOutcome& outcome,
                        std::span<const ListingOutput> listings) const {
  // With any other ending the words stay empty, and printOutcome falls back on the guide's.
  if (outcome.outcome.endedByEndRun || outcome.runResult != '0') return;
  if (kind_ == Kind::kCheck) {
    outcome.words = postingWords(movementsWaiting_);
    // Points into the caller's listings and is used only within this call; if several match, the
    // last one is kept.
    const ListingOutput* posting = nullptr;
    for (const ListingOutput& listing : listings) {
      if (listing.program == "FMRVT06A")
        outcome.warnings.push_back({problemsWarning(installation.store(), listing), false});
      else if (listing.program == "FMRVR25")
        posting = &listing;
    }
    // The journal counts notices for the whole command, so only the increase belongs to this
    // program: 3 before and 5 after make 2. No increase, no warning.
    if (const uint64_t offices = unknownOfficeNotices(installation) - unknownOfficesBefore_)
      outcome.warnings.push_back({unknownOfficesWarning(offices, posting), false});
  } else if (kind_ == Kind::kDaySummary && daySummarisedBefore_) {
    outcome.warnings.push_back(
        {"the process calendar marked " + runDate_ +
             " as summarised before this run (a listing-only run marks it too): if that run "
             "wrote the day's movements, they are written twice now and a posting would book "
             "the day twice",
         true});
  }
}

}  // namespace mrv
