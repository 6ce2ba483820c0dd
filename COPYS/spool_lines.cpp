// WriteReportLine, FinishSpoolJob and CloseSpoolJob.

#include <stdexcept>
#include <string>

#include "COPYS/spool.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"

namespace mrv {

namespace {

constexpr std::size_t kTextCopyLineSize = 500;
constexpr uint32_t kPageNumberLimit = 999'999;  // 6 digits
constexpr uint32_t kLineNumberLimit = 100;      // 2 digits: line 99 is followed by line 00
constexpr uint64_t kTotalPagesLimit = 10'000'000;
constexpr uint64_t kTotalLinesLimit = 100'000'000;
constexpr std::string_view kCopyCutOff =
    "cannot be written to its end (it is cut off, under its unfinished name)";

}  // namespace

void PrintSpool::writeLine(Runtime& rt, CommonArea& ca, std::string_view carriageCode,
                           std::string_view text) {
  SpoolLineRecord line = lineBuffer();
  putText(line.carriageCode(), carriageCode);
  putText(line.printText(), text);
  writeLine(rt, ca);
}

void PrintSpool::writeLine(Runtime& rt, CommonArea& ca) {
  SpoolLineRecord line = lineBuffer();
  if (ca.textCopySwitch() != 'N') {
    std::string copy(asText(line.printText()));
    copy.resize(kTextCopyLineSize, ' ');
    if (textCopy_.isOpen() && !textCopy_.writeLine(copy)) reportTextCopyFailure(rt, kCopyCutOff);
  }

  const std::string_view code = asText(line.carriageCode());
  if (code == carriage::kNewPage) {
    lineNumber_ = 1;
    // Past the last 6-digit page the numbering starts again at 1, never at the page 0 that
    // would keep the job's lines out of its line file.
    pageNumber_ = pageNumber_ % kPageNumberLimit + 1;
    ++jobPageCount_;
  } else {
    lineNumber_ = (lineNumber_ + 1) % kLineNumberLimit;
  }
  // An overprint line carries the number of the line it overprints.
  if (code == carriage::kOverprint)
    lineNumber_ = (lineNumber_ + kLineNumberLimit - 1) % kLineNumberLimit;
  putDigitsExact(line.pageNumber(), pageNumber_);
  putDigitsExact(line.lineNumber(), lineNumber_);

  // Lines before the job's first page reach only the text copy.
  if (pageNumber_ != 0) {
    ++jobLineCount_;
    const int16_t status =
        call(rt, ca, rm::kInsert, lines_, lineBuffer_, lines_.recordLength, line.key());
    if (status != rm::status::kOk) report(rt, ca, lines_, rm::kInsert, status);
  }
  fillSpaces(ca.printLineNote());
}

void PrintSpool::finishJob(Runtime& rt, CommonArea& ca) {
  if (!jobInserted_) return;
  SpoolControlRecord job(controlRecord_);
  if (!putPackedUnsigned(job.totalPages(), jobPageCount_ % kTotalPagesLimit) ||
      !putPackedUnsigned(job.totalLines(), jobLineCount_ % kTotalLinesLimit))
    throw std::logic_error("spool totals do not fit their fields");
  std::array<char, kSpoolJobKeySize> key = jobKey_;
  const int16_t status =
      call(rt, ca, rm::kUpdate, control_, controlRecord_, control_.recordLength, key);
  if (status != rm::status::kOk) report(rt, ca, control_, rm::kUpdate, status);
}

void PrintSpool::closeJob(Runtime& rt, CommonArea& ca) {
  closeFile(rt, ca, control_);
  closeFile(rt, ca, lines_);
  closeFile(rt, ca, index_);
  if (textCopyOpen_ && ca.textCopySwitch() != 'N') {
    closeTextCopy(rt);
    textCopyOpen_ = false;
  }
  jobPageCount_ = 0;
  jobLineCount_ = 0;
  jobInserted_ = false;
}

void PrintSpool::closeTextCopy(Runtime& rt) {
  if (!textCopy_.isOpen()) return;
  if (!textCopy_.close()) return reportTextCopyFailure(rt, kCopyCutOff);
  ListingOutput& entry = journalEntry(rt);
  if (entry.textCopyState != TextCopyState::kWriting) return;
  // A job begun inside a transaction is kept or undone with it: its copy takes its own name
  // when the transaction commits.
  const RunJournal& journal = rt.journal();
  if (entry.transaction != 0 && journal.transactionOpen &&
      entry.transaction == journal.transactionNumber) {
    entry.textCopyState = TextCopyState::kAwaitingCommit;
    return;
  }
  if (!textCopy_.finish()) return reportTextCopyFailure(rt, "cannot take its own name");
  entry.textCopyState = TextCopyState::kFinished;
}

}  // namespace mrv
