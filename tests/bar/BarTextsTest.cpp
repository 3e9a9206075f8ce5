// The bar's refresh texts, weather captions and the application of its settings, without a window.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

#include "appbar/FakeAppBar.h"
#include "bar/BarTexts.h"
#include "core/DateTime.h"
#include "feeds/OpenMeteo.h"

namespace zentrix {
namespace {

// Builds a day from calendar fields: the time defaults to midnight and the milliseconds are zero.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return EncodeDateTime({y, mo, d, h, mi, s, 0}); }

// A day-names list whose line n reads "n=Name n".
std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(std::to_string(i) + "=Name " + std::to_string(i));
  return names;
}

// Lines is the length of the name list. DF picks the date format: 0 gives "day.month.year" and 1
// gives the Hebrew date.
struct TDateCase {
  const char* Name;
  TDateTime Day;
  int Lines;
  int DF;
  std::string Expected;
};

class DatePanelTextTest : public testing::TestWithParam<TDateCase> {};

TEST_P(DatePanelTextTest, NamesTheDayAndFormatsTheDate) {
  const TDateCase& c = GetParam();
  EXPECT_EQ(DatePanelText(Names(c.Lines), c.Day, c.DF, EnglishWeekdayName, EnglishTexts()), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatePanelTextTest,
    testing::Values(TDateCase{"FirstMarchCommonYear", At(2013, 3, 1), 366, 0, "Name 61 - Friday, 1.3.2013"},
                    TDateCase{"FirstMarchLeapYear", At(2012, 3, 1), 366, 0, "Name 61 - Thursday, 1.3.2012"},
                    TDateCase{"LeapDay", At(2012, 2, 29), 366, 0, "Name 60 - Wednesday, 29.2.2012"},
                    TDateCase{"LastDayCommonYear", At(2013, 12, 31), 366, 0, "Name 366 - Tuesday, 31.12.2013"},
                    TDateCase{"ListTooShort", At(2013, 3, 1), 60, 0, "Day 61 - Friday, 1.3.2013"},
                    TDateCase{"UnknownFormatLeavesDateEmpty", At(2013, 3, 1), 366, 7, "Name 61 - "}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DatePanelTextTest, HebrewFormatUsesTheHebrewDate) {
  // 5 September counts 31+29+31+30+31+30+31+31 = 244 days before it, plus 5, which gives name 249.
  const std::string text = DatePanelText(Names(366), At(2013, 9, 5), 1, EnglishWeekdayName, EnglishTexts());
  EXPECT_EQ(text, "Name 249 - Yom Chamishi, 1. Tishri 5774");
}

struct TSimpleCase {
  const char* Name;
  std::string Actual;
  std::string Expected;
};

class PanelTextTest : public testing::TestWithParam<TSimpleCase> {};

// Actual is computed when the case values are built, before any test runs, so this test only
// compares strings.
TEST_P(PanelTextTest, Reads) { EXPECT_EQ(GetParam().Actual, GetParam().Expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelTextTest,
    testing::Values(TSimpleCase{"Midnight", TimeText(At(2013, 3, 1)), "00:00:00"},
                    TSimpleCase{"Afternoon", TimeText(At(2013, 3, 1, 23, 5, 9)), "23:05:09"},
                    TSimpleCase{"CpuWithin", CpuText(37), "CPU: 37%"},
                    TSimpleCase{"CpuFull", CpuText(100), "CPU: 100%"},
                    TSimpleCase{"CpuAboveHundred", CpuText(101), "CPU: 0%"},
                    TSimpleCase{"CpuNegative", CpuText(-3), "CPU: 0%"}, TSimpleCase{"Mem", MemText(64), "Mem: 64%"},
                    TSimpleCase{"CountdownWidth", CountdownWidthText("Launch"), "Launch: 00.00.00 00:00:00"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The version is inserted as plain text, so "%s%n" appears literally instead of acting as a
// format.
TEST(UpdateQuestionTest, PutsTheVersionInOnce) {
  EXPECT_EQ(UpdateQuestion("2.1.0.7", EnglishTexts()),
            "New version 2.1.0.7 is available.\r\nDo you want to download it?");
  // A published version is text, not a format.
  EXPECT_EQ(UpdateQuestion("%s%n", EnglishTexts()), "New version %s%n is available.\r\nDo you want to download it?");
}

struct TCountdownCase {
  const char* Name;
  TDateTime Now;
  std::string Caption;
  bool Expired;
};

class CountdownTest : public testing::TestWithParam<TCountdownCase> {};

TEST_P(CountdownTest, ShowsTimeLeftAndRetiresAfterTheDay) {
  const TCountdownCase& c = GetParam();
  // The event is at 18:00 on 5 March 2013. From the event time to the end of that day the caption
  // is the name alone and Expired stays false. Expired turns true only on 6 March.
  const TCountdownText t = CountdownPanelText("Launch", At(2013, 3, 5, 18, 0, 0), c.Now);
  EXPECT_EQ(t.Caption, c.Caption);
  EXPECT_EQ(t.Expired, c.Expired);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountdownTest,
    testing::Values(TCountdownCase{"NinetyMinutesBefore", At(2013, 3, 5, 16, 30, 0), "Launch: 00.00.00 01:30:00",
                                   false},
                    // A tick a few milliseconds after the second still counts whole seconds.
                    TCountdownCase{"JustAfterTheSecond", At(2013, 3, 5, 16, 30, 0) + 0.004 / kSecondsPerDay,
                                   "Launch: 00.00.00 01:30:00", false},
                    TCountdownCase{"DaysBefore", At(2013, 3, 3, 17, 0, 0), "Launch: 00.00.02 01:00:00", false},
                    TCountdownCase{"AtTheEvent", At(2013, 3, 5, 18, 0, 0), "Launch", false},
                    TCountdownCase{"LaterThatDay", At(2013, 3, 5, 23, 59, 59), "Launch", false},
                    TCountdownCase{"NextDay", At(2013, 3, 6, 0, 0, 1), "Launch", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The refresh in order, with sources that count how often they are read.
class BarRefreshTest : public testing::Test {
 protected:
  // Three sources: uptime in seconds (45 days 3:04:05), memory 42% and power on battery at 100%.
  // Each one counts its reads in Reads.
  TBarRefresh MakeRefresh() {
    return TBarRefresh({[this] {
                          ++Reads["uptime"];
                          return 45 * 86400.0 + 3 * 3600 + 4 * 60 + 5;
                        },
                        [this] {
                          ++Reads["memory"];
                          return 42;
                        },
                        [this] {
                          ++Reads["power"];
                          TPowerStatus s;
                          s.ACLineStatus = 0;
                          s.BatteryLifePercent = 100;
                          return s;
                        }},
                       EnglishTexts());
  }
  // The settings a tick reads: date format, event and EC.
  static TBarSettings Event(std::string name, TDateTime date, bool ec) {
    TBarSettings s;
    s.DF = 0;
    s.EN = std::move(name);
    s.EDT = date;
    s.EC = ec;
    return s;
  }
  std::map<std::string, int> Reads;
  // 366 names, one per leap-year day.
  std::vector<std::string> FNames = Names(366);
};

TEST_F(BarRefreshTest, FillsEveryPanelAndComputesTheDateOncePerDay) {
  TBarRefresh refresh = MakeRefresh();
  TBarSettings settings = Event("", 0, false);
  struct TStep {
    TDateTime Now;
    bool DateChanged;
  };
  // The first tick and the first tick of 2 March report DateChanged. The later ticks on the same
  // day do not.
  const std::vector<TStep> steps = {{At(2013, 3, 1, 23, 59, 58), true},
                                    {At(2013, 3, 1, 23, 59, 59), false},
                                    {At(2013, 3, 2, 0, 0, 0), true},
                                    {At(2013, 3, 2, 0, 0, 1), false}};
  for (const TStep& step : steps) {
    const TBarPanelTexts t = refresh.Tick(step.Now, 250, FNames, settings, false);
    EXPECT_EQ(t.Time, TimeText(step.Now));
    EXPECT_EQ(t.DateChanged, step.DateChanged) << t.Time;
    // The uptime of 45 days 3:04:05 is shown as "00.01.15 03:04:05". No CPU source is given, so
    // CPU reads 0%.
    EXPECT_EQ(t.System, "00.01.15 03:04:05");
    EXPECT_EQ(t.CPU, "CPU: 0%");
    EXPECT_EQ(t.Mem, "Mem: 42%");
    EXPECT_EQ(t.APM, "Bat: 100%");
  }
  // Memory and power are read once per tick, four times over four ticks.
  EXPECT_EQ(Reads["memory"], 4);
  EXPECT_EQ(Reads["power"], 4);
  // ResetDate forgets the last date, so the next tick, on the same day, recomputes the date and
  // reports it changed.
  refresh.ResetDate();
  EXPECT_TRUE(refresh.Tick(At(2013, 3, 2, 0, 0, 2), 5, FNames, settings, false).DateChanged);
}

TEST_F(BarRefreshTest, CountdownGoesAndTurnsEcOffAfterItsDay) {
  TBarRefresh refresh = MakeRefresh();
  TBarSettings settings = Event("Launch", At(2013, 3, 5, 18, 0, 0), true);
  // The last argument says whether the countdown panel is shown. At 16:30 there is 1:30:00 left.
  TBarPanelTexts t = refresh.Tick(At(2013, 3, 5, 16, 30, 0), 5, FNames, settings, true);
  EXPECT_EQ(t.Countdown, "Launch: 00.00.00 01:30:00");
  EXPECT_TRUE(t.CountdownShown && settings.EC);
  // On the next day Tick writes EC = false back into the settings and hides the countdown.
  t = refresh.Tick(At(2013, 3, 6, 0, 0, 0), 5, FNames, settings, t.CountdownShown);
  EXPECT_FALSE(settings.EC);
  EXPECT_FALSE(t.CountdownShown);
}

TEST_F(BarRefreshTest, HiddenCountdownIsLeftAlone) {
  TBarRefresh refresh = MakeRefresh();
  TBarSettings settings = Event("Launch", At(2013, 3, 5), true);
  // With the panel hidden, a past event neither clears EC nor yields any countdown text.
  const TBarPanelTexts t = refresh.Tick(At(2013, 3, 9), 5, FNames, settings, false);
  EXPECT_TRUE(settings.EC);
  EXPECT_TRUE(t.Countdown.empty());
}

struct TWeatherCase {
  const char* Name;
  bool Ok;
  std::string TempC;
  int TU;
  std::string Expected;
};

class WeatherPanelTextTest : public testing::TestWithParam<TWeatherCase> {};

TEST_P(WeatherPanelTextTest, Caption) {
  const TWeatherCase& c = GetParam();
  TCurrentWeather current;
  // 18 °C becomes 18 × 9/5 + 32 = 64.4, shown as 64 F. -40 stays -40. "n/a" counts as 0 °C, which
  // is 32 F. A failure shows the message passed in instead.
  current.temp_C = c.TempC;
  current.weatherCode = "116";
  current.weatherDesc = "Partly cloudy";
  EXPECT_EQ(WeatherPanelText(c.Ok, current, "Unable to find any matching weather location.", c.TU, EnglishTexts()),
            c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeatherPanelTextTest,
                         testing::Values(TWeatherCase{"Celsius", true, "18", 0, "18 °C - Partly cloudy"},
                                         TWeatherCase{"Fahrenheit", true, "18", 1, "64 F - Partly cloudy"},
                                         TWeatherCase{"FahrenheitBelowZero", true, "-40", 1, "-40 F - Partly cloudy"},
                                         TWeatherCase{"FahrenheitOfNoNumber", true, "n/a", 1, "32 F - Partly cloudy"},
                                         TWeatherCase{"Failure", false, "18", 0,
                                                      "Unable to find any matching weather location."}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The keyless service's answer gives the panel and the balloon the same texts as the keyed one.
TEST(ForecastBalloonTextTest, TheKeylessServicesAnswerOnThePanelAndInTheBalloon) {
  const std::string answer =
      R"({"utc_offset_seconds":0,"current":{"time":"2027-03-01T12:00","temperature_2m":18.2,"is_day":1,)"
      R"("weather_code":2},"daily":{"time":["2027-03-01","2027-03-02","2027-03-03","2027-03-04","2027-03-05"],)"
      R"("weather_code":[2,61,3,0,45],"temperature_2m_max":[19,15,12,14,9],"temperature_2m_min":[8,7,5,3,2]}})";
  TCurrentWeather current;
  TWeatherForecast forecast;
  std::string error;
  // Weather codes 2, 61, 3, 0 and 45 give Partly Cloudy, Light rain, Overcast, Clear/Sunny and
  // Fog.
  ASSERT_TRUE(ParseOpenMeteoForecast(answer, "", current, forecast, error)) << error;
  EXPECT_EQ(WeatherPanelText(true, current, "", 0, EnglishTexts()), "18 °C - Partly Cloudy");
  // Converting 18.2 °C itself would give 64.76 F, so 64 shows that the conversion starts from the
  // shown 18.
  EXPECT_EQ(WeatherPanelText(true, current, "", 1, EnglishTexts()), "64 F - Partly Cloudy");  // from whole °C
  const auto shortDate = [](TDateTime d) { return FormatIsoDate(d); };
  EXPECT_EQ(ForecastBalloonText(forecast, 0, 0, shortDate, EnglishWeekdayName, EnglishTexts()),
            "2027-03-01, Monday: 19/8 °C - Partly Cloudy\r\n2027-03-02, Tuesday: 15/7 °C - Light rain\r\n"
            "2027-03-03, Wednesday: 12/5 °C - Overcast\r\n2027-03-04, Thursday: 14/3 °C - Clear/Sunny\r\n"
            "2027-03-05, Friday: 9/2 °C - Fog");
}

TEST(ForecastBalloonTextTest, OneLinePerDayWithoutTheLastBreak) {
  TWeatherForecast forecast;
  for (int i = 0; i < 5; ++i) {
    // Dates 2013-03-01 to 2013-03-05, highs 10 to 14 and lows 0 to 4, all with code "113".
    forecast[static_cast<std::size_t>(i)].date = "2013-03-0" + std::to_string(i + 1);
    forecast[static_cast<std::size_t>(i)].tempMaxC = std::to_string(10 + i);
    forecast[static_cast<std::size_t>(i)].tempMinC = std::to_string(i);
    forecast[static_cast<std::size_t>(i)].weatherCode = "113";
  }
  const auto shortDate = [](TDateTime d) { return FormatIsoDate(d); };
  const std::string text = ForecastBalloonText(forecast, 0, 0, shortDate, EnglishWeekdayName, EnglishTexts());
  // Lines are joined by "\r\n", and the first and last lines are checked on their own.
  EXPECT_EQ(text.substr(0, text.find('\r')), "2013-03-01, Friday: 10/0 °C - Clear/Sunny");
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "2013-03-05, Tuesday: 14/4 °C - Clear/Sunny");
  EXPECT_NE(text.back(), '\n');

  // An empty date on the first day empties the whole balloon, not just that line.
  forecast[0].date.clear();
  EXPECT_EQ(ForecastBalloonText(forecast, 0, 0, shortDate, EnglishWeekdayName, EnglishTexts()), "");
}

struct TLayoutCase {
  const char* Name;
  // Each case changes default settings. The defaults give height 37, weather every 60 minutes (3
  // 600 000 ms) and RSS every 15 minutes (900 000 ms).
  std::function<void(TBarSettings&)> Change;
  int Height;
  int WeatherMs;
  int RSSMs;
};

class BarLayoutTest : public testing::TestWithParam<TLayoutCase> {};

TEST_P(BarLayoutTest, FromSettings) {
  TBarSettings s;
  GetParam().Change(s);
  // Turning the ticker off drops the height to 19 and the RSS interval to 0. Zero or negative
  // intervals give 0. 40 000 minutes × 60 000 ms is 2.4e9, above INT_MAX (2 147 483 647), so the
  // interval is capped at INT_MAX.
  const TBarLayout layout = BarLayoutOf(s);
  EXPECT_EQ(layout.Height, GetParam().Height);
  EXPECT_EQ(layout.WeatherIntervalMs, GetParam().WeatherMs);
  EXPECT_EQ(layout.RSSIntervalMs, GetParam().RSSMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarLayoutTest,
    testing::Values(TLayoutCase{"Defaults", [](TBarSettings&) {}, 37, 3600000, 900000},
                    TLayoutCase{"TickerOff", [](TBarSettings& s) { s.DT = false; }, 19, 3600000, 0},
                    TLayoutCase{"WeatherOff", [](TBarSettings& s) { s.WRI = 0; }, 37, 0, 900000},
                    TLayoutCase{"NegativeIntervals",
                                [](TBarSettings& s) {
                                  s.WRI = -5;
                                  s.RRI = -1;
                                },
                                37, 0, 0},
                    // 60 000 x 40 000 minutes does not fit a timer: the longest one it takes.
                    TLayoutCase{"HugeInterval", [](TBarSettings& s) { s.WRI = 40000; }, 37, INT_MAX, 900000}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BarLayoutTest, UnitTexts) {
  TBarSettings s;
  EXPECT_EQ(BarLayoutOf(s).TemperatureUnit, "°C");
  EXPECT_EQ(BarLayoutOf(s).WindUnit, "km/h");
  s.TU = 2;
  s.WSU = 1;
  // TU 2 gives "F" and WSU 1 gives "mph".
  EXPECT_EQ(BarLayoutOf(s).TemperatureUnit, "F");
  EXPECT_EQ(BarLayoutOf(s).WindUnit, "mph");
}

// The docking under a fake desktop: the strip the bar reserves follows DT and AH.
class BarDockingTest : public testing::Test {
 protected:
  // A 1024 × 768 fake desktop and a window with handle 7, 19 pixels high at the start.
  test::TFakeAppBarShell Shell{{0, 0, 1024, 768}};
  test::TFakeAppBarWindow Window{7, {0, 0, 1024, 19}};
  TAppBar Bar{Shell, Window, EnglishTexts()};

  // The docking settings must be in place before Create. RunPosted then runs the work the window
  // posted while docking.
  void SetUp() override {
    Bar.ABS() = DefaultAppBarSettings({1024, 768});
    Bar.ABS().abEdge = abeTop;
    Bar.ABS().abFlags = abfAllowTop;
    Bar.ABS().abTaskEntry = abtHide;
    Bar.Create();
    Window.RunPosted();
  }
  // Running the posted work after UpdateBar settles the window bounds and the reserved strip
  // before a test reads them.
  void Apply(const TBarSettings& s, double pixelRatio = 1.0) {
    ApplyBarDocking(Bar, s, pixelRatio);
    Bar.UpdateBar();
    Window.RunPosted();
  }
};

TEST_F(BarDockingTest, HeightAndStripFollowTheSettings) {
  struct TCase {
    const char* Name;
    bool DT;
    bool AH;
    int Height;
    int Reserved;
  };
  // Autohide keeps the window 37 high but reserves nothing. The last case checks that docking
  // again restores the reserved strip.
  const std::vector<TCase> cases = {{"TickerOn", true, false, 37, 37},
                                    {"TickerOff", false, false, 19, 19},
                                    {"AutoHideReservesNothing", true, true, 37, 0},
                                    {"BackToDocked", true, false, 37, 37}};
  for (const TCase& c : cases) {
    TBarSettings s;
    s.DT = c.DT;
    s.AH = c.AH;
    Apply(s);
    EXPECT_EQ(Window.FBounds.Height(), c.Height) << c.Name;
    EXPECT_EQ(Shell.Reserved(7).Height(), c.Reserved) << c.Name;
    EXPECT_EQ(Bar.ABS().bAutohide, c.AH) << c.Name;
  }
}

TEST_F(BarDockingTest, DocksInDevicePixelsOfADenseScreen) {
  struct TCase {
    const char* Name;
    bool DT;
    double Ratio;
    int Height;  // device pixels, as the toolkit sizes a window of the logical height
  };
  // The heights are logical heights times the ratio, rounded to the nearest pixel: 37 × 1.25 =
  // 46.25 gives 46, 19 × 1.25 = 23.75 gives 24, and 19 × 1.5 = 28.5 gives 29.
  const std::vector<TCase> cases = {{"Scale2", true, 2, 74},       {"Scale2NoTicker", false, 2, 38},
                                    {"Scale1.25", true, 1.25, 46}, {"Scale1.25NoTicker", false, 1.25, 24},
                                    {"Scale1.5", false, 1.5, 29},  {"Scale1", true, 1, 37}};
  for (const TCase& c : cases) {
    TBarSettings s;
    s.DT = c.DT;
    Apply(s, c.Ratio);
    EXPECT_EQ(Window.FBounds.Height(), c.Height) << c.Name;
    EXPECT_EQ(Shell.Reserved(7).Height(), c.Height) << c.Name;
    EXPECT_EQ(Window.FBounds.Width(), 1024) << c.Name;
  }
}

// Row, Others and Label are widths, and Needs is the width the date asks for. Expected holds the
// date width, the label width and whether the name is elided.
struct TDateFitCase {
  const char* Name;
  int Row, Others, Label, Needs;
  TDatePanelFit Expected;
};

void PrintTo(const TDateFitCase& c, std::ostream* os) { *os << c.Name; }

class DatePanelFitTest : public testing::TestWithParam<TDateFitCase> {};

TEST_P(DatePanelFitTest, TakesTheWeatherSpaceThenTheLabelThenElides) {
  const TDateFitCase& c = GetParam();
  // The date takes the free 319 pixels first and then the label's 80. For 350 the label gives 31
  // and keeps 49. Beyond 399 the date is capped and the name elided.
  EXPECT_EQ(FitDatePanel(c.Row, c.Others, c.Label, c.Needs, 1), c.Expected);
}

// A 1000-pixel row whose other panels take 600 and whose label is 80 wide: 319 are free.
INSTANTIATE_TEST_SUITE_P(Cases, DatePanelFitTest,
                         testing::Values(TDateFitCase{"RoomEnough", 1000, 600, 80, 250, {250, 80, false}},
                                         TDateFitCase{"JustTheFreeSpace", 1000, 600, 80, 319, {319, 80, false}},
                                         TDateFitCase{"LabelGivesSome", 1000, 600, 80, 350, {350, 49, false}},
                                         TDateFitCase{"LabelGivesAll", 1000, 600, 80, 399, {399, 0, false}},
                                         TDateFitCase{"ThenTheNameIsElided", 1000, 600, 80, 500, {399, 0, true}},
                                         TDateFitCase{"NoRoomAtAll", 500, 600, 80, 200, {80, 0, true}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BarDockingTest, ReactionTimeSlideEffectAndCaptureBeforeSave) {
  TBarSettings s;
  s.ST = 250;
  s.SE = true;
  s.AH = true;
  Apply(s);
  // ST becomes the reaction time in milliseconds, and SE becomes the slide effect flag.
  EXPECT_EQ(Bar.ReactionTime(), 250);
  EXPECT_TRUE(Bar.ABS().bSlideEffect);
  TBarSettings saved;
  CaptureBarState(Bar, false, saved);
  // The autohide state is read back from the bar into the settings that are saved.
  EXPECT_TRUE(saved.AH);
  EXPECT_FALSE(saved.DT);
}

// A desktop whose key grabs another client already holds some of.
class TFakeHotKeys : public THotKeys {
 public:
  // Every attempted id is recorded in Order, even when refused. A shortcut in Taken is refused,
  // and Held maps each granted id to its shortcut.
  bool Register(int id, std::uint16_t shortcut) override {
    Order.push_back(id);
    if (Taken.count(shortcut)) return false;
    Held[id] = shortcut;
    return true;
  }
  void Unregister(int id) override { Held.erase(id); }
  std::set<std::uint16_t> Taken;
  std::map<int, std::uint16_t> Held;
  std::vector<int> Order;
};

TEST(RegisterBarHotKeysTest, RefusedGrabClearsTheShortcut) {
  TFakeHotKeys keys;
  keys.Taken = {static_cast<std::uint16_t>(kCtrlAlt | 'K')};
  TBarSettings s;
  s.ShortCuts[static_cast<std::size_t>(ToolIndex("acSpreadsheet"))] = 0;    // none set
  s.ShortCuts[static_cast<std::size_t>(ToolIndex("acNotepad"))] = 0x12345;  // not a code
  // The call returns false because a grab was refused. The refused tool's shortcut and the invalid
  // 0x12345 are both set to 0.
  EXPECT_FALSE(RegisterBarHotKeys(keys, s));
  EXPECT_EQ(s.ShortCuts[static_cast<std::size_t>(ToolIndex("acCalculator"))], 0);
  EXPECT_EQ(s.ShortCuts[static_cast<std::size_t>(ToolIndex("acNotepad"))], 0);
  EXPECT_EQ(s.ShortCuts[static_cast<std::size_t>(ToolIndex("acDeskExp"))], 49228);  // Ctrl+Alt+L
  EXPECT_EQ(keys.Held.at(1), 49228);
  EXPECT_EQ(keys.Held.count(3), 0u);
  // Tools whose shortcut is zero or not a valid code never reach Register, so only eight ids were
  // tried.
  EXPECT_EQ(keys.Order, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9}));

  // Applied again, a cleared shortcut stays cleared and the others are grabbed again.
  keys.Taken.clear();
  keys.Order.clear();
  EXPECT_FALSE(RegisterBarHotKeys(keys, s));
  // 7 is the eight grabs of the first pass less the one cleared after it was refused.
  EXPECT_EQ(keys.Held.size(), 7u);
}

}  // namespace
}  // namespace zentrix
