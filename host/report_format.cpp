/*
 * Turns call results, program outcomes and a run's journal into text for the operator, and UTF-8
 * text into JSON strings. The printing functions only read what they are given; finishJournal
 * alone changes the journal. It is called before printJournal, so that the copies of a transaction
 * left open are gone before the listings are shown.
 */
#include "host/report_format.h"

#include <cstdio>

#include "COPYS/error_display.h"
#include "host/program_guide.h"
#include "platform/runtime/character_set.h"
#include "platform/runtime/text_file.h"

namespace mrv {

namespace {

// The job and the text copy are reported independently: a listing without a spool job still gets a
// line on the state of its copy. The title in parentheses appears only when a guide has this
// program name as its spool name.
void printListing(std::ostream& out, const ListingOutput& listing) {
  const ProgramGuide* guide = findListingGuide(listing.program);
  out << "  " << listing.program;
  if (guide) out << " (" << guide->listing << ")";
  const bool undone = listing.textCopyState == TextCopyState::kUndone;
  if (listing.job.empty())
    out << ": no spool job\n";
  else
    out << ": spool job " << listing.job << (undone ? " undone" : "") << ", environment "
        << listing.environment << ", line file " << listing.lineFile << "\n";
  switch (listing.textCopyState) {
    case TextCopyState::kFinished:
      out << "    text copy " << listing.textCopy << "\n";
      break;
    case TextCopyState::kUndone:
      out << "    no text copy: the job was undone with its aborted transaction, and its copy "
             "removed\n";
      break;
    case TextCopyState::kFailed:
      out << "    no complete text copy: it " << listing.textCopyProblem << "\n";
      break;
    // In both states the copy was never completed, so the path shown comes from unfinishedPath and
    // is not textCopy itself.
    case TextCopyState::kWriting:
    case TextCopyState::kAwaitingCommit:
      out << "    no complete text copy: its job was not closed; what was written is "
          << unfinishedPath(listing.textCopy).string() << "\n";
      break;
    case TextCopyState::kNone:
      out << "    no text copy\n";
      break;
  }
}

}  // namespace

void printItems(std::ostream& out, const CallResult& result) {
  std::size_t width = 0;
  for (const CalledItem& item : result.items) width = std::max(width, item.name.size());
  for (const CalledItem& item : result.items) {
    const std::string size = "(" + std::to_string(item.bytes.size()) + ")";
    // Names are padded to the longest one plus a space, sizes to seven characters: "(8)" gets four
    // spaces, "(1024)" one. A size of seven characters or more still gets one, so it never touches
    // the quote.
    out << "  " << item.name << std::string(width - item.name.size() + 1, ' ') << size
        << std::string(size.size() < 7 ? 7 - size.size() : 1, ' ') << "\""
        << displayBytes(item.bytes) << "\"\n";
  }
}

void printOutcome(std::ostream& out, const ProgramOutcome& program) {
  out << program.program << ": return code " << program.outcome.returnCode
      << (program.outcome.endedByEndRun ? ", ended by EndRun" : "");
  const RunResultMeaning meaning = runResultMeaning(program.program, program.runResult);
  // Words that RunNotes wrote for this very run go before the general ones of the guide.
  const std::string_view words = program.words.empty() ? meaning.words : program.words;
  // A RunResult left at ' ' is mentioned only when it means work not done, and not after EndRun,
  // which the line already names.
  if (program.runResult != ' ')
    out << ", RunResult \"" << displayBytes(ConstBytes(&program.runResult, 1)) << "\": " << words;
  else if (meaning.notDone && !program.outcome.endedByEndRun)
    out << ", RunResult " << words;
  out << "\n";
  for (const RunWarning& warning : program.warnings) out << "  warning: " << warning.text << "\n";
}

void printJournal(std::ostream& out, const RunJournal& journal) {
  out << "listings (" << journal.listings.size() << ")"
      << (journal.listings.empty() ? ": none\n" : ":\n");
  for (const ListingOutput& listing : journal.listings) printListing(out, listing);
  out << "errors reported: ";
  // Three errors of which two are alike print as "3, 2 different"; three that all differ print as
  // "3".
  if (journal.errors.empty())
    out << "none\n";
  else if (journal.distinctErrors.size() == journal.errors.size())
    out << journal.errors.size() << " (shown on standard error)\n";
  else
    out << journal.errors.size() << ", " << journal.distinctErrors.size()
        << " different (each shown once on standard error, with the times it came)\n";
}

void finishJournal(Runtime& rt) {
  RunJournal& journal = rt.journal();
  if (journal.transactionOpen) journal.removeTransactionCopies();
  displayRepeatCounts(rt);
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    // decodeUtf8 moves at past what it read, so start to at spans one character's bytes. The loop
    // needs that advance for an invalid byte too, or it would not end.
    const std::optional<char32_t> codePoint = decodeUtf8(text, at);
    if (!codePoint) {
      out += "\\ufffd";
    } else if (*codePoint == '"' || *codePoint == '\\') {
      out += '\\';
      out += static_cast<char>(*codePoint);
    } else if (*codePoint < 0x20 || *codePoint == 0x7f) {
      // A backslash, "u", four hex digits and the closing null take seven of the eight bytes.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(*codePoint));
      out += escape;
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out + "\"";
}

}  // namespace mrv
