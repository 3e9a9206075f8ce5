// The weather window against the keyless service on loopback: the place search, the six rows and
// their texts in both units, the language's texts, moon and sun, Hebrew dates, polar places.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QSignalSpy>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ToolWindowFixture.h"
#include "astro/Moon.h"
#include "astro/MoonComp.h"
#include "astro/Reckonings.h"
#include "feeds/OpenMeteo.h"
#include "gui/LocaleTexts.h"
#include "gui/PresetAnswers.h"
#include "settings/BarSettings.h"
#include "support/PngBytes.h"
#include "support/TestHttpServer.h"
#include "tools/Tools_Weather.h"

namespace zentrix::test {
namespace {

// One place as the search service describes it; Lat and Long also choose the forecast route,
// through OpenMeteoForecastQuery.
struct TPlace {
  const char* Name;
  const char* Code;
  const char* Country;
  const char* Region;
  double Lat, Long;
};
// The place most tests search for, as "Prague,CZ", so the country code after the comma decides
// between it and the next one.
const TPlace kPrague{"Prague", "CZ", "Czechia", "Prague", 50.08804, 14.42076};
// A second Prague in another country. Serve lists it in every search answer, so the country filter
// has a place to drop.
const TPlace kPragueOk{"Prague", "US", "United States", "Oklahoma", 35.48674, -96.68502};
// A place at 78° north, where the December and June forecasts show the sun staying down or up.
const TPlace kLongyearbyen{"Longyearbyen", "SJ", "Svalbard and Jan Mayen", "Svalbard", 78.2232, 15.6267};

// Builds a search answer with one result per place. With no places it gives an empty "results"
// array.
std::string PlacesAnswer(std::initializer_list<TPlace> places) {
  std::string json = R"({"results":[)";
  for (const TPlace& p : places) {
    // A comma goes in only after a preceding place's closing brace, so the first place follows '['
    // directly. For two places this gives [{…},{…}].
    if (json.back() == '}') json += ',';
    json += std::string(R"({"name":")") + p.Name + R"(","latitude":)" + std::to_string(p.Lat) + R"(,"longitude":)" +
            std::to_string(p.Long) + R"(,"country_code":")" + p.Code + R"(","country":")" + p.Country +
            R"(","admin1":")" + p.Region + R"(","population":1000})";
  }
  // std::to_string writes six decimals, so a latitude of 50.08804 reaches the answer as 50.088040.
  return json + R"(],"generationtime_ms":0.5})";
}

// Five days from first, in universal time; the current conditions at 08:45 of the first day.
std::string ForecastAnswer(TDateTime first, int windDegrees = 236) {
  // Gives five ISO dates from first, with a comma before each one except the first.
  std::string dates;
  for (int d = 0; d < 5; ++d) dates += std::string(d ? "," : "") + "\"" + FormatIsoDate(first + d) + "\"";
  // Every daily array has five values, one per date, and the UTC offset is zero. Row 2 of the
  // window shows the second entries: code 61, 5.5/0.4 °C, 20.9 km/h from 359°, 2.25 mm.
  return R"({"latitude":50.08,"longitude":14.42,"utc_offset_seconds":0,"timezone":"GMT",
    "current":{"time":")" +
         FormatIsoDate(first) + R"(T08:45","interval":900,"temperature_2m":18.2,"relative_humidity_2m":87,
      "is_day":1,"precipitation":0.25,"weather_code":2,"cloud_cover":64,"pressure_msl":1021.3,"wind_speed_10m":7.6,
      "wind_direction_10m":)" +
         std::to_string(windDegrees) + R"(,"visibility":24140.0},
    "daily":{"time":[)" +
         dates + R"(],"weather_code":[3,61,71,95,0],"temperature_2m_max":[4.2,5.5,1.0,-2.5,0.0],
      "temperature_2m_min":[-1.5,0.4,-3.0,-8.0,-1.0],"precipitation_sum":[0.0,2.25,1.0,0.0,0.5],
      "wind_speed_10m_max":[12.0,20.9,8.0,3.0,1.6],"wind_direction_10m_dominant":[250,359,0,90,180]}})";
}

// The exact path the window requests for a name. Routes and RequestCount match on it, and the name
// goes in as given.
std::string SearchTarget(const std::string& name) {
  return "/v1/search?name=" + name + "&count=10&language=en&format=json";
}

// Each test routes answers on the loopback server, opens the window, then searches and reads the
// result tree and the location list.
class WeatherWindowTest : public TToolWindowTest {
 protected:
  // The data folder has to exist before Serve writes the icon files into it.
  void SetUp() override {
    TToolWindowTest::SetUp();
    std::filesystem::create_directories(DataFolder());
  }
  // The window was built with the base fixture's owner and store, so it is destroyed before those
  // are torn down.
  void TearDown() override {
    FWindow.reset();
    TToolWindowTest::TearDown();
  }

  // The window, asking the loopback server as the keyless service.
  void Open() {
    // The context is filled from this fixture: its store, its texts and its data folder.
    TToolContext context;
    context.Store = &Store();
    context.Texts = &FTexts;
    context.DataFolder = DataFolder();
    // The loopback host is captured when Open runs. Each call returns the named service with only
    // its host replaced by the test server.
    context.WeatherAccess = [host = FServer.HostPort()] {
      TToolContext::TWeatherAccess access{WeatherServiceNamed("open-meteo"), ""};
      access.Service.Host = host;
      return access;
    };
    // Search, Tree and Cell all go through FWindow, so Open has to come before them.
    FWindow = std::make_unique<Twnd_zentrix_Weather>(Owner(), context);
    FWindow->ShowWindow();
  }
  // Serves a place's search and its forecast (with the icon pack's pictures in the data folder).
  void Serve(const TPlace& place, const std::string& forecast) {
    // Every search answer lists the place first and the Oklahoma Prague second.
    FServer.Route(SearchTarget(place.Name), TTestReply::Ok(PlacesAnswer({place, kPragueOk})));
    FServer.Route(OpenMeteoForecastQuery(place.Lat, place.Long), TTestReply::Ok(forecast));
    TCurrentWeather current;
    TWeatherForecast days;
    std::string error;
    // The answer is parsed the way the window parses it, to learn which picture files the window
    // will look for.
    ASSERT_TRUE(ParseOpenMeteoForecast(forecast, DataFolder().string(), current, days, error)) << error;
    // A 64×64 PNG is written at each of those paths, so every row finds its symbol. Removing one
    // of these files makes the window stop with a message.
    std::ofstream(current._imagefile, std::ios::binary) << PngBytes(64, 64);
    for (const TWeatherForecastRecord& day : days) std::ofstream(day._imagefile, std::ios::binary) << PngBytes(64, 64);
  }
  // Searches text and waits for the weather request that follows; its result.
  bool Search(const std::string& text) {
    // The spy is attached before the refresh starts, so an early emission is not missed.
    QSignalSpy done(FWindow.get(), &Twnd_zentrix_Weather::WeatherRefreshed);
    FWindow->eLoc->setText(QString::fromStdString(text));
    FWindow->RefreshLocations();
    // Loading still being true right after the call shows that the request runs asynchronously.
    EXPECT_TRUE(FWindow->Loading());
    EXPECT_EQ(FWindow->lStat->text(), QStringLiteral("Loading..."));
    // Waits at most 15 seconds and reports failure on a timeout.
    if (!done.wait(15000)) return false;
    EXPECT_FALSE(FWindow->Loading());
    // The first argument of the first emission is whether the refresh succeeded.
    return done.takeFirst().at(0).toBool();
  }
  QTreeWidget& Tree() { return *FWindow->Tree; }
  // Row 0 holds the current conditions and rows 1 to 5 the five days. Column 1 has temperatures,
  // column 2 conditions and column 3 details.
  QString Cell(int row, int column) { return Tree().topLevelItem(row)->text(column); }

  TTestHttpServer FServer;
  TInterfaceTexts FTexts;
  // Declared last, so it is destroyed before the texts and the server even without TearDown.
  std::unique_ptr<Twnd_zentrix_Weather> FWindow;
};

TEST_F(WeatherWindowTest, SixRowsFromOneAnswer) {
  const TDateTime first = EncodeDate(2026, 12, 13);
  Serve(kPrague, ForecastAnswer(first));
  Open();
  ASSERT_TRUE(Search("Prague,CZ"));
  // Only the place in the country asked for.
  ASSERT_EQ(FWindow->LocList->topLevelItemCount(), 1);
  EXPECT_EQ(FWindow->LocList->topLevelItem(0)->text(0), QStringLiteral("Prague"));
  EXPECT_EQ(FWindow->LocList->topLevelItem(0)->text(1), QStringLiteral("Czechia"));
  EXPECT_EQ(FWindow->LocList->topLevelItem(0)->text(2), QStringLiteral("Prague"));
  // The forecast for the chosen coordinates is asked for exactly once.
  EXPECT_EQ(FServer.RequestCount(OpenMeteoForecastQuery(kPrague.Lat, kPrague.Long)), 1);

  ASSERT_EQ(Tree().topLevelItemCount(), 6);
  // Row 0, column 0 is two line breaks and then the local clock time of 08:45 UTC, with no zero
  // padding. With UTC+1 this gives "9:45".
  EXPECT_EQ(Cell(0, 0), QStringLiteral("\n\n") + QString::fromStdString([&] {
                          // 8 × 60 + 45 = 525 minutes, which is 525 / 1440 ≈ 0.365 of a day.
                          const TDateParts p = DecodeDateTime(UtcToLocal(first + (8 * 60 + 45) / 1440.0));
                          return std::to_string(p.Hour) + ":" + std::to_string(p.Minute);
                        }()));
  // 18.2 °C is shown as 18.
  EXPECT_EQ(Cell(0, 1), QStringLiteral("18 °C"));
  // 7.6 km/h is shown as 8, 236° as SW and 0.25 mm as 0.2.
  EXPECT_EQ(Cell(0, 2), QStringLiteral("\nPartly Cloudy\n\nWind: 8 km/h SW\nPrecipitations: 0.2 mm"));
  // 1021.3 hPa is shown as 1021 and a visibility of 24140 m as 24 km.
  EXPECT_EQ(Cell(0, 3), QStringLiteral("\nPressure: 1021 hPa\nHumidity: 87%\nCloud Coverage: 64%\nVisibility: 24 km"));
  for (int d = 0; d < 5; ++d) {
    const TDateTime day = first + d;
    const TDateParts p = DecodeDateTime(day);
    // Each day row shows the weekday name, then day.month.year without zero padding.
    EXPECT_EQ(Cell(d + 1, 0), QStringLiteral("\n%1\n%2.%3.%4")
                                  .arg(QString::fromStdString(LocaleWeekdayName(DayOfWeek(day))))
                                  .arg(p.Day)
                                  .arg(p.Month)
                                  .arg(p.Year));
    const QString sun = Cell(d + 1, 3);
    EXPECT_TRUE(sun.contains(QStringLiteral("\n\nSunrise: ")) && sun.contains(QStringLiteral("\nSunset: "))) << d;
    EXPECT_FALSE(sun.contains(QStringLiteral("Polar"))) << d;
  }
  // The second day's maximum of 5.5 becomes 6 and its minimum of 0.4 becomes 0.
  EXPECT_EQ(Cell(2, 1), QStringLiteral("6/0 °C"));
  // Weather code 61 becomes "Light rain", 20.9 km/h becomes 21, 359° becomes N and 2.25 mm becomes
  // 2.2.
  EXPECT_EQ(Cell(2, 2), QStringLiteral("\nLight rain\n\nWind: 21 km/h N\nPrecipitations: 2.2 mm"));
  // Every row carries its weather symbol and a moon.
  for (int r = 0; r < 6; ++r) {
    // The pictures are held as item data: the weather symbol under UserRole in column 1, the moon
    // under UserRole + 1 in column 3.
    EXPECT_FALSE(Tree().topLevelItem(r)->data(1, Qt::UserRole).value<QPixmap>().isNull()) << r;
    EXPECT_FALSE(Tree().topLevelItem(r)->data(3, Qt::UserRole + 1).value<QPixmap>().isNull()) << r;
  }
  EXPECT_EQ(Tree().currentItem(), Tree().topLevelItem(0));
  EXPECT_TRUE(FWindow->lAttribution->isVisibleTo(FWindow.get()));
  EXPECT_EQ(FWindow->lAttribution->text(), QStringLiteral("Weather data by Open-Meteo.com"));
  // A successful refresh leaves the status line empty.
  EXPECT_TRUE(FWindow->lStat->text().isEmpty());
}

TEST_F(WeatherWindowTest, FahrenheitWhenTheBarSaysSo) {
  // TU set to 1 switches temperatures to Fahrenheit, and WSU set to 1 (next line) switches wind
  // speeds to mph.
  Store().WriteInteger(std::string(kBarSection) + "\\TU", 1);
  Store().WriteInteger(std::string(kBarSection) + "\\WSU", 1);
  Serve(kPrague, ForecastAnswer(EncodeDate(2026, 12, 13)));
  Open();
  ASSERT_TRUE(Search("Prague,CZ"));
  ASSERT_EQ(Tree().topLevelItemCount(), 6);
  EXPECT_EQ(Cell(0, 1), QStringLiteral("64 F"));
  // The first day's 4.2 °C is 39.56 F, shown as 40, and its −1.5 °C is 29.3 F, shown as 29.
  EXPECT_EQ(Cell(1, 1), QStringLiteral("40/29 F"));
  // −2.5 °C is 27.5 F, shown as 28, and −8 °C is 17.6 F, shown as 18.
  EXPECT_EQ(Cell(4, 1), QStringLiteral("28/18 F"));
  // The second day's 20.9 km/h is about 12.99 mph, shown as 13.
  EXPECT_TRUE(Cell(2, 2).contains(QStringLiteral("Wind: 13 mph N"))) << Cell(2, 2).toStdString();
}

TEST_F(WeatherWindowTest, TheLanguagesTextsForConditionsAndCompassLetters) {
  // Three language texts replace the service's words: one for a weather condition, one for the
  // compass letter N and one for the wind label.
  FTexts.Apply({{"wth_116", "Polojasno"}, {"wth_N", "Sever"}, {"lc_Wind", "Vítr"}});
  Serve(kPrague, ForecastAnswer(EncodeDate(2026, 12, 13), 0));
  Open();
  ASSERT_TRUE(Search("Prague,CZ"));
  ASSERT_EQ(Tree().topLevelItemCount(), 6);
  EXPECT_EQ(Cell(0, 2), QStringLiteral("\nPolojasno\n\nVítr: 8 km/h S\nPrecipitations: 0.2 mm"));
  // Only the letter N is translated; a code without a translation keeps the service's words.
  EXPECT_EQ(Cell(3, 2), QStringLiteral("\nLight snow\n\nVítr: 8 km/h S\nPrecipitations: 1.0 mm"));
  // The last day's dominant 90° stays the untranslated letter E.
  EXPECT_TRUE(Cell(4, 2).contains(QStringLiteral("km/h E"))) << Cell(4, 2).toStdString();
}

TEST_F(WeatherWindowTest, TheFullMoonsDayNamesItTheOthersShowTheLitPart) {
  // Phase 4 is the full moon. This finds the first full moon on or after 1 December 2026.
  const TDateTime full = PhaseAtOrAfter(4, EncodeDate(2026, 12, 1));
  const TDateTime fullDay = DateOf(UtcToLocal(full));
  // The forecast starts two days before the full moon's local day, so that day lands in row 3.
  const TDateTime first = fullDay - 2;
  Serve(kPrague, ForecastAnswer(first));
  Open();
  ASSERT_TRUE(Search("Prague,CZ"));
  ASSERT_EQ(Tree().topLevelItemCount(), 6);
  EXPECT_TRUE(Cell(3, 3).startsWith(QStringLiteral("\nMoon: Full Moon\n\n"))) << Cell(3, 3).toStdString();
  for (const int d : {0, 1, 3, 4}) {
    // Every other day shows the lit fraction at the start of that day, as a rounded percentage.
    const int percent = static_cast<int>(std::lround(IlluminatedFraction(first + d) * 100));
    EXPECT_TRUE(Cell(d + 1, 3).startsWith(QStringLiteral("\nMoon: %1%\n\n").arg(percent)))
        << d << ": " << Cell(d + 1, 3).toStdString();
  }
}

TEST_F(WeatherWindowTest, AnUnknownPlaceIsListedAsTypedAndAskedForByName) {
  // An answer without "results" means no place was found.
  FServer.Route(SearchTarget("Atlantis"), TTestReply::Ok(R"({"generationtime_ms":0.5})"));
  Open();
  // The refresh reports failure for a place that was not found.
  EXPECT_FALSE(Search("Atlantis,XX"));
  ASSERT_EQ(FWindow->LocList->topLevelItemCount(), 1);
  EXPECT_EQ(FWindow->LocList->topLevelItem(0)->text(0), QStringLiteral("Atlantis"));
  // The typed text is split at the comma into the name and the country code.
  EXPECT_EQ(FWindow->LocList->topLevelItem(0)->text(1), QStringLiteral("XX"));
  // Searched once for the list and once more by the weather request under the typed name.
  EXPECT_EQ(FServer.RequestCount(SearchTarget("Atlantis")), 2);
  // A failed refresh leaves the tree with no rows.
  EXPECT_EQ(Tree().topLevelItemCount(), 0);
}

TEST_F(WeatherWindowTest, HebrewDatesWithDF1) {
  // DF set to 1 makes the day rows show Hebrew dates.
  Store().WriteInteger(std::string(kBarSection) + "\\DF", 1);
  const TDateTime first = EncodeDate(2026, 12, 13);
  Serve(kPrague, ForecastAnswer(first));
  Open();
  ASSERT_TRUE(Search("Prague,CZ"));
  ASSERT_EQ(Tree().topLevelItemCount(), 6);
  for (int d = 0; d < 5; ++d) {
    const THebrewDate hebrew = HebrewDate(first + d);
    // The expected text is the Hebrew weekday, then day.month year, with the English names.
    EXPECT_EQ(Cell(d + 1, 0), QStringLiteral("\n%1\n%2.%3 %4")
                                  .arg(QString::fromStdString(HebrewWeekdayName(DayOfWeek(first + d), EnglishTexts())))
                                  .arg(hebrew.Day)
                                  .arg(QString::fromStdString(HebrewMonthName(hebrew.Month, EnglishTexts())))
                                  .arg(hebrew.Year));
  }
  // A check that does not rest on HebrewDate alone: the first day has to fall in one of these two
  // months.
  EXPECT_TRUE(Cell(1, 0).contains(QStringLiteral("Kislev")) || Cell(1, 0).contains(QStringLiteral("Tevet")))
      << Cell(1, 0).toStdString();
}

TEST_F(WeatherWindowTest, PolarPlacesShowWhetherTheSunStaysUpOrDown) {
  struct TCase {
    TDateTime First;
    const char* Shown;
  };
  // Longyearbyen in mid-December should show polar night, and in mid-June polar day.
  for (const TCase& c : {TCase{EncodeDate(2026, 12, 13), "Polar night"}, TCase{EncodeDate(2026, 6, 13), "Polar day"}}) {
    // Each pass routes again and opens a new window. Open replaces FWindow, so the earlier window
    // is destroyed.
    Serve(kLongyearbyen, ForecastAnswer(c.First));
    Open();
    ASSERT_TRUE(Search("Longyearbyen"));
    ASSERT_EQ(Tree().topLevelItemCount(), 6);
    // Every day row ends with the same word for both sunrise and sunset.
    for (int r = 1; r < 6; ++r)
      EXPECT_TRUE(Cell(r, 3).endsWith(QStringLiteral("\n\nSunrise: %1\nSunset: %1").arg(c.Shown)))
          << c.Shown << ": " << Cell(r, 3).toStdString();
  }
}

TEST_F(WeatherWindowTest, AMissingIconEndsTheRowsWithAMessageNamingIt) {
  const std::string answer = ForecastAnswer(EncodeDate(2026, 12, 13));
  Serve(kPrague, answer);
  TCurrentWeather current;
  TWeatherForecast days;
  std::string error;
  ASSERT_TRUE(ParseOpenMeteoForecast(answer, DataFolder().string(), current, days, error));
  // Removes the picture for the second day, which is row 2.
  std::filesystem::remove(days[1]._imagefile);
  Open();
  // Presets the answer for the message box so the test does not wait on it.
  NextAnswer(QMessageBox::Ok);
  // The refresh still reports success even though a picture is missing.
  ASSERT_TRUE(Search("Prague,CZ"));
  // The current conditions and the first day came before the missing one.
  EXPECT_EQ(Tree().topLevelItemCount(), 2);
  // Exactly one message was shown, and it names the missing file.
  ASSERT_EQ(preset_answers::Answered().size(), 1);
  EXPECT_TRUE(preset_answers::Answered().front().contains(QString::fromStdString(days[1]._imagefile)));
}

TEST_F(WeatherWindowTest, ARequestFromTheBarSearchesItsPlace) {
  // WL holds the bar's place name.
  Store().WriteString(std::string(kBarSection) + "\\WL", "Longyearbyen");
  Serve(kLongyearbyen, ForecastAnswer(EncodeDate(2026, 12, 13)));
  Open();
  QSignalSpy done(FWindow.get(), &Twnd_zentrix_Weather::WeatherRefreshed);
  // Requested puts the stored name into the search field and starts the same search that a typed
  // name would.
  FWindow->Requested();
  ASSERT_TRUE(done.wait(15000));
  EXPECT_EQ(FWindow->eLoc->text(), QStringLiteral("Longyearbyen"));
  EXPECT_EQ(Tree().topLevelItemCount(), 6);
}

}  // namespace
}  // namespace zentrix::test
