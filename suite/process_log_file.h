#pragma once
// The process log of an installation: a text file in the data root, one line per
// ProcessLogRecord, appended by Snoza04 outside any record-manager transaction (a run that is
// aborted still leaves its log). Snoza04 keeps the file open from its first line on and writes
// each line with one call.

#include <filesystem>
#include <memory>
#include <string>

#include "COPYS/codecs.h"

namespace mrv {

class Program;

std::filesystem::path processLogPath(const std::filesystem::path& dataRoot);

// The log line of a 325-byte ProcessLogRecord, e.g.
//   start=20240105.10300000 end=20240105.10300100 program="Fmrva02" company="0001"
//   user=00000001 station=00000001 environment=1 inserts=0000001 updates=0000000
//   deletes=0000000 process="MRV" title="DAILY TRUST PROCESS"
// (one line). Text fields lose their trailing spaces; bytes that cannot be printed show as '?'.
std::string processLogLine(ConstBytes record);

// Snoza04 itself, for a caller that registers it under a stand-in (a benchmark that times it).
std::unique_ptr<Program> makeProcessLogFile();

}  // namespace mrv
