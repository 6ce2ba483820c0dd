// Writes a large generated day as CSV files that `mrv load` takes:
//
//   generate_day [--entries N] [--seed S] [--accounts A] [--date YYYYMMDD] [--company C] DIR
//
// DIR/accounts.csv holds the generated chart, DIR/operations.csv the entries (load them as
// "operations" for the day's summary or as "movements" for the check and the posting).

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "modules/day_generator.h"
#include "modules/master_data_loader.h"

int main(int argc, char** argv) {
  mrv::DayGeneratorOptions options;
  std::filesystem::path dir;
  CLI::App app("writes a generated day of balanced vouchers as CSV files");
  app.add_option("--entries", options.entries, "operations or movements")->capture_default_str();
  app.add_option("--seed", options.seed, "the same seed gives the same day")->capture_default_str();
  app.add_option("--accounts", options.accounts, "accounts of the chart")->capture_default_str();
  app.add_option("--date", options.date, "movement date YYYYMMDD")->capture_default_str();
  app.add_option("--company", options.companyCode)->capture_default_str();
  app.add_option("--foreign-per-thousand", options.foreignPerThousand)->capture_default_str();
  app.add_option("DIR", dir, "directory to write into")->required();
  CLI11_PARSE(app, argc, argv);

  try {
    const mrv::GeneratedDay day = mrv::generateDay(options);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "accounts.csv") << mrv::recordsToCsv("accounts", day.accounts);
    std::ofstream(dir / "operations.csv") << mrv::recordsToCsv("operations", day.entries);
    std::cout << "wrote " << day.accounts.size() << " accounts and " << day.entries.size()
              << " entries into " << dir.string() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "generate_day: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
