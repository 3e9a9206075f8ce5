/*
 * Checks the feed reader. ParseRSSFeed turns RSS 2.0, Atom and RSS 1.0 documents into one TRSSData
 * record; the tests also cover the RFC 822 and RFC 3339 date readers, HtmlToText, and LoadRSSFeed
 * fetching from a loopback server under its size cap. Table-driven cases run as parameterised
 * tests named after each row's Name. Date tests use a fixture that fixes a POSIX TZ and restores
 * the old one afterwards, so expected local times do not depend on the machine. The feed-format
 * tests reuse that fixture because they compare dates in local time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "feeds/Valtri_RSS.h"
#include "support/TestHttpServer.h"

namespace zentrix {
namespace {

// Table rows print as their names in test listings.
template <typename T>
requires requires(const T& row) { row.Name; }
// Google Test finds PrintTo by argument-dependent lookup in the row's namespace, and without it
// rows print as byte dumps. The constraint limits it to types that have a Name member.
void PrintTo(const T& row, std::ostream* os) { *os << row.Name; }

// ---- parsing feeds ----

std::string Feed(const std::string& channelExtra, const std::string& items,
                 const std::string& root = "rss version=\"2.0\"", const std::string& rootEnd = "rss") {
  // Builds a document whose channel has the title, link and description the parser requires, and
  // declares the content: and dc: prefixes that items use. root and rootEnd are separate because
  // the opening tag carries attributes that the closing tag must not have.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
         " xmlns:content=\"http://purl.org/rss/1.0/modules/content/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<channel><title>News</title><link>http://example.com/</link><description>All the news</description>" +
         channelExtra + items + "</channel></" + rootEnd + ">";
}

std::string Item(const std::string& inner) { return "<item>" + inner + "</item>"; }

const std::string kTitleLink = "<title>First</title><link>http://example.com/1</link>";

// Rows are filled by position, so the optional fields come in this order: ItemCount,
// ItemDescription, ItemAuthor, ItemCategory, ItemTitle. A std::nullopt in any slot skips that
// check.
struct TFeedCase {
  const char* Name;
  std::string Xml;
  bool Ok;
  // Checked when given; items by the first item.
  std::optional<std::size_t> ItemCount = std::nullopt;
  std::optional<std::string> ItemDescription = std::nullopt;
  std::optional<std::string> ItemAuthor = std::nullopt;
  std::optional<std::string> ItemCategory = std::nullopt;
  std::optional<std::string> ItemTitle = std::nullopt;
};

class ParseRSSFeedTest : public ::testing::TestWithParam<TFeedCase> {};

TEST_P(ParseRSSFeedTest, Parse) {
  const TFeedCase& c = GetParam();
  TRSSData data;
  // This stale title must be overwritten, which shows that a parse replaces the record.
  data.Title = "from an earlier load";
  ASSERT_EQ(ParseRSSFeed(c.Xml, data), c.Ok);
  if (!c.Ok) return;
  EXPECT_EQ(data.Version, "2.0");
  EXPECT_EQ(data.Title, "News");
  EXPECT_EQ(data.Link, "http://example.com/");
  EXPECT_EQ(data.Description, "All the news");
  if (c.ItemCount) {
    ASSERT_EQ(data.Items.size(), *c.ItemCount);
  }
  // Rows that give no items stop here. All item checks look only at the first item.
  if (data.Items.empty()) return;
  const TRSSItem& item = data.Items.front();
  if (c.ItemDescription) {
    EXPECT_EQ(item.Description, *c.ItemDescription);
  }
  if (c.ItemAuthor) {
    EXPECT_EQ(item.Author, *c.ItemAuthor);
  }
  if (c.ItemCategory) {
    EXPECT_EQ(item.Category, *c.ItemCategory);
  }
  if (c.ItemTitle) {
    EXPECT_EQ(item.Title, *c.ItemTitle);
  }
}

// Each Name becomes the test name, so names must be unique valid identifiers. BrokenXml cuts a
// valid document at 120 characters. NoVersion drops the version attribute. ItemWithoutTitle
// expects an empty Title. ItemOutsideChannelIgnored shows that items count only inside channel.
INSTANTIATE_TEST_SUITE_P(
    Documents, ParseRSSFeedTest,
    ::testing::Values(
        TFeedCase{"ChannelOnly", Feed("", ""), true, 0},
        TFeedCase{"RootNameIgnoresCase", Feed("", "", "RSS version=\"2.0\"", "RSS"), true, 0},
        TFeedCase{"NotXml", "This is not a feed", false}, TFeedCase{"EmptyDocument", "", false},
        TFeedCase{"HtmlErrorPage", "<html><body><h1>404 Not Found</h1></body></html>", false},
        TFeedCase{"BrokenXml", Feed("", "").substr(0, 120), false}, TFeedCase{"NoVersion", Feed("", "", "rss"), false},
        TFeedCase{"NoChannel", "<rss version=\"2.0\"><title>x</title></rss>", false},
        TFeedCase{"ChannelWithoutTitle",
                  "<rss version=\"2.0\"><channel><link>l</link><description>d</description></channel></rss>", false},
        TFeedCase{"ChannelWithoutLink",
                  "<rss version=\"2.0\"><channel><title>t</title><description>d</description></channel></rss>", false},
        TFeedCase{"ChannelWithoutDescription",
                  "<rss version=\"2.0\"><channel><title>t</title><link>l</link></channel></rss>", false},
        // An item needs a title or a description, nothing more.
        TFeedCase{"ItemWithoutTitle", Feed("", Item("<link>l</link><description>d</description>")), true, 1, "d",
                  std::nullopt, std::nullopt, ""},
        TFeedCase{"ItemWithoutLink", Feed("", Item("<title>t</title><description>d</description>")), true, 1},
        TFeedCase{"ItemWithoutAnyDescription", Feed("", Item(kTitleLink)), true, 1, "", std::nullopt, std::nullopt,
                  "First"},
        TFeedCase{"ItemWithNeitherTitleNorDescription", Feed("", Item("<link>l</link>")), false},
        TFeedCase{"ContentEncodedWins",
                  Feed("", Item(kTitleLink + "<description>short</description>"
                                             "<content:encoded><![CDATA[<p>long</p>]]></content:encoded>")),
                  true, 1, "<p>long</p>"},
        TFeedCase{"ContentEncodedAlone", Feed("", Item(kTitleLink + "<content:encoded>full</content:encoded>")), true,
                  1, "full"},
        TFeedCase{"DescriptionOnly", Feed("", Item(kTitleLink + "<description>short</description>")), true, 1, "short"},
        TFeedCase{"DcCreatorWhenNoAuthor",
                  Feed("", Item(kTitleLink + "<description>d</description><dc:creator>Jane</dc:creator>")), true, 1,
                  std::nullopt, "Jane"},
        TFeedCase{"AuthorWins",
                  Feed("", Item(kTitleLink + "<description>d</description><dc:creator>Jane</dc:creator>"
                                             "<author>joe@example.com</author>")),
                  true, 1, std::nullopt, "joe@example.com"},
        TFeedCase{"NoAuthorAtAll", Feed("", Item(kTitleLink + "<description>d</description>")), true, 1, std::nullopt,
                  ""},
        TFeedCase{"FirstCategory",
                  Feed("", Item(kTitleLink + "<description>d</description><category>One</category>"
                                             "<category>Two</category>")),
                  true, 1, std::nullopt, std::nullopt, "One"},
        TFeedCase{"NamesIgnoreCase",
                  Feed("", "<ITEM><Title>First</Title><LINK>l</LINK><Description>d</Description></ITEM>"), true, 1, "d",
                  std::nullopt, std::nullopt, "First"},
        TFeedCase{"EntitiesAndCdataDecoded",
                  Feed("", Item("<title>Tom &amp; Jerry &#x263A;</title><link>l</link>"
                                "<description><![CDATA[a <b>b</b>]]></description>")),
                  true, 1, "a <b>b</b>", std::nullopt, std::nullopt, "Tom & Jerry \xE2\x98\xBA"},
        TFeedCase{"OtherChildrenIgnored",
                  Feed("<ttl>60</ttl><foo>bar</foo>", Item(kTitleLink + "<description>d</description>") + "<notitem/>" +
                                                          Item(kTitleLink + "<description>e</description>")),
                  true, 2},
        TFeedCase{"ItemOutsideChannelIgnored",
                  "<rss version=\"2.0\"><channel><title>News</title><link>http://example.com/</link>"
                  "<description>All the news</description></channel>" +
                      Item(kTitleLink + "<description>d</description>") + "</rss>",
                  true, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseRSSFeedFieldsTest, ChannelAndItemFields) {
  // The channel and item pubDate values are exactly one day apart, and the second item's date
  // cannot be read.
  const std::string xml = Feed(
      "<language>en-us</language><pubDate>Tue, 10 Jun 2003 04:00:00 GMT</pubDate>"
      "<image><url>http://example.com/logo.png</url><title>Logo</title></image>",
      Item("<guid>id-1</guid>" + kTitleLink +
           "<description>d</description><pubDate>Wed, 11 Jun 2003 04:00:00 GMT"
           "</pubDate>") +
          Item("<title>Second</title><link>l2</link><description>e</description><pubDate>sometime</pubDate>"));
  TRSSData data;
  ASSERT_TRUE(ParseRSSFeed(xml, data));
  EXPECT_EQ(data.Language, "en-us");
  EXPECT_EQ(data.ImageURL, "http://example.com/logo.png");
  EXPECT_EQ(data.PubDate, "Tue, 10 Jun 2003 04:00:00 GMT");
  // A _PubDate of 0 marks a date that could not be read, so a nonzero value means the channel date
  // parsed.
  EXPECT_NE(data._PubDate, 0);
  ASSERT_EQ(data.Items.size(), 2u);
  EXPECT_EQ(data.Items[0].GUID, "id-1");
  EXPECT_EQ(data.Items[0].Title, "First");
  // Dates are counted in days: one day later gives a difference of 1.0.
  EXPECT_NEAR(data.Items[0]._PubDate - data._PubDate, 1.0, 1e-9);
  // An unreadable date keeps its text and does not reject the feed.
  EXPECT_EQ(data.Items[1].PubDate, "sometime");
  EXPECT_EQ(data.Items[1]._PubDate, 0);
}

TEST(ParseRSSFeedFieldsTest, Latin1DocumentBecomesUtf8) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss version=\"2.0\"><channel>"
      "<title>M\xFCnchen</title><link>l</link><description>d</description></channel></rss>";
  TRSSData data;
  ASSERT_TRUE(ParseRSSFeed(xml, data));
  // The declared encoding is honoured: the single byte 0xFC comes out as the two UTF-8 bytes 0xC3
  // 0xBC.
  EXPECT_EQ(data.Title, "M\xC3\xBCnchen");
}

TEST(ParseRSSFeedFieldsTest, ClearAndAdd) {
  TRSSData data;
  data.Title = "x";
  data._PubDate = 5;
  // AddRSSItem appends an item and returns its index, 0 and then 1.
  EXPECT_EQ(AddRSSItem(data), 0u);
  EXPECT_EQ(AddRSSItem(data), 1u);
  ClearRSSData(data);
  EXPECT_TRUE(data.Title.empty());
  EXPECT_EQ(data._PubDate, 0);
  EXPECT_TRUE(data.Items.empty());
}

// ---- RFC 822 dates ----

// Central European rules, written out so that no time-zone database is needed. A winter and a
// summer date in the same table show that each date gets the rules of its own season.
class RFC822Test : public ::testing::Test {
 protected:
  // The old TZ is saved so TearDown can restore it. tzset makes the C library reread TZ; without
  // it the previous zone would stay in force. The rule is one hour east of Greenwich, with summer
  // time from the last Sunday of March to the last Sunday of October.
  void SetUp() override {
    const char* old = std::getenv("TZ");
    FOldTz = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  // A TZ that was absent is restored as absent rather than set to some value, and tzset is called
  // again so later tests see it.
  void TearDown() override {
    if (FOldTz) {
      setenv("TZ", FOldTz->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // An empty FOldTz means TZ was not set when the test began.
  std::optional<std::string> FOldTz;
};

struct TDateCase {
  const char* Text;
  const char* Local;  // nullptr: not convertible
};

TEST_F(RFC822Test, Conversions) {
  // 04:00 GMT in June is 06:00 local with summer time (+2), and in January it is 05:00 (+1). For
  // +0530, 04:00 − 5:30 is 22:30 on 9 June, and +2 gives 00:30 on 10 June. On 30 March, 00:30 GMT
  // gets +1 and 01:30 GMT gets +2. Y gives 18:00 on the day before, which is twelve hours ahead.
  // An offset without minutes, year 0000 and a three-digit year are all rejected.
  const TDateCase cases[] = {
      {"Tue, 10 Jun 2003 04:00:00 GMT", "2003-06-10 06:00:00"},
      {"Fri, 10 Jan 2003 04:00:00 GMT", "2003-01-10 05:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 +0200", "2003-06-10 04:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 -0500", "2003-06-10 11:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 +0530", "2003-06-10 00:30:00"},
      {"Tue, 10 Jun 2003 04:00:00 EDT", "2003-06-10 10:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 PST", "2003-06-10 14:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 UT", "2003-06-10 06:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 UTC", "2003-06-10 06:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 Z", "2003-06-10 06:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 A", "2003-06-10 07:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 GMT+0100", "2003-06-10 05:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 gtm", "2003-06-10 06:00:00"},
      {"Tue, 10 Jun 2003 04:00 EST", "2003-06-10 11:00:00"},  // no seconds
      {"Tue, 10 Jun 2003 04:00:07", "2003-06-10 06:00:07"},   // no zone: Greenwich
      {"Thu,  5 Jun 2003 04:00:00 GMT", "2003-06-05 06:00:00"},
      {"Thu, 5 Jun 2003 04:00:00 GMT", "2003-06-05 06:00:00"},   // a one-digit day
      {"10 Jun 2003 04:00:00 GMT", "2003-06-10 06:00:00"},       // no day name
      {"Tue 10 Jun 2003 04:00:00 GMT", "2003-06-10 06:00:00"},   // no comma after it
      {"tue, 10 jun 2003 04:00:00 gmt", "2003-06-10 06:00:00"},  // any letter case
      {"Tue, 10 June 2003 04:00:00 GMT", "2003-06-10 06:00:00"},
      {"Fri, 10 Jan 03 04:00:00 GMT", "2003-01-10 05:00:00"},  // two-digit years: 1950-2049
      {"Sat, 10 Jan 98 04:00:00 GMT", "1998-01-10 05:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 N", "2003-06-10 05:00:00"},  // military letters: N is +1
      {"Tue, 10 Jun 2003 04:00:00 Y", "2003-06-09 18:00:00"},
      {"Tue, 10 Jun 2003 04:00:00 K", "2003-06-10 16:00:00"},  // K is -10
      {"Tue, 10 Jun 2003 04:00:00 +0000 (UTC)", "2003-06-10 06:00:00"},
      {"Tue, 10 Jun 2003 4:00:00 GMT", "2003-06-10 06:00:00"},
      {"  Tue, 10 Jun 2003 04:00:00 GMT  ", "2003-06-10 06:00:00"},
      {"Sun, 30 Mar 2003 00:30:00 GMT", "2003-03-30 01:30:00"},  // before the spring change
      {"Sun, 30 Mar 2003 01:30:00 GMT", "2003-03-30 03:30:00"},  // after it
      {"Xyz, 10 Jun 2003 04:00:00 GMT", nullptr},
      {"Tue, 10 Foo 2003 04:00:00 GMT", nullptr},
      {"Tue, 10 Jun 2003 04:00:00 J", nullptr},  // the one letter that is no zone
      {"Tue, 10 Jun 203 04:00:00 GMT", nullptr},
      {"Tue, 10 Jun 2003 04:00:00 GMT junk", nullptr},
      {"Tue, 10 Jun 2003 04:00:00 (open", nullptr},
      {"Tue, 31 Feb 2003 04:00:00 GMT", nullptr},
      {"Tue, 10 Jun 2003 24:00:00 GMT", nullptr},
      {"Tue, 10 Jun 2003 04:60:00 GMT", nullptr},
      {"Tue, 10 Jun 2003 04:00:00 +02", nullptr},
      {"Tue, 10 Jun 0000 04:00:00 GMT", nullptr},
      {"Tue, 10 Jun 2003", nullptr},
      {"Tue,", nullptr},
      {"", nullptr},
  };
  // Rows with nullptr must throw EConvertError. The others are compared as formatted text, so a
  // failure shows both times.
  for (const TDateCase& c : cases) {
    if (c.Local == nullptr) {
      EXPECT_THROW(RFC822ToDateTime(c.Text), EConvertError) << c.Text;
    } else {
      EXPECT_EQ(FormatDateTimeText(RFC822ToDateTime(c.Text)), c.Local) << c.Text;
    }
  }
}

TEST_F(RFC822Test, ErrorMessageNamesTheText) {
  try {
    // CET is not among the accepted zone names, so this call must throw.
    RFC822ToDateTime("Tue, 5 Jun 2003 04:00:00 CET");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    // The message quotes the whole input text.
    EXPECT_STREQ(e.what(), "\"Tue, 5 Jun 2003 04:00:00 CET\" is not valid RFC822 datetime");
  }
}

// Reuses the fixed zone so that Atom and RDF dates can be compared in local time.
class FeedFormatsTest : public RFC822Test {};

TEST_F(FeedFormatsTest, AtomFillsTheSameRecord) {
  const std::string atom =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"cs\">"
      "<title>Zprávy</title><subtitle>Vše nové</subtitle><updated>2003-12-13T18:30:02Z</updated>"
      "<link rel=\"self\" href=\"http://example.org/feed.atom\"/><link href=\"http://example.org/\"/>"
      "<logo>http://example.org/logo.png</logo>"
      "<entry><title>První</title><id>urn:uuid:1</id>"
      "<link rel=\"edit\" href=\"http://example.org/edit/1\"/>"
      "<link rel=\"alternate\" type=\"text/html\" href=\"http://example.org/1\"/>"
      "<updated>2003-12-13T18:30:02Z</updated><published>2003-12-13T08:29:29-04:00</published>"
      "<author><name>Jana</name></author><category term=\"sport\"/>"
      "<summary>Krátce</summary><content type=\"html\">&lt;p&gt;Dlouze&lt;/p&gt;</content></entry>"
      "<entry><title>Druhý</title><updated>2003-12-14T10:00:00.5+01:00</updated><summary>Jen shrnutí</summary>"
      "</entry>"
      "</feed>";
  TRSSData data;
  ASSERT_TRUE(ParseRSSFeed(atom, data));
  // Format records which of the three grammars was found.
  EXPECT_EQ(data.Format, "Atom 1.0");
  EXPECT_EQ(data.Title, "Zprávy");
  EXPECT_EQ(data.Description, "Vše nové");
  // The link with rel="self" is passed over, and the plain link becomes Link.
  EXPECT_EQ(data.Link, "http://example.org/");
  EXPECT_EQ(data.Language, "cs");
  EXPECT_EQ(data.ImageURL, "http://example.org/logo.png");
  // 18:30:02Z in December is 19:30:02 local in winter time (+1).
  EXPECT_EQ(FormatDateTimeText(data._PubDate), "2003-12-13 19:30:02");
  ASSERT_EQ(data.Items.size(), 2u);
  const TRSSItem& first = data.Items[0];
  EXPECT_EQ(first.Title, "První");
  EXPECT_EQ(first.GUID, "urn:uuid:1");
  // The rel="alternate" link is chosen over the edit link that comes before it.
  EXPECT_EQ(first.Link, "http://example.org/1");
  // The content is escaped HTML, and its entities are decoded once into markup.
  EXPECT_EQ(first.Description, "<p>Dlouze</p>");  // content before summary
  EXPECT_EQ(first.Author, "Jana");
  EXPECT_EQ(first.Category, "sport");
  EXPECT_EQ(first.PubDate, "2003-12-13T08:29:29-04:00");  // published before updated
  // 08:29:29 at −04:00 is 12:29:29 GMT, which is 13:29:29 local.
  EXPECT_EQ(FormatDateTimeText(first._PubDate), "2003-12-13 13:29:29");
  EXPECT_EQ(data.Items[1].Description, "Jen shrnutí");
  // 10:00:00.5 at +01:00 is 09:00:00.5 GMT and 10:00:00.5 local; the half second rounds up.
  EXPECT_EQ(FormatDateTimeText(data.Items[1]._PubDate), "2003-12-14 10:00:01");  // shown to the nearest second
}

TEST_F(FeedFormatsTest, RdfFillsTheSameRecord) {
  const std::string rdf =
      "<?xml version=\"1.0\"?>"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns=\"http://purl.org/rss/1.0/\""
      " xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
      "<channel rdf:about=\"http://example.org/rss\"><title>新闻</title><link>http://example.org/</link>"
      "<description>全部新闻</description><dc:language>zh</dc:language><dc:date>2003-06-10T04:00:00Z</dc:date>"
      "<image rdf:resource=\"http://example.org/i.png\"/></channel>"
      "<image rdf:about=\"http://example.org/i.png\"><url>http://example.org/i.png</url></image>"
      "<item rdf:about=\"http://example.org/a\"><title>甲</title><link>http://example.org/a</link>"
      "<description>一</description><dc:creator>王</dc:creator><dc:subject>天气</dc:subject>"
      "<dc:date>2003-06-10</dc:date></item>"
      "<item rdf:about=\"http://example.org/b\"><title>乙</title><dc:date>someday</dc:date></item>"
      "</rdf:RDF>";
  TRSSData data;
  ASSERT_TRUE(ParseRSSFeed(rdf, data));
  EXPECT_EQ(data.Format, "RSS 1.0");
  EXPECT_EQ(data.Title, "新闻");
  EXPECT_EQ(data.Language, "zh");
  EXPECT_EQ(data.ImageURL, "http://example.org/i.png");
  EXPECT_EQ(FormatDateTimeText(data._PubDate), "2003-06-10 06:00:00");
  ASSERT_EQ(data.Items.size(), 2u);
  // rdf:about supplies the GUID, dc:creator the Author and dc:subject the Category.
  EXPECT_EQ(data.Items[0].GUID, "http://example.org/a");
  EXPECT_EQ(data.Items[0].Author, "王");
  EXPECT_EQ(data.Items[0].Category, "天气");
  // A dc:date with only a day is read as midnight GMT, which is 02:00 in summer time.
  EXPECT_EQ(FormatDateTimeText(data.Items[0]._PubDate), "2003-06-10 02:00:00");
  EXPECT_EQ(data.Items[1].PubDate, "someday");  // kept as written, unread
  EXPECT_EQ(data.Items[1]._PubDate, 0);
}

TEST_F(FeedFormatsTest, OtherDocumentsAreNoFeed) {
  // These are an Atom entry with neither title nor content, an RDF document with no channel, and
  // an HTML page; each must fail.
  for (const char* xml :
       {"<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><link href=\"x\"/></entry></feed>",  // nothing to show
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><item><title>t</title></item></rdf:RDF>",
        "<html><body>feed</body></html>"}) {
    TRSSData data;
    EXPECT_FALSE(ParseRSSFeed(xml, data)) << xml;
  }
}

TEST_F(FeedFormatsTest, Rfc3339Dates) {
  const TDateCase cases[] = {
      {"2003-12-13T18:30:02Z", "2003-12-13 19:30:02"},
      {"2003-12-13t18:30:02z", "2003-12-13 19:30:02"},
      {"2003-12-13T18:30:02.75+01:00", "2003-12-13 18:30:03"},  // shown to the nearest second
      {"2003-06-13T18:30-05:30", "2003-06-14 02:00:00"},
      {"2003-12-13", "2003-12-13 01:00:00"},  // a day alone is midnight in Greenwich
      {"2003-12-13T18:30:02", nullptr},       // a time needs its zone
      {"2003-12-13T18:30:02+0100", nullptr},
      {"2003-13-01T00:00:00Z", nullptr},
      {"13 Dec 2003", nullptr},
      {"", nullptr},
  };
  for (const TDateCase& c : cases) {
    if (c.Local == nullptr) {
      EXPECT_THROW(RFC3339ToDateTime(c.Text), EConvertError) << c.Text;
    } else {
      EXPECT_EQ(FormatDateTimeText(RFC3339ToDateTime(c.Text)), c.Local) << c.Text;
    }
  }
}

// ---- HTML to text ----

struct THtmlCase {
  const char* Name;
  const char* Html;
  const char* Text;
};

class HtmlToTextTest : public ::testing::TestWithParam<THtmlCase> {};

TEST_P(HtmlToTextTest, Convert) { EXPECT_EQ(HtmlToText(GetParam().Html), GetParam().Text); }

// Line breaks become CRLF. Only lt, gt, amp and nbsp are decoded, in any letter case and in a
// single pass, so "&amp;lt;" gives "&lt;" rather than "<". Other entities stay as written, and
// nbsp becomes a plain space. A "<" with no ">" after it stays as text. In "<<a>b>" the tag runs
// from the first "<" to the first ">", leaving "b>".
INSTANTIATE_TEST_SUITE_P(
    Fragments, HtmlToTextTest,
    ::testing::Values(THtmlCase{"ParagraphWithBreak", "<p>A<br/>B</p>", "A\r\nB"},
                      THtmlCase{"BreakUpperCase", "A<BR>B", "A\r\nB"},
                      THtmlCase{"BreakWithSpace", "A<br />B", "A\r\nB"},
                      THtmlCase{"TagsDropped", "<a href=\"x\">link</a> and <b>bold</b>", "link and bold"},
                      THtmlCase{"EscapedTagStaysVisible", "&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>"},
                      THtmlCase{"OneLevelOfEscapingOnly", "&amp;lt;", "&lt;"},
                      THtmlCase{"EntitiesIgnoreCase", "a&NBSP;b &AMP; c", "a b & c"},
                      THtmlCase{"OtherEntitiesKept", "&quot;x&quot; &#169;", "&quot;x&quot; &#169;"},
                      THtmlCase{"Trimmed", " \t\r\n <p> x </p>\r\n", "x"},
                      THtmlCase{"UnclosedLessThanKept", "a < b", "a < b"},
                      THtmlCase{"UnclosedAfterTag", "<i>x</i> < y", "x < y"}, THtmlCase{"NestedOpen", "<<a>b>", "b>"},
                      THtmlCase{"OnlyTags", "<p></p>", ""}, THtmlCase{"Empty", "", ""},
                      THtmlCase{"Utf8Kept", "<p>M\xC3\xBCnchen</p>", "M\xC3\xBCnchen"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- loading over HTTP ----

TEST(LoadRSSFeedTest, FromLoopbackServer) {
  test::TTestHttpServer server;
  const std::string feed = Feed("", Item(kTitleLink + "<description>d</description>"));
  server.Route("/feed.xml", test::TTestReply::Ok(feed, "application/rss+xml"));
  // A 404 whose body is a feed still loads, so the status code alone does not decide the result.
  test::TTestReply feedWith404 = test::TTestReply::NotFound(feed);
  server.Route("/feed-404.xml", feedWith404);
  server.Route("/page.html", test::TTestReply::Ok("<html><body>hello</body></html>", "text/html"));
  // The redirect is followed to /feed.xml. /page.html is HTML and /missing has no route, so both
  // must fail.
  server.Route("/moved", test::TTestReply::Redirect("/feed.xml"));
  struct TLoadCase {
    const char* Target;
    bool Ok;
  };
  const TLoadCase cases[] = {
      {"/feed.xml", true}, {"/moved", true}, {"/feed-404.xml", true}, {"/page.html", false}, {"/missing", false}};
  for (const TLoadCase& c : cases) {
    TRSSData data;
    EXPECT_EQ(LoadRSSFeed(server.Url(c.Target), data), c.Ok) << c.Target;
    if (c.Ok) {
      ASSERT_EQ(data.Items.size(), 1u);
      EXPECT_EQ(data.Items[0].Title, "First");
    }
  }
  TRSSData data;
  data.Title = "stale";
  // The load fails, and the record is still cleared: the stale title is gone.
  EXPECT_FALSE(LoadRSSFeed("http://127.0.0.1:1/feed.xml", data));
  EXPECT_TRUE(data.Title.empty());
}

// Shapes a hostile or broken server sends: a body over the cap is refused unread, while large
// but well-formed feeds still load.
TEST(LoadRSSFeedTest, HostileShapes) {
  test::TTestHttpServer server;
  std::string manyItems;
  const std::string whole = kTitleLink + "<description>d</description>";
  // 100000 items, all of which must be kept.
  for (int i = 0; i < 100000; ++i) manyItems += Item("<title>t</title><link>l</link><description>d</description>");
  std::string nestedTables;
  // Escaped table tags inside the description: the nesting lives in the text, not in the XML tree.
  for (int i = 0; i < 100000; ++i) nestedTables += "&lt;table&gt;&lt;tr&gt;&lt;td&gt;";
  std::string nestedElements;
  // 100000 truly nested elements inside one item, after which the feed must still load.
  for (int i = 0; i < 100000; ++i) nestedElements += "<table>";
  for (int i = 0; i < 100000; ++i) nestedElements += "</table>";
  // The size of this feed without padding is used to work out the padding below.
  const std::string small = Feed("", Item(whole));
  // A whole, valid feed one byte over the cap: any part of it would parse.
  const std::string overCap =
      Feed("<!--" + std::string(kRSSFeedMaxBytes + 1 - small.size() - 7, ' ') + "-->", Item(whole));
  ASSERT_EQ(overCap.size(), kRSSFeedMaxBytes + 1);
  struct THostileCase {
    const char* Name;
    test::TTestReply Reply;
    bool Ok;
    std::size_t Items;
  };
  const THostileCase cases[] = {
      {"HundredThousandItems", test::TTestReply::Ok(Feed("", manyItems)), true, 100000},
      {"NestedTablesInText",
       test::TTestReply::Ok(Feed("", Item(kTitleLink + "<description>" + nestedTables + "</description>"))), true, 1},
      {"NestedElements", test::TTestReply::Ok(Feed("", Item(whole + nestedElements))), true, 1},
      {"ValidFeedOverTheCap", test::TTestReply::Ok(overCap), false, 0},
      {"MarkupOverTheCap", test::TTestReply::Repeated("<a>", kRSSFeedMaxBytes + 3), false, 0},
  };
  // Each case replaces the /feed.xml route on the same server, and each load uses a fresh record.
  for (const THostileCase& c : cases) {
    server.Route("/feed.xml", c.Reply);
    TRSSData data;
    EXPECT_EQ(LoadRSSFeed(server.Url("/feed.xml"), data), c.Ok) << c.Name;
    EXPECT_EQ(data.Items.size(), c.Items) << c.Name;
  }
}

}  // namespace
}  // namespace zentrix
