/*
 * Tests the calculator's completion list: the fixed English entries, the translated descriptions
 * and title, the word taken before the caret, and the prefix filter. The filter returns indexes
 * into the entries, not the entries themselves.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engines/CalcCompletion.h"

namespace zentrix {
namespace {

// Maps match indexes back to their Insert texts in the order given, so a comparison also checks
// the order of the matches; each index must be below entries.size().
std::vector<std::string> Inserts(const std::vector<TCalcCompletion>& entries, const std::vector<std::size_t>& indexes) {
  std::vector<std::string> inserts;
  for (std::size_t i : indexes) inserts.push_back(entries[i].Insert);
  return inserts;
}

TEST(CalcCompletionTest, EveryEntryHasADescriptionAndTheBinaryOperatorsAreLeftOut) {
  const auto entries = CalcCompletions();
  // The count and both ends pin the whole order of the list. "**" comes first even though the
  // single "*" is left out.
  ASSERT_EQ(entries.size(), 53u);
  EXPECT_EQ(entries.front(), (TCalcCompletion{"**", "Power (2**8)"}));
  EXPECT_EQ(entries.back(), (TCalcCompletion{"em", "Electron weight (9.1093897 x 10^-31 kg)"}));
  std::set<std::string> inserts;
  for (const auto& entry : entries) {
    EXPECT_FALSE(entry.Description.empty()) << entry.Insert;
    EXPECT_TRUE(inserts.insert(entry.Insert).second) << "twice: " << entry.Insert;
  }
  for (const char* binary : {"+", "-", "*", "/"}) EXPECT_EQ(inserts.count(binary), 0u) << binary;
}

TEST(CalcCompletionTest, DescriptionsAndTitleComeFromTheLanguage) {
  TInterfaceTexts texts;
  texts.Apply({{"calc_Sin", "Sinus (cs)"}, {"calc_NotEqual", "Nerovno"}, {"calc_Title", "Operátory"}});
  const auto entries = CalcCompletions(texts);
  const auto english = CalcCompletions();
  ASSERT_EQ(entries.size(), english.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ASSERT_EQ(entries[i].Insert, english[i].Insert);
    // Only these three entries may differ. The one "calc_NotEqual" text is expected to describe
    // both "<>" and "!=", and every other key falls back to English.
    const bool translated = entries[i].Insert == "sin(" || entries[i].Insert == "<>" || entries[i].Insert == "!=";
    EXPECT_EQ(entries[i].Description != english[i].Description, translated) << entries[i].Insert;
  }
  EXPECT_EQ(CalcCompletionTitle(texts), "Operátory");
  EXPECT_EQ(CalcCompletionTitle(), "Operators, Functions and Constants");
}

TEST(CalcCompletionTest, TheWordBeforeTheCaret) {
  struct TCase {
    const char* Line;
    std::size_t Position;
    const char* Word;
  };
  // A word runs back from the caret over letters, digits and "_" and stops at the caret, so
  // "sin(co" at 3 gives "sin". A caret past the end counts as the end, and a "." or blank just
  // before the caret gives "".
  const TCase cases[] = {{"", 0, ""},       {"si", 2, "si"},     {"2*asi", 5, "asi"},
                         {"x_1", 3, "x_1"}, {"sin(co", 6, "co"}, {"sin(co", 3, "sin"},
                         {"a.", 2, ""},     {"abc", 99, "abc"},  {"1+ ", 3, ""}};
  for (const TCase& c : cases) EXPECT_EQ(CalcWordBefore(c.Line, c.Position), c.Word) << c.Line << "@" << c.Position;
}

TEST(CalcCompletionTest, TheListNarrowsToEntriesBeginningWithTheWord) {
  const auto entries = CalcCompletions();
  struct TCase {
    const char* Word;
    std::vector<std::string> Inserts;
  };
  // Matching ignores case, and results keep list order rather than alphabetical order, so "e"
  // yields "exp(" ahead of "e", "ec" and "em".
  const TCase cases[] = {{"asin", {"asin(", "asinh("}},       {"SIN", {"sin(", "sinh("}},
                         {"co", {"cos(", "cosh(", "cotan("}}, {"cl", {"clear", "cls"}},
                         {"e", {"exp(", "e", "ec", "em"}},    {"zz", {}}};
  for (const TCase& c : cases) EXPECT_EQ(Inserts(entries, CalcCompletionMatches(entries, c.Word)), c.Inserts) << c.Word;
  EXPECT_EQ(CalcCompletionMatches(entries, "").size(), entries.size());
}

}  // namespace
}  // namespace zentrix
