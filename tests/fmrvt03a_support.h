#pragma once
// A test installation for the consistency listing: the posting's master data with class codes
// and voucher types, movements given as values, a listing run with its parameters, and the
// listing read back from the text copy and from the spool's line file.

#include <string>
#include <vector>

#include "tests/fmrvr25_support.h"

namespace mrv {

// The parameters of a run: four dates with their currency conditions and the reading order.
struct ConsistencyParameters {
  std::string firstDate = "00000000";
  char firstCondition = '3';
  std::string secondDate = "00000000";
  char secondCondition = ' ';
  std::string thirdDate = "00000000";
  char thirdCondition = ' ';
  std::string fourthDate = "00000000";
  char fourthCondition = ' ';
  char readingOrder = 'N';
};

// A line of the spool's line file: its carriage code and its text without trailing spaces.
struct SpoolLine {
  std::string carriage;
  std::string text;
};

class ConsistencyInstallation : public PostingInstallation {
 public:
  // PostingInstallation's master data, class codes 001/001 and 002/000, voucher types C
  // ("CHEQUES") and D ("DIARIO").
  ConsistencyInstallation();

  // Runs FMRVT03A with the parameters on pages of the given length.
  void list(const ConsistencyParameters& parameters = {}, std::string_view linesPerPage = "0060");

  // The lines of the last run's spool job, in page and line order.
  std::vector<SpoolLine> spoolLines();
};

// The first line holding a text, or nullptr.
const std::string* lineWith(const std::vector<std::string>& lines, std::string_view text);
// How many lines hold a text.
int countLines(const std::vector<std::string>& lines, std::string_view text);
// The texts of the spool lines.
std::vector<std::string> textsOf(const std::vector<SpoolLine>& lines);
// A detail or annulled line: spaces at 0-3, the voucher type at 4, the voucher number at 6-11.
bool isDetailLine(const std::string& text);
// The concepts of the detail and annulled lines, in listing order.
std::vector<std::string> listedConcepts(const std::vector<SpoolLine>& lines);

}  // namespace mrv
