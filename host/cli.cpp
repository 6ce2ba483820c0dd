#include "host/cli.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "host/area_settings.h"
#include "host/commands.h"
#include "host/installation.h"
#include "host/program_call.h"
#include "modules/master_data_loader.h"

namespace mrv {

namespace {

std::string loadKindsText() {
  std::string text;
  for (const LoadKind& kind : loadKinds()) {
    text += "\n  " + kind.name + ": " + kind.description + "\n    columns:";
    for (const std::string& column : kind.columns) text += " " + column;
  }
  return text.empty() ? "\n  (none yet)" : text;
}

std::string fieldsText() {
  std::string text;
  for (const AreaSetting& s : areaSettings()) text += " " + std::string(s.key);
  return text;
}

}  // namespace

int runMrv(int argc, char** argv) {
  CLI::App app{
      "mrv: the host of the trust-fund module: makes installations, loads data and "
      "calls or runs the module's programs on them."};
  app.require_subcommand(1);
  app.footer(
      "Examples:\n"
      "  mrv init /tmp/x\n"
      "  mrv --data /tmp/x call SQALA02 00005 'FMRVA02 ' '' 0000 00r\n"
      "  mrv --data /tmp/x run FMRVR25\n"
      "Run mrv COMMAND --help for the options of a command.");
  std::string dataRoot;
  app.add_option("--data", dataRoot, "the data root of the installation (made by mrv init)");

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
                   "(padded with spaces to the item's size), hex:4142 or @FILE");
  call->add_flag("--json", callOptions.json, "print the items and the return code as JSON");
  call->add_option("--set", callOptions.sets, "FIELD=VALUE: a common-area field for this call")
      ->type_name("FIELD=VALUE")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  call->footer(
      "Prints every item after the call (printable text as it is, other bytes as \\xHH) and\n"
      "the return code. Put -- before items that begin with '-'.\n"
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
  run->prefix_command();
  run->footer(
      "Usage: mrv --data DIR run [--set FIELD=VALUE] NAME [ARG...] [-- NAME [ARG...] ...]\n"
      "Runs each program in turn with one common area and one set of program storages,\n"
      "then prints the RunResult of each run, the spool jobs and text copies written and\n"
      "every error reported. A run ended by EndRun stops the session. The exit status is\n"
      "1 when a run was ended by EndRun or an error was reported.\n"
      "Example: mrv --data /tmp/x run FMRVT06A -- FMRVT28A");

  CLI::App* load = app.add_subcommand("load", "load a CSV file of master data or operations");
  std::string kind, csv;
  load->add_option("KIND", kind, "what the file holds")->required();
  load->add_option("FILE", csv, "the CSV file, with a header line naming the columns")->required();
  load->footer("Kinds:" + loadKindsText() +
               "\nA file with a bad line loads nothing; the message names the line.\n"
               "Example: mrv --data /tmp/x load movements day.csv");

  CLI::App* gen =
      app.add_subcommand("gen", "generate a large day of balanced vouchers and load it");
  GenOptions genOptions;
  gen->add_option("--entries", genOptions.day.entries, "operations or movements to generate")
      ->capture_default_str();
  gen->add_option("--seed", genOptions.day.seed, "seed: the same seed gives the same day")
      ->capture_default_str();
  gen->add_option("--accounts", genOptions.day.accounts, "accounts to spread them over")
      ->capture_default_str();
  gen->add_option("--date", genOptions.day.date, "date of the day, YYYYMMDD")
      ->capture_default_str();
  gen->add_option("--as", genOptions.kind, "load them as \"operations\" or \"movements\"")
      ->check(CLI::IsMember({"operations", "movements"}))
      ->capture_default_str();
  gen->footer("Example: mrv --data /tmp/x gen --entries 100000 --as movements");

  CLI11_PARSE(app, argc, argv);

  const auto needData = [&] {
    if (dataRoot.empty()) throw InstallationError("give the installation with --data DIR");
    return std::filesystem::path(dataRoot);
  };
  try {
    if (init->parsed())
      return initCommand(
          initDir, demo,
          demoDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(demoDir),
          std::cout);
    if (call->parsed()) {
      callOptions.dataRoot = needData();
      return callCommand(callOptions, std::cout);
    }
    if (run->parsed()) return runCommand(needData(), run->remaining(), runSets, std::cout);
    if (load->parsed()) return loadCommand(needData(), kind, csv, std::cout);
    if (gen->parsed()) return genCommand(needData(), genOptions, std::cout);
  } catch (const std::exception& e) {
    std::cerr << "mrv: " << e.what() << "\n";
    return kExitUsage;
  }
  return kExitUsage;
}

}  // namespace mrv
