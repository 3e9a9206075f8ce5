// The bar's own follow-up of its dialogs and windows, in the real window on a private X server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/GradientPanel.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/LanguagePack.h"
#include "core/VersionInfo.h"
#include "feeds/OpenMeteo.h"
#include "gui/LocalizationController.h"
#include "gui/PresetAnswers.h"
#include "gui/X11Connection.h"
#include "settings/DataFiles.h"
#include "settings/WindowPlacement.h"
#include "support/GuiFixture.h"
#include "support/RunProcess.h"
#include "support/TestHttpServer.h"
#include "tools/ToolWindow.h"
#include "tools/ToolWindows.h"
#include "tools/Tools_DeskExp.h"

namespace zentrix::test {
// Read by SetUp: when it is false, every test of this fixture is skipped, because the bar needs an
// X display.
extern bool GXvfbRunning;

namespace {

// Reads the whole file in binary mode, so tests can compare exact bytes. A file that cannot be
// opened gives an empty string.
std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Each test builds its own main window through StartBar. The fixture owns the bar, its language
// controller and the fixed clock. A parameterised suite derives from it and reuses all of this.
class BarWindowTest : public TGuiTest {
 protected:
  // The base SetUp runs first, so the skip happens after it. Texts are switched to English before
  // any bar exists, so the English strings the tests look for match from the first tick.
  void SetUp() override {
    TGuiTest::SetUp();
    if (!GXvfbRunning) GTEST_SKIP() << "no private X server (Xvfb)";
    FLangCtrl = std::make_unique<TLocalizationController>(TLanguagePack({ZENTRIX_RESOURCES}), FTexts);
    FLangCtrl->SetLanguage(QStringLiteral("en"));
  }
  // The bar is destroyed before the language controller, because it was constructed with
  // *FLangCtrl. The base TearDown comes last, mirroring SetUp.
  void TearDown() override {
    FBar.reset();
    FLangCtrl.reset();
    TGuiTest::TearDown();
  }

  // Every test starts its bar here. Without a registerTools argument it installs an empty
  // registration, so every tool action has no window behind it. The reference stays valid until
  // FBar is reset.
  Twnd_zentrix_Main& StartBar(std::function<void(TToolWindows&)> registerTools = {}) {
    TMainWindowOptions options;
    // No tool window of the program's own unless the test brings one.
    options.RegisterTools = registerTools ? std::move(registerTools) : [](TToolWindows&) {};
    options.Version = BuildVersionInfo();
    options.ProgramFolder = ZENTRIX_RESOURCES;
    // Keeps the bar from going out for an update check while the tests run.
    options.NoUpdateCheck = true;
    // The bar reads the time from FClock, so a test can move the date with FClock.Set.
    options.Clock = &FClock;
    // Copied into the options at this point, so a test that brings a weather server must set
    // FWeatherHost before calling StartBar.
    options.WeatherHost = FWeatherHost;
    FBar = std::make_unique<Twnd_zentrix_Main>(std::move(options), FTexts, *FLangCtrl);
    // Shows the bar. Tests then wait with WaitFor for the first tick, rather than assuming the
    // panels are already drawn.
    FBar->ShowBar();
    return *FBar;
  }
  // Looks a panel up by object name. The name must be one of the bar's panels, because the result
  // is dereferenced at once.
  QString Panel(const char* name) const {
    return FBar->findChild<TGradientPanel*>(QString::fromLatin1(name))->Caption();
  }
  QString DatePanel() const { return FBar->findChild<TGradientPanel*>(QStringLiteral("DatePanel"))->Caption(); }
  // Valid only after StartBar, since the path comes from the running bar's data folder.
  std::filesystem::path SettingsFile() const { return SettingsFilePath(FBar->DataFolder()); }
  std::filesystem::path NamesFile() const { return NamesFilePath(FBar->DataFolder()); }
  // The files where the bar will look for them, before it starts.
  std::filesystem::path BarDataFolder() const { return DataFolderPath(DataFolder(), BuildVersionInfo()); }
  // The ofstream is a temporary, so it is flushed and closed at the end of its statement. The file
  // is therefore complete before StartBar reads it.
  std::filesystem::path WriteBeforeStart(const char* name, const std::string& content) const {
    std::filesystem::create_directories(BarDataFolder());
    std::ofstream(BarDataFolder() / name, std::ios::binary) << content;
    return BarDataFolder() / name;
  }

  // 1 March of a common year: the day name on line 61, as in a leap year.
  TFixedClock FClock{EncodeDateTime(TDateParts{2027, 3, 1, 12, 0, 0, 0})};
  // Handed both to the localization controller and to each bar.
  TInterfaceTexts FTexts;
  std::string FWeatherHost = "127.0.0.1:1";  // no weather service unless the test brings one
  std::unique_ptr<TLocalizationController> FLangCtrl;
  // Declared last, so it is destroyed before FClock, whose address is in the bar's options.
  std::unique_ptr<Twnd_zentrix_Main> FBar;
};

TEST_F(BarWindowTest, ADayNameEditedInThePreferencesShowsAtTheNextTickAndIsKept) {
  Twnd_zentrix_Main& bar = StartBar();
  // The first tick has drawn the date with the shipped name.
  ASSERT_TRUE(WaitFor([&] { return DatePanel().endsWith(QStringLiteral("1.3.2027")); }, 5000))
      << DatePanel().toStdString();
  // Proves that the name found later comes from the edit, not from the shipped file.
  ASSERT_FALSE(DatePanel().contains(QStringLiteral("Founders' Day")));

  // Armed before acPrefsExecute, which opens the dialog.
  ExpectModal([](QDialog& dialog) {
    auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    ASSERT_NE(memo, nullptr);
    QTextCursor line(memo->document()->findBlockByNumber(60));
    // Selecting the whole line makes the insert replace it, instead of adding text to the shipped
    // name.
    line.select(QTextCursor::LineUnderCursor);
    line.insertText(QStringLiteral("61=Founders' Day"));
    dialog.findChild<QAbstractButton*>(QStringLiteral("bOK"))->click();
  });
  bar.acPrefsExecute();

  // The panel puts the day name first, then " - ", then the date.
  EXPECT_TRUE(WaitFor([&] { return DatePanel().startsWith(QStringLiteral("Founders' Day - ")); }, 3000))
      << DatePanel().toStdString();
  const std::vector<std::string> kept = LoadDayNames(NamesFile());
  ASSERT_GE(kept.size(), 61u);
  EXPECT_EQ(kept[60], "61=Founders' Day");
  EXPECT_TRUE(std::filesystem::exists(SettingsFile())) << "OK writes the settings file at once";
}

// Another bar holds auto hide on the top edge: the refusal leaves the menu's mark off, in step
// with the saved value, and a second click asks again instead of silently turning it off.
TEST_F(BarWindowTest, AutoHideMarkFollowsARefusal) {
  // winId() creates a native X window without showing it, so the property below can name a real
  // window id.
  QWidget other;
  other.winId();
  xcb_connection_t* x = X11Connection();
  ASSERT_NE(x, nullptr);
  // 24 is the length of the atom's name. only_if_exists=0 creates the atom if the server lacks it.
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(x, 0, 24, "_ZENTRIX_APPBAR_AUTOHIDE");
  // The xcb reply is allocated with malloc, so it is released with free.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(xcb_intern_atom_reply(x, cookie, nullptr), &free);
  ASSERT_NE(atom, nullptr);
  // Of the four slots, only the second names a holder: the other window.
  const std::uint32_t holders[4] = {XCB_WINDOW_NONE, static_cast<std::uint32_t>(other.winId()), XCB_WINDOW_NONE,
                                    XCB_WINDOW_NONE};
  // Replaces the property on the root window with four 32-bit window ids.
  xcb_change_property(x, XCB_PROP_MODE_REPLACE, xcb_setup_roots_iterator(xcb_get_setup(x)).data->root, atom->atom,
                      XCB_ATOM_WINDOW, 32, 4, holders);
  // Flushed so the property is on the server before the bar starts and reads it.
  xcb_flush(x);

  Twnd_zentrix_Main& bar = StartBar();
  QAction* autoHide = bar.findChild<QAction*>(QStringLiteral("acAutoHide"));
  ASSERT_NE(autoHide, nullptr);
  ASSERT_FALSE(autoHide->isChecked());
  // Each pass queues one answer for the refusal message. Two passes show that a second click asks
  // again, rather than turning the mark off silently.
  for (int click = 0; click < 2; ++click) {
    NextAnswer(QMessageBox::Ok);
    autoHide->trigger();
    EXPECT_EQ(preset_answers::Answered().size(), click + 1) << "each click asks the shell and tells its refusal";
    EXPECT_FALSE(autoHide->isChecked()) << "click " << click;
    EXPECT_FALSE(bar.Settings().AH) << "click " << click;
  }
}

// The keyless weather service (the default) answering on loopback: the panel's text, the place
// found once and kept, a quarter hour's answer reused, and a failed refresh keeping the last
// weather on the panel with a hint that says since when.
TEST_F(BarWindowTest, KeylessWeatherFillsThePanelAndAFailureLeavesItStale) {
  test::TTestHttpServer server;
  const std::string search = "/v1/search?name=Prague&count=10&language=en&format=json";
  // The search finds one place. Its coordinates are what the forecast query below is built from.
  server.Route(search, test::TTestReply::Ok(R"({"results":[{"name":"Prague","latitude":50.08804,"longitude":14.42076,)"
                                            R"("country_code":"CZ","admin1":"Prague","country":"Czechia"}]})",
                                            "application/json"));
  const std::string forecast = OpenMeteoForecastQuery(50.08804, 14.42076);
  server.Route(forecast, test::TTestReply::Ok(
                             R"({"utc_offset_seconds":3600,"current":{"time":"2027-03-01T12:45","temperature_2m":18.2,)"
                             R"("is_day":1,"weather_code":2,"wind_speed_10m":7.6,"wind_direction_10m":236},)"
                             R"("daily":{"time":["2027-03-01","2027-03-02","2027-03-03","2027-03-04","2027-03-05"],)"
                             R"("weather_code":[2,61,3,0,45],"temperature_2m_max":[19,15,12,14,9],)"
                             R"("temperature_2m_min":[8,7,5,3,2]}})",
                             "application/json"));
  // Must precede StartBar, which copies the host into the options.
  FWeatherHost = server.HostPort();
  Twnd_zentrix_Main& bar = StartBar();
  // temperature_2m 18.2 shows as "18 °C", and weather_code 2 shows as "Partly Cloudy".
  ASSERT_TRUE(WaitFor([&] { return Panel("WeatherPanel") == QStringLiteral("18 °C - Partly Cloudy"); }, 10000))
      << Panel("WeatherPanel").toStdString();
  // The place is kept as name,country|latitude|longitude with four decimals: 50.08804 becomes
  // 50.0880, and 14.42076 becomes 14.4208.
  EXPECT_EQ(bar.Settings().WLG, "Prague,CZ|50.0880|14.4208");
  EXPECT_NE(FileBytes(SettingsFile()).find("WLG=Prague,CZ|50.0880|14.4208"), std::string::npos);

  // FClock has not moved since the first answer, so the bar must reuse that answer.
  bar.WeatherPanelDblClick();  // within the quarter hour: the answer is shown again, not asked again
  QTest::qWait(300);
  EXPECT_EQ(server.RequestCount(forecast), 1);

  // The route is replaced, so the next forecast request gets a 404 with an HTML body.
  server.Route(forecast, test::TTestReply::NotFound("<html>busy</html>"));
  // A TDateTime counts days, so 20/1440 is 20 minutes. That is past the quarter hour, so the
  // cached answer may no longer be reused.
  FClock.Set(FClock.NowLocal() + 20.0 / 1440);
  // Called directly, rather than waiting for the real timer interval.
  bar.WeatherTimerTimer();
  ASSERT_TRUE(WaitFor([&] { return server.RequestCount(forecast) == 2; }, 10000));
  const auto* panel = bar.findChild<TGradientPanel*>(QStringLiteral("WeatherPanel"));
  ASSERT_TRUE(
      WaitFor([&] { return panel->toolTip().contains(QStringLiteral("Could not refresh; weather of")); }, 10000))
      << panel->toolTip().toStdString();
  EXPECT_EQ(Panel("WeatherPanel"), QStringLiteral("18 °C - Partly Cloudy")) << "the last good weather stays";
  EXPECT_EQ(server.RequestCount(search), 1) << "the place found once is not searched again";
  // A second call straight after the failure must not reach the server; the count stays at 2.
  bar.WeatherTimerTimer();  // backing off: the timer does not ask again at once
  QTest::qWait(300);
  EXPECT_EQ(server.RequestCount(forecast), 2);
}

TEST_F(BarWindowTest, CancelledPreferencesLeaveTheSettingsAndDayNamesFilesAlone) {
  Twnd_zentrix_Main& bar = StartBar();
  // Saving first makes both files exist, so the bytes and times taken next are something to
  // compare against.
  bar.SaveBarSettingsNow();
  const std::string settings = FileBytes(SettingsFile());
  const std::string names = FileBytes(NamesFile());
  // The write times catch a rewrite with the same bytes, which the byte comparison alone would
  // miss.
  const auto settingsTime = std::filesystem::last_write_time(SettingsFile());
  const auto namesTime = std::filesystem::last_write_time(NamesFile());
  ASSERT_FALSE(names.empty());

  ExpectModal([](QDialog& dialog) {
    auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    // Replaces all of the names, so any save after Cancel would change the file.
    memo->setPlainText(QStringLiteral("1=Changed and then cancelled"));
    dialog.findChild<QAbstractButton*>(QStringLiteral("bCancel"))->click();
  });
  bar.acPrefsExecute();
  // Lets any deferred work run before the files are compared.
  QApplication::processEvents();

  EXPECT_EQ(FileBytes(SettingsFile()), settings);
  EXPECT_EQ(FileBytes(NamesFile()), names);
  EXPECT_EQ(std::filesystem::last_write_time(SettingsFile()), settingsTime);
  EXPECT_EQ(std::filesystem::last_write_time(NamesFile()), namesTime);
}

// Two tool windows of the frame alone, standing in for the calendar and the RSS reader.
void RegisterTwoWindows(TToolWindows& windows) {
  // Only these two kinds are registered. The other tool actions have no factory, so the bar offers
  // them disabled.
  for (TToolKind kind : {TToolKind::tkCalendar, TToolKind::tkRSS})
    windows.Register(
        kind, [kind](QWidget* owner, const TToolContext& context) { return new TToolWindow(owner, context, kind); });
}

// Returns null if the bar has no action of that name.
QAction* Action(Twnd_zentrix_Main& bar, const char* name) { return bar.findChild<QAction*>(QString::fromLatin1(name)); }

TEST_F(BarWindowTest, OnlyTheToolWindowsTheProgramHasAreOfferedAndTheFirstRequestCreates) {
  Twnd_zentrix_Main& bar = StartBar(RegisterTwoWindows);
  struct TCase {
    const char* Action;
    bool Enabled;
  };
  // acPrefs stays enabled without any tool window, because the preferences belong to the bar.
  for (const TCase& c : {TCase{"acCalendar", true}, TCase{"acRSS", true}, TCase{"acCalculator", false},
                         TCase{"acNotepad", false}, TCase{"acDeskExpOnOff", false}, TCase{"acPrefs", true}})
    EXPECT_EQ(Action(bar, c.Action)->isEnabled(), c.Enabled) << c.Action;

  Action(bar, "acCalendar")->trigger();
  TToolWindow* calendar = bar.ToolWindows().Window(TToolKind::tkCalendar);
  ASSERT_NE(calendar, nullptr);
  EXPECT_TRUE(WaitFor([&] { return calendar->isVisible(); }));
  // Parented to the bar, which is why closing the bar also destroys it.
  EXPECT_EQ(calendar->parentWidget(), &bar);
  // Closing only hides the window, so the second trigger can show the same object.
  calendar->close();
  Action(bar, "acCalendar")->trigger();
  EXPECT_EQ(bar.ToolWindows().Window(TToolKind::tkCalendar), calendar) << "a second request shows the same window";
  EXPECT_TRUE(calendar->isVisible());
  // The reader was never requested, so it was never created.
  EXPECT_EQ(bar.ToolWindows().Window(TToolKind::tkRSS), nullptr);
}

TEST_F(BarWindowTest, PanelClickBringsBackOpenWindowsOnlyAndDeactivationSavesThem) {
  Twnd_zentrix_Main& bar = StartBar(RegisterTwoWindows);
  Action(bar, "acCalendar")->trigger();
  Action(bar, "acRSS")->trigger();
  TToolWindow* calendar = bar.ToolWindows().Window(TToolKind::tkCalendar);
  TToolWindow* reader = bar.ToolWindows().Window(TToolKind::tkRSS);
  ASSERT_TRUE(WaitFor([&] { return calendar->isVisible() && reader->isVisible(); }));
  reader->close();
  // Minimised, but still open; the reader above was closed instead.
  calendar->showMinimized();
  ASSERT_TRUE(WaitFor([&] { return calendar->isMinimized(); }));

  // Brings back only windows that are open, so the closed reader stays hidden.
  bar.PanelClick();
  EXPECT_TRUE(WaitFor([&] { return !calendar->isMinimized(); })) << "an open window comes back";
  EXPECT_FALSE(reader->isVisible()) << "a closed window stays closed";

  // Moves go through the window manager, so the test waits until the position has taken.
  calendar->move(40, 120);
  ASSERT_TRUE(WaitFor([&] { return calendar->pos() == QPoint(40, 120); }));
  // Deactivation writes the placements of the tool windows to the settings file.
  bar.ApplicationEventsDeactivate();
  TSettingsStore file(SettingsFile());
  const std::optional<TWindowPlacement> placement = RestorePlacement(file, ToolOf(TToolKind::tkCalendar).StoragePath);
  ASSERT_TRUE(placement.has_value()) << "the calendar's placement is in the file at once";
  EXPECT_EQ(placement->Left, 40);
  EXPECT_EQ(placement->Top, 120);
}

TEST_F(BarWindowTest, ClosingTheBarDestroysTheToolWindowsItCreated) {
  Twnd_zentrix_Main& bar = StartBar(RegisterTwoWindows);
  Action(bar, "acCalendar")->trigger();
  // A QPointer turns null when the window is destroyed, so the check after close stays valid.
  QPointer<TToolWindow> calendar = bar.ToolWindows().Window(TToolKind::tkCalendar);
  ASSERT_TRUE(calendar);
  calendar->move(60, 140);
  ASSERT_TRUE(WaitFor([&] { return calendar->pos() == QPoint(60, 140); }));
  bar.close();
  // Checked straight after close without waiting, so the bar must destroy the window during close.
  EXPECT_TRUE(calendar.isNull());
  TSettingsStore file(SettingsFile());
  const std::optional<TWindowPlacement> placement = RestorePlacement(file, ToolOf(TToolKind::tkCalendar).StoragePath);
  ASSERT_TRUE(placement.has_value());
  EXPECT_EQ(placement->Left, 60) << "the place it had when the bar closed";
}

// Values the bar cannot read take their defaults one by one; the others load, the message comes
// when the bar is up, and the file keeps the user's text.
TEST_F(BarWindowTest, BadValuesTakeTheirDefaultsAloneAndAreToldOnceTheBarIsUp) {
  // BL is not a boolean, TU overflows, and WRI is not a number. DT=N and the unknown section 计算器
  // are valid and must survive.
  const std::string text =
      "[主要]\nBL=perhaps\nWL=Oslo,NO\nTU=99999999999999\nWRI=abc\nDT=N\nEN=Konference\n"
      "[计算器]\nNormPos=10,20,600,480\n";
  const std::filesystem::path file = WriteBeforeStart("Zentrix.ini", text);
  // Queued before start, since the message comes only once the bar is up.
  NextAnswer(QMessageBox::Ok);
  Twnd_zentrix_Main& bar = StartBar();
  EXPECT_TRUE(bar.isVisible());
  // Empty here means the message was deferred until after the bar was shown.
  EXPECT_TRUE(preset_answers::Answered().isEmpty()) << "the message came before the bar was up";
  ASSERT_TRUE(WaitFor([] { return !preset_answers::Answered().isEmpty(); }));
  const std::string message = preset_answers::Answered().front().toStdString();
  // The message names the file and each bad entry as section\key=value.
  for (const std::string& part : {file.string(), std::string("主要\\BL=perhaps"),
                                  std::string("主要\\TU=99999999999999"), std::string("主要\\WRI=abc")})
    EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;

  // The defaults that the bad values fall back to: BL true, TU 0, WRI 60.
  EXPECT_TRUE(bar.Settings().BL);
  EXPECT_EQ(bar.Settings().TU, 0);
  EXPECT_EQ(bar.Settings().WRI, 60);
  EXPECT_EQ(bar.Settings().WL, "Oslo,NO") << "keys after a bad one are read";
  // N reads as false; the value is not counted as bad.
  EXPECT_FALSE(bar.Settings().DT);
  EXPECT_EQ(bar.Settings().EN, "Konference");

  bar.SaveBarSettingsNow();
  const std::string saved = FileBytes(file);
  // A save keeps the user's original text for the bad keys, rather than writing the defaults over
  // it.
  for (const char* line : {"\nBL=perhaps\n", "\nTU=99999999999999\n", "\nWRI=abc\n", "\nDT=N\n", "\nWL=Oslo,NO\n",
                           "[计算器]\nNormPos=10,20,600,480\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line << " is gone:\n" << saved;
}

// Lowers the file-size limit of this process, as a full disk would refuse the next write.
class TDiskFull {
 public:
  // Keeps the old limits so End can restore them. SIGXFSZ is ignored, so a write past the limit
  // fails with an error instead of ending the process.
  TDiskFull() {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldSignal = signal(SIGXFSZ, SIG_IGN);
    // The soft limit drops to 16 bytes while the hard limit is kept, so End can raise it again.
    const rlimit small{16, FOld.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  }
  // End may already have run; setting the same limits again does no harm.
  ~TDiskFull() { End(); }
  void End() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    signal(SIGXFSZ, FOldSignal);
  }

 private:
  rlimit FOld{};
  sighandler_t FOldSignal = nullptr;
};

// A settings file that cannot be read, or a save that fails: the bar runs on, says so once, and
// saves again when it can.
TEST_F(BarWindowTest, SettingsThatCannotBeSavedAreToldOnceAndTheBarRunsOn) {
  // The two cases share one body: a file too large to load, and a save refused by a full disk.
  for (const bool tooLarge : {true, false}) {
    SCOPED_TRACE(tooLarge ? "file too large" : "disk full");
    // The previous pass's bar is dropped and its folder removed, so each case starts from nothing.
    FBar.reset();
    preset_answers::Clear();
    std::filesystem::remove_all(BarDataFolder());
    // The EN value alone is kMaxSettingsBytes long, so the header and newline push the file over
    // the limit.
    const std::string large = "[主要]\nEN=" + std::string(kMaxSettingsBytes, 'x') + "\n";
    if (tooLarge) {
      WriteBeforeStart("Zentrix.ini", large);
      // The answer for the "too large" message shown at start.
      NextAnswer(QMessageBox::Ok);
    }
    Twnd_zentrix_Main& bar = StartBar(RegisterTwoWindows);
    if (tooLarge) {
      ASSERT_TRUE(WaitFor([] { return preset_answers::Answered().size() == 1; }));
      EXPECT_TRUE(preset_answers::Answered().front().contains(QStringLiteral("too large")));
    }
    Action(bar, "acCalendar")->trigger();
    TToolWindow* calendar = bar.ToolWindows().Window(TToolKind::tkCalendar);
    ASSERT_TRUE(WaitFor([&] { return calendar->isVisible(); }));
    const int before = static_cast<int>(preset_answers::Answered().size());

    std::optional<TDiskFull> full;
    // The limit starts only after the calendar is open, so starting the bar is not affected.
    if (!tooLarge) full.emplace();
    // A single answer is queued, because two failed saves must show only one message.
    NextAnswer(QMessageBox::Ok);
    for (const int x : {40, 50}) {
      calendar->move(x, 120);
      ASSERT_TRUE(WaitFor([&] { return calendar->pos() == QPoint(x, 120); }));
      bar.ApplicationEventsDeactivate();
      bar.SaveBarSettingsNow();
    }
    // Restored before the checks, so the follow-up save in the disk-full case has room.
    if (full) full->End();
    ASSERT_EQ(preset_answers::Answered().size(), before + 1) << "told once";
    EXPECT_TRUE(preset_answers::Answered().back().contains(QStringLiteral("could not be saved")))
        << preset_answers::Answered().back().toStdString();
    EXPECT_TRUE(bar.isVisible());

    if (tooLarge) {
      // A file that was never loaded keeps its size; saving would have shrunk it.
      EXPECT_EQ(std::filesystem::file_size(SettingsFile()), large.size()) << "a file not read is not written";
    } else {
      // With room again, the next save writes what was kept.
      bar.ApplicationEventsDeactivate();
      // The placement is read back from the file to see what the save after restoring wrote.
      TSettingsStore file(SettingsFile());
      const std::optional<TWindowPlacement> placement =
          RestorePlacement(file, ToolOf(TToolKind::tkCalendar).StoragePath);
      ASSERT_TRUE(placement.has_value());
      // 50 is the last position, kept in memory while saves failed.
      EXPECT_EQ(placement->Left, 50);
    }
  }
}

// Another program changes the file while the bar runs (zentrix-cli's settings set, a tool
// window's section): the bar's next saves write only what the bar changed.
TEST_F(BarWindowTest, ChangesMadeWhileTheBarRunsSurviveItsSaves) {
  Twnd_zentrix_Main& bar = StartBar();
  bar.SaveBarSettingsNow();
  {
    // A second store stands in for the other program. Leaving the scope after Flush ends its part
    // before the bar saves.
    TSettingsStore cli(SettingsFile());
    cli.WriteInteger(BarPath("WRI"), 30);
    cli.WriteString("计算器\\NormPos", "5,6,300,200");
    cli.Flush();
  }
  // Turning the ticker off changes DT, giving the bar its own change to save.
  bar.acTickerExecute();  // the ticker off: a save with a change of the bar's own
  bar.ApplicationEventsDeactivate();
  TSettingsStore file(SettingsFile());
  EXPECT_FALSE(file.ReadBoolean(BarPath("DT"), true));
  // The bar's save kept the outside value 30, instead of writing back its own older WRI.
  EXPECT_EQ(file.ReadInteger(BarPath("WRI"), 0), 30);
  EXPECT_EQ(file.ReadString("计算器\\NormPos", ""), "5,6,300,200");
}

// A day-names file over the size the bar loads: the preferences' OK leaves it as it is.
TEST_F(BarWindowTest, ADayNamesFileThatWasNotLoadedIsNotWrittenByOk) {
  std::string names;
  // Each line is "key=" plus 40 letters. day % 366 + 1 keeps keys between 1 and 366.
  for (int day = 1; names.size() < 1099722; ++day)
    names += std::to_string(day % 366 + 1) + "=" + std::string(40, 'n') + "\n";
  // Cuts the last line part-way, so the file has exactly this size.
  names.resize(1099722);
  const std::filesystem::path file = WriteBeforeStart("Zentrix.dat", names);
  Twnd_zentrix_Main& bar = StartBar();
  ExpectModal([](QDialog& dialog) {
    auto* memo = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    ASSERT_NE(memo, nullptr);
    // The memo is left empty and read-only, so there is no text that OK could write.
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->placeholderText().contains(QStringLiteral("too large"))) << memo->placeholderText().toStdString();
    dialog.findChild<QAbstractButton*>(QStringLiteral("bOK"))->click();
  });
  bar.acPrefsExecute();
  // Size and bytes both unchanged after OK.
  EXPECT_EQ(std::filesystem::file_size(file), 1099722u);
  EXPECT_EQ(FileBytes(file), names);
}

// Long day names: the shipped Czech name of 28 October, and an English observance.
struct TLongNameCase {
  const char* Name;
  const char* Language;
  TDateParts Day;
  const char* DayName;
  const char* DateText;
};

// Makes gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const TLongNameCase& c, std::ostream* os) { *os << c.Name; }

class BarDatePanelTest : public BarWindowTest, public testing::WithParamInterface<TLongNameCase> {};

TEST_P(BarDatePanelTest, TakesTheWidthItNeedsAndElidesOnlyTheName) {
  const TLongNameCase& c = GetParam();
  // Set before StartBar, so the bar starts in the case's language.
  FLangCtrl->SetLanguage(QString::fromLatin1(c.Language));
  // Moves the fixed clock to the case's day, which has the long name.
  FClock.Set(EncodeDateTime(c.Day));
  Twnd_zentrix_Main& bar = StartBar();
  auto* date = bar.findChild<TGradientPanel*>(QStringLiteral("DatePanel"));
  auto* label = bar.findChild<TGradientPanel*>(QStringLiteral("IconPanel"));
  const QString name = QString::fromUtf8(c.DayName);
  const QString day = QString::fromUtf8(c.DateText);  // the end of the date; the weekday is the locale's
  // Measures with the panel's own font, so the widths match what it draws.
  const QFontMetrics metrics(date->font());

  // On the whole screen the panel holds all of it, and its hint says the same.
  ASSERT_TRUE(
      WaitFor([&] { return DatePanel().startsWith(name + QStringLiteral(" - ")) && DatePanel().endsWith(day); }, 5000))
      << DatePanel().toStdString();
  const QString whole = DatePanel();
  // Removing the name leaves " - weekday, d.m.yyyy", the part that is never elided.
  const QString dateText = whole.mid(name.size());  // " - weekday, d.m.yyyy"
  // The panel is at least 12 pixels wider than its text.
  EXPECT_GE(date->width(), metrics.horizontalAdvance(whole) + 12);
  EXPECT_EQ(date->toolTip(), whole);

  // The widths of the other panels and the icon. Together with the date they decide how much room
  // is left.
  int others = 0;
  for (const char* n : {"SystemPanel", "APMPanel", "CPUPanel", "MemPanel", "TimePanel"})
    others += bar.findChild<TGradientPanel*>(QString::fromLatin1(n))->width();
  others += bar.findChild<QWidget*>(QStringLiteral("Icon"))->width();
  struct TWidth {
    const char* Name;
    int Width;
    bool Elided;
  };
  int labelBefore = label->width();
  // The first width fits the whole text plus 54, so only the label has to shrink. The second fits
  // only the date part plus 74, so the name must be elided.
  for (const TWidth& w : {TWidth{"the label gives way", others + metrics.horizontalAdvance(whole) + 14 + 40, false},
                          TWidth{"the name is elided", others + metrics.horizontalAdvance(dateText) + 14 + 60, true}}) {
    SCOPED_TRACE(w.Name);
    bar.resize(w.Width, bar.height());
    // Resizing goes through the window manager, so the test waits for the width to take.
    ASSERT_TRUE(WaitFor([&] { return bar.width() == w.Width; }, 2000)) << bar.width() << " for " << w.Width;
    // Lets the layout run at the new width before any panel is measured.
    QApplication::processEvents();
    // Every shown panel must end inside the bar; none may be pushed past its right edge.
    for (const TGradientPanel* p : bar.findChildren<TGradientPanel*>()) {
      if (!p->isHidden()) {
        EXPECT_LE(p->mapTo(&bar, QPoint(p->width(), 0)).x(), bar.width()) << p->objectName().toStdString();
      }
    }
    EXPECT_TRUE(DatePanel().endsWith(dateText)) << DatePanel().toStdString();
    EXPECT_EQ(DatePanel() == whole, !w.Elided) << DatePanel().toStdString();
    EXPECT_LE(metrics.horizontalAdvance(DatePanel()) + 12, date->width()) << DatePanel().toStdString();
    // The hint always holds the full text, even while the panel elides it.
    EXPECT_EQ(date->toolTip(), whole);
    // A hidden label counts as zero width, so it still counts as having shrunk.
    const int labelNow = label->isHidden() ? 0 : label->width();
    EXPECT_LT(labelNow, labelBefore) << "the free-text label gives way first";
    labelBefore = labelNow;
  }
  // The elided text still begins with the name's first two characters, followed by U+2026, the
  // ellipsis.
  EXPECT_TRUE(DatePanel().startsWith(name.left(2))) << DatePanel().toStdString();
  EXPECT_TRUE(DatePanel().contains(QChar(0x2026))) << DatePanel().toStdString();
}

// Test names come from the Name field, so each Name must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Names, BarDatePanelTest,
                         testing::Values(TLongNameCase{"Czech28October", "cs", TDateParts{2026, 10, 28, 12, 0, 0, 0},
                                                       "Den vzniku samostatného československého státu", "28.10.2026"},
                                         TLongNameCase{"WomensDay", "en", TDateParts{2026, 3, 8, 12, 0, 0, 0},
                                                       "International Women's Day", "8.3.2026"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The magnifier and a stand-in spreadsheet, whose hot key is the magnifier's freeze key.
void RegisterMagnifierAndSheet(TToolWindows& windows) {
  // The real magnifier, since the test depends on its freeze behaviour.
  windows.Register(TToolKind::tkDeskExp, [](QWidget* owner, const TToolContext& context) {
    return new Twnd_zentrix_DeskExp(owner, context);
  });
  // A plain tool window for the spreadsheet, enough to see whether the hot key created one.
  windows.Register(TToolKind::tkSpreadsheet, [](QWidget* owner, const TToolContext& context) {
    return new TToolWindow(owner, context, TToolKind::tkSpreadsheet);
  });
}

TEST_F(BarWindowTest, CtrlAltSFreezesTheActiveMagnifierAndOpensTheSpreadsheetOtherwise) {
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool";
  Twnd_zentrix_Main& bar = StartBar(RegisterMagnifierAndSheet);
  // True when xdotool exits with 0, meaning the key was sent.
  const auto ctrlAltS = [] { return RunProcess("/usr/bin/xdotool", {"key", "ctrl+alt+s"}, {}, {}, 10).ExitCode == 0; };
  Action(bar, "acDeskExp")->trigger();
  auto* magnifier = qobject_cast<Twnd_zentrix_DeskExp*>(bar.ToolWindows().Window(TToolKind::tkDeskExp));
  ASSERT_NE(magnifier, nullptr);
  // The magnifier must be active, since the key freezes it only while it is active.
  ASSERT_TRUE(WaitFor([&] { return magnifier->isActiveWindow(); }));

  ASSERT_TRUE(ctrlAltS());
  // Active() turning false is how the freeze shows.
  ASSERT_TRUE(WaitFor([&] { return !magnifier->Active(); }, 3000)) << "the key did not reach the magnifier";
  // Gives a spreadsheet that might wrongly open time to appear before its absence is checked.
  QTest::qWait(200);
  EXPECT_EQ(bar.ToolWindows().Window(TToolKind::tkSpreadsheet), nullptr) << "the spreadsheet opened too";

  // The bar's on/off action works the same switch.
  Action(bar, "acDeskExpOnOff")->trigger();
  EXPECT_TRUE(magnifier->Active());
  Action(bar, "acDeskExpOnOff")->trigger();
  EXPECT_FALSE(magnifier->Active());

  // With another window active the key is the spreadsheet's again.
  QWidget other;
  other.resize(200, 100);
  other.show();
  // Another active window means the magnifier is no longer active, so the key goes to the
  // spreadsheet.
  other.activateWindow();
  ASSERT_TRUE(WaitFor([&] { return other.isActiveWindow(); }));
  ASSERT_TRUE(ctrlAltS());
  EXPECT_TRUE(WaitFor([&] { return bar.ToolWindows().Window(TToolKind::tkSpreadsheet) != nullptr; }, 3000));
  // The spreadsheet opening did not change the magnifier's state.
  EXPECT_FALSE(magnifier->Active());
}

}  // namespace
}  // namespace zentrix::test
