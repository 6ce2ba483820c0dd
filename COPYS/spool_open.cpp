// OpenSpoolJob: the text copy, the spool files, the job number, the job's records and line
// file, and the page settings.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "COPYS/error_display.h"
#include "COPYS/spool.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"
#include "platform/runtime/text_file.h"

namespace mrv {

namespace {

// The counter runs past the job numbers, which are its last 8 digits. When those digits are all
// zero the job key equals the counter record's own key, the insert meets a duplicate, and
// allocateJob moves on to the next number.
constexpr uint64_t kCounterLimit = 1'000'000'000;  // the counter is packed, 9 digits
constexpr uint64_t kJobNumberLimit = 100'000'000;  // job numbers are 8 digits
constexpr std::string_view kRestartMark = "000";
constexpr std::string_view kExists = "00";
constexpr int kTextCopyNameTries = 100;

// EXIST on a copy of the name.
template <std::size_t N>
bool existsByName(Runtime& rt, std::array<char, N> path) {
  // The result starts as spaces, so a call that leaves it untouched counts as "does not exist".
  std::array<char, 2> result{' ', ' '};
  rt.call("EXIST", {Item(path), Item(result)});
  return asText(result) == kExists;
}

// Environment '1' and job 42 give "00100000042"; job number 0 gives the key of the environment's
// counter record. The number must be below kJobNumberLimit to fit its 8 digits.
void putJobKey(Bytes key, char environment, uint64_t jobNumber) {
  key[0] = '0';
  key[1] = '0';
  key[2] = environment;
  putDigitsExact(key.subspan(3, 8), jobNumber);
}

// Unsigned packed values the spool itself computed to fit.
void putPackedExact(Bytes field, uint64_t value) {
  if (!putPackedUnsigned(field, value)) throw std::logic_error("value does not fit its field");
}

}  // namespace

// The steps build on each other: locate supplies the path and sizes that creating and opening
// need, allocateJob sets the job key and the line file's path, and only then can the index record
// and the line file be written. A step that returns false ends the opening without a result to the
// caller, and files opened before it are not closed here.
void PrintSpool::openJob(Runtime& rt, CommonArea& ca, const AccessFields& callFields) {
  // Forgetting the old index makes the next journalEntry call append a new listing for this job.
  journalEntry_.reset();
  if (ca.textCopySwitch() != 'N') openTextCopy(rt, ca);
  if (!locate(rt, ca, callFields, lines_)) return;
  if (!locate(rt, ca, callFields, control_)) return;
  if (!fileExists(rt, control_)) createControlFile(rt, ca);
  if (!locate(rt, ca, callFields, index_)) return;
  if (!fileExists(rt, index_)) createTextIndexFile(rt, ca);
  if (!openFile(rt, ca, control_, rm::kOpenNormal)) return;
  if (!allocateJob(rt, ca)) return;
  if (!openFile(rt, ca, index_, rm::kOpenNormal)) return;
  if (!insertIndexRecord(rt, ca)) return;
  // Brings the stored record back into controlRecord_, the buffer that finishJob later completes
  // with the totals and updates.
  if (!readJobRecord(rt, ca)) return;
  createLineFile(rt, ca);
  if (!openFile(rt, ca, lines_, rm::kOpenAccelerated)) return;
  resetLineBuffer();
  choosePageSettings(ca);
}

void PrintSpool::openTextCopy(Runtime& rt, CommonArea& ca) {
  startTextCopyName(textCopyName_, ca.driveLetter(), ca.userCode());
  rt.makeDirectory(asText(textCopyName_));
  addProcessTitle(textCopyName_, ca.processTitle());
  cleanTextCopyName(textCopyName_);
  // Two jobs opened within one hundredth of a second (always, under a fixed clock) would get
  // one name, and the later copy would replace the earlier: the later takes the next free
  // hundredth instead.
  const auto base = textCopyName_;
  const std::string date(rt.currentDate());
  std::optional<std::string> time(rt.currentTime());
  placeTextCopySuffix(textCopyName_, textCopySuffix(date, *time));
  for (int tries = 0; tries < kTextCopyNameTries && textCopyExists(rt); ++tries) {
    time = nextHundredth(*time);
    if (!time) break;
    textCopyName_ = base;
    placeTextCopySuffix(textCopyName_, textCopySuffix(date, *time));
  }
  // A space left inside the name stays part of it; only the trailing spaces are dropped.
  ListingOutput& entry = journalEntry(rt);
  if (textCopy_.open(rt, asText(textCopyName_))) {
    entry.textCopy = textCopy_.path().string();
    entry.textCopyState = TextCopyState::kWriting;
    if (rt.journal().transactionOpen) entry.transaction = rt.journal().transactionNumber;
  } else {
    reportTextCopyFailure(rt, "cannot be made");
  }
  textCopyOpen_ = true;
}

void PrintSpool::reportTextCopyFailure(Runtime& rt, std::string_view what) {
  ListingOutput& entry = journalEntry(rt);
  if (entry.textCopyState == TextCopyState::kFailed) return;  // told once per copy
  const std::string shown = textCopy_.path().empty()
                                ? std::string(trimRight(printableText(textCopyName_)))
                                : unfinishedPath(textCopy_.path()).string();
  entry.textCopyState = TextCopyState::kFailed;
  entry.textCopyProblem = std::string(what) + ": " + textCopy_.failure();
  displayError(
      rt, "error in " + rt.callChain() + ": the text copy " + shown + " " + entry.textCopyProblem);
}

ListingOutput& PrintSpool::journalEntry(Runtime& rt) {
  std::vector<ListingOutput>& listings = rt.journal().listings;
  if (!journalEntry_) {
    listings.emplace_back();
    listings.back().program = trimRight(asText(programName_));
    // An index stays valid when the vector grows and moves its elements, which a stored pointer
    // would not. For the same reason the returned reference should not be kept across another
    // append.
    journalEntry_ = listings.size() - 1;
  }
  return listings.at(*journalEntry_);
}

// The label selects the catalogue entry, and the locator leaves path, sizes and status in its own
// fields and statusWord_. On a nonzero status the file's fields keep their old values. A file
// whose path does not come from the catalogue takes only the two sizes.
bool PrintSpool::locate(Runtime& rt, CommonArea& ca, const AccessFields& callFields,
                        SpoolFile& file) {
  putText(locator_.label, file.label);
  locator_.locate(rt, ca, callFields, statusWord_);
  if (statusWord_ != 0) return false;
  if (file.pathFromCatalogue)
    std::copy_n(locator_.path.begin(), file.path.size(), file.path.begin());
  file.recordLength = locator_.recordLength;
  file.pageSize = locator_.pageSize;
  return true;
}

bool PrintSpool::textCopyExists(Runtime& rt) {
  if (existsByName(rt, textCopyName_)) return true;
  // A copy of this run not finished yet (its job open, or its transaction not ended) has no
  // file under the name, but holds it.
  const auto mapped = mapSuitePath(rt.dataRoot(), asText(textCopyName_));
  if (!mapped) return false;
  for (const ListingOutput& listing : rt.journal().listings)
    if ((listing.textCopyState == TextCopyState::kWriting ||
         listing.textCopyState == TextCopyState::kAwaitingCommit) &&
        listing.textCopy == mapped->string())
      return true;
  return false;
}

bool PrintSpool::fileExists(Runtime& rt, const SpoolFile& file) {
  return existsByName(rt, file.path);
}

bool PrintSpool::openFile(Runtime& rt, CommonArea& ca, SpoolFile& file, int16_t openMode) {
  std::array<char, 1> owner{' '};
  const int16_t status = call(rt, ca, rm::kOpen, file, owner, 0, file.path, openMode);
  if (status != rm::status::kOk) {
    report(rt, ca, file, rm::kOpen, status);
    return false;
  }
  // Set only after a successful open. The short open and close within createControlFile does not
  // touch this flag.
  file.open = true;
  return true;
}

// Each turn of the loop uses up a number, because the counter is advanced before the job record is
// inserted. If the counter stands at 41 and job 42 is already on file, the insert fails as a
// duplicate and the next turn takes 43. Numbers given up this way, or by a later failure, are not
// returned to the counter.
bool PrintSpool::allocateJob(Runtime& rt, CommonArea& ca) {
  // The restart at 1 that the counter record may ask for is applied once per allocation, so
  // that an allocation meeting job 1 on file moves on to the next free number.
  bool restartApplied = false;
  for (;;) {
    const Allocation taken = takeJobNumber(rt, ca, restartApplied);
    if (taken == Allocation::kEnded) return false;
    if (taken == Allocation::kAgain) continue;
    // The line file's path must be known before buildJobRecord, which copies it into the job
    // record.
    if (!buildLineFileName(control_.path, Bytes(jobKey_).subspan(3, 8), ca.environmentCode(),
                           lines_.path))
      return false;
    if (!buildJobRecord(rt, ca)) return false;
    SpoolControlRecord job(controlRecord_);
    const int16_t status =
        call(rt, ca, rm::kInsert, control_, controlRecord_, control_.recordLength, job.jobKey());
    // Another station took this number first: allocate the next one.
    if (status == rm::status::kDuplicateKey) continue;
    if (status != rm::status::kOk) {
      report(rt, ca, control_, rm::kInsert, status);
      return false;
    }
    // finishJob writes the totals only when this is set, so it must follow a successful insert.
    jobInserted_ = true;
    ListingOutput& entry = journalEntry(rt);
    entry.job = asText(job.jobNumber());
    entry.environment = job.environment();
    entry.lineFile = trimRight(asText(lines_.path));
    return true;
  }
}

// Advances the environment's counter in four steps: read, add one, update, unlock. The number
// counts as taken only when all of them succeed. kAgain asks the caller for a fresh read, and
// kEnded means the failure has already been reported.
PrintSpool::Allocation PrintSpool::takeJobNumber(Runtime& rt, CommonArea& ca,
                                                 bool& restartApplied) {
  putJobKey(counterKey_, ca.environmentCode(), 0);
  int16_t status;
  // The counter record locked by another station is read again at once, within the bound of
  // the whole wait.
  LockWait lockWait(rt);
  do {
    status =
        call(rt, ca, rm::kGetEqual, control_, controlRecord_, control_.recordLength, counterKey_);
  } while (status == rm::status::kLocked && lockWait.again(control_.label, "get equal"));
  if (status != rm::status::kOk) {
    report(rt, ca, control_, rm::kGetEqual, status);
    return Allocation::kEnded;
  }

  SpoolCounterRecord counter(controlRecord_);
  const auto last = readPackedUnsigned(counter.lastJobNumber());
  if (!last) {
    // A counter that cannot be read is damaged: never count on from a guess.
    report(rt, ca, control_, rm::kGetEqual, rm::status::kIoError);
    return Allocation::kEnded;
  }
  uint64_t next = (*last + 1) % kCounterLimit;
  // The mark is not changed here, so while it stands at "000" each allocation starts from 1 and
  // walks past the jobs on file: with jobs 1 and 2 stored it tries 1, then 2, and keeps 3. Without
  // restartApplied it would try 1 forever.
  if (asText(counter.restartMark()) == kRestartMark && !restartApplied) {
    next = 1;
    restartApplied = true;
  }
  putPackedExact(counter.lastJobNumber(), next);

  status =
      call(rt, ca, rm::kUpdate, control_, controlRecord_, control_.recordLength, counter.jobKey());
  // Another station advanced the counter since it was read: read it again.
  if (status == rm::status::kConflict) return Allocation::kAgain;
  if (status != rm::status::kOk) {
    report(rt, ca, control_, rm::kUpdate, status);
    return Allocation::kEnded;
  }
  status =
      call(rt, ca, rm::kUnlock, control_, controlRecord_, control_.recordLength, counter.jobKey());
  if (status != rm::status::kOk) {
    report(rt, ca, control_, rm::kUnlock, status);
    return Allocation::kEnded;
  }
  // Counter 100000007 gives job number 00000007.
  putJobKey(jobKey_, ca.environmentCode(), next % kJobNumberLimit);
  return Allocation::kTaken;
}

// The clock and both codes are checked before the record is touched, because they are stored as
// packed numbers and must be readable digits.
bool PrintSpool::buildJobRecord(Runtime& rt, CommonArea& ca) {
  const std::string date = rt.currentDate();
  const std::string time = rt.currentTime();
  const auto today = readDigits(ConstBytes(date.data(), date.size()));
  const auto hhmm = readDigits(ConstBytes(time.data(), std::min<std::size_t>(time.size(), 4)));
  const auto station = readDigits(ca.stationCode());
  const auto user = readDigits(ca.userCode());
  if (!today || date.size() != 8 || !hhmm || time.size() < 4 || !station || !user) {
    displayError(rt, "spool job of " + std::string(trimRight(asText(programName_))) +
                         " not written: StationCode \"" + printableText(ca.stationCode()) +
                         "\" and UserCode \"" + printableText(ca.userCode()) +
                         "\" must be 8 digits (clock " + date + " " + time + ")");
    return false;
  }

  // The buffer still holds the counter record that takeJobNumber read, so each field has to be set
  // here or counter data would end up in the job: lastJobNumber shares its bytes with
  // creationDate, and restartMark with formCode.
  SpoolControlRecord job(controlRecord_);
  std::copy(jobKey_.begin(), jobKey_.end(), job.jobKey().begin());
  std::copy(ca.processTitle().begin(), ca.processTitle().end(), job.processTitle().begin());
  // Both totals stay 0 on file until finishJob updates them.
  putPackedExact(job.totalPages(), 0);
  putPackedExact(job.totalLines(), 0);
  putPackedExact(job.creationDate(), *today);
  putPackedExact(job.creationTime(), *hhmm);
  putPackedExact(job.stationCode(), *station);
  putPackedExact(job.userCode(), *user);
  job.jobKind() = '1';
  putText(job.jobCopies(), "01");
  std::copy(ca.spoolJobCode().begin(), ca.spoolJobCode().end(), job.spoolJobCode().begin());
  std::copy(lines_.path.begin(), lines_.path.end(), job.lineFilePath().begin());
  std::copy(optionCode_.begin(), optionCode_.end(), job.optionCode().begin());
  std::copy(formCode_.begin(), formCode_.end(), job.formCode().begin());
  std::copy(programName_.begin(), programName_.end(), job.programName().begin());
  putText(job.trailer(), "00000000");
  return true;
}

bool PrintSpool::insertIndexRecord(Runtime& rt, CommonArea& ca) {
  SpoolTextIndexRecord entry(indexRecord_);
  std::copy(jobKey_.begin(), jobKey_.end(), entry.jobKey().begin());
  // The record keeps the first 85 characters of the name. With the 24 up to the title and the 23
  // of the suffix, a title of 38 characters just fills it.
  std::copy_n(textCopyName_.begin(), entry.textCopyName().size(), entry.textCopyName().begin());
  const int16_t status =
      call(rt, ca, rm::kInsert, index_, indexRecord_, index_.recordLength, entry.jobKey());
  if (status != rm::status::kOk) {
    report(rt, ca, index_, rm::kInsert, status);
    return false;
  }
  return true;
}

bool PrintSpool::readJobRecord(Runtime& rt, CommonArea& ca) {
  // The call gets a copy as its key buffer, so jobKey_ cannot be changed through it.
  std::array<char, kSpoolJobKeySize> key = jobKey_;
  const int16_t status =
      call(rt, ca, rm::kGetEqual, control_, controlRecord_, control_.recordLength, key);
  if (status != rm::status::kOk) {
    report(rt, ca, control_, rm::kGetEqual, status);
    return false;
  }
  return true;
}

void PrintSpool::choosePageSettings(CommonArea& ca) const {
  const std::string form = "0" + std::string(asText(formCode_));
  // This compares text, which orders like numbers only when both sides have the same width; the
  // leading "0" brings the 3-digit form code to 4. Form "080" becomes "0080": a limit of "0080"
  // selects the standard settings, a limit of "0079" the wide ones.
  const bool standard = asText(ca.standardFormLimit()) >= std::string_view(form);
  const Bytes pageCode = standard ? ca.pageCodeStandard() : ca.pageCodeWide();
  const Bytes linesPerPage = standard ? ca.linesPerPageStandard() : ca.linesPerPageWide();
  std::copy(pageCode.begin(), pageCode.end(), ca.pageCode().begin());
  std::copy(linesPerPage.begin(), linesPerPage.end(), ca.linesPerPage().begin());
}

}  // namespace mrv
