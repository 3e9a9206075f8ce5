/*
 * Checks text conversions: how FormatNumber renders doubles, how SetInput classifies and stores
 * typed input under a given decimal point, and how cell and range names within A1:Z1000 are parsed
 * and printed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "sheet/Sheet.h"

namespace zentrix::sheet {
namespace {

TEST(SheetFormatNumber, FifteenDigitsNoTrailingZerosNoMinusZero) {
  struct TCase {
    double Value;
    char Point;
    const char* Text;
  };
  // At most 15 significant digits are shown, with trailing zeros dropped. 1E+15 and above, and
  // 1e-7, take exponent form with a sign and at least two exponent digits, while 0.0001 stays
  // plain. The point character replaces '.'.
  const std::vector<TCase> cases = {
      {0.1 + 0.2, '.', "0.3"},
      {1.0 / 3, '.', "0.333333333333333"},
      {100, '.', "100"},
      {-2.5, '.', "-2.5"},
      {-2.5, ',', "-2,5"},
      {-0.0, '.', "0"},
      {123456789012345, '.', "123456789012345"},
      {1e15, '.', "1E+15"},
      {123456789012345678.0, '.', "1.23456789012346E+17"},
      {1e20, '.', "1E+20"},
      {1e-7, '.', "1E-07"},
      {0.0001, '.', "0.0001"},
      {-1.5e-300, ',', "-1,5E-300"},
      {std::numeric_limits<double>::max(), '.', "1.79769313486232E+308"},
  };
  for (const TCase& c : cases) EXPECT_EQ(FormatNumber(c.Value, c.Point), c.Text) << c.Text;
}

TEST(SheetInput, TypedNumbersAreKeptShortTextAsTyped) {
  struct TCase {
    const char* Typed;
    char Point;
    TValueKind Kind;
    const char* Input;
    const char* Entry;  // EntryText with ','
  };
  // With ',' as point, both "1,5" and "1.5" become numbers, while with '.' "1,5" stays text. Input
  // keeps a number as shortened '.' text (0.10 becomes 0.1, 19 digits become 15), and EntryText
  // renders it with ','. 1e-400 underflows to 0, but 1e999 overflows and stays text. "=a1" reads
  // the empty A1, so its value is the number 0 while its input stays as typed.
  const std::vector<TCase> cases = {
      {"1,5", ',', TValueKind::vkNumber, "1.5", "1,5"},
      {"1.5", ',', TValueKind::vkNumber, "1.5", "1,5"},
      {" -2e3 ", '.', TValueKind::vkNumber, "-2000", "-2000"},
      {"+.5", '.', TValueKind::vkNumber, "0.5", "0,5"},
      {"1.", '.', TValueKind::vkNumber, "1", "1"},
      {"0.10", '.', TValueKind::vkNumber, "0.1", "0,1"},
      {"-0", '.', TValueKind::vkNumber, "0", "0"},
      {"1e-400", '.', TValueKind::vkNumber, "0", "0"},
      {"0.1234567890123456789", '.', TValueKind::vkNumber, "0.123456789012346", "0,123456789012346"},
      {"1,5", '.', TValueKind::vkText, "1,5", "1,5"},
      {"1.5.1", '.', TValueKind::vkText, "1.5.1", "1.5.1"},
      {"abc", '.', TValueKind::vkText, "abc", "abc"},
      {" =A1", '.', TValueKind::vkText, " =A1", " =A1"},
      {"1e999", '.', TValueKind::vkText, "1e999", "1e999"},
      {"12abc", '.', TValueKind::vkText, "12abc", "12abc"},
      {"e5", '.', TValueKind::vkText, "e5", "e5"},
      {".", '.', TValueKind::vkText, ".", "."},
      {"- 1", '.', TValueKind::vkText, "- 1", "- 1"},
      {"1e", '.', TValueKind::vkText, "1e", "1e"},
      {"inf", '.', TValueKind::vkText, "inf", "inf"},
      {"nan", '.', TValueKind::vkText, "nan", "nan"},
      {"0x10", '.', TValueKind::vkText, "0x10", "0x10"},
      {"=a1", '.', TValueKind::vkNumber, "=a1", "=a1"},
      {"", '.', TValueKind::vkEmpty, "", ""},
  };
  TSheet sheet;
  for (const TCase& c : cases) {
    sheet.SetInput({1, 1}, c.Typed, c.Point);
    EXPECT_EQ(sheet.Value({1, 1}).Kind, c.Kind) << c.Typed;
    EXPECT_EQ(sheet.Input({1, 1}), c.Input) << c.Typed;
    EXPECT_EQ(sheet.EntryText({1, 1}, ','), c.Entry) << c.Typed;
    // For the empty input Typed[0] is the terminating zero, so IsFormula must be false.
    EXPECT_EQ(sheet.IsFormula({1, 1}), c.Typed[0] == '=') << c.Typed;
  }
  // A number is the value its kept input says, so it survives being written out and read again.
  sheet.SetInput({0, 0}, "0.1234567890123456789");
  // The stored double equals the 15-digit kept text, not the 19-digit typed value.
  EXPECT_EQ(sheet.Value({0, 0}).Number, 0.123456789012346);
}

TEST(SheetNames, CellsAndRanges) {
  EXPECT_EQ(CellName({0, 0}), "A1");
  EXPECT_EQ(CellName({25, 999}), "Z1000");
  EXPECT_EQ(ParseCellName("$b$12"), (TCellRef{1, 11}));
  EXPECT_EQ(ParseCellName("z1000"), (TCellRef{25, 999}));
  // Columns run A to Z and rows 1 to 1000, so AA1, A0 and A1001 fail, as do doubled '$', spaces
  // and trailing characters.
  for (const char* bad : {"", "A", "1", "A0", "A1001", "AA1", "A1B", "A-1", "A 1", "$$A1", "A99999999999"})
    EXPECT_FALSE(ParseCellName(bad).has_value()) << bad;
  // Corners are normalized to top-left and bottom-right whichever way they are typed. A single
  // cell makes a one-cell range that prints back as the plain name.
  EXPECT_EQ(ParseRangeName("C3:A1"), (TCellRange{{0, 0}, {2, 2}}));
  EXPECT_EQ(ParseRangeName("A3:C1"), (TCellRange{{0, 0}, {2, 2}}));
  EXPECT_EQ(ParseRangeName("B2"), (TCellRange{{1, 1}, {1, 1}}));
  EXPECT_FALSE(ParseRangeName("A1:").has_value());
  EXPECT_EQ(RangeName({{0, 0}, {2, 2}}), "A1:C3");
  EXPECT_EQ(RangeName({{1, 1}, {1, 1}}), "B2");
}

}  // namespace
}  // namespace zentrix::sheet
