#pragma once
// The spool jobs and text copies a run journal names, for the tests that read them.

#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

namespace mrv {

// The listings whose spool job was allocated, in order.
inline std::vector<ListingOutput> spoolJobs(const RunJournal& journal) {
  std::vector<ListingOutput> jobs;
  for (const ListingOutput& listing : journal.listings)
    if (!listing.job.empty()) jobs.push_back(listing);
  return jobs;
}

// The text copies written, in order (mapped paths).
inline std::vector<std::string> textCopies(const RunJournal& journal) {
  std::vector<std::string> copies;
  for (const ListingOutput& listing : journal.listings)
    if (!listing.textCopy.empty()) copies.push_back(listing.textCopy);
  return copies;
}

}  // namespace mrv
