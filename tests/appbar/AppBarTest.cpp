/*
 * Checks TAppBar's docking, auto hide, sliding, the one-auto-hide-bar-per-edge rule, full-screen
 * stacking, monitor choice, the settings record written at exit, dragging, sizing and hit testing.
 * Each test builds a fresh TFakeAppBarShell, usually for the 1024x768 kScreen, and a
 * TFakeAppBarWindow, and wraps them in TBarUnderTest or a bare TAppBar. The settings returned by
 * ABS() are adjusted before Create, because docking happens during creation. The bar is then
 * driven by calling its handler methods directly (NcMouseMove, ReactionTimerFired, Moving,
 * ExitSizeMove, Sizing, NcHitTest). Results are read back from what the fakes recorded: window
 * bounds, reserved strips, z-order, taskbar buttons, timers and shown messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appbar/AppBar.h"
#include "appbar/FakeAppBar.h"
#include "support/TempDir.h"

namespace zentrix {
namespace {

using test::TFakeAppBarShell;
using test::TFakeAppBarWindow;

// The root every single-screen test docks against; the expected rectangles in the cases below are
// worked out from these bounds.
constexpr TRect kScreen{0, 0, 1024, 768};

// Writes all four coordinates, so a failed comparison shows exactly which side is off.
void Print(std::ostream& os, const TRect& r) {
  os << '(' << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ')';
}

// A window with its bar, set up before creation the way an owner does it.
struct TBarUnderTest {
  // Declared before Bar on purpose: members are built in declaration order, and Bar is constructed
  // from Window in the initializer list.
  TFakeAppBarWindow Window;
  TAppBar Bar;

  // Slide is switched off before setup runs, so positions jump straight to their targets, while a
  // setup that wants sliding can still turn it back on.
  TBarUnderTest(TFakeAppBarShell& shell, TNativeWindow handle, const std::function<void(TAppBarSettings&)>& setup = {},
                const TInterfaceTexts& texts = EnglishTexts())
      : Window(handle), Bar(shell, Window, texts) {
    Bar.ABS().bSlideEffect = false;
    if (setup) setup(Bar.ABS());
  }

  // Runs whatever the bar posted to the window during Create, so the tests see the bar after its
  // creation work has finished.
  void Create() {
    Bar.Create();
    Window.RunPosted();
  }
};

}  // namespace

// Lets gtest print rectangles in failure messages as (Left,Top,Right,Bottom) rather than as raw
// bytes.
void PrintTo(const TRect& r, std::ostream* os) { Print(*os, r); }

// Failing cases show by name.
template <class TCase>
requires requires(const TCase& c) { c.Name; }
// The requires clause limits this overload to types with a Name member, which covers every case
// struct here and leaves TRect to the overload above.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

namespace {

// --- Where a docked bar goes -------------------------------------------------------------------

struct TDockCase {
  const char* Name;
  TAppBarEdge Edge;
  TSize DockSize;
  // Registered under handle 99 before the bar is created, so the position query has to leave this
  // strip out.
  std::optional<std::pair<TAppBarEdge, TRect>> Foreign;  // another program's bar
  // Both the window bounds and the strip the shell holds for handle 1 must equal this.
  TRect Expected;
};

class AppBarDocking : public testing::TestWithParam<TDockCase> {};

TEST_P(AppBarDocking, TakesItsStripAndReservesIt) {
  const TDockCase& c = GetParam();
  TFakeAppBarShell shell(kScreen);
  // Only set for the cases that test stacking next to another program's bar.
  if (c.Foreign) shell.AddForeignBar(99, c.Foreign->first, c.Foreign->second);
  TBarUnderTest bar(shell, 1, [&](TAppBarSettings& s) {
    s.abEdge = c.Edge;
    s.szDockSize = c.DockSize;
  });
  bar.Create();

  // The window bounds and the reserved strip are checked against the same rectangle, so the bar
  // reserves exactly what it covers.
  EXPECT_EQ(bar.Window.Bounds(), c.Expected);
  EXPECT_EQ(shell.Reserved(1), c.Expected);
  // DockSize supplies the height for top and bottom and the width for left and right: Top37 uses
  // {19, 37} and gets a height of 37, while Left60 uses {60, 19} and gets a width of 60.
  EXPECT_EQ(bar.Bar.ABS().szDockSize, c.DockSize) << "the start-up move records the size it docked with";
  // A docked bar is expected to be frameless, topmost and without a taskbar button.
  EXPECT_FALSE(bar.Window.Framed());
  EXPECT_EQ(shell.FZOrder[1], TAppBarZOrder::azTopmost);
  EXPECT_FALSE(shell.FTaskbarButton[1]) << "no taskbar button while docked";
}

// Worked case, BottomAboveAnotherBottomBar: the foreign strip starts at 738, so the bottom is
// pulled up to 738 and the 19-pixel height puts the top at 719. In TopBesideALeftPanel, the left
// panel ends at 50, so the bar starts at x 50.
INSTANTIATE_TEST_SUITE_P(
    Edges, AppBarDocking,
    testing::Values(TDockCase{"Top37", abeTop, {19, 37}, std::nullopt, {0, 0, 1024, 37}},
                    TDockCase{"Bottom19", abeBottom, {19, 19}, std::nullopt, {0, 749, 1024, 768}},
                    TDockCase{"Left60", abeLeft, {60, 19}, std::nullopt, {0, 0, 60, 768}},
                    TDockCase{"Right60", abeRight, {60, 19}, std::nullopt, {964, 0, 1024, 768}},
                    TDockCase{
                        "TopBelowAnotherTopBar", abeTop, {19, 37}, {{abeTop, {0, 0, 1024, 25}}}, {0, 25, 1024, 62}},
                    TDockCase{"TopBesideALeftPanel", abeTop, {19, 37}, {{abeLeft, {0, 0, 50, 768}}}, {50, 0, 1024, 37}},
                    TDockCase{"BottomAboveAnotherBottomBar",
                              abeBottom,
                              {19, 19},
                              {{abeBottom, {0, 738, 1024, 768}}},
                              {0, 719, 1024, 738}}),
    [](const auto& info) { return info.param.Name; });

// --- Auto hide ---------------------------------------------------------------------------------

struct TAutoHideCase {
  const char* Name;
  TAppBarEdge Edge;
  // Bounds of the bar while it is tucked away; only 2 pixels remain on screen.
  TRect Hidden;
  // Bounds after it slides in: the full 19-pixel strip against the edge.
  TRect Shown;
};

// The fixture builds every bar as an auto-hiding top bar 19 pixels deep. SetUp then swaps in the
// parameter's edge, which has to happen before Create because Create docks the bar.
class AppBarAutoHide : public testing::TestWithParam<TAutoHideCase> {
 protected:
  // Declared before FBar so the shell exists when FBar's initializer hands it over.
  TFakeAppBarShell FShell{kScreen};
  TBarUnderTest FBar{FShell, 1, [](TAppBarSettings& s) {
                       s.abEdge = abeTop;
                       s.bAutohide = true;
                       s.szDockSize = {19, 19};
                     }};

  void SetUp() override {
    FBar.Bar.ABS().abEdge = GetParam().Edge;
    // 100 ms is the interval the reaction timer is later expected to carry.
    FBar.Bar.SetReactionTime(100);
    FBar.Create();
  }
};

// Hidden is the 19-pixel strip pushed 17 pixels off screen, as in {0, -17, 1024, 2} for the top
// edge.
TEST_P(AppBarAutoHide, HidesAsATwoPixelSliverAndReservesNothing) {
  const TAutoHideCase& c = GetParam();
  EXPECT_EQ(FBar.Window.Bounds(), c.Hidden);
  // Clips to the screen so that only the visible sliver is measured.
  const TRect onScreen = FBar.Window.Bounds().Intersected(kScreen);
  // Measures height for top and bottom bars and width for left and right bars.
  EXPECT_EQ(IsDockedEdge(c.Edge) && (c.Edge == abeTop || c.Edge == abeBottom) ? onScreen.Height() : onScreen.Width(),
            2);
  // An auto-hidden bar reserves nothing, yet the shell records handle 1 as the holder of its edge.
  EXPECT_TRUE(FShell.Reserved(1).IsEmpty());
  EXPECT_EQ(FShell.FAutoHide[c.Edge], 1u);
  EXPECT_FALSE(FBar.Bar.AutoHideIsVisible());
}

TEST_P(AppBarAutoHide, SlidesInAfterTheReactionTimeAndOutOnceLeft) {
  const TAutoHideCase& c = GetParam();
  // A mouse move over a hidden bar is expected to start the reaction timer rather than show the
  // bar at once.
  FBar.Bar.NcMouseMove();
  EXPECT_TRUE(FBar.Window.FTimers[TAppBarTimer::attReaction].Enabled);
  EXPECT_EQ(FBar.Window.FTimers[TAppBarTimer::attReaction].Interval, 100);
  // Firing the timer shows the bar and stops the timer. Because slide is off, the bar lands on
  // Shown in one step.
  FBar.Bar.ReactionTimerFired();
  EXPECT_FALSE(FBar.Window.FTimers[TAppBarTimer::attReaction].Enabled);
  EXPECT_EQ(FBar.Window.Bounds(), c.Shown);

  FBar.Bar.NcMouseMove();
  EXPECT_FALSE(FBar.Window.FTimers[TAppBarTimer::attReaction].Enabled) << "a shown bar needs no reaction";

  // A point 7 pixels past the shown bar's bottom-right corner.
  const TPoint nearby{c.Shown.Right + 7, c.Shown.Bottom + 7};  // within twice the double-click area
  const TPoint away{512, 384};
  // The check timer leaves the bar shown while the pointer is near or the window is active, and
  // hides it only when neither holds.
  FBar.Bar.CheckTimerFired(nearby);
  EXPECT_EQ(FBar.Window.Bounds(), c.Shown) << "the pointer is still near";
  FBar.Window.FActive = true;
  FBar.Bar.CheckTimerFired(away);
  EXPECT_EQ(FBar.Window.Bounds(), c.Shown) << "an active bar stays";
  FBar.Window.FActive = false;
  FBar.Bar.CheckTimerFired(away);
  EXPECT_EQ(FBar.Window.Bounds(), c.Hidden);

  // Shows the bar again, so the deactivation that follows has something to hide.
  FBar.Bar.ReactionTimerFired();
  FBar.Bar.Activated(false);
  EXPECT_EQ(FBar.Window.Bounds(), c.Hidden) << "losing activation hides it";
}

// Bottom case: shown from 749 to 768 (768 - 19), hidden moved down 17 to 766..785, which leaves
// rows 766 and 767 on screen.
INSTANTIATE_TEST_SUITE_P(Edges, AppBarAutoHide,
                         testing::Values(TAutoHideCase{"Top", abeTop, {0, -17, 1024, 2}, {0, 0, 1024, 19}},
                                         TAutoHideCase{"Bottom", abeBottom, {0, 766, 1024, 785}, {0, 749, 1024, 768}},
                                         TAutoHideCase{"Left", abeLeft, {-17, 0, 2, 768}, {0, 0, 19, 768}},
                                         TAutoHideCase{"Right", abeRight, {1022, 0, 1041, 768}, {1005, 0, 1024, 768}}),
                         [](const auto& info) { return info.param.Name; });

// With auto hide left off, none of the auto-hide handlers may move the bar or release its strip.
TEST(AppBarAutoHideOff, TimersLeaveADockedBarWhereItIs) {
  TFakeAppBarShell shell(kScreen);
  TBarUnderTest bar(shell, 1);
  bar.Create();
  const TRect docked = bar.Window.Bounds();
  bar.Bar.CheckTimerFired({500, 500});
  bar.Bar.NcMouseMove();
  bar.Bar.ReactionTimerFired();
  bar.Bar.Activated(false);
  EXPECT_EQ(bar.Window.Bounds(), docked);
  EXPECT_EQ(shell.Reserved(1), docked);
}

// --- Sliding -----------------------------------------------------------------------------------

struct TSlideCase {
  const char* Name;
  std::int32_t SlideTime;
  // The slide time, in milliseconds, passed through nTimerInterval.
  std::int64_t FrameMs;
  // How far the fake clock advances for each frame shown.
  std::vector<std::int32_t> Tops;  // top of every position set, the last one the target
  // False models a window that has not been shown yet.
  bool Shown = true;
};

class AppBarSlide : public testing::TestWithParam<TSlideCase> {};

// Slides from the hidden top sliver {0, -17, 1024, 2} to the shown strip; every SetBounds call is
// recorded, so the whole path is checked.
TEST_P(AppBarSlide, StepsTowardsTheTargetOverTheSlideTime) {
  const TSlideCase& c = GetParam();
  TFakeAppBarShell shell(kScreen);
  TFakeAppBarWindow window(1, {0, -17, 1024, 2});
  TAppBar bar(shell, window, EnglishTexts());
  // nTimerInterval is used here as the slide time.
  bar.ABS().nTimerInterval = c.SlideTime;
  // The fake window advances its clock by this many milliseconds for each slide frame, which makes
  // the intermediate positions predictable.
  window.FFrameMs = c.FrameMs;
  window.FShown = c.Shown;
  // The 19-pixel height must be kept at every step; only the top moves.
  bar.SlideTo({0, 0, 1024, 19});
  std::vector<std::int32_t> tops;
  for (const TRect& r : window.FBoundsSet) {
    EXPECT_EQ(r.Height(), 19);
    tops.push_back(r.Top);
  }
  EXPECT_EQ(tops, c.Tops);
}

// FourFrames: the tops match -17 + 17 * elapsed / 400 with integer division, which gives -13, -9
// and -5 at 100, 200 and 300 ms, and then the target 0. LateFrame: at 300 ms the top is -17 + 12 =
// -5, and the next frame, past 400 ms, goes straight to 0. With no slide time, or a window not yet
// shown, only the target is set.
INSTANTIATE_TEST_SUITE_P(Times, AppBarSlide,
                         testing::Values(TSlideCase{"FourFrames", 400, 100, {-17, -13, -9, -5, 0}},
                                         TSlideCase{"LateFrameEndsAtTheTarget", 400, 300, {-17, -5, 0}},
                                         TSlideCase{"NoSlideTime", 0, 100, {0}},
                                         // Docking before the first show must not hold it up.
                                         TSlideCase{"NotShownYet", 400, 100, {0}, false}),
                         [](const auto& info) { return info.param.Name; });

// --- One auto-hide bar per edge ----------------------------------------------------------------

struct TRefusalCase {
  const char* Name;
  TAppBarEdge FirstEdge;
  TAppBarEdge SecondEdge;
  // Whether the second bar is expected to be told its edge is taken and to fall back to a reserved
  // strip.
  bool Refused;
};

class AppBarAutoHideRefusal : public testing::TestWithParam<TRefusalCase> {};

TEST_P(AppBarAutoHideRefusal, SecondBarOnTheSameEdgeIsToldAndReservesItsStrip) {
  const TRefusalCase& c = GetParam();
  TFakeAppBarShell shell(kScreen);
  // Returns a setup that puts a bar on the given edge with auto hide on.
  const auto autoHideAt = [](TAppBarEdge edge) {
    return [edge](TAppBarSettings& s) {
      s.abEdge = edge;
      s.bAutohide = true;
    };
  };
  // Handles 1 and 2 let the shell tell the two bars apart in its auto-hide and reservation maps.
  TBarUnderTest first(shell, 1, autoHideAt(c.FirstEdge));
  TBarUnderTest second(shell, 2, autoHideAt(c.SecondEdge));
  first.Create();
  second.Create();

  // The first bar got its edge, so it is never told anything and keeps auto hide.
  EXPECT_TRUE(first.Window.FMessages.empty());
  EXPECT_TRUE(first.Bar.ABS().bAutohide);
  if (!c.Refused) {
    EXPECT_TRUE(second.Window.FMessages.empty());
    EXPECT_TRUE(second.Bar.ABS().bAutohide);
    // Bars on different edges can both auto hide, and neither reserves a strip.
    EXPECT_TRUE(shell.Reserved(2).IsEmpty());
    return;
  }
  ASSERT_EQ(second.Window.FMessages.size(), 1u) << "told once, not again on the second docking";
  EXPECT_EQ(second.Window.FMessages[0],
            "There is already an auto hidden window on this edge.\n\r"
            "Only one auto hidden window is allowed on each edge.");
  // Once refused, the second bar turns auto hide off and reserves its own bounds like a normal
  // docked bar.
  EXPECT_FALSE(second.Bar.ABS().bAutohide);
  EXPECT_EQ(shell.Reserved(2), second.Window.Bounds());
  EXPECT_FALSE(shell.Reserved(2).IsEmpty());

  // Once the first bar is gone the edge is free again.
  first.Bar.Destroy();
  // The shell's remove releases the first bar's claim, so asking again through UpdateBar now
  // succeeds without any new message, and handle 2 becomes the edge's holder.
  second.Bar.ABS().bAutohide = true;
  second.Bar.UpdateBar();
  EXPECT_EQ(second.Window.FMessages.size(), 1u);
  EXPECT_EQ(shell.FAutoHide[c.SecondEdge], 2u);
  EXPECT_TRUE(shell.Reserved(2).IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Edges, AppBarAutoHideRefusal,
                         testing::Values(TRefusalCase{"SameTopEdge", abeTop, abeTop, true},
                                         TRefusalCase{"SameRightEdge", abeRight, abeRight, true},
                                         TRefusalCase{"TopAndBottom", abeTop, abeBottom, false},
                                         TRefusalCase{"LeftAndTop", abeLeft, abeTop, false}),
                         [](const auto& info) { return info.param.Name; });

// Both bars keep the same default edge, so they collide. Only the second bar is built with the
// Czech texts, and the message it shows must be the text stored under lc_AutoHideRefused.
TEST(AppBarAutoHideRefusalText, ComesFromTheInterfaceLanguage) {
  TInterfaceTexts czech;
  czech.Apply({{"lc_AutoHideRefused", "Na této hraně už je automaticky skrytý panel."}});
  TFakeAppBarShell shell(kScreen);
  TBarUnderTest first(shell, 1, [](TAppBarSettings& s) { s.bAutohide = true; });
  TBarUnderTest second(
      shell, 2, [](TAppBarSettings& s) { s.bAutohide = true; }, czech);
  first.Create();
  second.Create();
  EXPECT_EQ(second.Window.FMessages, std::vector<std::string>{"Na této hraně už je automaticky skrytý panel."});
}

// --- Full-screen programs ----------------------------------------------------------------------

struct TFullScreenCase {
  const char* Name;
  bool AlwaysOnTop;
  bool AutoHide;
  TAppBarZOrder WhileFullScreen;
  TAppBarZOrder Afterwards;
};

class AppBarFullScreen : public testing::TestWithParam<TFullScreenCase> {};

// The shell sends abnFullScreenApp with lParam 1 when a full-screen program opens and 0 when it
// closes.
TEST_P(AppBarFullScreen, DropsToTheBottomWhileOneIsOpen) {
  const TFullScreenCase& c = GetParam();
  TFakeAppBarShell shell(kScreen);
  TBarUnderTest bar(shell, 1, [&](TAppBarSettings& s) {
    s.bAlwaysOnTop = c.AlwaysOnTop;
    s.bAutohide = c.AutoHide;
  });
  bar.Create();
  // Kept so the test can confirm that the stacking changes never move the bar.
  const TRect docked = bar.Window.Bounds();

  shell.Notify(TAppBarNotification::abnFullScreenApp, 1);
  EXPECT_TRUE(bar.Bar.FullScreenAppOpen());
  EXPECT_EQ(shell.FZOrder[1], c.WhileFullScreen);
  shell.Notify(TAppBarNotification::abnFullScreenApp, 0);
  EXPECT_EQ(shell.FZOrder[1], c.Afterwards);
  EXPECT_EQ(bar.Window.Bounds(), docked) << "the bar stays where it was";
}

// An always-on-top bar drops to the bottom while a full-screen program is open and comes back to
// topmost afterwards, whether or not it auto hides. A bar that is not on top stays non-topmost
// throughout.
INSTANTIATE_TEST_SUITE_P(
    Stacking, AppBarFullScreen,
    testing::Values(TFullScreenCase{"OnTop", true, false, TAppBarZOrder::azBottom, TAppBarZOrder::azTopmost},
                    TFullScreenCase{"OnTopAutoHiding", true, true, TAppBarZOrder::azBottom, TAppBarZOrder::azTopmost},
                    TFullScreenCase{"NotOnTop", false, false, TAppBarZOrder::azNoTopmost, TAppBarZOrder::azNoTopmost}),
    [](const auto& info) { return info.param.Name; });

TEST(AppBarNotifications, OtherBarsMovingReDocksUnlessFloatingOrAutoHiding) {
  TFakeAppBarShell shell(kScreen);
  // Docks at the default edge, which the expected {0, 20, 1024, 57} shows to be the top.
  TBarUnderTest docked(shell, 1, [](TAppBarSettings& s) { s.szDockSize = {19, 37}; });
  docked.Create();
  // A foreign strip that appears after the bar has docked; the bar only moves when the
  // notification arrives.
  shell.AddForeignBar(99, abeTop, {0, 0, 1024, 20});
  shell.Notify(TAppBarNotification::abnPosChanged, 0);
  // Re-docked under the new 20-pixel strip: 20 + 37 = 57.
  EXPECT_EQ(docked.Window.Bounds(), (TRect{0, 20, 1024, 57}));

  // Counting shell messages from here shows whether the bar reacted to the notifications below.
  const std::size_t sent = shell.FSent.size();
  // Switched on directly without UpdateBar, so only the bar's flag changes, not its place.
  docked.Bar.ABS().bAutohide = true;
  shell.Notify(TAppBarNotification::abnPosChanged, 0);
  shell.Notify(TAppBarNotification::abnStateChange, 0);
  shell.Notify(TAppBarNotification::abnWindowArrange, 1);
  EXPECT_EQ(shell.FSent.size(), sent) << "an auto-hiding bar ignores them";
}

// --- Monitors ----------------------------------------------------------------------------------

struct TChooseCase {
  const char* Name;
  std::vector<TMonitor> Monitors;
  std::string Preferred;
  TRect Expected;
};

class ChooseMonitorTest : public testing::TestWithParam<TChooseCase> {};

TEST_P(ChooseMonitorTest, PrefersTheNamedThenThePrimaryThenTheFirst) {
  // The root size passed in is 3200x1080, matching LEFT and RIGHT side by side.
  EXPECT_EQ(ChooseMonitor(GetParam().Monitors, GetParam().Preferred, {3200, 1080}), GetParam().Expected);
}

const TMonitor kLeft{"LEFT", {0, 0, 1920, 1080}, false};
// RIGHT is 1280x1024 and sits to the right of LEFT.
const TMonitor kRight{"RIGHT", {1920, 0, 3200, 1024}, false};
const TMonitor kRightPrimary{"RIGHT", {1920, 0, 3200, 1024}, true};

// The order of choice is the named monitor, then the primary, then the first listed. A monitor
// lying wholly outside the root is skipped (GONE starts at x 3200, where the root ends), an
// oversized one is clipped to the root, and an empty list gives the whole root.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseMonitorTest,
    testing::Values(
        TChooseCase{"NoMonitorsTheWholeRoot", {}, "", {0, 0, 3200, 1080}},
        TChooseCase{"ThePrimary", {kLeft, kRightPrimary}, "", {1920, 0, 3200, 1024}},
        TChooseCase{"NoPrimaryTheFirst", {kRight, kLeft}, "", {1920, 0, 3200, 1024}},
        TChooseCase{"TheNamedOne", {kLeft, kRightPrimary}, "LEFT", {0, 0, 1920, 1080}},
        TChooseCase{"ANameNotConnected", {kLeft, kRightPrimary}, "DP-3", {1920, 0, 3200, 1024}},
        TChooseCase{"OutsideTheRootIsSkipped", {{"GONE", {3200, 0, 4480, 1024}, true}, kLeft}, "", {0, 0, 1920, 1080}},
        TChooseCase{"CutToTheRoot", {{"BIG", {0, 0, 4000, 1200}, true}}, "", {0, 0, 3200, 1080}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(AppBarMonitors, DocksAndHidesOnItsMonitorAndMovesWhenMonitorsChange) {
  // The root spans both monitors, 3200x1080.
  TFakeAppBarShell shell({0, 0, 3200, 1080});
  shell.FMonitors = {kLeft, kRightPrimary};
  TBarUnderTest bar(shell, 1, [](TAppBarSettings& s) { s.szDockSize = {19, 19}; });
  bar.Create();
  // No name is set, so the bar docks along the top of the primary, RIGHT.
  EXPECT_EQ(bar.Window.Bounds(), (TRect{1920, 0, 3200, 19}));
  EXPECT_EQ(shell.Reserved(1), (TRect{1920, 0, 3200, 19}));

  // The primary changes: the desktop tells the bar, which docks on the new one.
  shell.SetMonitors({{"LEFT", kLeft.Rect, true}, kRight});
  EXPECT_EQ(bar.Window.Bounds(), (TRect{0, 0, 1920, 19}));

  // Hidden and shown along its own monitor's stretch of the edge.
  shell.SetMonitorName("RIGHT");
  bar.Bar.ABS().bAutohide = true;
  bar.Bar.UpdateBar();
  // Hidden along RIGHT's own stretch, 1920..3200, with 17 of its 19 pixels above the screen.
  EXPECT_EQ(bar.Window.Bounds(), (TRect{1920, -17, 3200, 2}));
  bar.Bar.ReactionTimerFired();
  EXPECT_EQ(bar.Window.Bounds(), (TRect{1920, 0, 3200, 19}));
}

// --- The record on exit ------------------------------------------------------------------------

enum class TStored { stNothing, stRecord, stGarbage };

struct TExitCase {
  const char* Name;
  TStored Stored;
  bool SaveOnExit;
  // True when the file must still hold the record that was stored before the run, and false when
  // it must hold the bar's record as it stood at exit.
  bool ExpectStoredBytes;  // else the bar's record at exit
};

class AppBarExit : public testing::TestWithParam<TExitCase> {};

// The settings file lives under a temporary directory. Whatever happens, it must hold exactly 84
// bytes once the bar is destroyed.
TEST_P(AppBarExit, LeavesAnEightyFourByteRecord) {
  const TExitCase& c = GetParam();
  test::TTempDir dir;
  const auto file = dir.Path() / "Software" / "AppBar" / "default";

  TAppBarSettings stored = DefaultAppBarSettings({1024, 768});
  // Values chosen to differ from the bar's own settings, so the test can tell which record ended
  // up in the file.
  stored.szDockSize = {55, 66};
  stored.bAutohide = true;
  stored.bSaveSettings = true;
  // Filling the padding as well checks that a kept record is left byte for byte.
  stored.Pad9 = {1, 2, 3};
  TAppBarSettingsBytes storedBytes = AppBarSettingsToBytes(stored);
  if (c.Stored == TStored::stRecord) {
    ASSERT_TRUE(WriteAppBarSettingsFile(file, stored));
  }
  // A file too short to be a record, which has to be overwritten.
  if (c.Stored == TStored::stGarbage) dir.Write("Software/AppBar/default", "not a record");

  TFakeAppBarShell shell(kScreen);
  TBarUnderTest bar(shell, 1, [&](TAppBarSettings& s) {
    s.szDockSize = {19, 37};
    s.bSaveSettings = c.SaveOnExit;
  });
  bar.Bar.SetSettingsFile(file);
  bar.Create();
  // Taken before Destroy, since Destroy is what writes the file.
  const TAppBarSettingsBytes atExit = AppBarSettingsToBytes(bar.Bar.ABS());
  bar.Bar.Destroy();

  const std::string written = test::TTempDir::Read(file);
  ASSERT_EQ(written.size(), 84u);
  TAppBarSettingsBytes expected = c.ExpectStoredBytes ? storedBytes : atExit;
  // Byte 82 is where this test expects the save flag; with saving off it must be zero in whichever
  // record was written.
  if (!c.SaveOnExit) expected[82] = 0;
  EXPECT_EQ(written, std::string(expected.begin(), expected.end()));
  // Destroy also unregisters the bar, releases its strip and stops the check timer.
  EXPECT_FALSE(shell.IsRegistered(1));
  EXPECT_TRUE(shell.Reserved(1).IsEmpty());
  EXPECT_FALSE(bar.Window.FTimers[TAppBarTimer::attCheck].Enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AppBarExit,
    testing::Values(TExitCase{"StoredRecordKeptWithSaveFlagCleared", TStored::stRecord, false, true},
                    TExitCase{"NothingStoredWritesTheCurrentRecord", TStored::stNothing, false, false},
                    TExitCase{"GarbageStoredIsReplaced", TStored::stGarbage, false, false},
                    TExitCase{"SavingOnWritesTheCurrentRecord", TStored::stRecord, true, false}),
    [](const auto& info) { return info.param.Name; });

// LoadSettings fails when no file has been named, and also for an 84-byte file of 0x7f bytes,
// leaving the settings untouched. A record written by WriteAppBarSettingsFile is taken over in
// full.
TEST(AppBarLoad, TakesAValidRecordAndKeepsItsOwnOtherwise) {
  test::TTempDir dir;
  TFakeAppBarShell shell(kScreen);
  TBarUnderTest bar(shell, 1);
  const TAppBarSettings before = bar.Bar.ABS();
  EXPECT_FALSE(bar.Bar.LoadSettings()) << "no file named";
  bar.Bar.SetSettingsFile(dir.Write("bad", std::string(84, '\x7f')));
  EXPECT_FALSE(bar.Bar.LoadSettings());
  EXPECT_EQ(bar.Bar.ABS(), before);

  TAppBarSettings stored = before;
  stored.abEdge = abeBottom;
  ASSERT_TRUE(WriteAppBarSettingsFile(dir.Path() / "good", stored));
  bar.Bar.SetSettingsFile(dir.Path() / "good");
  EXPECT_TRUE(bar.Bar.LoadSettings());
  EXPECT_EQ(bar.Bar.ABS(), stored);
}

// --- Dragging ----------------------------------------------------------------------------------

struct TEdgeCase {
  const char* Name;
  std::uint8_t Flags;
  TPoint Point;
  TAppBarEdge Expected;
};

class AppBarEdgeFromPoint : public testing::TestWithParam<TEdgeCase> {};

// The current edge is top, which is what the cases fall back to when no allowed choice exists.
TEST_P(AppBarEdgeFromPoint, PicksTheEdgeTowardsThePoint) {
  const TEdgeCase& c = GetParam();
  TFakeAppBarShell shell(kScreen);
  TFakeAppBarWindow window(1);
  TAppBar bar(shell, window, EnglishTexts());
  bar.ABS().abEdge = abeTop;
  EXPECT_EQ(bar.EdgeFromPoint(c.Flags, c.Point), c.Expected);
}

constexpr std::uint8_t kAll = kAppBarAllFlags, kEdges = kAppBarAllEdgeFlags;
// Allows only the top edge and floating.
constexpr std::uint8_t kTopFloat = abfAllowTop | abfAllowFloat;

// The edges near the point win, while points like (17, 17) or the centre float. A corner on the
// diagonal goes to the side edge. An edge that is not allowed gives floating if floating is
// allowed and otherwise keeps the current edge, and with no flags at all the bar stays at the top.
INSTANTIATE_TEST_SUITE_P(Points, AppBarEdgeFromPoint,
                         testing::Values(TEdgeCase{"CentreFloats", kAll, {512, 384}, abeFloat},
                                         TEdgeCase{"NearLeft", kAll, {5, 384}, abeLeft},
                                         TEdgeCase{"NearRight", kAll, {1020, 400}, abeRight},
                                         TEdgeCase{"NearTop", kAll, {500, 3}, abeTop},
                                         TEdgeCase{"NearBottom", kAll, {500, 765}, abeBottom},
                                         TEdgeCase{"JustInsideTheFloatingArea", kAll, {17, 17}, abeFloat},
                                         TEdgeCase{"CornerOnTheDiagonalGoesSideways", kAll, {0, 0}, abeLeft},
                                         TEdgeCase{"TopLeftCornerSteeperThanTheDiagonal", kAll, {2, 2}, abeLeft},
                                         TEdgeCase{"CentreWithoutFloating", kEdges, {512, 300}, abeTop},
                                         TEdgeCase{"EdgeNotAllowedFloats", kTopFloat, {1020, 400}, abeFloat},
                                         TEdgeCase{"EdgeNotAllowedNoFloatStays", abfAllowTop, {1020, 400}, abeTop},
                                         TEdgeCase{"OnlyFloatingAllowed", abfAllowFloat, {5, 384}, abeFloat},
                                         TEdgeCase{"NothingAllowedStays", 0, {5, 384}, abeTop}),
                         [](const auto& info) { return info.param.Name; });

struct TDragCase {
  const char* Name;
  std::uint8_t Flags;
  TPoint End;
  bool Ctrl;
  TAppBarEdge Edge;
  TRect Bounds;
};

class AppBarDrag : public testing::TestWithParam<TDragCase> {};

// Drag protocol: EnterSizeMove, one or more Moving calls that rewrite the drag rectangle, the
// window taking that rectangle, then ExitSizeMove to commit the edge, the frame, the reservation
// and the taskbar button.
TEST_P(AppBarDrag, DocksOrFloatsWhereTheDragEnds) {
  const TDragCase& c = GetParam();
  TFakeAppBarShell shell(kScreen);
  TBarUnderTest bar(shell, 1, [&](TAppBarSettings& s) {
    s.abFlags = c.Flags;
    // Docked thickness 30 for the side edges and 37 for top and bottom.
    s.szDockSize = {30, 37};
    s.rcFloat = {0, 0, 300, 100};
  });
  bar.Create();

  bar.Bar.EnterSizeMove();
  TRect drag = bar.Window.Bounds();
  // Starts near the top, where the bar is docked, so the second move is the one that decides.
  bar.Bar.Moving({500, 10}, false, drag);  // along the top first
  bar.Bar.Moving(c.End, c.Ctrl, drag);
  EXPECT_EQ(bar.Bar.Edge(), c.Edge) << "the proposal shows while dragging";
  bar.Window.SetBounds(drag);  // the window follows the drag rectangle
  bar.Bar.ExitSizeMove();

  EXPECT_EQ(bar.Bar.ABS().abEdge, c.Edge);
  EXPECT_EQ(bar.Window.Bounds(), c.Bounds);
  EXPECT_EQ(bar.Window.Framed(), c.Edge == abeFloat);
  EXPECT_EQ(shell.Reserved(1), c.Edge == abeFloat ? TRect{} : c.Bounds);
  EXPECT_EQ(shell.FTaskbarButton[1], c.Edge == abeFloat);
}

// Worked cases: floating puts rcFloat's 300x100 centred across the cursor's x and with its top at
// the cursor's y, so 512 gives 362..662 and 384..484. The right edge docks 30 wide (994..1024),
// and the bottom docks 37 high (731..768). Ctrl forces floating only when floating is allowed.
INSTANTIATE_TEST_SUITE_P(
    Drags, AppBarDrag,
    testing::Values(
        TDragCase{"CentreFloatsWithItsFloatingSize", kAll, {512, 384}, false, abeFloat, {362, 384, 662, 484}},
        TDragCase{"CentreWithoutFloatingStaysAtTheTop", abfAllowTop, {512, 384}, false, abeTop, {0, 0, 1024, 37}},
        TDragCase{"RightEdgeDocksThere", kAll, {1015, 384}, false, abeRight, {994, 0, 1024, 768}},
        TDragCase{"CtrlFloatsEvenAtAnEdge", kAll, {500, 3}, true, abeFloat, {350, 3, 650, 103}},
        TDragCase{"CtrlWithoutFloatingDocks",
                  abfAllowTop | abfAllowBottom,
                  {500, 760},
                  true,
                  abeBottom,
                  {0, 731, 1024, 768}}),
    [](const auto& info) { return info.param.Name; });

// ExitSizeMove while floating records the new place in rcFloat. Dragging back to the top docks at
// the 37-pixel height and leaves rcFloat alone.
TEST(AppBarDragBack, AFloatingBarRemembersWhereItFloatedAndDocksWithItsSize) {
  TFakeAppBarShell shell(kScreen);
  TBarUnderTest bar(shell, 1, [](TAppBarSettings& s) {
    s.szDockSize = {30, 37};
    s.rcFloat = {0, 0, 300, 100};
  });
  bar.Create();
  bar.Bar.SetEdge(abeFloat);
  bar.Bar.EnterSizeMove();
  bar.Window.SetBounds({40, 50, 340, 150});  // moved while floating
  bar.Bar.ExitSizeMove();
  EXPECT_EQ(bar.Bar.ABS().rcFloat, (TRect{40, 50, 340, 150}));

  bar.Bar.EnterSizeMove();
  TRect drag = bar.Window.Bounds();
  bar.Bar.Moving({500, 2}, false, drag);
  EXPECT_EQ(drag, (TRect{0, 0, 1024, 37}));
  bar.Window.SetBounds(drag);
  bar.Bar.ExitSizeMove();
  EXPECT_EQ(bar.Window.Bounds(), (TRect{0, 0, 1024, 37}));
  EXPECT_EQ(bar.Bar.ABS().rcFloat, (TRect{40, 50, 340, 150}));
}

// If the window still has its docked width when the drag ends, the bar floats at its current
// top-left with rcFloat's 300x100 size: (0, 200) gives {0, 200, 300, 300}.
TEST(AppBarDragBack, AWindowLeftAtFullWidthFloatsWithItsOldFloatingSize) {
  TFakeAppBarShell shell(kScreen);
  TBarUnderTest bar(shell, 1, [](TAppBarSettings& s) {
    s.szDockSize = {30, 37};
    s.rcFloat = {0, 0, 300, 100};
  });
  bar.Create();
  bar.Bar.EnterSizeMove();
  TRect drag = bar.Window.Bounds();
  bar.Bar.Moving({512, 384}, false, drag);
  bar.Window.SetBounds({0, 200, 1024, 237});  // contents not dragged: the window kept its width
  bar.Bar.ExitSizeMove();
  EXPECT_EQ(bar.Window.Bounds(), (TRect{0, 200, 300, 300}));
}

// --- Sizing rules ------------------------------------------------------------------------------

struct TSizingCase {
  const char* Name;
  TAppBarEdge Edge;
  TSize Step;
  TSizingSide Side;
  TRect Dragged;
  TRect Expected;
};

class AppBarSizing : public testing::TestWithParam<TSizingCase> {};

// Sizes snap to the minimum plus a whole number of steps: the docked minimum comes from
// szMinDockSize and the floating minimum from nMinWidth and nMinHeight.
TEST_P(AppBarSizing, RoundsToTheNearestStepAboveTheMinimum) {
  const TSizingCase& c = GetParam();
  TFakeAppBarShell shell(kScreen);
  TFakeAppBarWindow window(1);
  TAppBar bar(shell, window, EnglishTexts());
  bar.ABS().abEdge = c.Edge;
  bar.ABS().szSizeInc = c.Step;
  bar.ABS().szMinDockSize = {15, 19};
  bar.ABS().nMinWidth = 50;
  bar.ABS().nMinHeight = 30;
  TRect rect = c.Dragged;
  bar.Sizing(c.Side, rect);
  EXPECT_EQ(rect, c.Expected);
}

// Docked top, step 10, minimum 19: the allowed heights near the drag are 39 and 49. 43 is 4 from
// 39 and goes down; 44 lies 5 from each and goes up. Bottom: 68 snaps to 69, so the top moves to
// 699. Floating corner: width 61 gives 58 (50 + 8) and height 33 gives 35 (30 + 5), so the corner
// becomes 68, 45, or 13, 8 when the top-left corner is dragged.
INSTANTIATE_TEST_SUITE_P(
    Steps, AppBarSizing,
    testing::Values(
        TSizingCase{
            "DockedTopDownToTheStepBelow", abeTop, {1, 10}, TSizingSide::szsBottom, {0, 0, 1024, 43}, {0, 0, 1024, 39}},
        TSizingCase{
            "DockedTopUpToTheStepAbove", abeTop, {1, 10}, TSizingSide::szsBottom, {0, 0, 1024, 44}, {0, 0, 1024, 49}},
        TSizingCase{"DockedBottomMovesItsTop",
                    abeBottom,
                    {1, 10},
                    TSizingSide::szsTop,
                    {0, 700, 1024, 768},
                    {0, 699, 1024, 768}},
        TSizingCase{"FloatingLeftSideMoves",
                    abeFloat,
                    {8, 0},
                    TSizingSide::szsLeft,
                    {100, 100, 223, 177},
                    {101, 100, 223, 177}},
        TSizingCase{"FloatingCornerBothWays",
                    abeFloat,
                    {8, 5},
                    TSizingSide::szsBottomRight,
                    {10, 10, 71, 43},
                    {10, 10, 68, 45}},
        TSizingCase{
            "FloatingTopLeftCorner", abeFloat, {8, 5}, TSizingSide::szsTopLeft, {10, 10, 71, 43}, {13, 8, 71, 43}},
        TSizingCase{"ZeroStepKeepsTheDraggedSize",
                    abeFloat,
                    {0, 0},
                    TSizingSide::szsBottomRight,
                    {0, 0, 77, 33},
                    {0, 0, 77, 33}}),
    [](const auto& info) { return info.param.Name; });

struct THitCase {
  const char* Name;
  TAppBarEdge Edge;
  TSize Step;
  THitTest Default;
  TPoint Cursor;
  bool ButtonDown;
  bool Child;
  THitTest Expected;
};

class AppBarHitTest : public testing::TestWithParam<THitCase> {};

// NcHitTest takes the default answer, the cursor, the client rectangle, whether a button is down
// and whether a child is under the cursor, and may rewrite the answer.
TEST_P(AppBarHitTest, LetsTheBarBeDraggedAndSizedOnlyWhereAllowed) {
  const THitCase& c = GetParam();
  TFakeAppBarShell shell(kScreen);
  TFakeAppBarWindow window(1);
  TAppBar bar(shell, window, EnglishTexts());
  bar.ABS().abEdge = c.Edge;
  bar.ABS().szSizeInc = c.Step;
  const TRect client{100, 100, 300, 140};
  EXPECT_EQ(bar.NcHitTest(c.Default, c.Cursor, client, c.ButtonDown, c.Child), c.Expected);
}

using H = THitTest;
// The client background with a button down answers caption, which lets the bar be dragged. A
// docked bar sizes only on its inner side, so its corners map to that side and its outer side
// becomes a plain border. A floating bar sizes only along axes that have a step, so a corner
// reduces to its stepped axis, and with no step at all the answer is border.
INSTANTIATE_TEST_SUITE_P(
    Answers, AppBarHitTest,
    testing::Values(
        THitCase{"BackgroundDragsTheBar", abeTop, {1, 1}, H::htClient, {150, 120}, true, false, H::htCaption},
        THitCase{"ChildKeepsTheClick", abeTop, {1, 1}, H::htClient, {150, 120}, true, true, H::htClient},
        THitCase{"NoButtonNoDrag", abeTop, {1, 1}, H::htClient, {150, 120}, false, false, H::htClient},
        THitCase{"DockedTopInnerSide", abeTop, {1, 1}, H::htBottom, {150, 141}, false, false, H::htBottom},
        THitCase{"DockedTopInnerCornerIsTheInnerSide",
                 abeTop,
                 {1, 1},
                 H::htBottomRight,
                 {301, 141},
                 false,
                 false,
                 H::htBottom},
        THitCase{"DockedTopOuterSide", abeTop, {1, 1}, H::htTop, {150, 99}, false, false, H::htBorder},
        THitCase{"DockedTopNoVerticalStep", abeTop, {1, 0}, H::htBottom, {150, 141}, false, false, H::htBorder},
        THitCase{"DockedLeftInnerSide", abeLeft, {1, 1}, H::htRight, {300, 120}, false, false, H::htRight},
        THitCase{"DockedRightInnerSide", abeRight, {1, 1}, H::htLeft, {99, 120}, false, false, H::htLeft},
        THitCase{"DockedBottomInnerSide", abeBottom, {1, 1}, H::htTop, {150, 99}, false, false, H::htTop},
        THitCase{"FloatingSideWithStep", abeFloat, {1, 1}, H::htRight, {301, 120}, false, false, H::htRight},
        THitCase{"FloatingSideWithoutStep", abeFloat, {0, 1}, H::htRight, {301, 120}, false, false, H::htBorder},
        THitCase{"FloatingCornerOnlyVertical", abeFloat, {0, 1}, H::htTopLeft, {99, 99}, false, false, H::htTop},
        THitCase{"FloatingCornerOnlyHorizontal", abeFloat, {1, 0}, H::htBottomLeft, {99, 141}, false, false, H::htLeft},
        THitCase{"FloatingCornerNoStep", abeFloat, {0, 0}, H::htTopRight, {301, 99}, false, false, H::htBorder},
        THitCase{"CaptionUntouched", abeFloat, {0, 0}, H::htCaption, {150, 95}, false, false, H::htCaption}),
    [](const auto& info) { return info.param.Name; });

struct TMinMaxCase {
  const char* Name;
  TAppBarEdge Edge;
  TMinMaxInfo Expected;
};

class AppBarMinMax : public testing::TestWithParam<TMinMaxCase> {};

// The minimum tracking size is the docked minimum when docked and the floating minimum when
// floating.
TEST_P(AppBarMinMax, LimitsTheTrackingSize) {
  TFakeAppBarShell shell(kScreen);
  TFakeAppBarWindow window(1);
  TAppBar bar(shell, window, EnglishTexts());
  bar.ABS().abEdge = GetParam().Edge;
  bar.ABS().szMinDockSize = {20, 19};
  bar.ABS().nMinWidth = 50;
  bar.ABS().nMinHeight = 30;
  EXPECT_EQ(bar.GetMinMaxInfo(), GetParam().Expected);
}

// A docked bar may grow to half the screen across its depth: 768 / 2 = 384 high at the top, 1024 /
// 2 = 512 wide at the left. A floating bar may take the whole screen.
INSTANTIATE_TEST_SUITE_P(States, AppBarMinMax,
                         testing::Values(TMinMaxCase{"Top", abeTop, {{20, 19}, {1024, 384}}},
                                         TMinMaxCase{"Left", abeLeft, {{20, 19}, {512, 768}}},
                                         TMinMaxCase{"Floating", abeFloat, {{50, 30}, {1024, 768}}}),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
}  // namespace zentrix
