// The selection of FMRVT03A: the four dates with their currency conditions, the listed company
// and the reading orders.

#include <gtest/gtest.h>

#include "tests/fmrvt03a_support.h"
#include "tests/run_journal.h"

namespace mrv {
namespace {

using Concepts = std::vector<std::string>;

struct SelectionCase {
  const char* name;
  ConsistencyParameters parameters;
  Concepts listed;
};

void PrintTo(const SelectionCase& c, std::ostream* out) {
  *out << c.name;
}

// Movements of three dates and three currencies, each named by its concept; read by
// MovementEntryKey they come by currency, then date.
std::vector<Movement> threeDays() {
  return {
      {.date = "20240104", .conceptText = "D04 NACIONAL"},
      {.date = "20240105", .conceptText = "D05 NACIONAL"},
      {.date = "20240105", .currency = "002", .conceptText = "D05 DOLARES"},
      {.date = "20240106", .currency = "001", .conceptText = "D06 MONEDA 001"},
      {.date = "20240106", .conceptText = "D06 NACIONAL"},
  };
}

class Fmrvt03aSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Fmrvt03aSelection, ListsTheMovementsTheDatesAndConditionsChoose) {
  ConsistencyInstallation c;
  c.addMovements(threeDays());
  c.list(GetParam().parameters);
  EXPECT_EQ(listedConcepts(c.spoolLines()), GetParam().listed);
  EXPECT_EQ(c.inst().errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fmrvt03aSelection,
    ::testing::Values(
        // The first date "00000000" takes every date; its condition alone decides and the
        // later dates are never consulted.
        SelectionCase{"AnyDateNationalOnly",
                      {.firstCondition = '1', .secondDate = "20240105", .secondCondition = '3'},
                      {"D04 NACIONAL", "D05 NACIONAL", "D06 NACIONAL"}},
        SelectionCase{
            "AnyDateAnyCurrency",
            {.firstCondition = '3'},
            {"D04 NACIONAL", "D05 NACIONAL", "D06 NACIONAL", "D06 MONEDA 001", "D05 DOLARES"}},
        // The second date decides for its movements: a national one fails "2" and the third
        // date, equal and with "3", is not tried.
        SelectionCase{"FirstMatchingDateDecides",
                      {.firstDate = "20240104",
                       .firstCondition = '3',
                       .secondDate = "20240105",
                       .secondCondition = '2',
                       .thirdDate = "20240105",
                       .thirdCondition = '3'},
                      {"D04 NACIONAL", "D05 DOLARES"}},
        SelectionCase{"FourthDate",
                      {.firstDate = "20240104",
                       .firstCondition = '1',
                       .fourthDate = "20240106",
                       .fourthCondition = '2'},
                      {"D04 NACIONAL", "D06 MONEDA 001"}},
        SelectionCase{"DateNotGiven", {.firstDate = "20240107", .firstCondition = '3'}, {}},
        SelectionCase{"NationalCondition",
                      {.firstDate = "20240106", .firstCondition = '1'},
                      {"D06 NACIONAL"}},
        SelectionCase{"ForeignCondition",
                      {.firstDate = "20240106", .firstCondition = '2'},
                      {"D06 MONEDA 001"}},
        SelectionCase{"AnyCurrencyCondition",
                      {.firstDate = "20240106", .firstCondition = '3'},
                      {"D06 NACIONAL", "D06 MONEDA 001"}},
        SelectionCase{
            "UnknownConditionSelectsNothing", {.firstDate = "20240106", .firstCondition = '4'}, {}},
        // Reading by MovementAccountKey: the same selection, in account order.
        SelectionCase{"ReadByAccountKey",
                      {.firstDate = "20240106", .firstCondition = '3', .readingOrder = ' '},
                      {"D06 NACIONAL", "D06 MONEDA 001"}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

// Only company 0001 is listed, whatever the reading order: a movement of a company before it
// neither ends the run nor shows, one after it is not listed.
TEST(Fmrvt03aCompany, ListsCompany0001Only) {
  for (char order : {'N', 'S', ' '}) {
    SCOPED_TRACE(std::string("reading order ") + order);
    ConsistencyInstallation c;
    c.addMovements({{.conceptText = "EMPRESA 0000", .company = "0000"},
                    {.conceptText = "EMPRESA 0001"},
                    {.account = "2101", .side = '2', .conceptText = "EMPRESA 0001 ABONO"},
                    {.conceptText = "EMPRESA 0002", .company = "0002"}});
    c.list({.readingOrder = order});
    const auto lines = c.spoolLines();
    EXPECT_EQ(listedConcepts(lines), (Concepts{"EMPRESA 0001", "EMPRESA 0001 ABONO"}));
    EXPECT_EQ(countLines(textsOf(lines), "*  TOTAL  GENERAL      *"), 1);
  }
}

// A product type in spaces sorts before "0": its movements are listed all the same.
TEST(Fmrvt03aCompany, ListsAProductTypeInSpaces) {
  for (char order : {'N', ' '}) {
    ConsistencyInstallation c;
    c.addMovements({{.productType = "  ", .conceptText = "TIPO EN BLANCO"}});
    c.list({.readingOrder = order});
    EXPECT_EQ(listedConcepts(c.spoolLines()), Concepts{"TIPO EN BLANCO"}) << order;
  }
}

// Nothing to list prints no line at all, not even a heading: without a movement file, with
// an empty selection, and with movements of other companies only.
TEST(Fmrvt03aCompany, NothingToListPrintsNoLine) {
  {
    ConsistencyInstallation c;
    c.list();
    EXPECT_TRUE(c.spoolLines().empty());
    EXPECT_EQ(c.listing(), std::vector<std::string>{});
    ASSERT_EQ(spoolJobs(c.inst().rt().journal()).size(), 1u);
    EXPECT_EQ(spoolJobs(c.inst().rt().journal())[0].program, "FMRVT03A");
    EXPECT_EQ(c.inst().errors(), std::vector<std::string>{});
  }
  {
    ConsistencyInstallation c;
    c.addMovements({{.conceptText = "OTRA EMPRESA", .company = "0002"}});
    c.list();
    EXPECT_TRUE(c.spoolLines().empty());
  }
  {
    ConsistencyInstallation c;
    c.addMovements(threeDays());
    c.list({.firstDate = "20240101"});
    EXPECT_TRUE(c.spoolLines().empty());
  }
}

}  // namespace
}  // namespace mrv
