#pragma once
// A test-only listing program that drives the print spool through the runtime.
//
//   common area, action (4), carriage code (2), text (300)
//
//   OPEN  setListing(text 0-7, text 8-9, text 10-12) and openJob with the program's own fields
//   LINE  writeLine with the carriage code and the text
//   MARK  heading mark "99" when the text starts with "1", "00" otherwise
//   FINI  finishJob
//   CLOS  closeJob
//
// Registered as SPOOLTST and SPOOLTS2: two programs, each with its own spool.

#include "platform/runtime/runtime.h"

namespace mrv {

void registerSpoolTestListings(Runtime& rt);

}  // namespace mrv
