#include "programa/entry_points.h"

#include <memory>

#include "platform/runtime/runtime.h"

namespace mrv {

// Each program's source defines its factory.
std::unique_ptr<Program> makeFmrva02();
std::unique_ptr<Program> makeFmrva03();
std::unique_ptr<Program> makeFmrva07();
std::unique_ptr<Program> makeFmrva09();
std::unique_ptr<Program> makeFmrva10();
std::unique_ptr<Program> makeFmrva38();
std::unique_ptr<Program> makeFmrva94();
std::unique_ptr<Program> makeFmrva191();
std::unique_ptr<Program> makeFmrva192();
std::unique_ptr<Program> makeFmrvr05();
std::unique_ptr<Program> makeFmrvr25();
std::unique_ptr<Program> makeFmrvr127();
std::unique_ptr<Program> makeFmrvt199a();
std::unique_ptr<Program> makeFmrvt06a();
std::unique_ptr<Program> makeFmrvt03a();
std::unique_ptr<Program> makeFmrvt28a();

void registerModuleLibrary(Runtime& rt) {
  // Access programs of the trust files.
  rt.registerProgram("FMRVA02", makeFmrva02);
  rt.registerProgram("FMRVA03", makeFmrva03);
  rt.registerProgram("FMRVA07", makeFmrva07);
  rt.registerProgram("FMRVA09", makeFmrva09);
  rt.registerProgram("FMRVA10", makeFmrva10);
  rt.registerProgram("FMRVA38", makeFmrva38);
  rt.registerProgram("FMRVA94", makeFmrva94);
  rt.registerProgram("FMRVA191", makeFmrva191);
  rt.registerProgram("FMRVA192", makeFmrva192);
  // File creation.
  rt.registerProgram("FMRVR05", makeFmrvr05);
  rt.registerProgram("FMRVR25", makeFmrvr25);
  // Period totals: one program, exported under a second name for the accounting module.
  rt.registerProgram("FMRVR127", makeFmrvr127);
  rt.registerAlias("FQALR127", "FMRVR127");
  // Daily accounting cycle.
  rt.registerProgram("FMRVT199A", makeFmrvt199a);
  rt.registerProgram("FMRVT06A", makeFmrvt06a);
  // Listings.
  rt.registerProgram("FMRVT03A", makeFmrvt03a);
  rt.registerProgram("FMRVT28A", makeFmrvt28a);
}

}  // namespace mrv
