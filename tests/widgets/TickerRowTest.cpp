// The ticker row against feeds served on loopback: the line and hint it shows, its refresh timer,
// one load at a time, and what the mouse does on it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <memory>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/InterfaceTexts.h"
#include "gui/PlainText.h"
#include "support/TestHttpServer.h"
#include "widgets/Marquee.h"
#include "widgets/TickerRow.h"

namespace zentrix {
namespace {

using test::TTestHttpServer;
using test::TTestReply;

// GoogleTest prints a failing parameter with PrintTo, found here by lookup in the case structs'
// namespace. The constraint limits it to types with a Name, so feed, timer and mouse cases print
// as their Name instead of raw bytes.
template <typename T>
requires requires(const T& row) { row.Name; }
void PrintTo(const T& row, std::ostream* os) { *os << row.Name; }

// The channel title "World &amp; News" decodes to the "World & News" expected in hints.
// channelExtra lands inside the channel after its description (a pubDate, for instance). Titles go
// in unescaped, so any entities in them reach the parser as written.
std::string Rss(const std::string& channelExtra, const std::vector<std::string>& titles) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
      "<title>World &amp; News</title><link>http://example.com/</link><description>d</description>" +
      channelExtra;
  for (const std::string& title : titles)
    xml += "<item><title>" + title + "</title><link>http://example.com/i</link><description>x</description></item>";
  return xml + "</channel></rss>";
}

// The fixture clock's instant as a good load reports it; each successful hint ends with a newline
// and this line.
const std::string kLoaded = "Loaded: 2013-03-20 07:15:00";

// Fixture for most tests: one row with a fixed clock, sized 600 wide by RowHeight and shown, so
// geometry and mouse events are real. Members are destroyed in reverse order, so FRow goes before
// FClock and FServer.
class TickerRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FRow.SetClock(FClock);
    FRow.resize(600, TTickerRow::RowHeight);
    FRow.show();
  }

  // Settings are, in order: the URL, the refresh interval in minutes, the marquee step in
  // milliseconds and a colour. The target is a path on the loopback server.
  void Apply(const std::string& target, int minutes = 15, int stepMs = 10) {
    FRow.ApplySettings({FServer->Url(target), minutes, stepMs, QColor(240, 202, 166)});
  }

  // Refreshes and waits for the load to end; the load's result.
  bool RefreshAndWait() {
    // The spy is created before RefreshFeed so the load's FeedLoaded is caught. The result is
    // false if none comes within 15 s; otherwise it is the first argument of the first emission.
    QSignalSpy loaded(&FRow, &TTickerRow::FeedLoaded);
    FRow.RefreshFeed();
    if (!loaded.wait(15000)) return false;
    return loaded.takeFirst().at(0).toBool();
  }

  // Held by pointer so a test can destroy the server mid-load to end a silent reply.
  std::unique_ptr<TTestHttpServer> FServer = std::make_unique<TTestHttpServer>();
  TFixedClock FClock{EncodeDateTime({2013, 3, 20, 7, 15, 0, 0})};
  TTickerRow FRow{EnglishTexts()};
};

// ---- feeds ----

struct TFeedCase {
  const char* Name;
  TTestReply Reply;
  bool Ok;
  std::string Line;
  std::string Hint;
};

class TickerRowFeedTest : public TickerRowTest, public ::testing::WithParamInterface<TFeedCase> {};

// Only a good load adds the loaded line to the hint and starts the marquee, and either way the
// marquee is back at offset 0.
TEST_P(TickerRowFeedTest, FillsTheLineAndHintAsTheFeedAllows) {
  const TFeedCase& c = GetParam();
  FServer->Route("/feed", c.Reply);
  Apply("/feed");
  EXPECT_EQ(RefreshAndWait(), c.Ok);
  EXPECT_EQ(FRow.Line().toStdString(), c.Line);
  EXPECT_EQ(FRow.HintText().toStdString(), c.Ok ? c.Hint + "\n" + kLoaded : c.Hint);
  EXPECT_EQ(FRow.Ticker()->Active(), c.Ok);
  EXPECT_EQ(FRow.Ticker()->Offset(), 0);
}

const std::string kFailed = "This URL is not valid RSS feed.";

// Worked line: items A and B give "   .::." followed, per item, by three spaces, the title, three
// spaces and ".::."; no items leave only "   .::.". Decoded entities stay as text, so "&lt;b&gt;"
// shows as "<b>". Spaces inside a title are kept, so "  100% %s  " sits between five spaces on
// each side. An unreadable pubDate just drops the date from the hint.
INSTANTIATE_TEST_SUITE_P(
    Feeds, TickerRowFeedTest,
    ::testing::Values(
        TFeedCase{"TwoItems", TTestReply::Ok(Rss("", {"A", "B"}), "application/rss+xml"), true,
                  "   .::.   A   .::.   B   .::.", "World & News"},
        TFeedCase{"NoItems", TTestReply::Ok(Rss("", {})), true, "   .::.", "World & News"},
        TFeedCase{"UnreadableDate", TTestReply::Ok(Rss("<pubDate>someday</pubDate>", {"A"})), true,
                  "   .::.   A   .::.", "World & News"},
        TFeedCase{"EntitiesAndMarkupInTitles",
                  TTestReply::Ok(Rss("", {"Tom &amp; Jerry", "&lt;b&gt;5 &gt; 3&lt;/b&gt;", "  100% %s  "})), true,
                  "   .::.   Tom & Jerry   .::.   <b>5 > 3</b>   .::.     100% %s     .::.", "World & News"},
        TFeedCase{"NotFound", TTestReply::NotFound("<html>gone</html>"), false, "", kFailed},
        TFeedCase{"NotAFeed", TTestReply::Ok("<html><body>hello</body></html>", "text/html"), false, "", kFailed},
        TFeedCase{"AtomWithoutEntries",
                  TTestReply::Ok("<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>t</title></feed>"), true,
                  "   .::.", "t"},
        TFeedCase{"CutShort", TTestReply::Short(Rss("", {"A"}).substr(0, 60), 400), false, "", kFailed}),
    [](const auto& info) { return std::string(info.param.Name); });

// A channel title of markup becomes the ticker's hint: Qt must show it as written (nested tables
// overflowed the stack in Qt's layout when the hint was hovered).
TEST_F(TickerRowTest, AHintOfMarkupIsShownAsWritten) {
  std::string title;
  // 3000 nested table openings plus an image of 30000 by 30000 pixels: markup that is costly if a
  // tooltip renders it as HTML.
  for (int i = 0; i < 3000; ++i) title += "<table><tr><td>";
  title += "<img src=\"/local/file.png\" width=30000 height=30000>";
  std::string escaped;
  // Only < and > need entities, since the title contains no &. The parser then gives back the raw
  // markup as the channel title.
  for (char c : title) escaped += c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
  FServer->Route(
      "/feed",
      TTestReply::Ok("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + escaped +
                     "</title><link>http://example.com/</link><description>d</description>"
                     "<item><title>A</title><link>http://example.com/i</link><description>x</description></item>"
                     "</channel></rss>"));
  Apply("/feed");
  ASSERT_TRUE(RefreshAndWait());
  // The hint itself holds the title's characters unchanged.
  EXPECT_EQ(FRow.HintText().toStdString(), title + "\n" + kLoaded);
  const QString tip = FRow.Ticker()->toolTip();
  // The tooltip is rich text, so the markup inside it must arrive as entities. Rendering it then
  // yields text, not tables.
  ASSERT_TRUE(Qt::mightBeRichText(tip)) << "markup that Qt would read is escaped";
  QTextDocument shown;
  shown.setHtml(tip);
  // The rendered tooltip reads exactly as the hint, limited by Bounded to kMaxHintLength.
  EXPECT_EQ(shown.toPlainText(), Bounded(QString::fromStdString(title + "\n" + kLoaded), kMaxHintLength));
  // Really showing the tip makes Qt lay it out. The 50 ms wait gives the event loop time to do so,
  // and the test passes by not crashing.
  QToolTip::showText(FRow.Ticker()->mapToGlobal(QPoint(5, 5)), tip, FRow.Ticker());
  QTest::qWait(50);
  QToolTip::hideText();
}

TEST_F(TickerRowTest, DatedFeedShowsDateSpacedHyphenAndTitle) {
  FServer->Route("/feed", TTestReply::Ok(Rss("<pubDate>Tue, 10 Jun 2003 12:00:00 +0000</pubDate>", {"A"})));
  Apply("/feed");
  TDateTime seen = 0;
  // The stub formats every instant, both the feed's date and the load time, as the same text, so
  // both places in the hint read "10.6.2003 14:00". seen keeps the last value passed.
  FRow.SetDateTimeText([&seen](TDateTime value) {
    seen = value;
    return std::string("10.6.2003 14:00");
  });
  ASSERT_TRUE(RefreshAndWait());
  EXPECT_EQ(FRow.HintText(), QStringLiteral("10.6.2003 14:00 - World & News\nLoaded: 10.6.2003 14:00"));
  // The feed's instant, in local time.
  EXPECT_DOUBLE_EQ(seen, UtcToLocal(EncodeDate(2003, 6, 10) + EncodeTime(12, 0, 0, 0)));
}

TEST_F(TickerRowTest, UnreachableAddressFailsLikeABadFeed) {
  // Nothing in the test serves port 1 on loopback, so the load fails at connection rather than at
  // parsing.
  FRow.ApplySettings({"http://127.0.0.1:1/feed", 15, 10, Qt::white});
  EXPECT_FALSE(RefreshAndWait());
  EXPECT_EQ(FRow.HintText().toStdString(), kFailed);
  EXPECT_TRUE(FRow.Line().isEmpty());
}

// A refresh of the same feed that fails keeps the items already shown, says since when, and the
// next good refresh takes over again. They scroll on while the feed loads.
TEST_F(TickerRowTest, AFailedRefreshKeepsTheLastGoodItemsMarkedStale) {
  FServer->Route("/feed", TTestReply::Ok(Rss("", {"A"})));
  Apply("/feed");
  ASSERT_TRUE(RefreshAndWait());
  FServer->Route("/feed", TTestReply::NotFound("<html>gone</html>"));
  // The first load was at 07:15. The stale hint keeps that time, and the next good load reports
  // 08:00.
  FClock.Set(EncodeDateTime({2013, 3, 20, 8, 0, 0, 0}));
  QSignalSpy loaded(&FRow, &TTickerRow::FeedLoaded);
  FRow.RefreshFeed();
  // Checked right after RefreshFeed, before the server has replied.
  EXPECT_EQ(FRow.Line().toStdString(), "   .::.   A   .::.") << "shown while loading";
  ASSERT_TRUE(loaded.wait(15000));
  EXPECT_FALSE(loaded.takeFirst().at(0).toBool());
  EXPECT_EQ(FRow.Line().toStdString(), "   .::.   A   .::.");
  EXPECT_TRUE(FRow.Ticker()->Active());
  EXPECT_TRUE(FRow.Stale());
  // A stale row keeps its items and a scrolling marquee; only the hint's second line changes.
  EXPECT_EQ(FRow.HintText().toStdString(), "World & News\nCould not refresh; items loaded: 2013-03-20 07:15:00");

  FServer->Route("/feed", TTestReply::Ok(Rss("", {"B"})));
  ASSERT_TRUE(RefreshAndWait());
  EXPECT_FALSE(FRow.Stale());
  EXPECT_EQ(FRow.Line().toStdString(), "   .::.   B   .::.");
  EXPECT_EQ(FRow.HintText().toStdString(), "World & News\nLoaded: 2013-03-20 08:00:00");
}

// Another feed's failure does not show the items of the one before.
TEST_F(TickerRowTest, AFailedRefreshEmptiesAFilledTicker) {
  FServer->Route("/good", TTestReply::Ok(Rss("", {"A"})));
  Apply("/good");
  ASSERT_TRUE(RefreshAndWait());
  // A different URL counts as another feed, so its failure clears the line and stops the marquee.
  Apply("/missing");
  EXPECT_FALSE(RefreshAndWait());
  EXPECT_TRUE(FRow.Line().isEmpty());
  EXPECT_FALSE(FRow.Ticker()->Active());
  EXPECT_EQ(FRow.HintText().toStdString(), kFailed);
}

TEST_F(TickerRowTest, LocalizedFailureHint) {
  // Only lc_NoValidRSS is overridden. This row is neither shown nor given the fixed clock, since
  // only the failure hint is checked.
  TInterfaceTexts texts;
  texts.Apply({{"lc_NoValidRSS", "Kein RSS."}});
  TTickerRow row(texts);
  row.ApplySettings({FServer->Url("/missing"), 15, 10, Qt::white});
  QSignalSpy loaded(&row, &TTickerRow::FeedLoaded);
  row.RefreshFeed();
  ASSERT_TRUE(loaded.wait(15000));
  EXPECT_EQ(row.HintText(), QStringLiteral("Kein RSS."));
}

// ---- one load at a time, and the bar keeps running meanwhile ----

TEST_F(TickerRowTest, RequestsDuringALoadWaitAndRunOnceAfterIt) {
  // A silent reply never answers, so the first load stays open until the server goes away.
  FServer->Route("/slow", TTestReply::Silent());
  Apply("/slow");
  QSignalSpy loaded(&FRow, &TTickerRow::FeedLoaded);
  FRow.RefreshFeed();
  EXPECT_TRUE(FRow.Loading());
  // The UI thread goes on: a 20 ms timer fires many times while the feed does not answer.
  int ticks = 0;
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
  clock.start(20);
  // Both calls arrive while the load is running; the request count below shows neither reached the
  // server.
  FRow.RefreshFeed();
  FRow.RefreshFeed();
  QTest::qWait(400);
  // 400 ms at 20 ms allows about 20 ticks, so at least 10 means the event loop was not blocked by
  // the load.
  EXPECT_GE(ticks, 10);
  EXPECT_EQ(FServer->RequestCount("/slow"), 1);
  EXPECT_EQ(loaded.count(), 0);
  // Stopping the server ends the first load; the two waiting requests make one more load.
  FServer.reset();
  QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 15000);
  QTest::qWait(200);
  EXPECT_EQ(loaded.count(), 2);
  EXPECT_FALSE(FRow.Loading());
}

TEST(TickerRowLifetimeTest, ClosingDuringALoadIsSafe) {
  // Declared outside the block, so it outlives the row and still holds the request open when the
  // row is destroyed.
  TTestHttpServer server;
  server.Route("/slow", TTestReply::Silent());
  {
    TTickerRow row(EnglishTexts());
    row.ApplySettings({server.Url("/slow"), 15, 10, Qt::white});
    row.RefreshFeed();
    // Waits until the request has reached the server, so the load is really in flight when the row
    // is destroyed.
    QTRY_COMPARE_WITH_TIMEOUT(server.RequestCount("/slow"), 1, 5000);
  }
  // The server's destructor ends the orphaned load; its result must go nowhere.
}

// ---- the refresh timer ----

struct TTimerCase {
  const char* Name;
  int Minutes;
  bool Active;
  int IntervalMs;
};

class TickerRowTimerTest : public TickerRowTest, public ::testing::WithParamInterface<TTimerCase> {};

// A running ticker refreshes every Minutes × 60000 ms. Zero or negative minutes, or an inactive
// ticker, give interval 0 and no running timer.
TEST_P(TickerRowTimerTest, RefreshesEveryRRIMinutesWhileShown) {
  const TTimerCase& c = GetParam();
  Apply("/feed", c.Minutes);
  FRow.SetActive(c.Active);
  EXPECT_EQ(FRow.RefreshIntervalMs(), c.IntervalMs);
  EXPECT_EQ(FRow.RefreshTimerRunning(), c.IntervalMs > 0);
}

// Huge: 1000000 minutes would overflow an int of milliseconds. 35791 × 60000 = 2147460000 fits
// below 2147483647, while 35792 × 60000 = 2147520000 does not.
INSTANTIATE_TEST_SUITE_P(Settings, TickerRowTimerTest,
                         ::testing::Values(TTimerCase{"Default", 15, true, 900000},
                                           TTimerCase{"OneMinute", 1, true, 60000}, TTimerCase{"Zero", 0, true, 0},
                                           TTimerCase{"TickerOff", 15, false, 0}, TTimerCase{"Negative", -3, true, 0},
                                           // Beyond what a timer can count: the longest it can.
                                           TTimerCase{"Huge", 1000000, true, 35791 * 60000}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TickerRowTest, SwitchingTheTickerOnAgainRestartsItsTimer) {
  // Five minutes, so the timer has a positive interval to restart with once the ticker is active
  // again.
  Apply("/feed", 5);
  FRow.SetActive(false);
  EXPECT_FALSE(FRow.RefreshTimerRunning());
  FRow.SetActive(true);
  EXPECT_TRUE(FRow.RefreshTimerRunning());
}

TEST_F(TickerRowTest, StepIntervalReachesTheMarquee) {
  // The third setting is the marquee's step interval, passed through unchanged.
  Apply("/feed", 15, 25);
  EXPECT_EQ(FRow.Ticker()->Interval(), 25);
}

// ---- the mouse ----

enum TAction { taPressTicker, taReleaseTicker, taClickIcon };

// Actions run in order on a row whose feed has loaded; Active is the marquee's state expected
// afterwards.
struct TMouseCase {
  const char* Name;
  std::vector<TAction> Actions;
  bool Active;
};

class TickerRowMouseTest : public TickerRowTest, public ::testing::WithParamInterface<TMouseCase> {};

TEST_P(TickerRowMouseTest, PausesAndResumes) {
  FServer->Route("/feed", TTestReply::Ok(Rss("", {"A", "B"})));
  Apply("/feed");
  // The feed must load first so the marquee is running before any action.
  ASSERT_TRUE(RefreshAndWait());
  const QPoint middle = FRow.Ticker()->rect().center();
  for (TAction action : GetParam().Actions) {
    switch (action) {
      case taPressTicker:
        QTest::mousePress(FRow.Ticker(), Qt::LeftButton, {}, middle);
        break;
      case taReleaseTicker:
        QTest::mouseRelease(FRow.Ticker(), Qt::LeftButton, {}, middle);
        break;
      case taClickIcon:
        // (8, 8) is the middle of the 16×16 icon.
        QTest::mouseClick(FRow.SSRIcon(), Qt::LeftButton, {}, QPoint(8, 8));
        break;
    }
  }
  EXPECT_EQ(FRow.Ticker()->Active(), GetParam().Active);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TickerRowMouseTest,
    ::testing::Values(TMouseCase{"HeldDown", {taPressTicker}, false},
                      TMouseCase{"Released", {taPressTicker, taReleaseTicker}, true},
                      TMouseCase{"IconPauses", {taClickIcon}, false},
                      TMouseCase{"IconResumes", {taClickIcon, taClickIcon}, true},
                      TMouseCase{"ReleaseResumesAfterIconPause", {taClickIcon, taPressTicker, taReleaseTicker}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A double click on any of the three widgets asks for the reader once each, giving three signals.
TEST_F(TickerRowTest, DoubleClicksOpenTheReader) {
  QSignalSpy reader(&FRow, &TTickerRow::OpenReaderRequested);
  QTest::mouseDClick(FRow.RSSImage(), Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseDClick(FRow.SSRIcon(), Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseDClick(FRow.Ticker(), Qt::LeftButton, {}, QPoint(20, 8));
  EXPECT_EQ(reader.count(), 3);
}

TEST_F(TickerRowTest, ClicksOnTheRssPictureAskForTheMenu) {
  QSignalSpy left(&FRow, &TTickerRow::IconClicked);
  QSignalSpy right(&FRow, &TTickerRow::MenuRequested);
  QTest::mouseClick(FRow.RSSImage(), Qt::LeftButton, {}, QPoint(8, 8));
  ASSERT_EQ(left.count(), 1);
  // A left click reports the image's bottom-left corner in global coordinates, a point just below
  // the picture.
  EXPECT_EQ(left.at(0).at(0).toPoint(), FRow.RSSImage()->mapToGlobal(QPoint(0, FRow.RSSImage()->height())));
  QTest::mouseClick(FRow.RSSImage(), Qt::RightButton, {}, QPoint(5, 6));
  ASSERT_EQ(right.count(), 1);
  // A right click reports the global position of the click itself.
  EXPECT_EQ(right.at(0).at(0).toPoint(), FRow.RSSImage()->mapToGlobal(QPoint(5, 6)));
}

TEST_F(TickerRowTest, MouseMovesAreReported) {
  QSignalSpy moved(&FRow, &TTickerRow::MouseMovedOver);
  QTest::mouseMove(FRow.Ticker(), QPoint(30, 8));
  QTest::mouseMove(FRow.SSRIcon(), QPoint(4, 4));
  // Only at least one signal is required, not one per move.
  EXPECT_GE(moved.count(), 1);
}

TEST_F(TickerRowTest, RowLayout) {
  // The row is 18 high. Both icons are 16×16 with a 1 px inset. The ticker fills the space between
  // them at full height: x from 18, width 600 − 36 = 564.
  EXPECT_EQ(FRow.height(), 18);
  EXPECT_EQ(FRow.RSSImage()->geometry(), QRect(1, 1, 16, 16));
  EXPECT_EQ(FRow.SSRIcon()->geometry(), QRect(600 - 17, 1, 16, 16));
  EXPECT_EQ(FRow.Ticker()->geometry(), QRect(18, 0, 600 - 36, 18));
}

}  // namespace
}  // namespace zentrix
