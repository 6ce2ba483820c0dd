// The run journal's text copies that wait for the end of a transaction.

#include <system_error>

#include "platform/runtime/runtime.h"
#include "platform/runtime/text_file.h"

namespace mrv {

std::vector<std::string> RunJournal::finishAwaitingCopies() {
  std::vector<std::string> failures;
  for (ListingOutput& listing : listings) {
    if (listing.textCopyState != TextCopyState::kAwaitingCommit) continue;
    std::string why;
    if (giveFinalName(listing.textCopy, why)) {
      listing.textCopyState = TextCopyState::kFinished;
      continue;
    }
    listing.textCopyState = TextCopyState::kFailed;
    listing.textCopyProblem = "cannot take its own name: " + why;
    failures.push_back("the text copy " + unfinishedPath(listing.textCopy).string() + " of " +
                       listing.program + " " + listing.textCopyProblem);
  }
  return failures;
}

void RunJournal::removeTransactionCopies() {
  for (ListingOutput& listing : listings) {
    const bool pending = listing.textCopyState == TextCopyState::kWriting ||
                         listing.textCopyState == TextCopyState::kAwaitingCommit;
    if (!pending || listing.transaction != transactionNumber) continue;
    std::error_code ignored;  // a copy that is gone already is as good as removed
    std::filesystem::remove(unfinishedPath(listing.textCopy), ignored);
    listing.textCopyState = TextCopyState::kUndone;
  }
}

}  // namespace mrv
