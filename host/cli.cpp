/*
 * Turns the command line into a call of one command function and returns its exit status. runMrv
 * declares the subcommands and binds their options to local variables; the parse fills these, and
 * the subcommand that was parsed decides which function receives them. The run command differs:
 * CLI11 leaves its program names and items unparsed, and parseRunArguments splits them. Refused
 * command lines and exceptions from the commands end as one line on standard error with
 * kExitUsage, while help goes to standard output.
 */
#include "host/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>

#include "host/area_settings.h"
#include "host/commands.h"
#include "host/installation.h"
#include "host/program_call.h"
#include "modules/master_data_loader.h"
#include "platform/runtime/character_set.h"

namespace mrv {

namespace {

// Built from the loader's own list, so a kind added there appears in the help of load without a
// change here.
std::string loadKindsText() {
  std::string text;
  for (const LoadKind& kind : loadKinds()) {
    text += "\n  " + kind.name + ": " + kind.description + "\n    columns:";
    for (const std::string& column : kind.columns) text += " " + column;
  }
  return text.empty() ? "\n  (none yet)" : text;
}

// Puts a space before each key, so the result can follow "Fields for --set:" directly.
std::string fieldsText() {
  std::string text;
  for (const AreaSetting& s : areaSettings()) text += " " + std::string(s.key);
  return text;
}

// Shown in the messages for a missing or unknown command. It is kept by hand, so a subcommand
// added in runMrv has to be added here too.
constexpr std::string_view kCommands = "init, call, run, load, gen, programs";

// The first argument that is neither an option nor the value of --data: the command given.
std::optional<std::string> commandWord(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // The directory after --data must not be taken for the command: "mrv --data /tmp/x cal" has to
    // give "cal". The form --data=DIR is one argument and is passed over below like any other
    // option.
    if (argument == "--data") {
      ++i;
      // The loop's own increment then steps past the directory. With --data as the last argument
      // the index runs beyond argc and the loop simply ends.
      continue;
    }
    if (!argument.starts_with("-")) return std::string(argument);
  }
  return std::nullopt;
}

// One line for a command line the parser refused: what was wrong and where help is.
std::string usageLine(CLI::App& app, const CLI::ParseError& e, int argc, char** argv) {
  // Called without a filter, get_subcommands gives the subcommands found on this command line, not
  // all that are declared.
  const std::vector<CLI::App*> given = app.get_subcommands();
  // CLI11 reports a missing subcommand in the same way whether nothing was given or a word it does
  // not know. commandWord tells the two apart, so that a mistyped command is named in the message.
  if (given.empty() && dynamic_cast<const CLI::RequiredError*>(&e)) {
    if (const auto word = commandWord(argc, argv))
      return "unknown command " + shownValue(*word) + " (the commands are " +
             std::string(kCommands) + "); mrv --help explains them";
    return "a command is required (" + std::string(kCommands) + "); mrv --help explains them";
  }
  std::string what = e.what();
  // "Could not convert" reads "could not convert" after "mrv: "; a name ("FILE") stays.
  if (what.size() > 1 && std::islower(static_cast<unsigned char>(what[1])))
    what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
  // Points to the help of the command that was being parsed, or to the general help when the error
  // came before any command.
  const std::string command = given.empty() ? "mrv" : "mrv " + given.back()->get_name();
  return what + "; " + command + " --help explains the command";
}

// The installation's directory: --data before or after the command, or MRV_DATA.
std::filesystem::path dataRootOf(const std::string& given) {
  // Empty means that neither the option nor the environment variable gave a directory. It is
  // checked here and not by marking --data as required, because init, programs and the help of a
  // program work without one.
  if (given.empty())
    throw UsageError(
        "give the installation with --data DIR (or MRV_DATA=DIR); mrv --help "
        "explains it");
  return given;
}

}  // namespace

int runMrv(int argc, char** argv) {
  CLI::App app{
      "mrv: the host of the trust-fund module: makes installations, loads data and "
      "calls or runs the module's programs on them."};
  // Exactly one command per line. The choice after the parse relies on this, and a line without a
  // command is refused by the parser.
  app.require_subcommand(1);
  // --data is taken anywhere on the line, also after the command.
  app.fallthrough();
  app.footer(
      "Examples:\n"
      "  mrv init /tmp/x --demo\n"
      "  mrv --data /tmp/x run FMRVT199A '' S R R N -- FMRVT06A\n"
      "  mrv --data /tmp/x call SQALA02 00005 'FMRVA02 ' '' 0000 00r\n"
      "  mrv programs\n"
      "Run mrv COMMAND --help for the options of a command.");
  std::string dataRoot;
  // The environment variable is used only when the option itself was not parsed, so --data on the
  // line wins over MRV_DATA.
  app.add_option("--data", dataRoot,
                 "the data root of the installation (made by mrv init); anywhere on the line")
      ->envname("MRV_DATA");

  CLI::App* init = app.add_subcommand("init", "make a new installation in DIR");
  std::string initDir;
  bool demo = false;
  std::string demoDir;
  init->add_option("DIR", initDir, "directory of the new installation (made when missing)")
      ->required();
  init->add_flag("--demo", demo, "load the demo installation's master data and day into it");
  init->add_option("--demo-dir", demoDir,
                   "where the demo data lies (default: data/demo of "
                   "the sources this mrv was built from)");
  init->footer(
      "Writes DIR/mrv.toml (every common-area field with its default and a comment; edit it),\n"
      "the record store DIR/records.sqlite and the file catalogue. Refuses a directory that\n"
      "holds an installation already.\n"
      "Example: mrv init /tmp/x --demo");

  CLI::App* call = app.add_subcommand("call", "call one program with items and show them after");
  CallOptions callOptions;
  call->add_option("NAME", callOptions.program, "the program, any case (FMRVA02, SQALA02, ...)")
      ->required();
  call->add_option("ITEM", callOptions.items,
                   "the items after the common area, in the order of the program's list: text "
                   "(UTF-8, padded with spaces to the item's size), hex:4142 or @FILE");
  call->add_flag("--json", callOptions.json, "print the items and the return code as JSON");
  // An option bound to a vector would otherwise go on taking the words after it. With one value
  // per --set, "--set company=0002 FMRVA191" leaves FMRVA191 as the program's name, and TakeAll
  // keeps the values when --set is repeated.
  call->add_option("--set", callOptions.sets, "FIELD=VALUE: a common-area field for this call")
      ->type_name("FIELD=VALUE")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  call->footer(
      "Prints the return code, the RunResult the program left and every item after the call\n"
      "(printable text as it is, other bytes as \\xHH); the exit status is that of mrv run.\n"
      "Put -- before items that begin with '-'.\n"
      "Fields for --set:" +
      fieldsText() +
      "\n"
      "Example: mrv --data /tmp/x call SQALA02 00005 'FMRVA02 ' '' 0000 00r\n"
      "         mrv --data /tmp/x call --set company=0002 FMRVA191 00005 0002P 0000000 0000 00r");

  CLI::App* run = app.add_subcommand("run", "run entry programs in one session");
  std::vector<std::string> runSets;
  run->add_option("--set", runSets, "FIELD=VALUE: a common-area field for the session")
      ->type_name("FIELD=VALUE")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // The parse stops at the first word that is not an option of run, and everything from there on
  // is kept as it stands, including "--" and items that begin with '-'. Options of run have to
  // come before the program's name to be parsed by CLI11; later ones are left to
  // parseRunArguments.
  run->prefix_command();
  // Subcommands take over the fallthrough setting of the application when they are created. It is
  // switched off for run, or words it does not know would be offered to the application instead of
  // staying in remaining().
  run->fallthrough(false);
  run->footer(
      "Usage: mrv --data DIR run [--set FIELD=VALUE] NAME [ITEM...] [-- NAME [ITEM...] ...]\n"
      "Checks every call against its program's list, then runs each program in turn with one\n"
      "common area and one set of program storages, and prints each program's return code and\n"
      "the RunResult it left with what it means, every listing with its spool job and text\n"
      "copy, and the number of errors reported (each shown once, on standard error, and one\n"
      "that came again with the times it came). Work done but not cleanly gets a warning under\n"
      "its program. A text copy is NAME.unfinished until its job is done (inside a transaction:\n"
      "until it commits; an aborted one removes it). The session stops after a program ended\n"
      "by EndRun, one that left a RunResult that means not done, and a day's summary of a day\n"
      "summarised before; the programs not run are named. One interrupted by SIGINT or SIGTERM\n"
      "says what of it is undone. FMRVR25 runs alone only for a reversal (--set\n"
      "reversal_flag=X), inside one transaction. mrv programs lists the programs a user runs\n"
      "with their items and RunResults; mrv run NAME --help shows one.\n"
      "Exit status:\n" +
      exitStatusTable() +
      "Example: mrv --data /tmp/x run FMRVT199A '' S R R N -- FMRVT06A -- FMRVT28A X ' ' ' ' 000 "
      "202503");

  CLI::App* load = app.add_subcommand("load", "load a CSV file of master data or operations");
  std::string kind, csv;
  load->add_option("KIND", kind, "what the file holds")->required();
  load->add_option("FILE", csv, "the CSV file, with a header line naming the columns")->required();
  load->footer(
      "Kinds:" + loadKindsText() +
      "\nThe file is UTF-8; text is kept in the records' character set, " +
      std::string(kCharacterSetName) +
      ", and a character outside it is refused. A code (companyCode) takes all its\n"
      "digits (\"0001\"), an amount no sign (entrySide says debit or credit). A file with\n"
      "a bad line loads nothing; the message names the line and the column.\n"
      "Example: mrv --data /tmp/x load movements day.csv");

  CLI::App* gen =
      app.add_subcommand("gen", "generate a large day of balanced vouchers and load it");
  // Its members already hold the defaults when the options are bound to them, and
  // capture_default_str copies these into the help text.
  GenOptions genOptions;
  // Counts take digits only: the conversion would turn "-5" into a count past any memory.
  const CLI::Validator digitsOnly(
      [](std::string& value) {
        // The test for an empty value is needed because all_of is true for an empty range.
        const bool digits = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
          return c >= '0' && c <= '9';
        });
        // A CLI11 validator answers with an empty string to accept the value; other text becomes
        // the error message.
        return digits ? std::string() : "takes digits only (0 or more), not " + shownValue(value);
      },
      "DIGITS");
  gen->add_option("--entries", genOptions.day.entries, "operations or movements to generate")
      ->check(digitsOnly)
      ->capture_default_str();
  gen->add_option("--seed", genOptions.day.seed, "seed: the same seed gives the same day")
      ->check(digitsOnly)
      ->capture_default_str();
  gen->add_option("--accounts", genOptions.day.accounts, "accounts to spread them over")
      ->check(digitsOnly)
      ->capture_default_str();
  gen->add_option("--date", genOptions.day.date, "date of the day, YYYYMMDD")
      ->capture_default_str();
  gen->add_option("--as", genOptions.kind, "load them as \"operations\" or \"movements\"")
      ->check(CLI::IsMember({"operations", "movements"}))
      ->capture_default_str();
  gen->footer(
      "Accounts the chart holds already are kept, so a second gen adds another day's\n"
      "entries beside the first.\n"
      "Example: mrv --data /tmp/x gen --entries 100000 --as movements");

  CLI::App* programs = app.add_subcommand(
      "programs", "list the programs a user runs, their items and an example of each");

  try {
    // Fills the variables bound above by reference, so they must not be read as given values
    // before this point.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // The two help exceptions derive from ParseError, so they have to be caught before it;
    // otherwise a request for help would be reported as an error with kExitUsage.
    return app.exit(e, std::cout, std::cerr) == 0 ? kExitOk : kExitUsage;
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, std::cout, std::cerr) == 0 ? kExitOk : kExitUsage;
  } catch (const CLI::ParseError& e) {
    std::cerr << "mrv: " << usageLine(app, e, argc, argv) << "\n";
    return kExitUsage;
  }

  try {
    if (init->parsed())
      return initCommand(
          initDir, demo,
          demoDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(demoDir),
          std::cout);
    if (programs->parsed()) return programsCommand(std::cout);
    if (call->parsed()) {
      callOptions.dataRoot = dataRootOf(dataRoot);
      return callCommand(callOptions, std::cout);
    }
    if (run->parsed()) {
      RunRequest request = parseRunArguments(run->remaining());
      // Answered before dataRootOf is asked, so the help of a program can be read without naming
      // an installation.
      if (request.helpProgram) return programHelpCommand(*request.helpProgram, std::cout);
      if (request.dataRoot && !dataRoot.empty() && *request.dataRoot != dataRoot)
        throw UsageError("--data is given twice; mrv run --help explains the command");
      // The values CLI11 parsed stood before the program's name, so they go in front of those
      // found among the arguments. This keeps the order of the command line.
      request.sets.insert(request.sets.begin(), runSets.begin(), runSets.end());
      return runCommand(dataRootOf(request.dataRoot.value_or(dataRoot)), request, std::cout);
    }
    if (load->parsed()) return loadCommand(dataRootOf(dataRoot), kind, csv, std::cout);
    if (gen->parsed()) return genCommand(dataRootOf(dataRoot), genOptions, std::cout);
  } catch (const std::exception& e) {
    // Commands throw for what stops them before they run anything, so one line and the usage
    // status are enough here.
    std::cerr << "mrv: " << e.what() << "\n";
    return kExitUsage;
  }
  // Every command returns above, and the parser has already refused a line without one.
  return kExitUsage;
}

}  // namespace mrv
