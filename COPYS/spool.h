#pragma once
// The print spool of a listing program: one report run ("job") at a time, written into the
// spool's record-manager files and into a plain-text copy.
//
//   SKIXA01        one control record per job, one counter record per environment
//   line file      the job's print lines (path built from SKIXA01's, "SKIXA02 " lengths)
//   SKIXA03        one index record per job, naming its text copy
//   text copy      C:\ZELK\TEXTOS\<user>\<title>_<date>_<time>, 500 characters a line
//
// Each listing program holds a PrintSpool as a member, so two programs active in one run
// write two independent jobs. The calls come in this order:
//   setListing -> openJob -> writeLine ... -> finishJob -> closeJob
// None of them stops the listing: every failed record-manager call is reported through
// SQALR31 with the file's label and the listing goes on with whatever was opened.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/locate_file.h"
#include "COPYS/spool_names.h"
#include "COPYS/spool_records.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/text_file.h"

namespace mrv {

class Runtime;
struct ListingOutput;

// Carriage codes of a print line.
namespace carriage {
inline constexpr std::string_view kNewPage = "99";    // first heading line of a page
inline constexpr std::string_view kNextLine = "01";   // the next line
inline constexpr std::string_view kSkipLine = "02";   // after a blank line (titles, totals)
inline constexpr std::string_view kOverprint = "00";  // over the line before
}  // namespace carriage

class PrintSpool {
 public:
  PrintSpool();
  PrintSpool(const PrintSpool&) = delete;
  PrintSpool& operator=(const PrintSpool&) = delete;

  // The listing's settings for its next job: program name (8), option code (2), form code (3).
  void setListing(std::string_view programName, std::string_view optionCode,
                  std::string_view formCode);

  // OpenSpoolJob. callFields are the program's own access fields, through which the file
  // catalogue is read. Also sets PageCode and LinesPerPage of the common area.
  void openJob(Runtime& rt, CommonArea& ca, const AccessFields& callFields);

  // The line buffer: the listing fills the carriage code, the text and (for the listings
  // that mark their headings) the heading mark; writeLine numbers and stores it.
  SpoolLineRecord lineBuffer() { return SpoolLineRecord(lineBuffer_); }
  // WriteReportLine with the line buffer as it stands.
  void writeLine(Runtime& rt, CommonArea& ca);
  // Sets carriage code and text (spaces after it up to 300) and writes the line.
  void writeLine(Runtime& rt, CommonArea& ca, std::string_view carriageCode, std::string_view text);
  // Heading mark "99" (true) or "00" of the lines that follow.
  void setHeadingMark(bool heading);

  // FinishSpoolJob: the job's page and line totals into its control record.
  void finishJob(Runtime& rt, CommonArea& ca);
  // CloseSpoolJob: closes the spool files and the text copy, and zeroes the counts.
  void closeJob(Runtime& rt, CommonArea& ca);

  // What the job holds, for the listing and for diagnosis.
  std::string_view jobKey() const { return asText(jobKey_); }
  bool jobInserted() const { return jobInserted_; }
  std::string_view lineFilePath() const { return asText(lines_.path); }
  std::string_view textCopyName() const { return asText(textCopyName_); }
  uint64_t jobPageCount() const { return jobPageCount_; }
  uint64_t jobLineCount() const { return jobLineCount_; }

 private:
  // One of the spool's record-manager files, as the job knows it.
  struct SpoolFile {
    SpoolFile(std::string_view fileLabel, bool pathFromCatalogue);
    std::string_view label;
    bool pathFromCatalogue;  // false: the line file, whose path each job builds
    std::array<char, rm::kPositionBlockSize> position;
    std::array<char, kSpoolPathSize> path;
    uint16_t recordLength = 0;
    uint16_t pageSize = 0;
    bool open = false;
  };

  // Steps of openJob; each answers false when the open ends there.
  void openTextCopy(Runtime& rt, CommonArea& ca);
  bool locate(Runtime& rt, CommonArea& ca, const AccessFields& callFields, SpoolFile& file);
  bool fileExists(Runtime& rt, const SpoolFile& file);
  // Whether the text copy's name is taken: by a file, or by an unfinished copy of this run.
  bool textCopyExists(Runtime& rt);
  bool openFile(Runtime& rt, CommonArea& ca, SpoolFile& file, int16_t openMode);
  bool allocateJob(Runtime& rt, CommonArea& ca);
  enum class Allocation { kTaken, kAgain, kEnded };
  Allocation takeJobNumber(Runtime& rt, CommonArea& ca, bool& restartApplied);
  bool buildJobRecord(Runtime& rt, CommonArea& ca);
  bool insertIndexRecord(Runtime& rt, CommonArea& ca);
  bool readJobRecord(Runtime& rt, CommonArea& ca);
  void choosePageSettings(CommonArea& ca) const;
  void resetLineBuffer();
  // The run journal's entry of the job being opened, made at its first output.
  ListingOutput& journalEntry(Runtime& rt);
  // Reports, once per copy, that the text copy failed (what failed, and the system's reason).
  void reportTextCopyFailure(Runtime& rt, std::string_view what);
  void closeTextCopy(Runtime& rt);

  // CreateSpoolControlFile, CreateSpoolLineFile, CreateSpoolTextIndexFile.
  void createControlFile(Runtime& rt, CommonArea& ca);
  void createLineFile(Runtime& rt, CommonArea& ca);
  void createTextIndexFile(Runtime& rt, CommonArea& ca);
  int16_t createFile(Runtime& rt, CommonArea& ca, SpoolFile& file,
                     const rm::FileSpecification& specification);

  // One record-manager call on a spool file; its status is also the spool's status word.
  int16_t call(Runtime& rt, const CommonArea& ca, int16_t operation, SpoolFile& file, Bytes data,
               uint16_t dataLength, Bytes key, int16_t keyNumber = 0);
  void report(Runtime& rt, CommonArea& ca, const SpoolFile& file, int16_t operation,
              int16_t status);
  void closeFile(Runtime& rt, CommonArea& ca, SpoolFile& file);

  // Settings of the listing.
  std::array<char, 8> programName_;
  std::array<char, 2> optionCode_;
  std::array<char, 3> formCode_;

  FileLocator locator_;
  int16_t statusWord_ = 0;
  SpoolFile control_{"SKIXA01 ", true};
  SpoolFile lines_{"SKIXA02 ", false};
  SpoolFile index_{"SKIXA03 ", true};

  std::array<char, SpoolControlRecord::kSize> controlRecord_;
  std::array<char, kSpoolJobKeySize> counterKey_;
  std::array<char, kSpoolJobKeySize> jobKey_;
  std::array<char, SpoolTextIndexRecord::kSize> indexRecord_;
  std::array<char, SpoolLineRecord::kSize> lineBuffer_;
  std::array<char, kTextCopyNameSize> textCopyName_;
  TextFileOutput textCopy_;
  bool textCopyOpen_ = false;
  std::optional<std::size_t> journalEntry_;  // index in the run journal's listings
  bool jobInserted_ = false;

  uint32_t pageNumber_ = 0;  // 6 digits, of the line buffer
  uint32_t lineNumber_ = 0;  // 2 digits, of the line buffer
  uint64_t jobPageCount_ = 0;
  uint64_t jobLineCount_ = 0;
};

}  // namespace mrv
