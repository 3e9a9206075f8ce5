// The magnifier window over a desktop of the test's own: the picture and colour rows, the window
// and process rows read once per window, the switch, the hidden window and a failing update.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>

#include "gui/PresetAnswers.h"
#include "tools/ToolWindowFixture.h"
#include "tools/Tools_DeskExp.h"

namespace zentrix::test {
namespace {

// What the fake desktop shows and what was asked of it; the window owns the desktop, the test
// keeps this.
struct TFakeScreen {
  // The pointer starts at (500, 400), over the left window, and every pixel is white unless a test
  // replaces Pixel.
  TPoint Pointer{500, 400};
  std::function<std::uint32_t(int x, int y)> Pixel = [](int, int) { return 0xFFFFFFu; };
  // Two windows side by side at x < 600 and x >= 600, both of this process.
  std::uint32_t Process = static_cast<std::uint32_t>(getpid());
  // Broken makes PointerPosition throw, as a failing desktop would.
  bool Broken = false;
  // Counters that show how often the window captured or read a window, and what area it last asked
  // for.
  int Captures = 0;
  int LastCaptureLeft = 0, LastCaptureTop = 0, LastCaptureWidth = 0, LastCaptureHeight = 0;
  int WindowReads = 0;
};

// Fake desktop that answers from TFakeScreen. It holds a reference, so the fixture's screen must
// outlive the window that owns the desktop; TearDown keeps this by deleting the window first.
class TFakeDesktop : public TDesktopInspector {
 public:
  explicit TFakeDesktop(TFakeScreen& screen) : FScreen(screen) {}
  TPoint PointerPosition() override {
    if (FScreen.Broken) throw EDesktopError("broken");
    return FScreen.Pointer;
  }
  // Records the request and returns the area row by row, each pixel taken from Pixel at its screen
  // coordinates.
  TScreenPixels Capture(int left, int top, int width, int height) override {
    ++FScreen.Captures;
    FScreen.LastCaptureLeft = left;
    FScreen.LastCaptureTop = top;
    FScreen.LastCaptureWidth = width;
    FScreen.LastCaptureHeight = height;
    TScreenPixels out{width, height, {}};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.Pixels.push_back(FScreen.Pixel(left + x, top + y));
    return out;
  }
  // Everything left of x 600 is one window, the rest is the other.
  std::uint32_t WindowAt(TPoint p) override { return p.X < 600 ? 0x1A00007u : 0x2C0000Au; }
  // Counts each read; both windows report the same process.
  TDesktopWindowInfo ReadWindow(std::uint32_t window) override {
    ++FScreen.WindowReads;
    TDesktopWindowInfo info;
    info.Handle = window;
    info.ClassName = window == 0x1A00007u ? "XTerm" : "Firefox";
    info.Text = "a title";
    info.Process = FScreen.Process;
    ReadRects(window, info.Rect, info.ClientRect);
    return info;
  }
  bool ReadRects(std::uint32_t window, TRect& rect, TRect& client) override {
    rect = window == 0x1A00007u ? TRect{100, 80, 600, 480} : TRect{600, 0, 1000, 300};
    // The client area is inset 2 pixels at the sides and bottom and 20 at the top: for the left
    // window that is 102,100 to 598,478, or 496 by 378.
    client = {rect.Left + 2, rect.Top + 20, rect.Right - 2, rect.Bottom - 2};
    return true;
  }

 private:
  TFakeScreen& FScreen;
};

class DeskExpWindowTest : public TToolWindowTest {
 protected:
  // The window goes before the fixture's screen, which its desktop references, and preset answers
  // are cleared for the next test.
  void TearDown() override {
    delete FWindow;
    preset_answers::Clear();
    TToolWindowTest::TearDown();
  }
  Twnd_zentrix_DeskExp& Open(bool show = true) {
    FContext.Store = &Store();
    // Desktop is a factory; the window builds its own inspector from it.
    FContext.Desktop = [this] { return std::make_unique<TFakeDesktop>(FScreen); };
    FWindow = new Twnd_zentrix_DeskExp(Owner(), FContext);
    if (show) FWindow->ShowWindow();
    return *FWindow;
  }
  // Returns the text shown in the info row for the given key.
  std::string Value(int key) const { return FWindow->InfoValue(key).toStdString(); }

  TFakeScreen FScreen;
  TToolContext FContext;
  Twnd_zentrix_DeskExp* FWindow = nullptr;
};

// A pixel shows as a named constant when one exists, and otherwise as "$00" followed by its bytes
// in reverse order. HTML keeps the byte order, and RGB gives the three bytes in decimal: 0x12 0x34
// 0x56 becomes 18 52 86.
TEST_F(DeskExpWindowTest, TheColourUnderThePointerInThreeNotations) {
  struct TCase {
    std::uint32_t Pixel;
    const char* Constant;
    const char* Html;
    const char* Rgb;
  };
  Twnd_zentrix_DeskExp& w = Open();
  for (const TCase& c :
       {TCase{0xFF0000u, "clRed", "#FF0000", "255  0  0"}, TCase{0x123456u, "$00563412", "#123456", "18  52  86"}}) {
    // Only the pixel under the pointer has the colour.
    FScreen.Pixel = [&](int x, int y) { return x == FScreen.Pointer.X && y == FScreen.Pointer.Y ? c.Pixel : 0u; };
    // Calls the timer's handler directly, so the test needs no waiting.
    w.TimerTimer();
    EXPECT_EQ(Value(dkColour), c.Constant);
    EXPECT_EQ(Value(dkHtml), c.Html);
    EXPECT_EQ(Value(dkRgb), c.Rgb);
  }
}

// The captured area is the picture's size divided by the zoom, centred on the pointer, and each
// picture pixel is a plain copy of one captured pixel.
TEST_F(DeskExpWindowTest, ThePictureShowsTheAreaOfItsSizeDividedByTheZoomWithSquarePixels) {
  Twnd_zentrix_DeskExp& w = Open();
  // Every screen pixel its own colour.
  FScreen.Pixel = [](int x, int y) { return static_cast<std::uint32_t>((x & 0xFFF) << 12 | (y & 0xFFF)); };
  for (int zoom : {1, 4, 10}) {
    // The slider starts at 0 for 1x.
    w.Zoom->setValue(zoom - 1);
    w.TimerTimer();
    const int width = w.PaintBox->width(), height = w.PaintBox->height();
    EXPECT_EQ(Value(dkZoom), std::to_string(zoom) + "x");
    EXPECT_EQ(FScreen.LastCaptureWidth, width / zoom) << zoom;
    EXPECT_EQ(FScreen.LastCaptureHeight, height / zoom) << zoom;
    EXPECT_EQ(FScreen.LastCaptureLeft, FScreen.Pointer.X - width / zoom / 2);
    EXPECT_EQ(FScreen.LastCaptureTop, FScreen.Pointer.Y - height / zoom / 2);
    const QImage& picture = w.PaintBox->Picture();
    ASSERT_EQ(picture.size(), w.PaintBox->size());
    // Away from the cross-hair: each picture pixel is the screen pixel under its centre, none
    // smoothed into another.
    const auto source = [&](QPoint at) {
      // Maps a picture pixel's centre back into the capture. With width 400 and zoom 4, the
      // capture is 100 wide, and picture x 50 reads capture x (101 * 100) / 800 = 12.
      return FScreen.Pixel(FScreen.LastCaptureLeft + (2 * at.x() + 1) * (width / zoom) / (2 * width),
                           FScreen.LastCaptureTop + (2 * at.y() + 1) * (height / zoom) / (2 * height));
    };
    for (const QPoint at : {QPoint(0, 0), QPoint(3, 2), QPoint(width / 8, height / 8)}) {
      EXPECT_EQ(picture.pixel(at) & 0xFFFFFFu, source(at)) << "zoom " << zoom << " at " << at.x();
    }
    // The cross-hair inverts what lies under it.
    const QPoint onLine(width / 2, height / 4);
    // XOR with 0xFFFFFF gives the inverse colour; the alpha byte is masked off on the picture
    // side.
    EXPECT_EQ(picture.pixel(onLine) & 0xFFFFFFu, source(onLine) ^ 0xFFFFFFu);
  }
  EXPECT_EQ(Value(dkPictureWidth), std::to_string(w.PaintBox->width()));
  EXPECT_EQ(Value(dkPictureHeight), std::to_string(w.PaintBox->height()));
}

// Moving within one window reads that window once and looks up its process once.
TEST_F(DeskExpWindowTest, TheWindowAndProcessAreReadOnceWhileThePointerStaysInOneWindow) {
  Twnd_zentrix_DeskExp& w = Open();
  for (int x : {300, 310, 320}) {
    FScreen.Pointer = {x, 200};
    w.TimerTimer();
  }
  EXPECT_EQ(FScreen.WindowReads, 1);
  EXPECT_EQ(w.ProcessLookups(), 1);
  EXPECT_EQ(Value(dkClass), "XTerm");
  EXPECT_EQ(Value(dkText), "a title");
  EXPECT_EQ(Value(dkHandle), "0x1A00007");
  EXPECT_EQ(Value(dkPid), std::to_string(getpid()));
  EXPECT_EQ(Value(dkFile), std::filesystem::read_symlink("/proc/self/exe").string());
  // Size and position rows give the window's value with the client's in brackets. The window is
  // 500 wide with a 496 client, and pointer x 320 lies 218 past the client's left edge at 102.
  EXPECT_EQ(Value(dkWidth), "500 (496)");
  EXPECT_EQ(Value(dkHeight), "400 (378)");
  EXPECT_EQ(Value(dkX), "320 (218)");
  EXPECT_EQ(Value(dkY), "200 (100)");

  // Another window of the same process: the window is read, the process is not looked up again.
  FScreen.Pointer = {700, 100};
  w.TimerTimer();
  EXPECT_EQ(FScreen.WindowReads, 2);
  EXPECT_EQ(w.ProcessLookups(), 1);
  EXPECT_EQ(Value(dkClass), "Firefox");
  EXPECT_EQ(Value(dkHandle), "0x2C0000A");
}

TEST_F(DeskExpWindowTest, TheSwitchFreezesAndResumesAndAHiddenWindowCapturesNothing) {
  Twnd_zentrix_DeskExp& w = Open();
  ASSERT_TRUE(WaitFor([&] { return FScreen.Captures >= 2; }, 2000)) << "no live update";
  // The live update ticks every 50 ms.
  EXPECT_EQ(w.Timer.interval(), 50);

  // acActive toggles the live update on and off.
  w.acActive->trigger();
  EXPECT_FALSE(w.Active());
  const int frozen = FScreen.Captures;
  QTest::qWait(200);
  EXPECT_EQ(FScreen.Captures, frozen);
  w.acActive->trigger();
  EXPECT_TRUE(WaitFor([&] { return FScreen.Captures > frozen + 1; }, 2000)) << "did not resume";

  w.close();
  // Waits past one 50 ms tick, so a capture already due does not count against the hidden window.
  QTest::qWait(60);
  const int hidden = FScreen.Captures;
  QTest::qWait(200);
  EXPECT_EQ(FScreen.Captures, hidden) << "captured while nobody sees it";
  EXPECT_TRUE(w.Active()) << "hiding is not switching off";
  // Showing the window again restarts capturing without touching the switch.
  w.ShowWindow();
  EXPECT_TRUE(WaitFor([&] { return FScreen.Captures > hidden; }, 2000));
}

// An exception from the desktop during an update turns the switch off and stops the timer. The
// list keeps its last values until the user switches the update on again.
TEST_F(DeskExpWindowTest, AFailingUpdateSwitchesTheLiveUpdateOffUntilSwitchedOn) {
  Twnd_zentrix_DeskExp& w = Open();
  FScreen.Pixel = [](int, int) { return 0xFF0000u; };
  w.TimerTimer();
  FScreen.Broken = true;
  w.TimerTimer();
  EXPECT_FALSE(w.Active());
  EXPECT_FALSE(w.Timer.isActive());
  EXPECT_EQ(Value(dkColour), "clRed") << "the list keeps its last state";
  FScreen.Broken = false;
  w.acActive->trigger();
  EXPECT_TRUE(w.Active());
  EXPECT_TRUE(w.Timer.isActive());
}

// Double-clicking a value row opens a query dialog holding the value for copying, and whatever is
// typed there is dropped. A heading row opens nothing, so the queued answer stays pending.
TEST_F(DeskExpWindowTest, DoubleClickShowsAValueToCopyAndAHeadingNothing) {
  Twnd_zentrix_DeskExp& w = Open();
  FScreen.Pixel = [](int, int) { return 0x123456u; };
  w.TimerTimer();
  const auto rowOf = [&](const QString& caption) {
    return w.Tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive, 0).value(0);
  };
  QTreeWidgetItem* html = rowOf(QStringLiteral("HTML"));
  QTreeWidgetItem* heading = rowOf(QStringLiteral("Color"));
  ASSERT_TRUE(html && heading);
  preset_answers::PushQueryAnswer(QStringLiteral("typed over"));
  // The signal is emitted directly rather than through mouse events.
  emit w.Tree->itemDoubleClicked(heading, 0);
  EXPECT_EQ(preset_answers::Pending(), 1) << "a heading opened a dialog";
  emit w.Tree->itemDoubleClicked(html, 1);
  EXPECT_EQ(preset_answers::Pending(), 0);
  EXPECT_EQ(preset_answers::Answered().value(0), QStringLiteral("#123456"));
  EXPECT_EQ(html->text(1), QStringLiteral("#123456")) << "what is typed is thrown away";
}

// Moving 60 pixels from the list to the picture grows the picture, and the picture's rows and the
// captured height follow; at zoom 2 the captured height is half the picture's height.
TEST_F(DeskExpWindowTest, TheSplitterResizesThePictureAndItsRowsFollow) {
  Twnd_zentrix_DeskExp& w = Open();
  w.Zoom->setValue(1);
  const int before = w.PaintBox->height();
  const QList<int> sizes = w.Splitter1->sizes();
  w.Splitter1->setSizes({sizes[0] - 60, sizes[1] + 60});
  ASSERT_TRUE(WaitFor([&] { return w.PaintBox->height() == before + 60; }, 2000)) << w.PaintBox->height();
  EXPECT_EQ(Value(dkPictureHeight), std::to_string(before + 60));
  EXPECT_EQ(Value(dkPictureWidth), std::to_string(w.PaintBox->width()));
  EXPECT_EQ(Value(dkZoom), "2x");
  EXPECT_EQ(w.dcy(), (before + 60) / 2) << "the captured area follows the picture";
}

// The zoom and the list's height are saved with the placement on close, and a new window on the
// same store restores them. Slider 7 is zoom 8, so the captured width is the picture's width over
// 8.
TEST_F(DeskExpWindowTest, ZoomAndListHeightAreKeptWithThePlacement) {
  Twnd_zentrix_DeskExp& w = Open();
  w.Zoom->setValue(7);
  w.Splitter1->setSizes({200, 318});
  const int treeHeight = w.Splitter1->sizes().value(0);
  w.close();  // saves
  // Deleting and clearing the pointer before Open keeps TearDown from deleting the first window a
  // second time.
  delete FWindow;
  FWindow = nullptr;
  Twnd_zentrix_DeskExp& again = Open();
  EXPECT_EQ(again.Zoom->value(), 7);
  EXPECT_EQ(again.ZoomFactor(), 8);
  EXPECT_EQ(again.Splitter1->sizes().value(0), treeHeight);
  EXPECT_EQ(again.dcx(), again.PaintBox->width() / 8);
}

}  // namespace
}  // namespace zentrix::test
