/*
 * Prints program guides to the given stream, either all of them or one chosen by name. Both
 * functions first register the programs in a Runtime of their own, because the help text needs
 * each program's signature from it; no installation is opened.
 */
#include "host/commands.h"
#include "host/installation.h"
#include "host/program_guide.h"
#include "platform/runtime/character_set.h"

namespace mrv {

int programsCommand(std::ostream& out) {
  Runtime rt;
  registerPrograms(rt);
  out << "The programs a user runs with mrv run, in the order of the day's cycle:\n";
  for (const ProgramGuide& guide : programGuides())
    if (guide.calledBy.empty()) out << "\n" << programHelp(guide, rt.signature(guide.name));
  for (const ProgramGuide& guide : programGuides())
    if (!guide.calledBy.empty())
      out << "\n"
          << guide.name << " is called by " << guide.calledBy << "; mrv run " << guide.name
          << " --help says when it runs alone.\n";
  out << "\nExit status of mrv run and mrv call:\n" << exitStatusTable();
  return kExitOk;
}

int programHelpCommand(std::string_view program, std::ostream& out) {
  const ProgramGuide* guide = findProgramGuide(program);
  // A program that another one calls has a guide too and gets its help here, though the names in
  // this message leave it out.
  if (!guide)
    throw UsageError("no guide for a program named " + shownValue(program) +
                     "; the programs a user runs are " + guideNames() +
                     " (mrv programs explains them)");
  Runtime rt;
  registerPrograms(rt);
  out << programHelp(*guide, rt.signature(guide->name));
  return kExitOk;
}

}  // namespace mrv
