// The ticker's line and hint, built from feed records without any window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bar/TickerText.h"
#include "core/DateTime.h"
#include "core/InterfaceTexts.h"

namespace zentrix {
namespace {

template <typename T>
requires requires(const T& row) { row.Name; }
// Lets gtest print any parameter row by its Name field instead of as raw bytes; the requires
// clause limits this overload to types that have such a field.
void PrintTo(const T& row, std::ostream* os) { *os << row.Name; }

// Builds a feed whose items differ only in their titles. Every item gets the same link and a
// description that no expected line contains, so a match shows both stay out of the line. The feed
// title and publication date are used only by the hint tests.
TRSSData FeedWith(std::vector<std::string> titles, std::string title = "News", TDateTime pubDate = 0) {
  TRSSData feed;
  feed.Title = std::move(title);
  feed._PubDate = pubDate;
  for (std::string& t : titles) {
    TRSSItem item;
    item.Title = std::move(t);
    item.Link = "http://example.com/item";
    item.Description = "not shown";
    feed.Items.push_back(std::move(item));
  }
  return feed;
}

// ---- the line ----

struct TLineCase {
  const char* Name;
  std::vector<std::string> Titles;
  std::string Line;
};

class TickerLineTest : public ::testing::TestWithParam<TLineCase> {};

// The line opens with the separator, then adds three spaces, the title, three spaces and the
// separator for each item. For example {"A", "B"} gives "   .::.   A   .::.   B   .::.", and an
// empty feed leaves only the opening separator.
TEST_P(TickerLineTest, BuildsTheLineFromEveryTitleInOrder) {
  EXPECT_EQ(TickerLine(FeedWith(GetParam().Titles)), GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, TickerLineTest,
    ::testing::Values(TLineCase{"NoItems", {}, "   .::."},
                      TLineCase{"TwoItems", {"A", "B"}, "   .::.   A   .::.   B   .::."},
                      TLineCase{"EmptyTitle", {""}, "   .::.      .::."},
                      // Titles go in as delivered: no trimming, no markup stripping, no format expansion.
                      TLineCase{"SpacesKept", {"  padded  "}, "   .::.     padded     .::."},
                      TLineCase{"MarkupKept", {"<b>Bold</b> &amp; more"}, "   .::.   <b>Bold</b> &amp; more   .::."},
                      TLineCase{"FormatCharacters", {"100% %s %d %n"}, "   .::.   100% %s %d %n   .::."},
                      TLineCase{"Utf8", {"Zürich – 東京"}, "   .::.   Zürich – 東京   .::."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TickerLineManyTest, KeepsEveryItemOfALongFeed) {
  std::vector<std::string> titles;
  std::string expected;
  // 500 short items stay under the size cap, so no item is dropped and the expected text follows
  // the same per-item pattern.
  for (int i = 0; i < 500; ++i) {
    titles.push_back("Item " + std::to_string(i));
    expected += "   .::.   Item " + std::to_string(i);
  }
  expected += "   .::.";
  EXPECT_EQ(TickerLine(FeedWith(titles)), expected);
}

// A feed of 100,000 short items, or of endless titles, still makes a line the marquee can hold.
TEST(TickerLineManyTest, AHugeFeedIsCutAtWholeItems) {
  std::vector<std::string> titles;
  for (int i = 0; i < 100'000; ++i) titles.push_back("Item " + std::to_string(i));
  // The cut keeps the line within kMaxTickerLineBytes, keeps the first items in order, still ends
  // on a whole separator and drops the later items, so the last one never appears.
  const std::string line = TickerLine(FeedWith(titles));
  EXPECT_LE(line.size(), kMaxTickerLineBytes);
  EXPECT_EQ(line.rfind("   .::.   Item 0   .::.   Item 1   .::.", 0), 0u);
  // The last 7 bytes are the closing three spaces and ".::.", so the line does not end inside an
  // item.
  EXPECT_EQ(line.substr(line.size() - 7), "   .::.");
  EXPECT_EQ(line.find("Item 99999"), std::string::npos);
}

TEST(TickerLineManyTest, ALongTitleIsCutAtACharacterWithAnEllipsis) {
  std::string title;
  for (int i = 0; i < 1000; ++i) title += "東";  // three bytes each
  const std::string line = TickerLine(FeedWith({title}));
  // The opening separator and its padding take 10 bytes, and the closing padding and separator
  // take 7, so this slice is the title as shown.
  const std::string shown = line.substr(10, line.size() - 17);
  EXPECT_LE(shown.size(), kMaxTickerTitleBytes);
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
  // Once the three-byte ellipsis is taken off, a length that is a multiple of 3 means only whole
  // three-byte characters remain.
  EXPECT_EQ((shown.size() - 3) % 3, 0u) << "no character is split";
  EXPECT_EQ(shown.rfind("東東東", 0), 0u);
}

// ---- the hint ----

struct THintCase {
  const char* Name;
  std::string Title;
  TDateTime PubDate;
  std::string Hint;
};

class TickerHintTest : public ::testing::TestWithParam<THintCase> {};

TEST_P(TickerHintTest, DateThenTitleOrTitleAlone) {
  // Each feed has one item; only the feed title and publication date vary, and the default date
  // format is used.
  EXPECT_EQ(TickerHint(FeedWith({"x"}, GetParam().Title, GetParam().PubDate)), GetParam().Hint);
}

// A date of zero or below counts as no date and leaves the title alone; otherwise the hint is the
// date, " - " and the title, even when the title is empty.
INSTANTIATE_TEST_SUITE_P(
    Feeds, TickerHintTest,
    ::testing::Values(THintCase{"NoDate", "World News", 0, "World News"},
                      THintCase{"WithDate", "World News", EncodeDate(2003, 6, 10) + EncodeTime(4, 5, 6, 0),
                                "2003-06-10 04:05:06 - World News"},
                      // At midnight the time part is left out.
                      THintCase{"Midnight", "World News", EncodeDate(2003, 6, 10), "2003-06-10 - World News"},
                      THintCase{"EmptyTitleWithDate", "", EncodeDate(2003, 6, 10), "2003-06-10 - "},
                      THintCase{"NegativeDateIsNoDate", "World News", -5, "World News"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TickerHintFormatTest, UsesTheDateFormatItIsGiven) {
  const auto format = [](TDateTime) { return std::string("10.6.2003 4:05"); };
  // The formatter ignores the date it is given, so the hint carries its text unchanged, which
  // shows the formatter replaced the default format.
  EXPECT_EQ(TickerHint(FeedWith({}, "T", 37782.17), format), "10.6.2003 4:05 - T");
}

TEST(TickerFailureHintTest, EnglishAndLocalized) {
  EXPECT_EQ(TickerFailureHint(EnglishTexts()), "This URL is not valid RSS feed.");
  TInterfaceTexts german;
  // Apply replaces the text stored under lc_NoValidRSS, and the failure hint uses whatever that
  // key holds.
  german.Apply({{"lc_NoValidRSS", "Diese Adresse ist kein gültiger RSS-Feed."}});
  EXPECT_EQ(TickerFailureHint(german), "Diese Adresse ist kein gültiger RSS-Feed.");
}

TEST(TickerLoadedNoteTest, FreshOrStaleInTheLanguageGiven) {
  const TDateTime at = EncodeDateTime({2013, 3, 20, 7, 15, 0, 0});
  // Without the stale flag the note uses the loaded label; with it, the could-not-refresh label.
  // Either label is followed by ": " and the time.
  EXPECT_EQ(TickerLoadedNote(at, false, EnglishTexts()), "Loaded: 2013-03-20 07:15:00");
  EXPECT_EQ(TickerLoadedNote(at, true, EnglishTexts()), "Could not refresh; items loaded: 2013-03-20 07:15:00");
  TInterfaceTexts czech;
  czech.Apply({{"lc_FeedStale", "Neobnoveno"}});
  // An optional fourth argument formats the time, here ignoring it, and the stale label comes from
  // the texts passed in.
  EXPECT_EQ(TickerLoadedNote(at, true, czech, [](TDateTime) { return std::string("20.3."); }), "Neobnoveno: 20.3.");
}

}  // namespace
}  // namespace zentrix
