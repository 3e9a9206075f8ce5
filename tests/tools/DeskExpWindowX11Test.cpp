// The magnifier on a real X server with a window manager (Xvfb and openbox): the window under the
// pointer as xprop sees it, its process and executable, the colour of the screen there, and the
// freeze key typed on the keyboard.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/X11Connection.h"
#include "settings/SettingsStore.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/X11Suite.h"
#include "tools/Tools_DeskExp.h"

namespace zentrix::test {
namespace {

// Each tool is called by its absolute path. A test that needs one skips when it is absent; xprop
// only guards the class comparison.
constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr const char* kXprop = "/usr/bin/xprop";
constexpr const char* kXmessage = "/usr/bin/xmessage";

// A plain window of one colour, placed at the left of the screen, away from the magnifier.
std::unique_ptr<QWidget> ColouredWindow(QColor colour, const QString& title, QPoint at) {
  auto w = std::make_unique<QWidget>();
  w->setWindowTitle(title);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  // Without auto-fill the palette's Window colour is not painted as the background, so the colour
  // sampled under the pointer would not be the requested one.
  w->setAutoFillBackground(true);
  // The 240x160 client size is what the width and height rows show in parentheses.
  w->setGeometry(QRect(at, QSize(240, 160)));
  w->show();
  return w;
}

// Moves the real pointer on the root window, so the magnifier sees it as it would see the user's
// mouse. X takes the coordinates as 16-bit values.
void WarpPointer(QPoint to) {
  xcb_connection_t* c = X11Connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_warp_pointer(c, XCB_WINDOW_NONE, root, 0, 0, 0, 0, static_cast<std::int16_t>(to.x()),
                   static_cast<std::int16_t>(to.y()));
  // xcb buffers requests, so without the flush the warp may not reach the server before the test
  // starts waiting.
  xcb_flush(c);
}

// One Xvfb with openbox at 1024x768 serves the whole suite. Each test gets a fresh settings file
// in a temporary home and a new magnifier shown under FOwner.
class DeskExpWindowX11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TX11Suite::Start(1024, 768); }
  static void TearDownTestSuite() { TX11Suite::Stop(); }

  void SetUp() override {
    // A missing X server skips the test rather than failing it.
    if (!TX11Suite::Running()) GTEST_SKIP() << "no Xvfb with openbox: " << TX11Suite::Error();
    FStore = std::make_unique<TSettingsStore>(FHome.Path() / "Zentrix.ini");
    FContext.Store = FStore.get();
    FOwner = std::make_unique<QWidget>();
    // FWindow is never deleted directly; TearDown only resets FOwner, which is passed as its
    // owner.
    FWindow = new Twnd_zentrix_DeskExp(FOwner.get(), FContext);
    FWindow->ShowWindow();
    // The freeze test types keys at the focused window, so the magnifier must be active first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FWindow->isActiveWindow(); }, 5000));
  }
  void TearDown() override {
    FOwner.reset();
    QTest::qWait(50);
  }
  std::string Value(int key) const { return FWindow->InfoValue(key).toStdString(); }
  // The values follow the pointer asynchronously, so each check polls for up to 3 s instead of
  // reading once.
  bool WaitForValue(int key, const std::string& value) {
    return QTest::qWaitFor([&] { return Value(key) == value; }, 3000);
  }

  // FHome is declared before FStore, so the store is destroyed before the folder that holds its
  // file.
  TTempDir FHome;
  std::unique_ptr<TSettingsStore> FStore;
  TToolContext FContext;
  std::unique_ptr<QWidget> FOwner;
  Twnd_zentrix_DeskExp* FWindow = nullptr;
};

TEST_F(DeskExpWindowX11Test, TheWindowUnderThePointerItsProcessAndTheColourThere) {
  auto red = ColouredWindow(QColor(255, 0, 0), QStringLiteral("Red target ž"), {40, 60});
  // The bytes 18, 52, 86 show the byte order of each form: #123456 in HTML, and $00563412 with
  // blue first.
  auto blue = ColouredWindow(QColor(18, 52, 86), QStringLiteral("Unnamed target"), {40, 400});
  ASSERT_TRUE(QTest::qWaitFor([&] { return red->isVisible() && blue->isVisible(); }, 5000));
  QTest::qWait(200);  // openbox frames and places them

  WarpPointer(red->mapToGlobal(QPoint(100, 70)));
  // The non-ASCII title checks that the window name is read as Unicode.
  ASSERT_TRUE(WaitForValue(dkText, "Red target ž")) << Value(dkText);
  // A pure red gets its name, clRed, instead of a $-hex value.
  EXPECT_TRUE(WaitForValue(dkColour, "clRed")) << Value(dkColour);
  EXPECT_EQ(Value(dkHtml), "#FF0000");
  EXPECT_EQ(Value(dkRgb), "255  0  0");
  char handle[16];
  // The handle is upper-case hex with a 0x prefix, the same string that is then passed to xprop.
  std::snprintf(handle, sizeof handle, "0x%X", static_cast<unsigned>(red->winId()));
  EXPECT_EQ(Value(dkHandle), handle);
  // The target windows belong to this test process, so the PID is getpid() and the file is the
  // target of /proc/self/exe.
  EXPECT_EQ(Value(dkPid), std::to_string(getpid()));
  EXPECT_EQ(Value(dkFile), std::filesystem::read_symlink("/proc/self/exe").string());
  // Each coordinate is the screen position followed by the position in the client area in
  // parentheses.
  EXPECT_EQ(Value(dkX), std::to_string(red->mapToGlobal(QPoint(100, 70)).x()) + " (100)");
  EXPECT_EQ(Value(dkY), std::to_string(red->mapToGlobal(QPoint(100, 70)).y()) + " (70)");
  // The window with openbox's frame, and its client area.
  EXPECT_EQ(Value(dkWidth), std::to_string(red->frameGeometry().width()) + " (240)");
  EXPECT_EQ(Value(dkHeight), std::to_string(red->frameGeometry().height()) + " (160)");
  // The class as an independent reader sees it: WM_CLASS(STRING) = "instance", "Class".
  if (std::filesystem::exists(kXprop)) {
    const TProcessResult xprop =
        RunProcess(kXprop, {"-id", handle, "WM_CLASS"}, {}, {{"DISPLAY", TX11Suite::Display()}}, 10);
    const std::string out = xprop.Out;
    // The class follows the last `", "`. For example `WM_CLASS(STRING) = "inst", "Cls"` yields
    // Cls: the text from 4 past the separator up to the last quote.
    const std::size_t open = out.rfind("\", \"");
    ASSERT_NE(open, std::string::npos) << out;
    EXPECT_EQ(Value(dkClass), out.substr(open + 4, out.rfind('"') - open - 4));
  }

  // Counts the window reads so far; a move that stays inside the same window must not raise the
  // count.
  const int reads = FWindow->WindowReads();
  WarpPointer(red->mapToGlobal(QPoint(20, 20)));
  // Waiting for the new X value shows the move was handled before the count is compared.
  ASSERT_TRUE(WaitForValue(dkX, std::to_string(red->mapToGlobal(QPoint(20, 20)).x()) + " (20)"));
  EXPECT_EQ(FWindow->WindowReads(), reads) << "moving within one window read it again";

  WarpPointer(blue->mapToGlobal(QPoint(120, 80)));
  ASSERT_TRUE(WaitForValue(dkText, "Unnamed target"));
  EXPECT_TRUE(WaitForValue(dkColour, "$00563412")) << Value(dkColour);
  EXPECT_EQ(Value(dkHtml), "#123456");
  EXPECT_EQ(Value(dkRgb), "18  52  86");
  // Two windows of one process lead to a single process lookup across the whole test.
  EXPECT_EQ(FWindow->ProcessLookups(), 1) << "the same process looked up again";
}

TEST_F(DeskExpWindowX11Test, CtrlAltSInTheWindowFreezesAndResumes) {
  if (!std::filesystem::exists(kXdotool)) GTEST_SKIP() << "no xdotool";
  // xdotool types into the focused window, which SetUp made the magnifier.
  const auto keys = [] {
    return RunProcess(kXdotool, {"key", "ctrl+alt+s"}, {}, {{"DISPLAY", TX11Suite::Display()}}, 10).ExitCode == 0;
  };
  ASSERT_TRUE(FWindow->Active());
  ASSERT_TRUE(keys());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FWindow->Active(); }, 3000)) << "the key did not freeze";
  WarpPointer({5, 5});
  // 200 ms gives a frozen window time to update if it wrongly did, before the X value is checked.
  QTest::qWait(200);
  EXPECT_NE(Value(dkX), "5 (5)") << "a frozen window followed the pointer";
  ASSERT_TRUE(keys());
  ASSERT_TRUE(QTest::qWaitFor([&] { return FWindow->Active(); }, 3000));
  // After resuming, only the screen part "5 (" is checked, because the client part depends on
  // which window lies at (5,5).
  EXPECT_TRUE(QTest::qWaitFor([&] { return Value(dkX).rfind("5 (", 0) == 0; }, 3000)) << Value(dkX);
}

TEST_F(DeskExpWindowX11Test, APictureOfTheScreenAtZoomOneAndTen) {
  auto red = ColouredWindow(QColor(255, 0, 0), QStringLiteral("Red"), {40, 60});
  ASSERT_TRUE(QTest::qWaitFor([&] { return red->isVisible(); }, 5000));
  QTest::qWait(200);
  // At the red window's left edge: left half of the picture is what lies left of it.
  const QPoint edge = red->mapToGlobal(QPoint(0, 80));
  WarpPointer(edge);
  for (int zoom : {1, 10}) {
    // The slider value is zoom minus one: 0 for zoom 1, 9 for zoom 10.
    FWindow->Zoom->setValue(zoom - 1);
    const int w = FWindow->PaintBox->width(), h = FWindow->PaintBox->height();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QImage& p = FWindow->PaintBox->Picture();
          // Red at three quarters of the width means the right half, beyond the pointer at the
          // window's left edge, already shows the red window.
          return p.size() == QSize(w, h) && p.pixel(w * 3 / 4, h / 8) == qRgb(255, 0, 0);
        },
        3000))
        << "zoom " << zoom;
    const QImage& picture = FWindow->PaintBox->Picture();
    // The red begins where the pointer is: at the picture's middle, to within one zoomed pixel.
    int firstRed = 0;
    while (firstRed < w && picture.pixel(firstRed, h / 8) != qRgb(255, 0, 0)) ++firstRed;
    // The picture shows w/zoom screen columns stretched to w, so pointer column (w/zoom)/2 lands
    // at (w/zoom/2)*w/(w/zoom). With w=200 and zoom 10: 10*200/20 = 100, within 11 pixels.
    EXPECT_NEAR(firstRed, (w / zoom / 2) * w / (w / zoom), zoom + 1) << "zoom " << zoom;
    // dcx is the number of screen columns shown, the paint box width divided by the zoom.
    EXPECT_EQ(FWindow->dcx(), w / zoom);
  }
}

TEST_F(DeskExpWindowX11Test, AProgramThatDoesNotNameItsProcessIsFoundWithItsPackage) {
  // xmessage sets no _NET_WM_PID: the X server knows its client's process.
  if (!std::filesystem::exists(kXmessage)) GTEST_SKIP() << "no xmessage";
  const pid_t child = fork();
  // In the child, _exit(127) ends it if exec fails, without running the parent's test code or exit
  // handlers.
  if (child == 0) {
    // Placed at +30+520, so that (60,540) falls on its window.
    execl(kXmessage, "xmessage", "-geometry", "+30+520", "-name", "probe", "magnifier probe", nullptr);
    _exit(127);
  }
  ASSERT_GT(child, 0);
  WarpPointer({60, 540});
  // Results are gathered before the assertions, so the child is killed and reaped even when an
  // assertion returns early.
  const bool found = QTest::qWaitFor([&] { return Value(dkPid) == std::to_string(child); }, 5000);
  const std::string description =
      QTest::qWaitFor([&] { return !Value(dkDescription).empty(); }, 5000) ? Value(dkDescription) : std::string();
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(found) << "pid " << Value(dkPid) << ", class " << Value(dkClass);
  EXPECT_EQ(Value(dkClass), "Xmessage");
  // The expected executable is the canonical path, with symbolic links resolved.
  EXPECT_EQ(Value(dkFile), std::filesystem::canonical(kXmessage).string());
  // x11-utils owns xmessage: its summary, maintainer and version.
  EXPECT_FALSE(description.empty());
  EXPECT_FALSE(Value(dkCompany).empty());
  EXPECT_FALSE(Value(dkVersion).empty());
}

}  // namespace
}  // namespace zentrix::test
