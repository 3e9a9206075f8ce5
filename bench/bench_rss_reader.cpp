// The RSS reader with a 10,000-item feed served on loopback: from the request to the filled tree
// (the loopback answer, parsing, sorting and the rows), then what one frame of scrolling and of
// expanding every row costs. Offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "feeds/FeedReader.h"
#include "settings/SettingsStore.h"
#include "support/TestHttpServer.h"
#include "tools/Tools_RSS.h"

namespace {

// The platform is set to offscreen only when QT_QPA_PLATFORM is empty, and this must happen before
// the static QApplication is built on the first call; argc and argv are static so that they
// outlive the application, which is made once per process.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_rss_reader";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// Builds one RSS 2.0 document with the given number of items, each holding a numbered title, a
// link and an escaped HTML description.
std::string HugeFeed(int items) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Big</title>"
      "<link>http://example.com/</link><description>d</description>";
  for (int i = 0; i < items; ++i) {
    // Dates in no order, some missing, and descriptions with markup to convert.
    const int day = 1 + (i * 7919) % 28;
    xml += "<item><title>Headline number " + std::to_string(i) + " with some words</title><link>http://example.com/" +
           std::to_string(i) +
           "</link><description>&lt;p&gt;A paragraph of description&lt;br/&gt;that wraps in the column, item " +
           std::to_string(i) + "&lt;/p&gt;</description>";
    // Items 0, 10, 20 and so on get no pubDate, so 1000 of the 10,000 have no date.
    if (i % 10 != 0) xml += "<pubDate>Tue, " + std::to_string(day) + " Jun 2003 04:00:00 GMT</pubDate>";
    xml += "</item>";
  }
  return xml + "</channel></rss>";
}

struct TReader {
  // The body runs after every member is built: the server gets its route first, then the window is
  // made and pointed at the server's URL, so that RefreshData fetches the big feed.
  TReader() : Store(std::filesystem::temp_directory_path() / "zentrix-bench-rss.ini") {
    Server.Route("/big", zentrix::test::TTestReply::Ok(HugeFeed(10000), "application/rss+xml"));
    Context.Store = &Store;
    Window = std::make_unique<zentrix::Twnd_zentrix_RSS>(&Owner, Context);
    Window->resize(615, 487);
    Window->ShowWindow();
    Window->cbRSS->setEditText(QString::fromStdString(Server.Url("/big")));
  }
  // The spy is attached before RefreshData, so a Refreshed signal sent during the call is still
  // caught; the result is true only if the signal came within 30 s and its first argument is true.
  bool Load() {
    QSignalSpy done(Window.get(), &zentrix::Twnd_zentrix_RSS::Refreshed);
    Window->RefreshData();
    return done.wait(30000) && done.takeFirst().at(0).toBool();
  }
  // Members are built in this order, so the QApplication exists before the server, the store and
  // any widget.
  QApplication& Application = App();
  zentrix::test::TTestHttpServer Server;
  zentrix::TSettingsStore Store;
  zentrix::TToolContext Context;
  QWidget Owner;
  std::unique_ptr<zentrix::Twnd_zentrix_RSS> Window;
};

void BM_RSSReaderHugeFeedAppears(benchmark::State& state) {
  TReader reader;
  // Each iteration fetches and parses the whole feed again over loopback, then paints it.
  for (auto _ : state) {
    if (!reader.Load()) state.SkipWithError("the feed did not load");
    reader.Window->repaint();
  }
  state.counters["rows"] = reader.Window->Tree->topLevelItemCount();
}
BENCHMARK(BM_RSSReaderHugeFeedAppears)->Unit(benchmark::kMillisecond)->Iterations(5);

// The worker's part of the above without the fetch: parsing, descriptions to text, the order.
void BM_RSSReaderParseAndSort(benchmark::State& state) {
  // The feed is built once, outside the timed loop.
  const std::string xml = HugeFeed(10000);
  for (auto _ : state) {
    zentrix::TRSSData data;
    if (!zentrix::ParseRSSFeed(xml, data)) state.SkipWithError("not a feed");
    for (zentrix::TRSSItem& item : data.Items) item.Description = zentrix::HtmlToText(item.Description);
    benchmark::DoNotOptimize(zentrix::NewestFirst(data.Items));
  }
}
BENCHMARK(BM_RSSReaderParseAndSort)->Unit(benchmark::kMillisecond);

void BM_RSSReaderScrollFrame(benchmark::State& state) {
  TReader reader;
  if (!reader.Load()) state.SkipWithError("the feed did not load");
  reader.Window->Tree->expandAll();
  QScrollBar* bar = reader.Window->Tree->verticalScrollBar();
  int step = 0;
  for (auto _ : state) {
    // Each frame moves down one page and wraps to the top; with pageStep 20 and maximum 50 the
    // values run 20, 40, 10. std::max keeps the divisor at least 1 when there is nothing to
    // scroll.
    bar->setValue((step += bar->pageStep()) % std::max(bar->maximum(), 1));
    reader.Window->Tree->viewport()->repaint();
  }
}
BENCHMARK(BM_RSSReaderScrollFrame)->Unit(benchmark::kMillisecond);

void BM_RSSReaderExpandOne(benchmark::State& state) {
  TReader reader;
  if (!reader.Load()) state.SkipWithError("the feed did not load");
  QTreeWidget* tree = reader.Window->Tree;
  int row = 0;
  for (auto _ : state) {
    // The row index cycles through the top-level items, and each toggle flips the row's state, so
    // a later pass over a row collapses it again.
    QTreeWidgetItem* item = tree->topLevelItem(row++ % tree->topLevelItemCount());
    item->setExpanded(!item->isExpanded());
    tree->scrollToItem(item);
    tree->viewport()->repaint();
  }
}
BENCHMARK(BM_RSSReaderExpandOne)->Unit(benchmark::kMillisecond);

void BM_RSSReaderExpandAll(benchmark::State& state) {
  TReader reader;
  if (!reader.Load()) state.SkipWithError("the feed did not load");
  for (auto _ : state) {
    reader.Window->Tree->expandAll();
    reader.Window->Tree->viewport()->repaint();
    // Collapsing is left out of the timing, so each timed pass starts from a fully collapsed tree.
    state.PauseTiming();
    reader.Window->Tree->collapseAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RSSReaderExpandAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
