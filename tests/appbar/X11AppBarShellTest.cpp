// The X11 shell against a real X server (Xvfb) and window manager (openbox).
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appbar/AppBar.h"
#include "platform/linux/X11AppBarShell.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/XvfbSession.h"

namespace zentrix {
namespace {

using namespace std::chrono_literals;

// Size of the Xvfb screen; the expected strut ends and work-area heights are derived from it, e.g.
// kWidth - 1 = 1023.
constexpr int kWidth = 1024, kHeight = 768;

// One X client: a connection with its EWMH atoms.
class TClient {
 public:
  // On a connection error the constructor returns early with FReady false and no atoms, so callers
  // test Ready() before anything else. The connection is still disconnected in the destructor.
  explicit TClient(const std::string& display) : FConnection(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(FConnection)) return;
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    // Interns every EWMH atom; the reply call blocks until all are known, so FEwmh is usable once
    // FReady is set.
    xcb_ewmh_init_atoms_replies(&FEwmh, xcb_ewmh_init_atoms(FConnection, &FEwmh), nullptr);
    FReady = true;
  }
  ~TClient() {
    // The atom table is wiped only when it was initialised; after a failed connect it is still
    // zeroed.
    if (FReady) xcb_ewmh_connection_wipe(&FEwmh);
    xcb_disconnect(FConnection);
  }
  TClient(const TClient&) = delete;
  TClient& operator=(const TClient&) = delete;

  bool Ready() const { return FReady; }
  xcb_connection_t* Connection() const { return FConnection; }
  xcb_window_t Root() const { return FRoot; }
  const xcb_ewmh_connection_t& Ewmh() const { return FEwmh; }

  // Creates an unmapped, black-backed child of the root. Coordinates are narrowed to X11's 16-bit
  // fields. The flush sends the request now so the window exists for later requests from other
  // connections.
  xcb_window_t CreateWindow(TRect r) {
    const xcb_window_t w = xcb_generate_id(FConnection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
    const std::uint32_t values[] = {screen->black_pixel};
    xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, w, FRoot, static_cast<std::int16_t>(r.Left),
                      static_cast<std::int16_t>(r.Top), static_cast<std::uint16_t>(r.Width()),
                      static_cast<std::uint16_t>(r.Height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    xcb_flush(FConnection);
    return w;
  }

  // Reads from offset 0 up to 64 units of 32 bits, without deleting the property. A missing
  // property, another type or another format yields an empty vector. The value length is in bytes,
  // hence the division by 4.
  std::vector<std::uint32_t> Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(FConnection, xcb_get_property(FConnection, 0, w, property, type, 0, 64), nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->type == type && reply->format == 32) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      values.assign(v, v + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
  }
  std::vector<std::uint32_t> Cardinals(xcb_window_t w, xcb_atom_t property) const {
    return Property(w, property, XCB_ATOM_CARDINAL);
  }
  // _NET_WM_STATE is a list of atoms, so a state is present when its atom appears anywhere in that
  // list.
  bool HasState(xcb_window_t w, xcb_atom_t state) const {
    const auto states = Property(w, FEwmh._NET_WM_STATE, XCB_ATOM_ATOM);
    return std::find(states.begin(), states.end(), state) != states.end();
  }
  // Falls back to "?" when the lookup fails; used only to label failure messages.
  std::string AtomName(xcb_atom_t atom) const {
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(FConnection, xcb_get_atom_name(FConnection, atom), nullptr);
    std::string name = reply ? std::string(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)) : "?";
    std::free(reply);
    return name;
  }
  // The work area's top and height on the first desktop.
  std::pair<std::int64_t, std::int64_t> WorkAreaTopAndHeight() const {
    // _NET_WORKAREA holds x, y, width, height for each desktop, so indexes 1 and 3 are the first
    // desktop's y and height. When the property is missing or short, {-1, -1} keeps waits for 37
    // or 0 polling.
    const auto wa = Cardinals(FRoot, FEwmh._NET_WORKAREA);
    if (wa.size() < 4) return {-1, -1};
    return {wa[1], wa[3]};
  }
  // get_geometry gives the size but a position relative to the parent, which may be a
  // window-manager frame. Translating the window's origin to the root gives screen coordinates. A
  // default TRect is returned when either request fails.
  TRect Geometry(xcb_window_t w) const {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, w), nullptr);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(FConnection, xcb_translate_coordinates(FConnection, w, FRoot, 0, 0), nullptr);
    TRect r;
    if (g && t) r = {t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
    std::free(g);
    std::free(t);
    return r;
  }

 private:
  xcb_connection_t* FConnection;
  xcb_window_t FRoot = XCB_WINDOW_NONE;
  xcb_ewmh_connection_t FEwmh{};
  bool FReady = false;
};

// A plain xcb window as the bar's window. Like a toolkit window it answers the geometry it last
// asked for: the window manager applies requests in its own time.
class TXcbBarWindow : public TAppBarWindow {
 public:
  // Keeps a reference to the client, which must outlive this window. FBounds starts as the
  // creation rectangle.
  TXcbBarWindow(TClient& client, xcb_window_t window, TRect bounds)
      : FClient(client), FWindow(window), FBounds(bounds) {}

  TNativeWindow Handle() const override { return FWindow; }
  // TAppBar sees its own last request at once, while Observer().Geometry reports where the server
  // actually has the window.
  TRect Bounds() const override { return FBounds; }
  void SetBounds(const TRect& r) override {
    FBounds = r;
    // A position of the program's choosing: the window manager must not place the window itself.
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, r.Left, r.Top);
    xcb_icccm_size_hints_set_size(&hints, 1, r.Width(), r.Height());
    xcb_icccm_set_wm_normal_hints(FClient.Connection(), FWindow, &hints);
    // X rejects zero width or height, hence the clamp to 1. A negative position, such as an
    // auto-hidden top bar at y -35, keeps its two's-complement bit pattern through the unsigned
    // cast.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(r.Left), static_cast<std::uint32_t>(r.Top),
                                    static_cast<std::uint32_t>(std::max(r.Width(), 1)),
                                    static_cast<std::uint32_t>(std::max(r.Height(), 1))};
    xcb_configure_window(FClient.Connection(), FWindow,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // Without the flush the configure request would wait in xcb's buffer until some later flush.
    xcb_flush(FClient.Connection());
  }
  bool Framed() const override { return FFramed; }
  void SetFramed(bool framed) override { FFramed = framed; }
  // Fixed answers stand in for real window state: never active, always shown, dragged as a full
  // window.
  bool IsActive() const override { return false; }
  bool IsShown() const override { return true; }
  bool DragFullWindows() const override { return true; }
  // Milliseconds of the steady clock, so elapsed times never jump with wall-clock changes.
  std::int64_t TickMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void SlideFrameShown() override { std::this_thread::sleep_for(10ms); }
  // Timer requests are dropped, so no timer callback ever runs in these tests.
  void SetTimer(TAppBarTimer, std::int32_t, bool) override {}
  // Tasks are queued, not run; they run only when RunPosted is called.
  void Post(std::function<void()> task) override { FPosted.push_back(std::move(task)); }
  void ShowInformation(const std::string& text) override { FMessages.push_back(text); }

  // Runs in FIFO order; a task posted by a running task is also run, because the loop rechecks the
  // queue after each one.
  void RunPosted() {
    while (!FPosted.empty()) {
      auto task = std::move(FPosted.front());
      FPosted.pop_front();
      task();
    }
  }

  // Texts passed to ShowInformation, in order, for the auto-hide test to inspect.
  std::vector<std::string> FMessages;

 private:
  TClient& FClient;
  xcb_window_t FWindow;
  TRect FBounds;
  bool FFramed = false;
  std::deque<std::function<void()>> FPosted;
};

// A program with one bar: its own connection, shell, window and TAppBar.
struct TBarProgram {
  // Declared first, so it is built first and destroyed last, after Bar, BarWindow and Shell, which
  // all use its connection.
  TClient Client;
  std::unique_ptr<TX11AppBarShell> Shell;
  xcb_window_t Window = XCB_WINDOW_NONE;
  std::unique_ptr<TXcbBarWindow> BarWindow;
  std::unique_ptr<TAppBar> Bar;

  // If the connection fails, the constructor returns with Bar null, which each test checks. The
  // defaults are a 37-pixel bar with no task entry and no slide effect. setup may override them
  // before Create uses them.
  TBarProgram(const std::string& display, const std::function<void(TAppBarSettings&)>& setup) : Client(display) {
    if (!Client.Ready()) return;
    Shell = std::make_unique<TX11AppBarShell>(Client.Connection());
    const TRect start{100, 100, 300, 150};
    Window = Client.CreateWindow(start);
    BarWindow = std::make_unique<TXcbBarWindow>(Client, Window, start);
    Bar = std::make_unique<TAppBar>(*Shell, *BarWindow, EnglishTexts());
    TAppBarSettings& s = Bar->ABS();
    s.abFlags = abfAllowTop;
    s.szDockSize = {37, 37};
    s.szMinDockSize = {37, 37};
    s.abTaskEntry = abtHide;
    s.bSlideEffect = false;
    if (setup) setup(s);
    // As the bar's window does: docked before it is first shown.
    Bar->Create();
    xcb_map_window(Client.Connection(), Window);
    xcb_flush(Client.Connection());
    // Runs whatever Create posted, after the map request has been flushed.
    BarWindow->RunPosted();
  }

  // Polls without blocking and hands every queued event to the shell. Each event is freed with
  // free, as xcb requires.
  void Pump() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(Client.Connection())) {
      Shell->HandleEvent(e);
      std::free(e);
    }
  }
};

// Lets the programs handle their events until done() holds or 5 s have passed.
bool Eventually(const std::vector<TBarProgram*>& programs, const std::function<bool()>& done) {
  // Each pass pumps every program before testing done(), since one bar may react to another
  // program's changes. It then sleeps 10 ms, giving about 500 passes before the deadline.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    for (TBarProgram* p : programs) p->Pump();
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

class X11AppBarShellTest : public testing::Test {
 protected:
  // One Xvfb server serves the whole suite. Without Xvfb, FSession stays null and every test
  // skips. A failed start is recorded so every test fails with its message instead.
  static void SetUpTestSuite() {
    if (!test::TXvfbSession::XvfbInstalled()) return;
    FSession = new test::TXvfbSession;
    if (!FSession->Start(kWidth, kHeight)) FStartError = FSession->Error();
  }
  static void TearDownTestSuite() {
    delete FSession;
    FSession = nullptr;
  }
  void SetUp() override {
    if (!FSession) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(FStartError.empty()) << FStartError;
    // A separate connection that reads what the window manager and the bars published, as any
    // other client would.
    FObserver = std::make_unique<TClient>(FSession->Display());
    ASSERT_TRUE(FObserver->Ready());
  }

  const std::string& Display() const { return FSession->Display(); }
  TClient& Observer() { return *FObserver; }
  const xcb_ewmh_connection_t& Atoms() { return FObserver->Ewmh(); }

  static inline test::TXvfbSession* FSession = nullptr;
  static inline std::string FStartError;
  std::unique_ptr<TClient> FObserver;  // another client, looking at what the bars published
};

TEST_F(X11AppBarShellTest, DocksAtTheTopReservesItsStripAndGivesItBack) {
  test::TTempDir dir;
  TBarProgram program(Display(), {});
  ASSERT_TRUE(program.Bar);
  program.Bar->SetSettingsFile(dir.Path() / "Software" / "AppBar" / "default");
  const xcb_window_t w = program.Window;

  // Openbox recomputes the work area from the strut, so its top becomes 37 and its height 768 - 37
  // = 731.
  ASSERT_TRUE(Eventually({&program}, [&] { return Observer().WorkAreaTopAndHeight().first == 37; }))
      << "work area top " << Observer().WorkAreaTopAndHeight().first;
  EXPECT_EQ(Observer().WorkAreaTopAndHeight().second, kHeight - 37);
  EXPECT_EQ(Observer().Property(w, Atoms()._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
            std::vector<std::uint32_t>{Atoms()._NET_WM_WINDOW_TYPE_DOCK});
  // The four-value plain strut and the twelve-value partial strut describe the same 37-pixel top
  // strip across x 0..1023.
  EXPECT_EQ(Observer().Cardinals(w, Atoms()._NET_WM_STRUT), (std::vector<std::uint32_t>{0, 0, 37, 0}));
  EXPECT_EQ(Observer().Cardinals(w, Atoms()._NET_WM_STRUT_PARTIAL),
            (std::vector<std::uint32_t>{0, 0, 37, 0, 0, 0, 0, 0, 0, kWidth - 1, 0, 0}));
  EXPECT_EQ(Observer().Cardinals(w, Atoms()._NET_WM_DESKTOP), std::vector<std::uint32_t>{0xFFFFFFFF});
  // Sticky is asked for too, but openbox shows it only as the all-desktops value above.
  for (xcb_atom_t state :
       {Atoms()._NET_WM_STATE_ABOVE, Atoms()._NET_WM_STATE_SKIP_TASKBAR, Atoms()._NET_WM_STATE_SKIP_PAGER})
    EXPECT_TRUE(Observer().HasState(w, state)) << "state " << Observer().AtomName(state);
  EXPECT_TRUE(Eventually({&program},
                         [&] {
                           return Observer().Geometry(w) == TRect{0, 0, kWidth, 37};
                         }))
      << "at " << Observer().Geometry(w).Left << ',' << Observer().Geometry(w).Top;

  // After Destroy the strut is zeroed and the work area returns to the full 768 rows.
  program.Bar->Destroy();
  EXPECT_TRUE(Eventually({&program}, [&] { return Observer().WorkAreaTopAndHeight().first == 0; }));
  EXPECT_EQ(Observer().WorkAreaTopAndHeight().second, kHeight);
  EXPECT_EQ(Observer().Cardinals(w, Atoms()._NET_WM_STRUT), (std::vector<std::uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(std::filesystem::file_size(program.Bar->SettingsFile()), 84u);
}

// The second, 19-pixel bar docks below the first. Its strut counts from the root edge, 37 + 19 =
// 56, so the work area top becomes 56.
TEST_F(X11AppBarShellTest, ASecondBarBelowTheFirstSeesItsStrip) {
  TBarProgram first(Display(), {});
  ASSERT_TRUE(first.Bar);
  ASSERT_TRUE(Eventually({&first}, [&] { return Observer().WorkAreaTopAndHeight().first == 37; }));
  TBarProgram second(Display(), [](TAppBarSettings& s) { s.szDockSize = {19, 19}; });
  ASSERT_TRUE(second.Bar);
  EXPECT_TRUE(Eventually({&first, &second}, [&] { return Observer().WorkAreaTopAndHeight().first == 56; }))
      << "work area top " << Observer().WorkAreaTopAndHeight().first;
  EXPECT_TRUE(Eventually({&first, &second}, [&] {
    return Observer().Geometry(second.Window) == TRect{0, 37, kWidth, 56};
  }));
  // Reads at once, with no wait, since the geometry wait above has already passed.
  EXPECT_EQ(Observer().Cardinals(second.Window, Atoms()._NET_WM_STRUT), (std::vector<std::uint32_t>{0, 0, 56, 0}));

  // When the first leaves, the second moves up into its place.
  first.Bar->Destroy();
  // After the first bar leaves, the second moves to y 0..19 and its reservation shrinks from 56 to
  // 19.
  EXPECT_TRUE(Eventually({&first, &second}, [&] {
    return Observer().Geometry(second.Window) == TRect{0, 0, kWidth, 19};
  }));
  EXPECT_TRUE(Eventually({&first, &second}, [&] { return Observer().WorkAreaTopAndHeight().first == 19; }));
  second.Bar->Destroy();
}

// Only one auto-hiding bar may hold an edge, even across separate connections and programs.
TEST_F(X11AppBarShellTest, OneAutoHideBarPerEdgeAcrossPrograms) {
  auto autoHide = [](TAppBarSettings& s) { s.bAutohide = true; };
  auto first = std::make_unique<TBarProgram>(Display(), autoHide);
  ASSERT_TRUE(first->Bar);
  EXPECT_TRUE(first->Bar->ABS().bAutohide);
  // Read at once, with no wait, right after construction.
  EXPECT_EQ(Observer().Cardinals(first->Window, Atoms()._NET_WM_STRUT), (std::vector<std::uint32_t>{0, 0, 0, 0}))
      << "an auto-hiding bar reserves nothing";
  EXPECT_TRUE(Eventually({first.get()},
                         [&] {
                           // A hidden top bar sits at 2 - 37 = -35, leaving 2 rows visible at the
                           // screen edge.
                           return Observer().Geometry(first->Window) == TRect{0, 2 - 37, kWidth, 2};
                         }))
      << "at " << Observer().Geometry(first->Window).Left << ',' << Observer().Geometry(first->Window).Top;

  TBarProgram second(Display(), autoHide);
  ASSERT_TRUE(second.Bar);
  // The refusal arrives through ShowInformation exactly once. The second bar then docks normally
  // and reserves 37 rows.
  ASSERT_EQ(second.BarWindow->FMessages.size(), 1u);
  EXPECT_EQ(second.BarWindow->FMessages[0], TAppBar::AutoHideRefusedText(EnglishTexts()));
  EXPECT_FALSE(second.Bar->ABS().bAutohide);
  EXPECT_TRUE(Eventually({first.get(), &second}, [&] { return Observer().WorkAreaTopAndHeight().first == 37; }));

  // A program that ends without letting go of its edge holds it no longer.
  first.reset();
  // With the first program gone, the second's auto-hide request succeeds with no new message. It
  // then reserves nothing, and the work area top returns to 0.
  second.Bar->ABS().bAutohide = true;
  second.Bar->UpdateBar();
  EXPECT_EQ(second.BarWindow->FMessages.size(), 1u);
  EXPECT_TRUE(second.Bar->ABS().bAutohide);
  EXPECT_TRUE(Eventually({&second}, [&] { return Observer().WorkAreaTopAndHeight().first == 0; }));
  second.Bar->Destroy();
}

TEST_F(X11AppBarShellTest, AFullScreenWindowSendsTheBarBelowUntilItGoes) {
  TBarProgram program(Display(), {});
  ASSERT_TRUE(program.Bar);
  const xcb_window_t bar = program.Window;
  // Waits for the initial above state so the later change to below is observed, not the starting
  // state.
  ASSERT_TRUE(Eventually({&program}, [&] { return Observer().HasState(bar, Atoms()._NET_WM_STATE_ABOVE); }));

  TClient game(Display());
  const xcb_window_t full = game.CreateWindow({0, 0, 640, 480});
  const xcb_atom_t fullscreen = game.Ewmh()._NET_WM_STATE_FULLSCREEN;
  // Setting _NET_WM_STATE before mapping is how a client asks for an initial state. Once mapped,
  // it would have to send a client message instead.
  xcb_change_property(game.Connection(), XCB_PROP_MODE_REPLACE, full, game.Ewmh()._NET_WM_STATE, XCB_ATOM_ATOM, 32, 1,
                      &fullscreen);
  xcb_map_window(game.Connection(), full);
  // The request call takes a non-const pointer while Ewmh() returns a const reference, hence the
  // cast.
  xcb_ewmh_request_change_active_window(const_cast<xcb_ewmh_connection_t*>(&game.Ewmh()), 0, full,
                                        XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME, XCB_WINDOW_NONE);
  xcb_flush(game.Connection());

  EXPECT_TRUE(Eventually({&program}, [&] { return program.Bar->FullScreenAppOpen(); }));
  EXPECT_TRUE(Eventually({&program}, [&] {
    return Observer().HasState(bar, Atoms()._NET_WM_STATE_BELOW) &&
           !Observer().HasState(bar, Atoms()._NET_WM_STATE_ABOVE);
  }));

  // Destroying the full-screen window should bring the bar back above other windows.
  xcb_destroy_window(game.Connection(), full);
  xcb_flush(game.Connection());
  EXPECT_TRUE(Eventually({&program}, [&] { return !program.Bar->FullScreenAppOpen(); }));
  EXPECT_TRUE(Eventually({&program}, [&] {
    return Observer().HasState(bar, Atoms()._NET_WM_STATE_ABOVE) &&
           !Observer().HasState(bar, Atoms()._NET_WM_STATE_BELOW);
  }));
  program.Bar->Destroy();
}

// A 3200-pixel root made of two RandR monitors: 1920 on the left, 1280 on the right.
class X11MonitorsTest : public testing::Test {
 protected:
  // 3200 is 1920 + 1280 across. The right monitor is only 1024 rows tall inside the 1080-row root.
  static constexpr int kRootWidth = 3200, kRootHeight = 1080;

  static void SetUpTestSuite() {
    // Without xrandr at this path, FSession stays null and every test skips.
    if (!test::TXvfbSession::XvfbInstalled() || access("/usr/bin/xrandr", X_OK) != 0) return;
    FSession = new test::TXvfbSession;
    if (!FSession->Start(kRootWidth, kRootHeight)) FStartError = FSession->Error();
  }
  static void TearDownTestSuite() {
    delete FSession;
    FSession = nullptr;
  }
  void SetUp() override {
    if (!FSession) GTEST_SKIP() << "Xvfb or xrandr is not installed";
    ASSERT_TRUE(FStartError.empty()) << FStartError;
    FObserver = std::make_unique<TClient>(FSession->Display());
    ASSERT_TRUE(FObserver->Ready());
  }

  // xrandr's monitor commands; a name starting with '*' is the primary monitor.
  void Xrandr(const std::vector<std::string>& args) {
    const test::TProcessResult r = test::RunProcess("/usr/bin/xrandr", args, {}, {{"DISPLAY", FSession->Display()}});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }
  void SetMonitors(bool leftPrimary) {
    // Removes monitors left by an earlier call; failures are ignored because on the first call
    // none exist.
    for (const char* name : {"LEFT", "RIGHT"})
      test::RunProcess("/usr/bin/xrandr", {"--delmonitor", name}, {}, {{"DISPLAY", FSession->Display()}});
    // The geometry reads width/millimetres x height/millimetres +x+y, so LEFT covers x 0..1919 and
    // RIGHT starts at x 1920.
    Xrandr({"--setmonitor", leftPrimary ? "*LEFT" : "LEFT", "1920/508x1080/286+0+0", "screen"});
    Xrandr({"--setmonitor", leftPrimary ? "RIGHT" : "*RIGHT", "1280/339x1024/271+1920+0", "none"});
  }

  static inline test::TXvfbSession* FSession = nullptr;
  static inline std::string FStartError;
  std::unique_ptr<TClient> FObserver;
};

TEST_F(X11MonitorsTest, DocksOnThePrimaryMonitorAndFollowsChanges) {
  SetMonitors(true);
  TBarProgram program(FSession->Display(), {});
  ASSERT_TRUE(program.Bar);
  const xcb_window_t w = program.Window;
  const auto& atoms = FObserver->Ewmh();
  ASSERT_EQ(program.Shell->Monitors().size(), 2u);
  // With LEFT marked primary, the shell reports it as the primary screen.
  EXPECT_EQ(program.Shell->PrimaryScreen(), (TRect{0, 0, 1920, 1080}));

  struct TCase {
    const char* Name;
    std::function<void()> Change;
    TRect Bar;
  };
  // Cases run in order, each starting from the state the previous left. When the chosen name is
  // absent, the bar falls back to the primary monitor, which is RIGHT since the second case.
  const TCase cases[] = {
      {"left primary", [] {}, {0, 0, 1920, 37}},
      {"right made primary", [&] { SetMonitors(false); }, {1920, 0, 3200, 37}},
      {"left chosen by name",
       [&] {
         program.Shell->SetMonitorName("LEFT");
         program.Bar->UpdateBar();
       },
       {0, 0, 1920, 37}},
      {"a chosen monitor that is gone",
       [&] {
         program.Shell->SetMonitorName("HDMI-9");
         program.Bar->UpdateBar();
       },
       {1920, 0, 3200, 37}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    // Top strip of 37 spanning the bar's columns, e.g. 1920..3199 when docked on RIGHT.
    const std::vector<std::uint32_t> strut{
        0, 0, 37, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(c.Bar.Left), static_cast<std::uint32_t>(c.Bar.Right - 1),
        0, 0};
    EXPECT_TRUE(Eventually({&program},
                           [&] {
                             return FObserver->Geometry(w) == c.Bar &&
                                    FObserver->Cardinals(w, atoms._NET_WM_STRUT_PARTIAL) == strut;
                           }))
        << "at " << FObserver->Geometry(w).Left << ',' << FObserver->Geometry(w).Top << " width "
        << FObserver->Geometry(w).Width();
    EXPECT_TRUE(Eventually({&program}, [&] { return FObserver->WorkAreaTopAndHeight().first == 37; }));
  }
  program.Bar->Destroy();
  // After Destroy, no strut is left, so the work area starts at row 0 again.
  EXPECT_TRUE(Eventually({&program}, [&] { return FObserver->WorkAreaTopAndHeight().first == 0; }));
}

}  // namespace
}  // namespace zentrix
