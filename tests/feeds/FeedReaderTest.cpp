/*
 * Checks pure helpers of the feed reader: ordering items by publication date, choosing the date
 * text to show, keeping the list of feed addresses, and filtering links before they are opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feeds/FeedReader.h"

namespace zentrix {
namespace {

TEST(FeedReaderTest, NewestFirstWithUndatedItemsLast) {
  std::vector<TRSSItem> items(5);
  items[0]._PubDate = 0;  // undated, first in the feed
  items[1]._PubDate = 41000;
  items[2]._PubDate = 42000.5;
  items[3]._PubDate = 0;
  items[4]._PubDate = 41000;  // same date as item 1: feed order
  // Dated items come newest first, with ties kept in feed order, followed by undated (date 0)
  // items in feed order. Dates compare as numbers with fractions, so 42000.5 outranks 41000.
  EXPECT_EQ(NewestFirst(items), (std::vector<std::size_t>{2, 1, 4, 0, 3}));
  EXPECT_TRUE(NewestFirst({}).empty());
}

TEST(FeedReaderTest, DateTextIsTheReadDateElseTheWrittenOne) {
  const auto text = [](TDateTime) { return std::string("13.12.2026 7:15:00"); };
  // A nonzero date is formatted by the function passed in. A zero date falls back to the text
  // written in the feed, which may be empty.
  EXPECT_EQ(FeedDateText(46369.3, "Sun, 13 Dec 2026 07:15:00 GMT", text), "13.12.2026 7:15:00");
  EXPECT_EQ(FeedDateText(0, "someday", text), "someday");
  EXPECT_EQ(FeedDateText(0, "", text), "");
}

TEST(FeedReaderTest, AddressesAreKeptSortedOnceInAnyLetterCase) {
  std::vector<std::string> list;
  EXPECT_TRUE(AddFeedAddress(list, "https://b.example/rss"));
  EXPECT_TRUE(AddFeedAddress(list, "https://A.example/rss"));
  EXPECT_TRUE(AddFeedAddress(list, "https://c.example/rss"));
  // A duplicate is found ignoring letter case and is refused with false. The list stays sorted
  // ignoring case, so the capital-A host sorts before the b host and each spelling is kept as
  // first added.
  EXPECT_FALSE(AddFeedAddress(list, "HTTPS://B.EXAMPLE/RSS"));
  EXPECT_EQ(list, (std::vector<std::string>{"https://A.example/rss", "https://b.example/rss", "https://c.example/rss"}));
}

TEST(FeedReaderTest, OnlyWebLinksAreOpened) {
  struct TCase {
    const char* Link;
    bool Web;
  };
  // Only http and https in any letter case, with something after the scheme, count as web links.
  // Other schemes, bare paths, a line break and an empty string are refused.
  for (const TCase& c : {TCase{"http://example.com/a", true}, TCase{"HTTPS://example.com/a?b=c", true},
                         TCase{"file:///etc/passwd", false}, TCase{"mailto:a@example.com", false},
                         TCase{"javascript:alert(1)", false}, TCase{"ssh://host", false}, TCase{"http://", false},
                         TCase{"/etc/passwd", false}, TCase{"http://example.com/\nrm", false}, TCase{"", false}})
    EXPECT_EQ(IsWebLink(c.Link), c.Web) << c.Link;
}

}  // namespace
}  // namespace zentrix
