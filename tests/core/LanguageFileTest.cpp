/*
 * Checks two layers. ParseLanguageFile turns key=value text into a text map plus a list of skipped
 * lines. TLanguagePack finds language files in a list of folders, picks a language with English as
 * the fallback, and loads it, reporting problems by file and line. LanguageCodeFromLocale maps a
 * locale name to the code used in file names. The last test runs against the language files that
 * ship with the program.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/LanguageFile.h"
#include "core/LanguagePack.h"
#include "support/TempDir.h"

namespace zentrix {
namespace {

using TTexts = TInterfaceTexts::TTextMap;

TEST(LanguageFileTest, ReadsKeysValuesAndEscapes) {
  struct TCase {
    const char* Name;
    std::string Text;
    TTexts Expected;
  };
  const TCase cases[] = {
      {"Plain", "lc_Day=Den\n", {{"lc_Day", "Den"}}},
      {"CommentsAndBlanks", "# note\n; other\n\n   \nlc_Day = Den \r\n", {{"lc_Day", "Den"}}},
      {"CaptionKey", "Twnd_zentrix_Main.acExit.Caption=Konec", {{"Twnd_zentrix_Main.acExit.Caption", "Konec"}}},
      {"EqualsInValue", "a=b=c", {{"a", "b=c"}}},
      {"Escapes", "a=one\\ntwo\\tthree\\\\four", {{"a", "one\ntwo\tthree\\four"}}},
      {"EmptyValue", "a=", {{"a", ""}}},
      {"ChineseValue", "\xEF\xBB\xBFwth_113=晴", {{"wth_113", "晴"}}},
  };
  for (const TCase& c : cases) {
    const TLanguageFileContent content = ParseLanguageFile(c.Text);
    EXPECT_EQ(content.Texts, c.Expected) << c.Name;
    EXPECT_TRUE(content.Skipped.empty()) << c.Name;
  }
}

// One bad line costs only itself: the lines around it still count.
TEST(LanguageFileTest, SkipsBrokenLinesWithTheirNumbers) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::size_t Line;
    std::string Message;
    TTexts Expected;
  };
  const TCase cases[] = {
      {"NoEquals", "a=b\njust text\nc=d\n", 2, "expected key=value", {{"a", "b"}, {"c", "d"}}},
      {"EmptyKey", "=value\nc=d", 1, "the key is empty", {{"c", "d"}}},
      {"BadKey", "a b=c\nc=d", 1, "the key may hold", {{"c", "d"}}},
      {"RepeatedFirstCounts", "a=1\n\na=2\nc=d", 3, "the key \"a\" is given twice", {{"a", "1"}, {"c", "d"}}},
      {"UnknownEscape", "a=\\q\nc=d", 1, "unknown escape", {{"c", "d"}}},
      {"TrailingBackslash", "a=b\\\nc=d", 1, "a backslash ends the value", {{"c", "d"}}},
      {"NotUtf8", "c=d\na=\xC3(\n", 2, "the text is not UTF-8", {{"c", "d"}}},
      {"Overlong", "a=\xC0\xAF\nc=d", 1, "the text is not UTF-8", {{"c", "d"}}},
      {"Surrogate", "a=\xED\xA0\x80\nc=d", 1, "the text is not UTF-8", {{"c", "d"}}},
      {"Truncated", "c=d\r\n\r\na=\xE6\x99", 3, "the text is not UTF-8", {{"c", "d"}}},
  };
  for (const TCase& c : cases) {
    const TLanguageFileContent content = ParseLanguageFile(c.Text);
    EXPECT_EQ(content.Texts, c.Expected) << c.Name;
    ASSERT_EQ(content.Skipped.size(), 1u) << c.Name;
    EXPECT_EQ(content.Skipped[0].Line, c.Line) << c.Name;
    EXPECT_NE(content.Skipped[0].What.find(c.Message), std::string::npos) << c.Name << ": " << content.Skipped[0].What;
  }
}

TEST(LanguagePackTest, CodeFromLocaleNames) {
  // The code is the lowercased letters before "_", "." or "@". C, POSIX, C.UTF-8, an empty name, a
  // name with path characters and a four-letter code all give "", while three letters such as
  // "fil" pass.
  const std::pair<const char*, const char*> cases[] = {
      {"cs_CZ.UTF-8", "cs"}, {"zh_CN", "zh"}, {"EN_us", "en"}, {"de", "de"}, {"sr@latin", "sr"}, {"C", ""},
      {"POSIX", ""},         {"", ""},        {"C.UTF-8", ""}, {"../x", ""}, {"fil_PH", "fil"},  {"abcd_XX", ""},
  };
  for (const auto& [locale, code] : cases) EXPECT_EQ(LanguageCodeFromLocale(locale), code) << locale;
}

TEST(LanguagePackTest, FindsFilesChoosesAndFallsBack) {
  test::TTempDir shipped, user;
  shipped.Write("Zentrix.en.lng", "lc_Day=Day\n");
  shipped.Write("Zentrix.cs.lng", "lc_Day=Den\n");
  shipped.Write("Zentrix.toolong.lng", "a=b\n");
  shipped.Write("Other.de.lng", "a=b\n");
  shipped.Write("Zentrix.fr.txt", "a=b\n");
  user.Write("Zentrix.cs.lng", "lc_Day=Můj den\n");  // earlier folders win
  user.Write("Zentrix.de.lng", "lc_Day=Tag\n");
  user.Write("Zentrix.xx.lng", "broken line\n");
  // Only names of the form Zentrix.<code>.lng with a short code count, so toolong, Other.de and
  // the .txt file are left out. xx is listed although its content is broken.
  const TLanguagePack pack({shipped.Path(), user.Path()});

  EXPECT_EQ(pack.AvailableLanguages(), (std::vector<std::string>{"cs", "de", "en", "xx"}));
  // "fr" has no file, and "" and a path-like name are refused, so each falls back to "en".
  EXPECT_EQ(pack.ChooseLanguage("de"), "de");
  EXPECT_EQ(pack.ChooseLanguage("fr"), "en");
  EXPECT_EQ(pack.ChooseLanguage(""), "en");
  EXPECT_EQ(pack.ChooseLanguage("../Zentrix.cs"), "en");
  // Both folders hold a cs file and the shipped one is read, because the folder given first wins.
  EXPECT_EQ(pack.Load("cs").Texts.at("lc_Day"), "Den");
  EXPECT_TRUE(pack.Load("cs").Problems.empty());
  EXPECT_EQ(pack.Load("fr").Code, "en");
}

// A damaged file gives what it can; a file that gives nothing gives English, never the built-in
// captions. Every skipped line is reported with the file and its number.
TEST(LanguagePackTest, DamagedFilesGiveWhatTheyCan) {
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Code;     // the language loaded
    const char* LcDay;    // its lc_Day text
    const char* Problem;  // a part of the first problem, or "" for none
  };
  // Comment lines are added until the text passes kMaxLanguageFileBytes.
  std::string huge = "lc_Day=Den\n";
  while (huge.size() <= kMaxLanguageFileBytes) huge += "# " + std::string(1000, 'x') + "\n";
  // Counted before lc_Information is added, hugeLines is the number of the last comment line, the
  // one that crosses the limit.
  const std::size_t hugeLines = static_cast<std::size_t>(std::count(huge.begin(), huge.end(), '\n'));
  huge += "lc_Information=Cut\n";
  // In NothingReadable and Empty no text survives, so the load falls back to English and says why.
  // In the other cases the Czech file still gives lc_Day.
  const TCase cases[] = {
      {"OneBadByte", "lc_Day=Den\nlc_Year=Rok \xFF\n", "cs", "Den", "Zentrix.cs.lng line 2: the text is not UTF-8"},
      {"RepeatedKey", "lc_Day=Den\nlc_Day=Den znovu\n", "cs", "Den", "Zentrix.cs.lng line 2: the key \"lc_Day\""},
      {"OverTheSizeLimit", huge, "cs", "Den", "the file is larger than"},
      {"NothingReadable", "\xFF\xFE l\0c\0\n", "en", "Day", "Zentrix.cs.lng line 1: the text is not UTF-8"},
      {"Empty", "", "en", "Day", "Zentrix.cs.lng: no line gives a text"},
  };
  for (const TCase& c : cases) {
    test::TTempDir dir;
    dir.Write("Zentrix.en.lng", "lc_Day=Day\n");
    dir.Write("Zentrix.cs.lng", c.Text);
    const TLanguageLoad load = TLanguagePack({dir.Path()}).Load("cs");
    EXPECT_EQ(load.Code, c.Code) << c.Name;
    EXPECT_EQ(load.Texts.at("lc_Day"), c.LcDay) << c.Name;
    ASSERT_FALSE(load.Problems.empty()) << c.Name;
    EXPECT_NE(load.Problems.front().find(c.Problem), std::string::npos) << c.Name << ": " << load.Problems.front();
    // Every problem starts with the full path of the file it concerns.
    EXPECT_EQ(load.Problems.front().find((dir.Path() / "Zentrix.cs.lng").string()), 0u) << c.Name;
  }
  // The cut falls between lines, and the report names the first line skipped.
  test::TTempDir dir;
  dir.Write("Zentrix.cs.lng", huge);
  const TLanguageLoad load = TLanguagePack({dir.Path()}).Load("cs");
  EXPECT_EQ(load.Texts.count("lc_Information"), 0u);
  ASSERT_EQ(load.Problems.size(), 1u);
  // The whole cut gives one problem, naming line hugeLines, and lc_Information beyond it is not
  // loaded.
  EXPECT_NE(load.Problems[0].find(" line " + std::to_string(hugeLines) + ": "), std::string::npos) << load.Problems[0];
}

TEST(LanguagePackTest, ShippedFilesAreWellFormed) {
  const TLanguagePack pack({ZENTRIX_RESOURCES});
  // The folder given by ZENTRIX_RESOURCES must hold exactly these three languages, and each must
  // load under its own code with no problem.
  EXPECT_EQ(pack.AvailableLanguages(), (std::vector<std::string>{"cs", "en", "zh"}));
  for (const std::string& code : pack.AvailableLanguages()) {
    const TLanguageLoad load = pack.Load(code);
    EXPECT_EQ(load.Code, code);
    EXPECT_TRUE(load.Problems.empty()) << code << ": " << load.Problems.front();
    // Every language names the bar's menu entries.
    EXPECT_EQ(load.Texts.count("Twnd_zentrix_Main.acExit.Caption"), 1u) << code;
  }
}

}  // namespace
}  // namespace zentrix
