// The magnifier's texts: colours in three notations, handles, pairs, cut values, and what the
// package database answers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engines/DeskExp.h"

namespace zentrix {
namespace {

struct TColourCase {
  const char* Name;
  std::uint8_t Red, Green, Blue;
  const char* Constant;
  const char* Html;
  const char* Rgb;
};

class DeskExpColourTest : public ::testing::TestWithParam<TColourCase> {};

TEST_P(DeskExpColourTest, ThreeNotations) {
  const TColourCase& c = GetParam();
  EXPECT_EQ(ColourConstantText(c.Red, c.Green, c.Blue), c.Constant);
  EXPECT_EQ(HtmlColourText(c.Red, c.Green, c.Blue), c.Html);
  EXPECT_EQ(RgbColourText(c.Red, c.Green, c.Blue), c.Rgb);
}

// A colour with a name gets that name. Any other colour, even one step from a named grey as in
// NearGray, gets "$00" followed by the blue, green and red bytes in hex: 18, 52, 86 gives
// $00563412. The HTML form keeps red first, and the RGB form separates the decimals by two spaces.
INSTANTIATE_TEST_SUITE_P(
    Colours, DeskExpColourTest,
    ::testing::Values(TColourCase{"Red", 255, 0, 0, "clRed", "#FF0000", "255  0  0"},
                      TColourCase{"Unnamed", 18, 52, 86, "$00563412", "#123456", "18  52  86"},
                      TColourCase{"Black", 0, 0, 0, "clBlack", "#000000", "0  0  0"},
                      TColourCase{"MedGray", 160, 160, 164, "clMedGray", "#A0A0A4", "160  160  164"},
                      TColourCase{"Cream", 255, 251, 240, "clCream", "#FFFBF0", "255  251  240"},
                      TColourCase{"SkyBlue", 166, 202, 240, "clSkyBlue", "#A6CAF0", "166  202  240"},
                      TColourCase{"NearGray", 128, 128, 129, "$00818080", "#808081", "128  128  129"},
                      TColourCase{"HexUpper", 0xAB, 0xCD, 0xEF, "$00EFCDAB", "#ABCDEF", "171  205  239"}),
    [](const auto& info) { return info.param.Name; });

TEST(DeskExpTextTest, HandlesPairsAndCutValues) {
  // A handle prints as "0x" with upper-case hex and no padding. PairText puts the second number in
  // brackets.
  EXPECT_EQ(HandleText(0x1A0000F), "0x1A0000F");
  EXPECT_EQ(HandleText(0), "0x0");
  EXPECT_EQ(PairText(640, -12), "640 (-12)");
  // CutValue keeps at most 255 characters; with three-byte characters that is 765 bytes.
  EXPECT_EQ(CutValue(std::string(300, 'a')).size(), 255u);
  // Characters, not bytes, and never half of one.
  const std::string han = "\xE6\xA1\x8C";  // one CJK character, three bytes
  std::string many;
  for (int i = 0; i < 300; ++i) many += han;
  EXPECT_EQ(CutValue(many), many.substr(0, 255 * 3));
  EXPECT_EQ(CutValue("short"), "short");
}

TEST(DeskExpTextTest, EveryValueKeyOnceAndHeadingsWithoutKeys) {
  std::set<int> keys;
  int headings = 0;
  // Rows keyed dkNone are headings. Every other row carries a value key, which the set must not
  // see twice.
  for (const TDeskExpRow& row : DeskExpRows()) {
    if (row.Key == dkNone) {
      ++headings;
      continue;
    }
    EXPECT_TRUE(keys.insert(row.Key).second) << "key " << row.Key << " twice";
  }
  EXPECT_EQ(keys.size(), 20u - 2u);  // 0 to 19 but for the unused 2 and 3
  EXPECT_EQ(headings, 6);            // four groups and the size and coordinates sub-groups
}

struct TOwnerCase {
  const char* Name;
  const char* Output;
  const char* Path;
  const char* Package;
};

class DpkgOwnerTest : public ::testing::TestWithParam<TOwnerCase> {};

// Each output line is "package: path", and the path must equal the given one exactly.
TEST_P(DpkgOwnerTest, FirstOwnerOfThatPath) {
  EXPECT_EQ(ParseDpkgOwner(GetParam().Output, GetParam().Path), GetParam().Package);
}

// The owner is the first package on a line with the exact path. An architecture suffix such as
// ":amd64" is cut off, and a comma list gives its first name. A "diversion by" line is skipped,
// and no matching line gives "".
INSTANTIATE_TEST_SUITE_P(
    Outputs, DpkgOwnerTest,
    ::testing::Values(TOwnerCase{"Plain", "xdotool: /usr/bin/xdotool\n", "/usr/bin/xdotool", "xdotool"},
                      TOwnerCase{"Arch", "libc6:amd64: /usr/lib/x86_64-linux-gnu/libc.so.6\n",
                                 "/usr/lib/x86_64-linux-gnu/libc.so.6", "libc6"},
                      TOwnerCase{"Several", "a, b: /usr/share/x\n", "/usr/share/x", "a"},
                      TOwnerCase{"OtherPath", "pkg: /usr/bin/xdotool-extra\n", "/usr/bin/xdotool", ""},
                      TOwnerCase{"Diversion", "diversion by foo from: /usr/bin/x\nbar: /usr/bin/x\n", "/usr/bin/x",
                                 "bar"},
                      TOwnerCase{"None", "", "/usr/bin/x", ""}),
    [](const auto& info) { return info.param.Name; });

TEST(DpkgFieldsTest, ThreeLinesAndShortOutput) {
  // The lines are read as summary, maintainer and version, in that order. Missing lines leave
  // their fields empty, and empty output gives an all-empty record.
  EXPECT_EQ(ParseDpkgFields("simulate X11 input\nDaniel <d@example.org>\n1:3.2-5\n"),
            (TPackageInfo{"simulate X11 input", "Daniel <d@example.org>", "1:3.2-5"}));
  EXPECT_EQ(ParseDpkgFields("only a summary"), (TPackageInfo{"only a summary", "", ""}));
  EXPECT_EQ(ParseDpkgFields(""), TPackageInfo{});
}

}  // namespace
}  // namespace zentrix
