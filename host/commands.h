#pragma once
// The commands of mrv; each writes its report to out and answers the exit status. Failures
// that stop a command before it runs anything are thrown (InstallationError, SettingsError,
// ItemError, CallError, LoadError) and shown by the command line.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "modules/day_generator.h"

namespace mrv {

// mrv init DIR [--demo [--demo-dir DIR]]
int initCommand(const std::filesystem::path& dataRoot, bool demo,
                const std::optional<std::filesystem::path>& demoDir, std::ostream& out);

struct CallOptions {
  std::filesystem::path dataRoot;
  std::string program;
  std::vector<std::string> items;
  std::vector<std::string> sets;  // FIELD=VALUE
  bool json = false;
};
// mrv --data DIR call NAME [ITEM...] [--json] [--set FIELD=VALUE]
int callCommand(const CallOptions& options, std::ostream& out);

// mrv --data DIR run NAME [ARG...] [-- NAME [ARG...] ...]
int runCommand(const std::filesystem::path& dataRoot, const std::vector<std::string>& arguments,
               const std::vector<std::string>& sets, std::ostream& out);

// mrv --data DIR load KIND FILE.csv
int loadCommand(const std::filesystem::path& dataRoot, const std::string& kind,
                const std::filesystem::path& csv, std::ostream& out);

struct GenOptions {
  DayGeneratorOptions day;
  std::string kind = "movements";
};
// mrv --data DIR gen [--entries N] [--seed S] [--accounts A] [--date YYYYMMDD] [--as KIND]
int genCommand(const std::filesystem::path& dataRoot, GenOptions options, std::ostream& out);

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitRunFailed = 1;  // a run ended by EndRun, or an error was reported
constexpr int kExitUsage = 2;      // the command could not be carried out

}  // namespace mrv
