// The frame every tool window shares: where it appears, how it is kept on screen, what it stores
// and when, and how Escape closes it.
#include <QApplication>
#include <QScreen>
#include <QTest>

#include "ToolWindowFixture.h"
#include "settings/BarSettings.h"
#include "settings/WindowPlacement.h"

namespace zentrix::test {
namespace {

// Long enough for a move to count as finished.
constexpr int kSettleMs = 500;

// Sends the deactivation event straight to the window's handler, synchronously, so the save it
// triggers can be checked on the next line without any real change of focus on the offscreen
// platform.
void Deactivate(QWidget& window) {
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&window, &deactivate);
}

// Runs the event loop for ms milliseconds so that timers and posted events get their turn; used
// where a test must show that nothing moves.
void Pause(int ms) { QTest::qWait(ms); }

class ToolWindowFrameTest : public TToolWindowTest {
 protected:
  // The base set-up must run first; every expected position in this file is worked out for an 800
  // x 800 screen.
  void SetUp() override {
    TToolWindowTest::SetUp();
    // The offscreen platform's one screen; the expected positions below are on it.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));
  }
  // The default 256 x 386 is the client size that the screen-check cases below count as 260 x 390
  // with the frame.
  TTestToolWindow* Make(std::string_view path, QSize size = {256, 386}) {
    return new TTestToolWindow(Owner(), Store(), std::string(path), size);
  }
};

// Centring with integer halves: (800 - 587) / 2 = 106 and (800 - 445) / 2 = 177, which gives the
// rectangle 106, 177, 587 x 445.
TEST_F(ToolWindowFrameTest, TheFirstShowCentresTheWindowOnThePrimaryScreen) {
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath, {587, 445});
  w->ShowWindow();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->geometry(), QRect(106, 177, 587, 445));
  EXPECT_EQ(w->objectName(), QStringLiteral("Twnd_zentrix_Test"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("测试"));
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->parentWidget(), Owner());
}

// The stored Right and Bottom are edges, not sizes: 400 - 100 and 350 - 50 give the 300 x 300
// client area expected below.
TEST_F(ToolWindowFrameTest, TheStoredPlacementIsRestoredAtTheFirstShowOnly) {
  TWindowPlacement stored;
  stored.Left = 100;
  stored.Top = 50;
  stored.Right = 400;
  stored.Bottom = 350;
  SavePlacement(Store(), ToolOf(TToolKind::tkCalendar).StoragePath, stored);
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath);
  w->ShowWindow();
  EXPECT_EQ(w->geometry(), QRect(100, 50, 300, 300));

  // From then on the window itself is the truth, not the store.
  w->setGeometry(200, 150, 300, 300);
  // Closing and showing again must not read the store a second time, or the window would jump back
  // to 100, 50.
  w->close();
  w->ShowWindow();
  EXPECT_EQ(w->geometry(), QRect(200, 150, 300, 300));
}

// A show request on a minimised window must clear the minimised state, not just call show on a
// window that is already visible.
TEST_F(ToolWindowFrameTest, ARequestBringsAMinimisedWindowBack) {
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath);
  w->ShowWindow();
  w->setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(w->isMinimized());
  w->ShowWindow();
  EXPECT_FALSE(w->isMinimized());
  EXPECT_TRUE(w->isVisible());
}

// NormPos is the raw stored text, four comma-separated numbers read as Left, Top, Right, Bottom.
struct TBadPlacementCase {
  const char* Name;
  const char* NormPos;
};

class BadPlacementTest : public ToolWindowFrameTest, public ::testing::WithParamInterface<TBadPlacementCase> {};

TEST_P(BadPlacementTest, IsCentredInstead) {
  // Writes the text straight into the calendar's section, bypassing SavePlacement, so values it
  // could never produce reach the reader.
  Store().WriteString("日历\\NormPos", GetParam().NormPos);
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath, {587, 445});
  w->ShowWindow();
  // Each rejected placement gives the same centred rectangle as the first show with nothing
  // stored.
  EXPECT_EQ(w->geometry(), QRect(106, 177, 587, 445));
}

// The cases cover a zero-size rectangle, right and bottom before left and top, a width beyond the
// screen, a spot far off screen, text that is not a number, and too few values; each case's Name
// becomes its test name.
INSTANTIATE_TEST_SUITE_P(Placements, BadPlacementTest,
                         ::testing::Values(TBadPlacementCase{"Empty", "0,0,0,0"},
                                           TBadPlacementCase{"Inverted", "300,300,100,100"},
                                           TBadPlacementCase{"TooLarge", "0,0,100000,400"},
                                           TBadPlacementCase{"FarAway", "-90000,0,-89000,400"},
                                           TBadPlacementCase{"NotNumbers", "a,b,c,d"},
                                           TBadPlacementCase{"ThreeValues", "1,2,3"}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TScreenCheckCase {
  const char* Name;
  // Frame positions; the offscreen platform's frame is 2 pixels on each side, so the framed
  // 256 x 386 window is 260 x 390.
  QPoint MovedTo;    // where the window was when it closed
  bool CheckOnShow;  // false: the weather window
  // Worked against the 800-pixel screen: the rightmost frame left is 800 - 260 = 540, so 670
  // becomes 540, -100 becomes 0 and -40 becomes 0, while a frame reaching past the bottom (600 +
  // 390) is left where it is.
  QPoint ShownAt;    // where the next show puts it
};

class ScreenCheckAtShowTest : public ToolWindowFrameTest, public ::testing::WithParamInterface<TScreenCheckCase> {};

TEST_P(ScreenCheckAtShowTest, PullsTheWindowBackWhenItShowsAgain) {
  const TScreenCheckCase& c = GetParam();
  TTestToolWindow* w =
      Make(c.CheckOnShow ? ToolOf(TToolKind::tkCalculator).StoragePath : ToolOf(TToolKind::tkWeather).StoragePath);
  // The flag is set before the first show; with it off, as for the weather window, the case
  // expects the position to be kept unchanged.
  w->SetScreenCheckOnShow(c.CheckOnShow);
  w->ShowWindow();
  w->move(c.MovedTo);
  w->close();
  w->ShowWindow();
  // Compared as frame positions, because move() places the frame and the expected points count the
  // 2-pixel border.
  EXPECT_EQ(w->frameGeometry().topLeft(), c.ShownAt);
  EXPECT_EQ(w->size(), QSize(256, 386));
}

INSTANTIATE_TEST_SUITE_P(Shows, ScreenCheckAtShowTest,
                         ::testing::Values(TScreenCheckCase{"HalfOffTheRight", {670, 100}, true, {540, 100}},
                                           TScreenCheckCase{"OffTheLeft", {-100, 100}, true, {0, 100}},
                                           TScreenCheckCase{"AboveTheTop", {100, -40}, true, {100, 0}},
                                           TScreenCheckCase{"OffTheRightAndTop", {700, -40}, true, {540, 0}},
                                           TScreenCheckCase{"BelowTheBottomStays", {100, 600}, true, {100, 600}},
                                           TScreenCheckCase{"WeatherStaysOffTheRight", {670, 100}, false, {670, 100}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The empty file before deactivation shows that neither the show nor setGeometry wrote anything;
// NormPos is 123, 45, 123 + 587 = 710, 45 + 445 = 490.
TEST_F(ToolWindowFrameTest, DeactivationWritesThePlacementToTheFileAtOnce) {
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath, {587, 445});
  w->ShowWindow();
  w->setGeometry(123, 45, 587, 445);
  ASSERT_EQ(SettingsText(), "");
  Deactivate(*w);
  EXPECT_EQ(FileValue("日历", "NormPos"), "123,45,710,490");
  EXPECT_EQ(FileValue("日历", "ShowCmd"), "1");
  EXPECT_EQ(FileValue("日历", "FormVersion"), "0");
  EXPECT_NE(FileValue("日历", "PixelsPerInch"), "");
}

TEST_F(ToolWindowFrameTest, ClosingSavesAndKeepsTheWindow) {
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath, {587, 445});
  QPointer<TTestToolWindow> alive(w);
  w->ShowWindow();
  w->setGeometry(30, 40, 587, 445);
  w->close();
  // Flushing deferred deletions proves that close only hides: a window scheduled for deletion
  // would be gone by the next line.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(alive.isNull());
  EXPECT_FALSE(w->isVisible());
  // The save on close: 30 + 587 = 617 and 40 + 445 = 485.
  EXPECT_EQ(FileValue("日历", "NormPos"), "30,40,617,485");
}

TEST_F(ToolWindowFrameTest, AWindowNeverShownLeavesTheStoredPlacementAlone) {
  TWindowPlacement stored;
  stored.Left = 10;
  stored.Top = 20;
  stored.Right = 300;
  stored.Bottom = 400;
  SavePlacement(Store(), ToolOf(TToolKind::tkCalendar).StoragePath, stored);
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath);
  // With no show ever made, SaveSettings must not overwrite the stored rectangle with whatever the
  // unshown widget's geometry is.
  w->SaveSettings();
  EXPECT_EQ(RestorePlacement(Store(), ToolOf(TToolKind::tkCalendar).StoragePath), stored);
}

TEST_F(ToolWindowFrameTest, TwoWindowsKeepTheirPlacementsApart) {
  {
    TTestToolWindow* rss = Make(ToolOf(TToolKind::tkRSS).StoragePath, {615, 487});
    TTestToolWindow* sheet = Make(ToolOf(TToolKind::tkSpreadsheet).StoragePath, {615, 412});
    rss->ShowWindow();
    sheet->ShowWindow();
    rss->setGeometry(40, 60, 615, 487);
    sheet->setGeometry(120, 150, 615, 412);
    Deactivate(*rss);
    Deactivate(*sheet);
    // Both windows are deleted before the file is read again, so the second half depends only on
    // what the deactivations wrote.
    delete rss;
    delete sheet;
  }
  // A later run reads them back from the file.
  TSettingsStore reread(SettingsFile());
  TTestToolWindow rss(Owner(), reread, std::string(ToolOf(TToolKind::tkRSS).StoragePath), {615, 487});
  TTestToolWindow sheet(Owner(), reread, std::string(ToolOf(TToolKind::tkSpreadsheet).StoragePath), {615, 412});
  rss.ShowWindow();
  sheet.ShowWindow();
  EXPECT_EQ(rss.geometry(), QRect(40, 60, 615, 487));
  EXPECT_EQ(sheet.geometry(), QRect(120, 150, 615, 412));
}

TEST_F(ToolWindowFrameTest, AnUnwritableFileShowsNoMessageAndKeepsThePlacementInMemory) {
  // A plain file named "file" takes the place where the store's folder would have to be, so the
  // settings file cannot be created.
  std::ofstream(Home() / "file") << "not a folder";
  TSettingsStore store(Home() / "file" / "Zentrix.ini");
  auto* w = new TTestToolWindow(Owner(), store, std::string(ToolOf(TToolKind::tkCalendar).StoragePath), {587, 445});
  w->ShowWindow();
  w->setGeometry(50, 60, 587, 445);
  Deactivate(*w);
  w->close();
  // The failed write leaves the store marked modified, with 50 + 587 = 637 and 60 + 445 = 505
  // still held in memory.
  EXPECT_TRUE(store.Modified());
  EXPECT_EQ(store.ReadString("日历\\NormPos", ""), "50,60,637,505");
  delete w;
}

// ---- Escape

struct TEscapeCase {
  const char* Name;
  Qt::KeyboardModifiers Modifiers;
  // With an edit, the key goes to the focused edit; without one, it goes to the window itself.
  bool WithEdit;  // a focused line edit, or a window with no control
  bool Closes;
};

class EscapeTest : public ToolWindowFrameTest, public ::testing::WithParamInterface<TEscapeCase> {};

TEST_P(EscapeTest, ClosesOnlyWithoutModifiers) {
  const TEscapeCase& c = GetParam();
  auto* w = new TTestToolWindow(Owner(), Store(), std::string(ToolOf(TToolKind::tkCalendar).StoragePath), {256, 386},
                                c.WithEdit);
  w->ShowWindow();
  QWidget* target = w;
  if (c.WithEdit) {
    w->Edit->setFocus();
    target = w->Edit;
  }
  // QTest::keyClick sends both the press and the release to target.
  QTest::keyClick(target, Qt::Key_Escape, c.Modifiers);
  EXPECT_EQ(w->isVisible(), !c.Closes);
  if (c.WithEdit) {
    // The window sees the key first: a plain Escape never reaches the control, one with a
    // modifier does (the modifier keys' own presses aside).
    std::vector<QKeyCombination> escapes;
    // Keys holds every key the edit received, so only the Escape presses are kept before
    // comparing.
    for (QKeyCombination k : w->Edit->Keys)
      if (k.key() == Qt::Key_Escape) escapes.push_back(k);
    const std::vector<QKeyCombination> expected =
        c.Closes ? std::vector<QKeyCombination>{}
                 : std::vector<QKeyCombination>{QKeyCombination(c.Modifiers, Qt::Key_Escape)};
    EXPECT_EQ(escapes, expected);
  }
}

// The keypad modifier is the one modifier that still closes the window; Shift, Ctrl and Alt keep
// it open and let the key through.
INSTANTIATE_TEST_SUITE_P(Keys, EscapeTest,
                         ::testing::Values(TEscapeCase{"PlainInWindow", Qt::NoModifier, false, true},
                                           TEscapeCase{"PlainInEdit", Qt::NoModifier, true, true},
                                           TEscapeCase{"KeypadInEdit", Qt::KeypadModifier, true, true},
                                           TEscapeCase{"ShiftInWindow", Qt::ShiftModifier, false, false},
                                           TEscapeCase{"ShiftInEdit", Qt::ShiftModifier, true, false},
                                           TEscapeCase{"CtrlInEdit", Qt::ControlModifier, true, false},
                                           TEscapeCase{"AltInEdit", Qt::AltModifier, true, false},
                                           TEscapeCase{"CtrlInWindow", Qt::ControlModifier, false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The notepad and the spreadsheet run their own close action on Escape.
class TOwnEscapeWindow : public TTestToolWindow {
 public:
  using TTestToolWindow::TTestToolWindow;
  int Escapes = 0;

 protected:
  // Replaces the default handling of Escape, which closes the window, with a counter, so the
  // window stays open.
  void EscapePressed() override { ++Escapes; }
};

TEST_F(ToolWindowFrameTest, EscapeRunsTheWindowsOwnAction) {
  auto* w = new TOwnEscapeWindow(Owner(), Store(), std::string(ToolOf(TToolKind::tkNotepad).StoragePath));
  w->ShowWindow();
  w->Edit->setFocus();
  QTest::keyClick(w->Edit, Qt::Key_Escape);
  EXPECT_EQ(w->Escapes, 1);
  EXPECT_TRUE(w->isVisible());
  // Escape is used up by the window's own action; the focused edit receives nothing.
  EXPECT_TRUE(w->Edit->Keys.empty());
}

TEST_F(ToolWindowFrameTest, OtherKeysReachTheFocusedControlOnce) {
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath);
  w->ShowWindow();
  w->Edit->setFocus();
  QTest::keyClicks(w->Edit, QStringLiteral("ab"));
  // "ab" and not "aabb": the window passes ordinary keys on without delivering them a second time.
  EXPECT_EQ(w->Edit->text(), QStringLiteral("ab"));
  EXPECT_TRUE(w->isVisible());
}

// ---- Snapping

TEST_F(ToolWindowFrameTest, AMoveByTheUserSnapsToTheNearEdges) {
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath);
  w->ShowWindow();
  // Frame positions, as the window manager reports the end of a drag (framed: 260 x 390).
  w->move(7, 300);
  // 7 pixels from the left edge snaps to 0; the snap comes after the move settles, hence the wait.
  EXPECT_TRUE(WaitFor([&] { return w->pos() == QPoint(0, 300); }));
  // x = 800 - 260 - 9 = 531 leaves a 9-pixel gap on the right, which snaps to 540; y = 800 - 390 +
  // 8 = 418 overlaps the bottom by 8, which snaps to 410.
  w->move(800 - 260 - 9, 800 - 390 + 8);
  EXPECT_TRUE(WaitFor([&] { return w->pos() == QPoint(540, 410); }));
  w->move(300, 200);
  // A spot far from every edge must still be there after the settle time, so the wait has to run
  // its full length.
  Pause(kSettleMs);
  EXPECT_EQ(w->pos(), QPoint(300, 200));
}

TEST_F(ToolWindowFrameTest, ARestoredPlacementNearAnEdgeIsNotSnapped) {
  TWindowPlacement stored;
  stored.Left = 5;
  stored.Top = 8;
  stored.Right = 261;
  stored.Bottom = 394;
  SavePlacement(Store(), ToolOf(TToolKind::tkCalendar).StoragePath, stored);
  TTestToolWindow* w = Make(ToolOf(TToolKind::tkCalendar).StoragePath);
  w->ShowWindow();
  Pause(kSettleMs);
  // Left 5 and top 8 are within snapping distance, yet a restored placement keeps them.
  EXPECT_EQ(w->geometry().topLeft(), QPoint(5, 8));
}

}  // namespace
}  // namespace zentrix::test
