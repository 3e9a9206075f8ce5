// The real program under its own Xvfb and openbox: docking, the single instance, the clock,
// hot keys another client holds, and closing from the menu.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/BuildInfo.h"
#include "core/Clock.h"
#include "core/VersionInfo.h"
#include "platform/Autostart.h"
#include "settings/BarSettings.h"
#include "settings/DataFiles.h"
#include "settings/SettingsStore.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"
#include "support/XvfbSession.h"

// The test process's own environment, copied into each child before the overrides.
extern char** environ;

namespace zentrix::test {
namespace {

using namespace std::chrono_literals;

// A running program with its own environment; killed when the test leaves it running.
class TChild {
 public:
  // The child gets the parent's environment minus each variable that env overrides, then the
  // overrides themselves. Without the removal a variable such as DISPLAY could appear twice, once
  // from the test run and once for the Xvfb session.
  TChild(const std::string& program, const std::vector<std::string>& args,
         const std::map<std::string, std::string>& env) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!env.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
    }
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A failed spawn leaves FPid at -1, which the destructor skips.
    if (posix_spawn(&FPid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) FPid = -1;
  }
  ~TChild() {
    // Only a child not yet reaped is killed and waited for, so no program outlives the object.
    if (FPid > 0 && !FExited) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  pid_t Pid() const { return FPid; }
  // The exit status once the program ended within the time; nothing while it still runs.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout) {
    // Polls every 20 ms without blocking, and checks at least once even with a zero timeout. A
    // child ended by a signal reports -1.
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FExited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
  }
  bool Running() {
    int status = 0;
    // A reaped child cannot be waited for again, so once FExited is set it alone gives the answer.
    if (FExited) return false;
    if (waitpid(FPid, &status, WNOHANG) == FPid) FExited = true;
    return !FExited;
  }

 private:
  pid_t FPid = -1;
  bool FExited = false;
};

// Reads what the test needs from the X server.
class TX {
 public:
  explicit TX(const std::string& display) {
    // One connection serves every query of the test, and the root is that of the first screen.
    FConn = xcb_connect(display.c_str(), nullptr);
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
  }
  ~TX() { xcb_disconnect(FConn); }
  xcb_connection_t* Conn() const { return FConn; }
  xcb_window_t Root() const { return FRoot; }
  xcb_atom_t Atom(const char* name) {
    // only_if_exists is 0, so a name the server does not know yet is created. With no reply the
    // result is XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        FConn, xcb_intern_atom(FConn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(r);
    return atom;
  }
  std::vector<std::uint32_t> Cardinals(xcb_window_t w, const char* property) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        FConn, xcb_get_property(FConn, 0, w, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (r && r->format == 32) {
      const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
      // The value length is in bytes, so dividing by 4 gives the count of values.
      values.assign(data, data + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return values;
  }
  std::string Name(xcb_window_t w) {
    std::string name;
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        FConn, xcb_get_property(FConn, 0, w, Atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (r)
      name.assign(static_cast<const char*>(xcb_get_property_value(r)),
                  static_cast<std::size_t>(xcb_get_property_value_length(r)));
    free(r);
    return name;
  }
  // The bar's top-level window: named after the application, of the dock type.
  xcb_window_t FindBar() { return Find(FRoot); }
  // The window's place on the root window.
  std::array<int, 4> Geometry(xcb_window_t w) {
    std::array<int, 4> r{-1, -1, -1, -1};
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(FConn, xcb_get_geometry(FConn, w), nullptr);
    // Translating the window's origin gives its place on the root even when a window manager frame
    // is its parent.
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(FConn, xcb_translate_coordinates(FConn, w, FRoot, 0, 0), nullptr);
    // The result is left, top, right, bottom, with right and bottom exclusive. It is -1 in all
    // four if either reply is missing.
    if (g && t) r = {t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
    free(g);
    free(t);
    return r;
  }
  // Top of the work area of desktop 0.
  std::optional<std::uint32_t> WorkAreaTop() {
    // _NET_WORKAREA holds x, y, width and height for each desktop, so index 1 is the top of
    // desktop 0. Fewer than four values mean no work area is set.
    const auto area = Cardinals(FRoot, "_NET_WORKAREA");
    if (area.size() < 4) return std::nullopt;
    return area[1];
  }

 private:
  xcb_window_t Find(xcb_window_t parent) {
    // Searches depth-first from parent. A window whose tree cannot be read counts as having no
    // children.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(FConn, xcb_query_tree(FConn, parent), nullptr);
    if (!tree) return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    xcb_window_t found = XCB_WINDOW_NONE;
    for (int i = 0; i < count && found == XCB_WINDOW_NONE; ++i) {
      if (Name(children[i]) == kApplicationTitle) {
        const auto types = Cardinals(children[i], "_NET_WM_WINDOW_TYPE");
        // Both the title and the first window type must match, so a window with the bar's title
        // that is not a dock is passed over.
        if (!types.empty() && types[0] == Atom("_NET_WM_WINDOW_TYPE_DOCK")) found = children[i];
      }
      // A child that does not match is searched below, because a window manager can place the bar
      // under a frame window.
      if (found == XCB_WINDOW_NONE) found = Find(children[i]);
    }
    free(tree);
    return found;
  }
  xcb_connection_t* FConn;
  xcb_window_t FRoot;
};

template <typename F>
bool WaitFor(F condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

// The dump holds key=value lines. A line without "=" is ignored, a later line for the same key
// wins, and a missing file gives an empty map.
std::map<std::string, std::string> ReadPanels(const std::filesystem::path& file) {
  std::map<std::string, std::string> panels;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) panels[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return panels;
}

class BarE2ETest : public testing::Test {
 protected:
  void SetUp() override {
    // Without Xvfb the whole fixture is skipped rather than failed.
    if (!TXvfbSession::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(FSession.Start(FScreenWidth, FScreenHeight)) << FSession.Error();
    // The X connection can only be made once the session has a display, hence the optional member
    // filled here.
    FX.emplace(FSession.Display());
    std::filesystem::create_directories(FHome.Path() / "runtime");
    // XDG_RUNTIME_DIR must be private to its owner, as the XDG base directory rules require.
    std::filesystem::permissions(FHome.Path() / "runtime", std::filesystem::perms::owner_all);
    // Every path the program uses points into the temporary home, so runs touch neither the user's
    // files nor each other's. ZENTRIX_PANEL_DUMP names the file that ReadPanels reads the panel
    // texts from.
    FEnv = {{"DISPLAY", FSession.Display()},
            {"HOME", FHome.Path().string()},
            {"XDG_CONFIG_HOME", (FHome.Path() / "config").string()},
            {"XDG_DATA_HOME", (FHome.Path() / "data").string()},
            {"XDG_RUNTIME_DIR", (FHome.Path() / "runtime").string()},
            {"ZENTRIX_PANEL_DUMP", Dump().string()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"LANG", "C.UTF-8"}};
  }

  std::filesystem::path Dump() const { return FHome.Path() / "panels.txt"; }
  std::filesystem::path SettingsFile() const {
    // Derived from the data home and the build's version information.
    return SettingsFilePath(DataFolderPath(FHome.Path() / "data", BuildVersionInfo()));
  }
  // Settings written before the start; the feed points at a port nobody listens on.
  void WriteSettings(bool dt, const std::string& feed = "http://127.0.0.1:9/feed.xml", TDateTime event = 0) {
    TSettingsStore store(SettingsFile());
    TBarSettings s;
    s.DT = dt;
    s.RSS = feed;
    // A nonzero event time switches the countdown on, and 0 leaves it off.
    s.EC = event != 0;
    s.EN = "Launch";
    s.EDT = event;
    s.WRI = 0;
    // A fresh home has no data folder yet, so it is created before the values are saved and
    // flushed.
    std::filesystem::create_directories(SettingsFile().parent_path());
    SaveBarSettings(store, s);
    store.Flush();
  }
  std::unique_ptr<TChild> StartBar(std::vector<std::string> args = {}) {
    // Each start copies FEnv as it stands then, so a test's changes to FEnv apply to its later
    // starts.
    return std::make_unique<TChild>(ZENTRIX_PROGRAM, args, FEnv);
  }
  bool WaitDocked(std::uint32_t strut) {
    return WaitFor(
        [&] {
          const xcb_window_t bar = FX->FindBar();
          if (bar == XCB_WINDOW_NONE) return false;
          const auto partial = FX->Cardinals(bar, "_NET_WM_STRUT_PARTIAL");
          return partial.size() == 12 && partial[2] == strut && FX->WorkAreaTop() == strut;
        },
        15s);
  }
  void Screenshot(const std::string& name) {
    std::filesystem::create_directories(ZENTRIX_ARTIFACTS);
    const std::string file = std::string(ZENTRIX_ARTIFACTS) + "/" + name + ".png";
    // ImageMagick's import captures the whole root window into the artifacts folder, and a failed
    // capture fails the test.
    const TProcessResult r = RunProcess("/usr/bin/import", {"-display", FSession.Display(), "-window", "root", file});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
  }
  // Opens the icon's menu and chooses an entry with the keyboard: "Up" is the last, Exit;
  // "Down" the first, auto hide.
  void ChooseFromMenu(const std::string& key, int times = 1) {
    const std::map<std::string, std::string> env = {{"DISPLAY", FSession.Display()}};
    // The click at 8,8 opens the icon's menu. The 700 ms pause lets the menu appear before keys
    // are sent.
    RunProcess("/usr/bin/xdotool", {"mousemove", "8", "8", "click", "1"}, {}, env);
    std::this_thread::sleep_for(700ms);
    std::vector<std::string> keys = {"key"};
    // The key is pressed `times` times, then Return chooses the highlighted entry.
    for (int i = 0; i < times; ++i) keys.push_back(key);
    keys.push_back("Return");
    RunProcess("/usr/bin/xdotool", keys, {}, env);
  }
  void ExitFromMenu() { ChooseFromMenu("Up"); }

  // Panels that lie outside [left, right) x [top, bottom) of the root, and how many were seen.
  std::pair<std::string, int> PanelsOutside(int left, int top, int right, int bottom) {
    std::string outside;
    int seen = 0;
    for (const auto& [key, value] : ReadPanels(Dump())) {
      // Only keys ending in ".Rect" carry a panel's rectangle, so other panel texts are passed
      // over.
      if (key.size() < 5 || key.compare(key.size() - 5, 5, ".Rect") != 0) continue;
      ++seen;
      int l = 0, t = 0, r = 0, b = 0;
      // A rectangle counts as outside if it does not parse as four numbers, goes past the bounds
      // on any side, or has no width. For example "10,0,10,19" fails because right equals left.
      if (std::sscanf(value.c_str(), "%d,%d,%d,%d", &l, &t, &r, &b) != 4 || l < left || t < top || r > right ||
          b > bottom || r <= l)
        outside += key + "=" + value + " ";
    }
    return {outside, seen};
  }

  // Derived fixtures change the screen size in their constructors, which run before SetUp starts
  // the session with it.
  int FScreenWidth = 1024;
  int FScreenHeight = 768;
  TXvfbSession FSession;
  std::optional<TX> FX;
  TTempDir FHome;
  std::map<std::string, std::string> FEnv;
};

TEST_F(BarE2ETest, DocksAtTheTopAndReservesItsStrip) {
  struct TCase {
    const char* Name;
    bool DT;
    std::uint32_t Strut;
  };
  // With the ticker row the strip is 37 pixels, and without it 19.
  for (const TCase& c : {TCase{"ticker_on", true, 37}, TCase{"ticker_off", false, 19}}) {
    SCOPED_TRACE(c.Name);
    WriteSettings(c.DT);
    auto bar = StartBar();
    ASSERT_TRUE(WaitDocked(c.Strut)) << "strut " << c.Strut << ", work area top " << FX->WorkAreaTop().value_or(9999);
    const xcb_window_t window = FX->FindBar();
    const auto strut = FX->Cardinals(window, "_NET_WM_STRUT");
    ASSERT_EQ(strut.size(), 4u);
    EXPECT_EQ(strut[2], c.Strut);
    // The panels are filled by then.
    ASSERT_TRUE(WaitFor([&] { return ReadPanels(Dump()).count("TimePanel"); }, 5s));
    // The pause lets the window finish drawing before the screenshot.
    std::this_thread::sleep_for(1500ms);
    Screenshot(std::string("bar-docked-") + c.Name);
    // Killing the bar must give the strip back. The work area top returns to 0 before the next
    // case starts in the same session.
    bar.reset();
    ASSERT_TRUE(WaitFor([&] { return FX->WorkAreaTop() == 0u; }, 10s));
  }
}

TEST_F(BarE2ETest, SecondStartEndsAtOnceAndLeavesTheFirstRunning) {
  WriteSettings(false);
  auto first = StartBar();
  ASSERT_TRUE(WaitDocked(19));
  const auto started = std::chrono::steady_clock::now();
  // The second start must exit with 0 within 3 s of its spawn, while the first keeps running and
  // its strip stays at 19.
  auto second = StartBar();
  const std::optional<int> status = second->WaitExit(5s);
  ASSERT_TRUE(status.has_value()) << "the second start still runs";
  EXPECT_EQ(*status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(first->Running());
  EXPECT_EQ(FX->WorkAreaTop(), 19u);
}

TEST_F(BarE2ETest, TimePanelTurnsEverySecond) {
  // A countdown to two days and three hours from now.
  WriteSettings(false, "http://127.0.0.1:9/feed.xml", SystemClock().NowLocal() + 2.125);
  auto bar = StartBar();
  ASSERT_TRUE(WaitDocked(19));
  std::vector<std::string> seen;
  const auto end = std::chrono::steady_clock::now() + 4500ms;
  // The dump is sampled every 100 ms for 4.5 s and each new TimePanel text is kept once, so four
  // distinct seconds are expected.
  while (std::chrono::steady_clock::now() < end) {
    const std::string time = ReadPanels(Dump())["TimePanel"];
    if (!time.empty() && (seen.empty() || seen.back() != time)) seen.push_back(time);
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_GE(seen.size(), 4u);
  // Reads hh:mm:ss at offsets 0, 3 and 6 as seconds of the day.
  const auto seconds = [](const std::string& t) {
    return std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 + std::stoi(t.substr(6, 2));
  };
  // Adding 86400 before the remainder keeps midnight right: 23:59:59 to 00:00:00 gives (0 − 86399
  // + 86400) % 86400 = 1.
  for (std::size_t i = 1; i < seen.size(); ++i)
    EXPECT_EQ((seconds(seen[i]) - seconds(seen[i - 1]) + 86400) % 86400, 1) << seen[i - 1] << " -> " << seen[i];
  const auto panels = ReadPanels(Dump());
  for (const char* panel : {"SystemPanel", "CPUPanel", "MemPanel", "APMPanel", "DatePanel"}) {
    EXPECT_NE(panels.at(panel), "?") << panel;
    EXPECT_FALSE(panels.at(panel).empty()) << panel;
  }
  EXPECT_EQ(panels.at("CPUPanel").rfind("CPU: ", 0), 0u);
  const std::string countdown = panels.at("ECPanel");
  // Two days and three hours, started a few seconds before, reads 02:59:xx, or exactly 03:00:00
  // within its first second.
  EXPECT_TRUE(countdown.rfind("Launch: 00.00.02 02:59:", 0) == 0 ||
              countdown.rfind("Launch: 00.00.02 03:00:00", 0) == 0)
      << countdown;
  EXPECT_EQ(panels.at("MemPanel").rfind("Mem: ", 0), 0u);
}

TEST_F(BarE2ETest, TickerShowsTheFeedServedOnLoopback) {
  TTestHttpServer server;
  server.Route("/world.xml", TTestReply::Ok("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>World</title>"
                                            "<link>http://example.org/</link><description>News</description>"
                                            "<item><title>First &amp; foremost</title><link>http://example.org/1</link>"
                                            "<description>One</description></item>"
                                            "<item><title>Second</title><link>http://example.org/2</link>"
                                            "<description>Two</description></item></channel></rss>",
                                            "application/rss+xml"));
  // The second route answers with an HTML error page instead of a feed.
  server.Route("/broken.xml", TTestReply::NotFound("<html><body>gone</body></html>"));
  struct TCase {
    const char* Name;
    std::string Target;
    std::string Line;
    std::string Hint;
  };
  // The hint's second line, written as "\n" in the dump, says when the items were loaded.
  for (const TCase& c :
       {TCase{"valid", "/world.xml", "   .::.   First & foremost   .::.   Second   .::.", "World\\nLoaded: "},
        TCase{"failing", "/broken.xml", "", "This URL is not valid RSS feed."}}) {
    SCOPED_TRACE(c.Name);
    // The previous case's dump is removed, so its texts cannot satisfy this case's wait.
    std::filesystem::remove(Dump());
    WriteSettings(true, server.Url(c.Target));
    auto bar = StartBar();
    ASSERT_TRUE(WaitDocked(37));
    EXPECT_TRUE(WaitFor([&] { return ReadPanels(Dump())["TickerHint"].rfind(c.Hint, 0) == 0; }, 10s))
        << ReadPanels(Dump())["TickerHint"];
    // The ticker line joins item titles with ".::." separators, with "&amp;" decoded. A failing
    // feed leaves the line empty.
    EXPECT_EQ(ReadPanels(Dump())["Ticker"], c.Line);
    EXPECT_GE(server.RequestCount(c.Target), 1);
    if (c.Line.size()) Screenshot("bar-ticker");
    bar.reset();
    ASSERT_TRUE(WaitFor([&] { return FX->WorkAreaTop() == 0u; }, 10s));
  }
}

TEST_F(BarE2ETest, AutoHideFromTheMenuReservesNothingAndIsSaved) {
  WriteSettings(false);
  auto bar = StartBar();
  ASSERT_TRUE(WaitDocked(19));
  ChooseFromMenu("Down");
  EXPECT_TRUE(WaitFor([&] { return FX->WorkAreaTop() == 0u; }, 5s)) << FX->WorkAreaTop().value_or(9999);
  EXPECT_TRUE(bar->Running());
  // The choice must reach the settings file, not only the running bar.
  EXPECT_TRUE(WaitFor([&] { return TSettingsStore(SettingsFile()).ReadBoolean(BarPath("AH"), false); }, 5s));
}

TEST_F(BarE2ETest, PreferencesTurnTheTickerOffAndTheStripShrinks) {
  WriteSettings(true);
  auto bar = StartBar();
  ASSERT_TRUE(WaitDocked(37));
  // Above Exit and its separator: the preferences.
  ChooseFromMenu("Up", 2);
  const std::map<std::string, std::string> env = {{"DISPLAY", FSession.Display()}};
  std::this_thread::sleep_for(1500ms);
  Screenshot("preferences-open");
  // The first category button has the focus: down to the RSS page, into its controls, the
  // ticker's check box off, and OK as the default button.
  RunProcess("/usr/bin/xdotool", {"key", "Down", "Down", "Down", "Down", "Tab", "Tab"}, {}, env);
  // The pause lets the focus settle on the check box before the screenshot.
  std::this_thread::sleep_for(300ms);
  Screenshot("preferences-rss");
  // space clears the ticker's check box and Return presses OK.
  RunProcess("/usr/bin/xdotool", {"key", "space", "Return"}, {}, env);
  // Applying the settings shrinks the reserved strip from 37 to 19.
  ASSERT_TRUE(WaitDocked(19)) << "work area top " << FX->WorkAreaTop().value_or(9999);
  EXPECT_EQ(FX->Cardinals(FX->FindBar(), "_NET_WM_STRUT").at(2), 19u);
  // The strip shrinks as the settings are applied, a moment before they are written.
  EXPECT_TRUE(WaitFor([&] { return !TSettingsStore(SettingsFile()).ReadBoolean(BarPath("DT"), true); }, 5s));
  EXPECT_TRUE(bar->Running());
  Screenshot("preferences-ticker-off");

  // The choice outlives the run.
  ExitFromMenu();
  // Exiting from the menu ends the program; the restart with the same home must dock at 19, read
  // back from the file.
  ASSERT_TRUE(bar->WaitExit(20s).has_value());
  auto again = StartBar();
  EXPECT_TRUE(WaitDocked(19)) << "work area top " << FX->WorkAreaTop().value_or(9999);
}

// Hostile files in the data folder: the bar still docks, with a message on the screen where
// there is something to tell. A value it cannot read does not stop the keys after it (DT=N: the
// ticker's row is off), and a FIFO in place of a file is never opened.
TEST_F(BarE2ETest, HostileFilesInTheDataFolderStillLetTheBarDock) {
  struct TCase {
    const char* Name;
    std::string Settings;  // empty: a FIFO in place of Zentrix.ini
    bool NamesFifo;
    std::uint32_t Strut;
  };
  // bad_values: the unreadable values before DT=N must not stop it from being read, so the strip
  // is 19. fifo_settings: no settings can be read and the strip is 37, as with the ticker on.
  // fifo_day_names: the settings turn the ticker off while the names file is a FIFO.
  const TCase cases[] = {
      {"bad_values", "[主要]\nBL=perhaps\nWRI=abc\nTU=99999999999999\nDT=N\n", false, 19},
      {"fifo_settings", "", false, 37},
      {"fifo_day_names", "[主要]\nDT=N\nWRI=0\n", true, 19},
  };
  const std::filesystem::path folder = SettingsFile().parent_path();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The whole data folder is cleared between cases, so no FIFO carries over from an earlier
    // case.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (c.Settings.empty()) {
      ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0600), 0);
    } else {
      std::ofstream(SettingsFile(), std::ios::binary) << c.Settings;
    }
    if (c.NamesFifo) {
      // A FIFO blocks a reader until a writer opens it, so a bar that opened this one would not
      // dock and WaitDocked would fail.
      ASSERT_EQ(mkfifo(NamesFilePath(folder).c_str(), 0600), 0);
    }
    auto bar = StartBar();
    ASSERT_TRUE(WaitDocked(c.Strut)) << "strut " << c.Strut << ", work area top " << FX->WorkAreaTop().value_or(9999);
    EXPECT_TRUE(bar->Running());
    std::this_thread::sleep_for(1s);
    Screenshot(std::string("bar-hostile-") + c.Name);
    bar.reset();
    ASSERT_TRUE(WaitFor([&] { return FX->WorkAreaTop() == 0u; }, 10s));
  }
}

// The keycode of a Latin letter in the server's keyboard map.
xcb_keycode_t KeycodeOf(xcb_connection_t* c, std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Keycodes run from min_keycode to max_keycode inclusive.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
  xcb_keycode_t found = 0;
  if (map) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    // The map lists keysyms_per_keycode entries for each keycode in turn. Lowercase Latin letters
    // have keysyms equal to their ASCII codes, so 'k' is passed as is.
    for (int k = 0; k < count && !found; ++k)
      for (int i = 0; i < map->keysyms_per_keycode; ++i)
        if (syms[k * map->keysyms_per_keycode + i] == keysym)
          found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
    free(map);
  }
  // Returns 0 when nothing matches; X never uses 0 as a keycode.
  return found;
}

TEST_F(BarE2ETest, ClosingFromTheMenuSavesAndGivesTheStripBack) {
  // Another client holds Ctrl+Alt+K before the bar starts.
  const xcb_keycode_t k = KeycodeOf(FX->Conn(), 'k');
  ASSERT_NE(k, 0);
  // The grab on the root for Ctrl+Mod1+K is checked at once, so the key is held before the bar
  // starts.
  xcb_generic_error_t* error = xcb_request_check(
      FX->Conn(), xcb_grab_key_checked(FX->Conn(), 1, FX->Root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, k,
                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  ASSERT_EQ(error, nullptr);

  auto bar = StartBar();
  ASSERT_TRUE(WaitDocked(37));
  ASSERT_TRUE(WaitFor([&] { return ReadPanels(Dump()).count("TimePanel"); }, 5s));
  // Closing must still work when one hot key could not be taken.
  ExitFromMenu();
  const std::optional<int> status = bar->WaitExit(20s);
  ASSERT_TRUE(status.has_value()) << "the bar did not close from its menu";
  EXPECT_EQ(*status, 0);
  // The strip is given back once the bar has exited.
  EXPECT_TRUE(WaitFor([&] { return FX->WorkAreaTop() == 0u; }, 5s));

  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
  TSettingsStore store(SettingsFile());
  struct TKey {
    const char* Key;
    std::string Expected;
  };
  // Each key must be in the file after closing. The default "(missing)" makes an absent key
  // visible in the failure message.
  for (const TKey& key : {TKey{"acCalculator_ShortCut", "0"}, TKey{"acCalendar_ShortCut", "49234"},
                          TKey{"acDeskExp_ShortCut", "49228"}, TKey{"WL", "Prague,CZ"}, TKey{"RRI", "15"}})
    EXPECT_EQ(store.ReadString(BarPath(key.Key), "(missing)"), key.Expected) << key.Key;
  EXPECT_TRUE(store.ReadBoolean(BarPath("DT"), false));
  // NormPos is checked by its raw name: the section, a backslash, then the key.
  EXPECT_TRUE(store.ValueExists(std::string(kBarSection) + "\\NormPos"));
}

// Dense screens: QT_SCALE_FACTOR, or the X resources' Xft.dpi that Qt scales by.
struct TScaleCase {
  const char* Name;
  const char* ScaleFactor;  // null: not set
  int XftDpi;               // 0: not set
  std::uint32_t Strut;      // 37 logical pixels in device pixels
};

// Names the case in test output instead of printing its bytes.
void PrintTo(const TScaleCase& c, std::ostream* os) { *os << c.Name; }

class BarScaleE2ETest : public BarE2ETest, public testing::WithParamInterface<TScaleCase> {
 protected:
  BarScaleE2ETest() {
    FScreenWidth = 1920;
    FScreenHeight = 1080;
  }
};

TEST_P(BarScaleE2ETest, StrutWorkAreaAndPanelsInDevicePixels) {
  const TScaleCase& c = GetParam();
  // FEnv is changed before StartBar copies it, so the bar starts with the factor.
  if (c.ScaleFactor) FEnv["QT_SCALE_FACTOR"] = c.ScaleFactor;
  if (c.XftDpi) {
    if (access("/usr/bin/xrdb", X_OK) != 0) GTEST_SKIP() << "xrdb is not installed";
    // xrdb -merge reads Xft.dpi from standard input into the server's resources before the bar
    // starts.
    const TProcessResult r = RunProcess("/usr/bin/xrdb", {"-merge"}, "Xft.dpi: " + std::to_string(c.XftDpi) + "\n",
                                        {{"DISPLAY", FSession.Display()}});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }
  WriteSettings(true);
  auto bar = StartBar();
  ASSERT_TRUE(WaitDocked(c.Strut)) << "work area top " << FX->WorkAreaTop().value_or(9999);
  const xcb_window_t window = FX->FindBar();
  EXPECT_TRUE(WaitFor(
      [&] {
        // The window must start at the top left, span the full 1920 width and be exactly Strut
        // device pixels tall.
        return FX->Geometry(window) == std::array<int, 4>{0, 0, 1920, int(c.Strut)};
      },
      5s))
      << "width " << FX->Geometry(window)[2] - FX->Geometry(window)[0] << " height "
      << FX->Geometry(window)[3] - FX->Geometry(window)[1];
  // In the partial strut, index 2 is the top height, and indexes 8 and 9 are the first and last
  // columns it covers, 0 to 1919 inclusive.
  EXPECT_EQ(FX->Cardinals(window, "_NET_WM_STRUT_PARTIAL"),
            (std::vector<std::uint32_t>{0, 0, c.Strut, 0, 0, 0, 0, 0, 0, 1919, 0, 0}));
  // At least eight panel rectangles must be dumped before the bounds are checked, so an empty dump
  // cannot pass.
  ASSERT_TRUE(WaitFor([&] { return PanelsOutside(0, 0, 1920, int(c.Strut)).second >= 8; }, 5s));
  EXPECT_EQ(PanelsOutside(0, 0, 1920, int(c.Strut)).first, "");
  std::this_thread::sleep_for(1s);
  Screenshot(std::string("bar-scale-") + c.Name);
}

// Factor 2 gives 74 and 1.25 gives 46.25, taken as 46. Xft.dpi 144 is 1.5 times 96 and gives 55.5,
// taken as 56, while 192 gives 74.
INSTANTIATE_TEST_SUITE_P(Scales, BarScaleE2ETest,
                         testing::Values(TScaleCase{"factor2", "2", 0, 74}, TScaleCase{"factor1_25", "1.25", 0, 46},
                                         TScaleCase{"xftdpi144", nullptr, 144, 56},
                                         TScaleCase{"xftdpi192", nullptr, 192, 74}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A 3200-pixel root made of a 1920 and a 1280 RandR monitor.
class BarMonitorsE2ETest : public BarE2ETest {
 protected:
  BarMonitorsE2ETest() {
    FScreenWidth = 3200;
    FScreenHeight = 1080;
  }
  void SetMonitors(bool leftPrimary) {
    const std::map<std::string, std::string> env = {{"DISPLAY", FSession.Display()}};
    // Both monitors are deleted first, with the result ignored, because they do not exist on the
    // first call.
    for (const char* name : {"LEFT", "RIGHT"}) RunProcess("/usr/bin/xrandr", {"--delmonitor", name}, {}, env);
    // The geometry is width/mm x height/mm + x + y, and a leading "*" marks the primary monitor.
    // LEFT covers columns 0 to 1919, RIGHT 1920 to 3199.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--setmonitor", leftPrimary ? "*LEFT" : "LEFT", "1920/508x1080/286+0+0", "screen"},
          std::vector<std::string>{"--setmonitor", leftPrimary ? "RIGHT" : "*RIGHT", "1280/339x1024/271+1920+0",
                                   "none"}}) {
      const TProcessResult r = RunProcess("/usr/bin/xrandr", args, {}, env);
      ASSERT_EQ(r.ExitCode, 0) << r.Err;
    }
  }
};

TEST_F(BarMonitorsE2ETest, DocksOnThePrimaryMonitorAndMovesWithIt) {
  if (access("/usr/bin/xrandr", X_OK) != 0) GTEST_SKIP() << "xrandr is not installed";
  SetMonitors(true);
  WriteSettings(true);
  auto bar = StartBar();
  ASSERT_TRUE(WaitDocked(37));
  const xcb_window_t window = FX->FindBar();
  struct TCase {
    const char* Name;
    bool LeftPrimary;
    int Left, Right;
  };
  for (const TCase& c : {TCase{"left", true, 0, 1920}, TCase{"right", false, 1920, 3200}}) {
    SCOPED_TRACE(c.Name);
    SetMonitors(c.LeftPrimary);
    // The strut covers only the primary monitor's columns, with an inclusive end, hence Right − 1:
    // for the right monitor, 1920 to 3199.
    const std::vector<std::uint32_t> strut{0, 0, 37, 0, 0, 0, 0, 0, std::uint32_t(c.Left), std::uint32_t(c.Right - 1),
                                           0, 0};
    EXPECT_TRUE(WaitFor(
        [&] {
          return FX->Geometry(window) == std::array<int, 4>{c.Left, 0, c.Right, 37} &&
                 FX->Cardinals(window, "_NET_WM_STRUT_PARTIAL") == strut;
        },
        10s))
        << "at " << FX->Geometry(window)[0] << " width " << FX->Geometry(window)[2] - FX->Geometry(window)[0];
    EXPECT_TRUE(WaitFor([&] { return PanelsOutside(c.Left, 0, c.Right, 37).first.empty(); }, 5s))
        << PanelsOutside(c.Left, 0, c.Right, 37).first;
    // The pause lets the bar redraw at its new place before the screenshot.
    std::this_thread::sleep_for(1200ms);
    Screenshot(std::string("bar-monitors-") + c.Name);
  }
}

// The log-on entry: written at the first start for the program that runs, a user's switched-off
// entry left alone, and removed when the setting is off.
TEST_F(BarE2ETest, LogOnEntryFollowsTheSettingAndLeavesTheUsersChoiceAlone) {
  const std::filesystem::path entry = FHome.Path() / "config" / "autostart" / "Valtri-Zentrix.desktop";
  // The bar lives only within the lambda. Leaving it kills the program, so each call is one
  // complete start.
  const auto startAndDock = [&] {
    auto bar = StartBar();
    EXPECT_TRUE(WaitDocked(19));
  };
  WriteSettings(false);
  startAndDock();
  const std::filesystem::path installed = std::filesystem::path(kInstallBinFolder) / "zentrix";
  // The first start writes an entry built from the running program and the installed zentrix in
  // kInstallBinFolder.
  EXPECT_EQ(TTempDir::Read(entry),
            platform::AutostartEntryText(kApplicationTitle, platform::AutostartCommand(ZENTRIX_PROGRAM, installed)));

  const std::string switchedOff = "[Desktop Entry]\nType=Application\nExec=zentrix\nHidden=true\n";
  FHome.Write("config/autostart/Valtri-Zentrix.desktop", switchedOff);
  startAndDock();
  // An entry marked Hidden=true is the user's switched-off choice and must stay byte for byte.
  EXPECT_EQ(TTempDir::Read(entry), switchedOff);

  FHome.Write("config/autostart/Valtri-Zentrix.desktop", "[Desktop Entry]\nType=Application\nExec=zentrix\n");
  {
    TSettingsStore store(SettingsFile());
    // With SAL off, the next start removes the entry, even one without Hidden.
    store.WriteBoolean(BarPath("SAL"), false);
    store.Flush();
  }
  startAndDock();
  EXPECT_FALSE(std::filesystem::exists(entry));
}

}  // namespace
}  // namespace zentrix::test
