// The RSS reader against feeds served on loopback: rows, order, details, the address list, find,
// links, the channel picture, and feeds that do not load.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ToolWindowFixture.h"
#include "gui/PresetAnswers.h"
#include "support/PngBytes.h"
#include "support/TestHttpServer.h"
#include "tools/Tools_RSS.h"

namespace zentrix::test {
namespace {

// One item of a generated feed. Tests that leave Description or Link unset get "x" and a fixed web
// link, so they only spell out what they check.
struct TItem {
  std::string Title;
  std::string Date;  // pubDate; empty: none
  std::string Description = "x";
  std::string Link = "http://example.com/item";
};

// Builds an RSS 2.0 document with the channel title written as "World &amp; News"; the window must
// decode this to "World & News". channelExtra goes after the channel's description and before the
// items, so a test can add an image element or a second title there. Every item gets the author
// Ann, which is why detail rows end in "\nAnn".
std::string Feed(const std::vector<TItem>& items, const std::string& channelExtra = "") {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>World &amp; News</title>"
      "<link>http://example.com/</link><description>d</description>" +
      channelExtra;
  for (const TItem& item : items) {
    xml += "<item><title>" + item.Title + "</title><link>" + item.Link + "</link><description>" + item.Description +
           "</description>";
    // Leaving out pubDate is how the undated case is made; an empty element would be a different
    // input.
    if (!item.Date.empty()) xml += "<pubDate>" + item.Date + "</pubDate>";
    xml += "<author>Ann</author></item>";
  }
  return xml + "</channel></rss>";
}

// Each test gets a fresh RSS window on the base fixture's store and data folder, shown before the
// test body runs.
class RSSWindowTest : public TToolWindowTest {
 protected:
  void SetUp() override {
    TToolWindowTest::SetUp();
    TToolContext context;
    context.Store = &Store();
    context.DataFolder = DataFolder();
    // Links are recorded instead of handed to the desktop, so tests can check which ones the
    // window chose to open; true reports that the open succeeded.
    context.OpenLink = [this](const std::string& link) {
      FOpened.push_back(link);
      return true;
    };
    FWindow = std::make_unique<Twnd_zentrix_RSS>(Owner(), context);
    FWindow->ShowWindow();
  }
  void TearDown() override {
    // The window was given a pointer to Store(), so it is destroyed before the base teardown runs.
    FWindow.reset();
    TToolWindowTest::TearDown();
  }

  // Loads address (a target on the server, or a whole address) and waits; the load's result.
  bool Load(const std::string& target) {
    // The spy is attached before RefreshData so that a Refreshed signal sent during the call is
    // still caught.
    QSignalSpy done(FWindow.get(), &Twnd_zentrix_RSS::Refreshed);
    FWindow->cbRSS->setEditText(QString::fromStdString(target.rfind('/', 0) == 0 ? FServer.Url(target) : target));
    FWindow->RefreshData();
    // The load runs in the background, so the window reports Loading straight after the request.
    EXPECT_TRUE(FWindow->Loading());
    // A timeout counts as a failed load, the same as Refreshed(false).
    if (!done.wait(15000)) return false;
    return done.takeFirst().at(0).toBool();
  }
  QTreeWidget& Tree() { return *FWindow->Tree; }
  // With detail set, the cell is read from the row's first child, the detail row under the item
  // row.
  QString Cell(int row, int column, bool detail = false) {
    QTreeWidgetItem* item = Tree().topLevelItem(row);
    return detail ? item->child(0)->text(column) : item->text(column);
  }
  // Only a press is sent, directly to the target, so the window's key handling runs whatever
  // widget has focus.
  void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(target, &press);
  }

  TTestHttpServer FServer;
  std::vector<std::string> FOpened;
  std::unique_ptr<Twnd_zentrix_RSS> FWindow;
};

// The dates put New (10 Jun) above Old (9 Jun), and the undated item goes last. Column 0 holds the
// date and column 1 the title. The XML "a &amp;amp; b" parses to "a &amp; b", and that text is
// shown without being decoded a second time.
TEST_F(RSSWindowTest, ItemRowsNewestFirstWithTheirDetailRows) {
  FServer.Route("/feed", TTestReply::Ok(Feed({{"Old", "Mon, 09 Jun 2003 10:00:00 GMT"},
                                              {"Undated", ""},
                                              {"New", "Tue, 10 Jun 2003 10:00:00 GMT", "a &amp;amp; b"}})));
  ASSERT_TRUE(Load("/feed"));
  ASSERT_EQ(Tree().topLevelItemCount(), 3);
  EXPECT_EQ(Cell(0, 1), QStringLiteral("New"));
  EXPECT_EQ(Cell(1, 1), QStringLiteral("Old"));
  EXPECT_EQ(Cell(2, 1), QStringLiteral("Undated"));
  EXPECT_EQ(Cell(2, 0), QString()) << "an undated item has an empty date cell";
  EXPECT_FALSE(Cell(0, 0).isEmpty());
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Tree().topLevelItem(r)->childCount(), 1);
    EXPECT_FALSE(Tree().topLevelItem(r)->isExpanded());
    EXPECT_TRUE(Tree().topLevelItem(r)->font(1).bold());
  }
  // The detail row's date column holds a line break followed by the author.
  EXPECT_EQ(Cell(0, 0, true), QStringLiteral("\nAnn"));
  EXPECT_EQ(Cell(0, 1, true), QStringLiteral("a &amp; b")) << "a description without markup stays as it is";
  EXPECT_EQ(FWindow->lStat->text(), QStringLiteral("Item Count: 3"));
  EXPECT_EQ(FWindow->RSSTitle->text(), QStringLiteral("World & News"));
}

// The entity-encoded title parses to literal tags, which must appear as characters. The
// description's <p> and <br/> become text, with the break shown as "\r\n". The extra <title> puts
// markup into the channel title as well.
TEST_F(RSSWindowTest, MarkupIsShownAsTextNeverAsMarkup) {
  const std::string title = "&lt;b&gt;bold&lt;/b&gt; &lt;img src=x&gt;";
  FServer.Route("/feed", TTestReply::Ok(Feed({{title, "", "&lt;p&gt;One&lt;br/&gt;Two&lt;/p&gt;"}},
                                             "<title>&lt;h1&gt;Big&lt;/h1&gt;</title>")));
  ASSERT_TRUE(Load("/feed"));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("<b>bold</b> <img src=x>"));
  EXPECT_EQ(Cell(0, 1, true), QStringLiteral("One\r\nTwo"));
  EXPECT_EQ(FWindow->RSSTitle->textFormat(), Qt::PlainText);
}

// Replacing the first four characters "http" with "HTTP" gives the same address in another case.
// It must not add a second entry, and the first spelling is the one kept.
TEST_F(RSSWindowTest, AnAddressIsListedOnceInAnyLetterCaseAndOnlyWhenItLoaded) {
  FServer.Route("/feed", TTestReply::Ok(Feed({{"A", ""}})));
  FServer.Route("/missing", TTestReply::NotFound("<html>gone</html>"));
  ASSERT_TRUE(Load("/feed"));
  std::string upper = FServer.Url("/feed");
  upper.replace(0, 4, "HTTP");
  ASSERT_TRUE(Load(upper));
  EXPECT_EQ(FWindow->Addresses(), std::vector<std::string>{FServer.Url("/feed")});
  EXPECT_EQ(FWindow->cbRSS->count(), 1);

  // A 404 page is not a feed: the load reports false, the address is not added, and the tree is
  // emptied.
  EXPECT_FALSE(Load("/missing"));
  EXPECT_EQ(FWindow->Addresses().size(), 1u);
  EXPECT_EQ(FWindow->RSSTitle->text(), QStringLiteral("This URL is not valid RSS feed."));
  EXPECT_EQ(Tree().topLevelItemCount(), 0);
  EXPECT_EQ(FWindow->lStat->text(), QStringLiteral("Item Count: 1")) << "the count of the last feed stays";

  // The list survives in the settings file.
  FWindow->SaveSettings();
  // The address list is saved under the key "RSS\\cbRSS.Items.Item0", numbered from 0.
  EXPECT_EQ(Store().ReadString("RSS\\cbRSS.Items.Item0", ""), FServer.Url("/feed"));
}

// "Common" matches "common" and "COMMON text", so the search ignores case and looks in
// descriptions. Alpha is newer, so it is row 0, the first hit.
TEST_F(RSSWindowTest, FindWrapsAroundAndAnEmptyTextFindsNothing) {
  FServer.Route("/feed", TTestReply::Ok(Feed({{"Alpha", "Tue, 10 Jun 2003 10:00:00 GMT", "common"},
                                              {"Beta", "Mon, 09 Jun 2003 10:00:00 GMT", "COMMON text"}})));
  ASSERT_TRUE(Load("/feed"));
  FWindow->eFind->setText(QStringLiteral("Common"));
  ASSERT_TRUE(FWindow->FindItem(FWindow->eFind->text(), false));
  EXPECT_EQ(Tree().currentItem(), Tree().topLevelItem(0));
  EXPECT_TRUE(Tree().topLevelItem(0)->isExpanded());
  Key(&Tree(), Qt::Key_F3);
  EXPECT_EQ(Tree().currentItem(), Tree().topLevelItem(1));
  Key(&Tree(), Qt::Key_F3);  // past the last row: from the first again
  EXPECT_EQ(Tree().currentItem(), Tree().topLevelItem(0));

  FWindow->eFind->clear();
  // The message box that an empty search raises is answered Ok ahead of time; Answered records its
  // text.
  NextAnswer(QMessageBox::Ok);
  Key(FWindow->eFind, Qt::Key_Return);
  ASSERT_EQ(preset_answers::Answered().size(), 1);
  EXPECT_EQ(preset_answers::Answered().front(), QStringLiteral("Text not found"));
}

// Return on an item row does nothing. On a detail row it passes the item's link to OpenLink, but
// only http and https links; others get a status message instead.
TEST_F(RSSWindowTest, EnterOpensTheWebLinkOfADetailRowOnly) {
  FServer.Route("/feed", TTestReply::Ok(Feed({{"Web", "Tue, 10 Jun 2003 10:00:00 GMT", "x", "https://example.com/a"},
                                              {"Local", "Mon, 09 Jun 2003 10:00:00 GMT", "x", "file:///etc/passwd"}})));
  ASSERT_TRUE(Load("/feed"));
  Tree().setCurrentItem(Tree().topLevelItem(0));
  Key(&Tree(), Qt::Key_Return);
  EXPECT_TRUE(FOpened.empty()) << "an item row opens nothing";
  Tree().setCurrentItem(Tree().topLevelItem(0)->child(0));
  Key(&Tree(), Qt::Key_Return);
  EXPECT_EQ(FOpened, std::vector<std::string>{"https://example.com/a"});
  Tree().setCurrentItem(Tree().topLevelItem(1)->child(0));
  Key(&Tree(), Qt::Key_Return);
  EXPECT_EQ(FOpened.size(), 1u) << "a file: link is not handed to the desktop";
  EXPECT_EQ(FWindow->lStat->text(), QStringLiteral("Only web links (http, https) are opened."));

  // Ctrl+PageDown expands every item row and Ctrl+PageUp collapses them all.
  Key(&Tree(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_TRUE(Tree().topLevelItem(0)->isExpanded() && Tree().topLevelItem(1)->isExpanded());
  Key(&Tree(), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_FALSE(Tree().topLevelItem(0)->isExpanded() || Tree().topLevelItem(1)->isExpanded());
}

// The cases share one window and run in order, so each load must also clear the picture left by
// the previous case. "/.." gives an address whose last segment is "..", which yields no usable
// file name.
TEST_F(RSSWindowTest, ChannelPictureIsKeptOnlyWhenItIsOne) {
  struct TCase {
    const char* Name;
    std::string Image;  // the channel's image element
    std::string Target;
    TTestReply Reply;
    bool Shown;
    const char* File;  // written into the data folder, or null
  };
  const TCase cases[] = {
      {"picture", "<image><url>" + FServer.Url("/logo.png") + "</url></image>", "/logo.png",
       TTestReply::Ok(PngBytes(88, 31), "image/png"), true, "logo.png"},
      {"not a picture", "<image><url>" + FServer.Url("/fake.png") + "</url></image>", "/fake.png",
       TTestReply::Ok("<html>no</html>", "image/png"), false, nullptr},
      {"no safe name", "<image><url>" + FServer.Url("/..") + "</url></image>", "/..",
       TTestReply::Ok(PngBytes(8, 8), "image/png"), false, nullptr},
      {"no picture at all", "", "/none.png", TTestReply::Ok(PngBytes(8, 8), "image/png"), false, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FServer.Route(c.Target, c.Reply);
    FServer.Route("/feed", TTestReply::Ok(Feed({{"A", ""}}, c.Image)));
    // Whatever happens to the picture, the feed load itself still reports success.
    ASSERT_TRUE(Load("/feed")) << "the refresh completes whatever the picture";
    const QPixmap shown = FWindow->RSSImage->pixmap();
    EXPECT_EQ(!shown.isNull(), c.Shown);
    if (c.File) {
      EXPECT_TRUE(std::filesystem::is_regular_file(DataFolder() / c.File));
    }
    if (c.Image.empty()) {
      EXPECT_EQ(FServer.RequestCount(c.Target), 0) << "a channel without picture fetches nothing";
    }
  }
  // After all four cases the data folder holds exactly one entry, the logo.png from the first
  // case; rejected pictures leave no files.
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "fake.png"));
  EXPECT_EQ(std::filesystem::exists(DataFolder()) ? std::distance(std::filesystem::directory_iterator(DataFolder()),
                                                                  std::filesystem::directory_iterator())
                                                  : 0,
            1);
}

// 10000 undated items check that the tree and the count keep up with a large feed.
TEST_F(RSSWindowTest, AHugeFeedFillsTheTreeAndTheWindowAnswersWhileItLoads) {
  std::vector<TItem> items;
  for (int i = 0; i < 10000; ++i) items.push_back({"Item " + std::to_string(i), "", "d"});
  FServer.Route("/big", TTestReply::Ok(Feed(items)));
  ASSERT_TRUE(Load("/big"));
  EXPECT_EQ(Tree().topLevelItemCount(), 10000);
  EXPECT_EQ(FWindow->lStat->text(), QStringLiteral("Item Count: 10000"));

  // A silent reply never answers, so this load stays pending for the rest of the test. Meanwhile
  // Button1 stays disabled and the previous 10000 rows remain.
  FServer.Route("/slow", TTestReply::Silent());
  FWindow->cbRSS->setEditText(QString::fromStdString(FServer.Url("/slow")));
  FWindow->RefreshData();
  EXPECT_TRUE(FWindow->Loading());
  EXPECT_FALSE(FWindow->Button1->isEnabled());
  QTest::qWait(100);  // the event loop runs: the window is not blocked
  EXPECT_EQ(Tree().topLevelItemCount(), 10000);
}

}  // namespace
}  // namespace zentrix::test
