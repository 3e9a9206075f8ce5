/*
 * Checks formula evaluation and export for office suites. Each parameterized formula is typed into
 * C1 of a sheet preloaded with column A values, and the test compares ShownText and OfficeFormula
 * with the case's expectations. Three suites cover operators, references with error propagation,
 * and functions. Separate tests check two more things. Extreme nesting, length or number size must
 * give #SYNTAX! instead of failing. RND and RAND must stay in range across recalculations.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sheet/Sheet.h"

namespace zentrix::sheet {
namespace {

// The sheet every formula case reads: numbers, text, a numeric text, a boolean, an empty cell
// (A6) and an error.
const std::vector<std::pair<TCellRef, std::string>> kCells = {
    {{0, 0}, "2"},     {{0, 1}, "3"},    {{0, 2}, "abc"},  {{0, 3}, "=\"7\""},
    {{0, 4}, "=TRUE"}, {{0, 6}, "=1/0"}, {{0, 7}, "-1.5"},
};

// Formula always begins with '=', and the expectation for a null Office relies on that; Shown is
// the expected ShownText of the cell.
struct TFormulaCase {
  const char* Formula;
  const char* Shown;
  const char* Office;  // nullptr: the formula as typed, without '='
};

// gtest finds this overload by argument-dependent lookup, so failure messages and parameter
// printouts show the formula text instead of the struct's raw bytes.
void PrintTo(const TFormulaCase& c, std::ostream* out) { *out << c.Formula; }

class SheetFormulaTest : public ::testing::TestWithParam<TFormulaCase> {};

// Every case gets a fresh sheet, so no earlier formula's value or dependency can carry over into
// the next case.
TEST_P(SheetFormulaTest, ShowsAndPrints) {
  const TFormulaCase& c = GetParam();
  TSheet sheet;
  sheet.SetInputs(kCells);
  // The formula goes to C1 (column 2, row 0), outside column A. Ranges such as A1:A8 therefore
  // never include the formula's own cell and cannot form a cycle.
  const TCellRef cell{2, 0};
  sheet.SetInput(cell, c.Formula);
  EXPECT_EQ(sheet.ShownText(cell), c.Shown) << c.Formula;
  // Formula + 1 skips the leading '=', so a null Office means the export equals the typed formula,
  // e.g. "=1+2*3" exports as "1+2*3".
  EXPECT_EQ(sheet.OfficeFormula(cell), c.Office ? std::string(c.Office) : std::string(c.Formula + 1)) << c.Formula;
}

INSTANTIATE_TEST_SUITE_P(
    Operators, SheetFormulaTest,
    ::testing::Values(TFormulaCase{"=1+2*3", "7", nullptr}, TFormulaCase{"=(1+2)*3", "9", nullptr},
                      TFormulaCase{"=10-2-3", "5", nullptr}, TFormulaCase{"=12/2/3", "2", nullptr},
                      TFormulaCase{"=2^3^2", "64", nullptr}, TFormulaCase{"=-2^2", "4", nullptr},
                      TFormulaCase{"=2^-1", "0.5", nullptr}, TFormulaCase{"=-(2^2)", "-4", nullptr},
                      TFormulaCase{"=--A1", "2", nullptr}, TFormulaCase{"=+A3", "abc", nullptr},
                      TFormulaCase{"= 1 +\t2 * ( 3 ) ", "7", "1+2*(3)"}, TFormulaCase{"=1+2&3", "33", nullptr},
                      TFormulaCase{"=1+2=3", "TRUE", nullptr}, TFormulaCase{"=1&2=12", "FALSE", nullptr},
                      TFormulaCase{"=\"abc\"=\"ABC\"", "TRUE", nullptr}, TFormulaCase{"=\"a\"<\"B\"", "TRUE", nullptr},
                      TFormulaCase{"=1<\"a\"", "TRUE", nullptr}, TFormulaCase{"=TRUE>\"z\"", "TRUE", nullptr},
                      TFormulaCase{"=0.1+0.2=0.3", "TRUE", nullptr}, TFormulaCase{"=3<>3", "FALSE", nullptr},
                      TFormulaCase{"=2<=2", "TRUE", nullptr}, TFormulaCase{"=3>=4", "FALSE", nullptr},
                      TFormulaCase{"=2>1", "TRUE", nullptr}, TFormulaCase{"=0.1+0.2", "0.3", nullptr},
                      TFormulaCase{"=1.5E+3", "1500", "1500"}, TFormulaCase{"=1e20", "1E+20", "1E+20"},
                      TFormulaCase{"=\"say \"\"hi\"\"\"", "say \"hi\"", nullptr},
                      TFormulaCase{"=\"a\"&1/4&TRUE", "a0.25TRUE", nullptr}));

// Column A holds A1=2, A2=3, A3 "abc", A4 the text "7", A5 TRUE, A6 empty, A7 #DIV/0! and A8 -1.5,
// so the first case is 2+3+2+2=9 and its names export in upper case. Empty A6 acts as 0, as "" and
// as FALSE, and numeric text such as A4 or " 2 " converts for arithmetic. References outside
// A1:Z1000 show #REF! and export as #REF!, while unreadable formulas export as an empty string.
INSTANTIATE_TEST_SUITE_P(
    ReferencesAndValues, SheetFormulaTest,
    ::testing::Values(TFormulaCase{"=a1+$A$2+A$1+$A1", "9", "A1+$A$2+A$1+$A1"}, TFormulaCase{"=TRUE+1", "2", nullptr},
                      TFormulaCase{"=A5+1", "2", nullptr}, TFormulaCase{"=A4*2", "14", nullptr},
                      TFormulaCase{"=\" 2 \"*2", "4", nullptr}, TFormulaCase{"=A6+1", "1", nullptr},
                      TFormulaCase{"=A6&\"x\"", "x", nullptr}, TFormulaCase{"=A6", "0", nullptr},
                      TFormulaCase{"=A6=0", "TRUE", nullptr}, TFormulaCase{"=A6=\"\"", "TRUE", nullptr},
                      TFormulaCase{"=A6=FALSE", "TRUE", nullptr}, TFormulaCase{"=A3", "abc", nullptr},
                      // Errors: the first operand's error wins, text that is no number is #VALUE!.
                      TFormulaCase{"=A3+1", "#VALUE!", nullptr}, TFormulaCase{"=\"\"+1", "#VALUE!", nullptr},
                      TFormulaCase{"=A7+A3", "#DIV/0!", nullptr}, TFormulaCase{"=A3+A7", "#VALUE!", nullptr},
                      TFormulaCase{"=A7&\"x\"", "#DIV/0!", nullptr}, TFormulaCase{"=A1<A7", "#DIV/0!", nullptr},
                      TFormulaCase{"=-A7", "#DIV/0!", nullptr}, TFormulaCase{"=A1:A2", "#VALUE!", nullptr},
                      TFormulaCase{"=A1:A2+1", "#VALUE!", nullptr}, TFormulaCase{"=A2:A2*2", "6", nullptr},
                      TFormulaCase{"=1/0", "#DIV/0!", nullptr}, TFormulaCase{"=1/A6", "#DIV/0!", nullptr},
                      TFormulaCase{"=1e308*10", "#NUM!", "1E+308*10"}, TFormulaCase{"=AA1", "#REF!", "#REF!"},
                      TFormulaCase{"=A1001+1", "#REF!", "#REF!+1"}, TFormulaCase{"=A0", "#REF!", "#REF!"},
                      TFormulaCase{"=SUM(A1:AB2)", "#REF!", "SUM(#REF!)"}, TFormulaCase{"=#REF!", "#REF!", nullptr},
                      TFormulaCase{"=foo", "#NAME?", nullptr}, TFormulaCase{"=foo(1)", "#NAME?", "FOO(1)"},
                      // Unreadable: no value but #SYNTAX!, nothing for office suites.
                      TFormulaCase{"=", "#SYNTAX!", ""}, TFormulaCase{"=2*", "#SYNTAX!", ""},
                      TFormulaCase{"=(1", "#SYNTAX!", ""}, TFormulaCase{"=1)", "#SYNTAX!", ""},
                      TFormulaCase{"=\"abc", "#SYNTAX!", ""}, TFormulaCase{"=SUM(1,2", "#SYNTAX!", ""},
                      TFormulaCase{"=1 2", "#SYNTAX!", ""}, TFormulaCase{"=1e", "#SYNTAX!", ""},
                      TFormulaCase{"=A1:", "#SYNTAX!", ""}, TFormulaCase{"=1,5", "#SYNTAX!", ""},
                      TFormulaCase{"=ROUND()", "#SYNTAX!", ""}, TFormulaCase{"=PI(1)", "#SYNTAX!", ""},
                      TFormulaCase{"=SUM()", "#SYNTAX!", ""}, TFormulaCase{"=IF(1)", "#SYNTAX!", ""},
                      TFormulaCase{"=1+@", "#SYNTAX!", ""}));

// Traced on column A, SUM(A1:A6) is 2+3=5 because the range's A3, A4, A5 and A6 are skipped, while
// SUM("7",TRUE,1) takes direct values as 7+1+1=9. Reversed ranges export normalized, and ';' is
// read as an argument separator and written as ','. Aliases such as AVG, MEAN, STD, SGN, SQR and
// DEG export as the office name or an equivalent expression. ROUND goes half away from zero and
// drops the fraction of its digit count, and MOD takes the sign of the divisor.
INSTANTIATE_TEST_SUITE_P(
    Functions, SheetFormulaTest,
    ::testing::Values(
        // Aggregates skip text, booleans and empty cells of ranges and references, take values
        // given directly, and pass on errors.
        TFormulaCase{"=SUM(A1:A6)", "5", nullptr}, TFormulaCase{"=SUM(A3:A1)", "5", "SUM(A1:A3)"},
        TFormulaCase{"=sum(a1:a2;10)", "15", "SUM(A1:A2,10)"}, TFormulaCase{"=SUM($A$1:A$2)", "5", nullptr},
        TFormulaCase{"=SUM(A4,A5)", "0", nullptr}, TFormulaCase{"=SUM(\"7\",TRUE,1)", "9", nullptr},
        TFormulaCase{"=SUM(\"x\")", "#VALUE!", nullptr}, TFormulaCase{"=SUM(A1:A8)", "#DIV/0!", nullptr},
        TFormulaCase{"=SUM(1/0,A3)", "#DIV/0!", nullptr}, TFormulaCase{"=AVG(A1:A2)", "2.5", "AVERAGE(A1:A2)"},
        TFormulaCase{"=AVERAGE(1,2,4)", "2.33333333333333", nullptr},
        TFormulaCase{"=MEAN(A1,A2,A8)", "1.16666666666667", "AVERAGE(A1,A2,A8)"},
        TFormulaCase{"=AVG(A3:A6)", "#DIV/0!", "AVERAGE(A3:A6)"},
        TFormulaCase{"=STD(2,4,4,4,5,5,7,9)", "2.1380899352994", "STDEV(2,4,4,4,5,5,7,9)"},
        TFormulaCase{"=STDEV(A1:A2,A8)", "2.3629078131263", nullptr}, TFormulaCase{"=STDEV(1)", "#DIV/0!", nullptr},
        TFormulaCase{"=MAX(A1:A6,-7)", "3", nullptr}, TFormulaCase{"=MIN(A1:A2,A8)", "-1.5", nullptr},
        TFormulaCase{"=MAX(A3:A6)", "0", nullptr}, TFormulaCase{"=MIN(A3)", "0", nullptr},
        TFormulaCase{"=MAX(A1:A8)", "#DIV/0!", nullptr}, TFormulaCase{"=COUNT(A1:A8)", "3", nullptr},
        TFormulaCase{"=COUNT(1,\"2\",\"x\",TRUE,1/0)", "3", nullptr}, TFormulaCase{"=ROUND(2.5)", "3", "ROUND(2.5,0)"},
        TFormulaCase{"=ROUND(-2.5)", "-3", "ROUND(-2.5,0)"}, TFormulaCase{"=ROUND(1.005,2)", "1.01", nullptr},
        TFormulaCase{"=ROUND(1234.5,-2)", "1200", nullptr}, TFormulaCase{"=ROUND(-0.4,0)", "0", nullptr},
        TFormulaCase{"=ROUND(2.345,1.9)", "2.3", nullptr}, TFormulaCase{"=SGN(-3)", "-1", "SIGN(-3)"},
        TFormulaCase{"=SIGN(0)", "0", nullptr}, TFormulaCase{"=INT(-2.5)", "-3", nullptr},
        TFormulaCase{"=INT(2.9)", "2", nullptr}, TFormulaCase{"=FRAC(-2.25)", "0.75", "MOD(-2.25,1)"},
        TFormulaCase{"=FRAC(A8)", "0.5", "MOD(A8,1)"}, TFormulaCase{"=ABS(-4)", "4", nullptr},
        TFormulaCase{"=EXP(1)", "2.71828182845905", nullptr}, TFormulaCase{"=E()", "2.71828182845905", "EXP(1)"},
        TFormulaCase{"=EXP(1000)", "#NUM!", nullptr}, TFormulaCase{"=LN(E())", "1", "LN(EXP(1))"},
        TFormulaCase{"=LN(0)", "#NUM!", nullptr}, TFormulaCase{"=LOG(1000)", "3", nullptr},
        TFormulaCase{"=LOG(8,2)", "3", nullptr}, TFormulaCase{"=LOG(-1)", "#NUM!", nullptr},
        TFormulaCase{"=LOG(5,1)", "#DIV/0!", nullptr}, TFormulaCase{"=SQR(-3)", "9", "POWER(-3,2)"},
        TFormulaCase{"=SQR(A1+1)", "9", "POWER(A1+1,2)"}, TFormulaCase{"=SQRT(16)", "4", nullptr},
        TFormulaCase{"=SQRT(-1)", "#NUM!", nullptr}, TFormulaCase{"=SIN(PI()/2)", "1", nullptr},
        TFormulaCase{"=COS(0)", "1", nullptr}, TFormulaCase{"=TAN(PI()/4)", "1", nullptr},
        TFormulaCase{"=ARCTAN(1)*4", "3.14159265358979", "ATAN(1)*4"},
        TFormulaCase{"=ATAN(1)", "0.785398163397448", nullptr}, TFormulaCase{"=DEG(PI())", "180", "DEGREES(PI())"},
        TFormulaCase{"=RAD(180)", "3.14159265358979", "RADIANS(180)"},
        TFormulaCase{"=PI()", "3.14159265358979", nullptr},
        TFormulaCase{"=IF(A1>2,\"big\",\"small\")", "small", nullptr}, TFormulaCase{"=IF(1,A1)", "2", nullptr},
        TFormulaCase{"=IF(1,A6)", "0", nullptr}, TFormulaCase{"=IF(0,1)", "FALSE", nullptr},
        TFormulaCase{"=IF(A5,1,1/0)", "1", nullptr}, TFormulaCase{"=IF(A6,1,2)", "2", nullptr},
        TFormulaCase{"=IF(A3,1,2)", "#VALUE!", nullptr}, TFormulaCase{"=IF(A7,1,2)", "#DIV/0!", nullptr},
        TFormulaCase{"=SUM(IF(1,A1:A3))", "5", nullptr}, TFormulaCase{"=POWER(2,10)", "1024", nullptr},
        TFormulaCase{"=0^-1", "#DIV/0!", nullptr}, TFormulaCase{"=POWER(0,0)", "#NUM!", nullptr},
        TFormulaCase{"=(-8)^(1/3)", "#NUM!", nullptr}, TFormulaCase{"=MOD(-3,2)", "1", nullptr},
        TFormulaCase{"=MOD(3,-2)", "-1", nullptr}, TFormulaCase{"=MOD(1,0)", "#DIV/0!", nullptr},
        TFormulaCase{"=RND(1)", "0", "INT(RAND()*(1))"}, TFormulaCase{"=RND(A1+1)<3", "TRUE", "INT(RAND()*(A1+1))<3"},
        TFormulaCase{"=RND()<1", "TRUE", "RAND()<1"}, TFormulaCase{"=RAND()>=0", "TRUE", nullptr},
        TFormulaCase{"=Round(Sqrt(A1),3)", "1.414", "ROUND(SQRT(A1),3)"}));

// Overlong or deeply nested input must end as #SYNTAX! rather than crash. Nesting of 100
// parentheses is accepted and 101 is not, and the 100000-character runs of '-' and '(' probe the
// same limit.
TEST(SheetFormulaLimits, DeepOrLongFormulasAreUnreadableNotFatal) {
  const auto nested = [](int depth) { return "=" + std::string(depth, '(') + "1" + std::string(depth, ')'); };
  std::string chain = "=1";
  // Builds "=1" followed by 899 "+1" terms: 2+899*2=1800 characters that evaluate to 900.
  for (int i = 1; i < 900; ++i) chain += "+1";
  // Padding the 1800-character chain with spaces to 8200 characters fails on length alone; a
  // 2000-digit literal fails because it exceeds the double range.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {nested(100), "1"},
      {nested(101), "#SYNTAX!"},
      {"=" + std::string(100000, '-') + "1", "#SYNTAX!"},
      {"=" + std::string(100000, '('), "#SYNTAX!"},
      {chain, "900"},
      {chain + std::string(8200 - chain.size(), ' '), "#SYNTAX!"},  // longer than office suites allow
      {"=" + std::string(2000, '1') + "+1", "#SYNTAX!"},            // beyond the double range
  };
  // One sheet is reused and each SetInput replaces A1, so the cases stay independent; failure
  // messages show only the first 40 characters of a formula.
  TSheet sheet;
  for (const auto& [formula, shown] : cases) {
    sheet.SetInput({0, 0}, formula);
    EXPECT_EQ(sheet.ShownText({0, 0}), shown) << formula.substr(0, 40);
  }
}

// Relies on RecalculateAll drawing new random values each round. With 300 rounds it is very
// unlikely that RND(3) misses one of 0, 1 and 2, unless that value can never occur.
TEST(SheetRandom, RndDrawsEveryWholeNumberBelowItsArgument) {
  TSheet sheet;
  sheet.SetInputs({{{0, 0}, "=RND(3)"}, {{1, 0}, "=RAND()"}});
  std::vector<int> seen(3);
  for (int i = 0; i < 300; ++i) {
    sheet.RecalculateAll();
    const double n = sheet.Value({0, 0}).Number;
    // Checked before counting, so a value outside 0..2 can never index past the end of seen.
    ASSERT_TRUE(n == 0 || n == 1 || n == 2) << n;
    ++seen[static_cast<int>(n)];
    const double r = sheet.Value({1, 0}).Number;
    ASSERT_TRUE(r >= 0 && r < 1) << r;
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
}

}  // namespace
}  // namespace zentrix::sheet
