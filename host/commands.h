#pragma once
// The commands of mrv; each writes its report to out and answers the exit status
// (host/exit_status.h). Failures that stop a command before it runs anything are thrown
// (UsageError, InstallationError, SettingsError, ItemError, CallError, LoadError) and shown by
// the command line as one line on standard error, with exit status 2.

#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "modules/day_generator.h"

namespace mrv {

// A command line that cannot be carried out as given; the message names what was wrong and
// the command that explains it. Exits with kExitUsage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

// mrv run's arguments after the options CLI11 parsed: NAME [ARG...] [-- NAME [ARG...] ...],
// with --data DIR, --set FIELD=VALUE and --help anywhere among them.
struct EntryCall {
  std::string program;
  std::vector<std::string> arguments;
};
struct RunRequest {
  std::vector<EntryCall> calls;
  std::vector<std::string> sets;           // FIELD=VALUE
  std::optional<std::string> dataRoot;     // --data given among the arguments
  std::optional<std::string> helpProgram;  // --help after NAME: that program's help
};
// Throws UsageError.
RunRequest parseRunArguments(const std::vector<std::string>& arguments);

// mrv --data DIR run NAME [ARG...] [-- NAME [ARG...] ...]
int runCommand(const std::filesystem::path& dataRoot, const RunRequest& request, std::ostream& out);

// mrv programs, and mrv run NAME --help: the programs a user runs and their items.
int programsCommand(std::ostream& out);
int programHelpCommand(std::string_view program, std::ostream& out);

// mrv --data DIR load KIND FILE.csv
int loadCommand(const std::filesystem::path& dataRoot, const std::string& kind,
                const std::filesystem::path& csv, std::ostream& out);

struct GenOptions {
  DayGeneratorOptions day;
  std::string kind = "movements";
};
// mrv --data DIR gen [--entries N] [--seed S] [--accounts A] [--date YYYYMMDD] [--as KIND]
int genCommand(const std::filesystem::path& dataRoot, GenOptions options, std::ostream& out);

}  // namespace mrv
