// The keyless weather service: its answers (in the shapes the service publishes, written here)
// into the records of the keyed one, and both requests against a loopback server.
#include <gtest/gtest.h>

#include <string>

#include "feeds/OpenMeteo.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace zentrix {
namespace {

using test::TTestHttpServer;
using test::TTestReply;

// Three search results: a Prague in CZ, a Prague in the US, and an entry whose latitude is a
// string rather than a number. Together they let the tests check the country filter and the
// dropping of unreadable entries.
const std::string kPlaces = R"({"results":[
  {"id":3067696,"name":"Prague","latitude":50.08804,"longitude":14.42076,"elevation":202.0,"feature_code":"PPLC",
   "country_code":"CZ","admin1":"Prague","timezone":"Europe/Prague","population":1165581,"country":"Czechia"},
  {"id":4562407,"name":"Prague","latitude":35.48674,"longitude":-96.68502,"country_code":"US","admin1":"Oklahoma",
   "population":2386,"country":"United States"},
  {"id":1,"name":"Nowhere","latitude":"north","longitude":14.0}],"generationtime_ms":0.9})";

// The current time is local time with utc_offset_seconds of 3600, so 08:45 must come out as 07:45
// universal time. The last daily column holds an undefined weather code and a null precipitation,
// so the tests can check that those fields stay empty.
const std::string kForecast = R"({"latitude":50.08,"longitude":14.42,"utc_offset_seconds":3600,
  "timezone":"Europe/Prague","current_units":{"temperature_2m":"°C"},
  "current":{"time":"2026-12-13T08:45","interval":900,"temperature_2m":-0.4,"relative_humidity_2m":87,"is_day":0,
    "precipitation":0.25,"weather_code":2,"cloud_cover":64,"pressure_msl":1021.3,"wind_speed_10m":7.6,
    "wind_direction_10m":236,"visibility":24140.0},
  "daily":{"time":["2026-12-13","2026-12-14","2026-12-15","2026-12-16","2026-12-17"],
    "weather_code":[3,61,71,95,1234],"temperature_2m_max":[4.2,5.5,1.0,-2.5,0.0],
    "temperature_2m_min":[-1.5,0.4,-3.0,-8.0,-1.0],"precipitation_sum":[0.0,2.25,1.0,0.0,null],
    "wind_speed_10m_max":[12.0,20.9,8.0,3.0,1.6],"wind_direction_10m_dominant":[250,359,0,90,180]}})";

TEST(OpenMeteoTest, WmoCodesBecomeConditionsOfTheKeyedService) {
  // Wmo is the input code and Day picks the day or night icon. Code is the expected condition
  // code, empty when the input is unmapped. Icon is the expected icon file; when it is empty the
  // icon is not checked.
  struct TCase {
    int Wmo;
    bool Day;
    const char* Code;
    const char* Icon;
  };
  // Codes 4 and -1 are outside the mapping and must give an empty code. Code 0 gives the same
  // condition code by day and by night, but a different icon.
  for (const TCase& c :
       {TCase{0, true, "113", "wsymbol_0001_sunny.png"}, TCase{0, false, "113", "wsymbol_0008_clear_sky_night.png"},
        TCase{3, true, "122", "wsymbol_0004_black_low_cloud.png"}, TCase{45, true, "248", "wsymbol_0007_fog.png"},
        TCase{65, true, "308", ""}, TCase{75, true, "338", ""}, TCase{82, true, "359", ""},
        TCase{99, false, "389", "wsymbol_0024_thunderstorms.png"}, TCase{4, true, "", ""}, TCase{-1, true, "", ""}}) {
    const TWmoCondition condition = WmoCondition(c.Wmo, c.Day);
    EXPECT_EQ(condition.Code, c.Code) << c.Wmo;
    if (*c.Icon) {
      EXPECT_EQ(condition.Icon, c.Icon) << c.Wmo;
    }
    // Every code it gives is one the texts and translations know.
    if (*c.Code) {
      // The Text the mapping returns must equal the English text looked up by its code, with "" as
      // the fallback. This keeps the mapping and the text table in step.
      EXPECT_EQ(WeatherConditionText(EnglishTexts(), condition.Code, ""), condition.Text);
    }
  }
}

TEST(OpenMeteoTest, CompassPoints) {
  struct TCase {
    double Degrees;
    const char* Point;
  };
  // These cases require sixteen points of 22.5 degrees each, centred on their direction. The edge
  // of N lies between 11.2 and 11.3, so 11.2 is N and 11.3 is NNE, and 348.75 is N from the other
  // side. Angles wrap around a full turn: 360 reads as N and -90 as W.
  for (const TCase& c : {TCase{0, "N"}, TCase{11.2, "N"}, TCase{11.3, "NNE"}, TCase{236, "SW"}, TCase{348.75, "N"},
                         TCase{359, "N"}, TCase{360, "N"}, TCase{-90, "W"}, TCase{90, "E"}})
    EXPECT_EQ(CompassPoint(c.Degrees), c.Point) << c.Degrees;
}

TEST(OpenMeteoTest, PlacesOfTheCountryAskedForElseAll) {
  TWeatherLocations places;
  std::string error;
  // The filter "cz" matches "CZ", so case is ignored and only the Czech Prague stays. Latitude
  // text is rounded to four decimals (50.08804 becomes "50.0880"), while _Long keeps the exact
  // double.
  ASSERT_TRUE(ParseOpenMeteoPlaces(kPlaces, "cz", places, error));
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].AreaName, "Prague");
  EXPECT_EQ(places[0].Region, "Prague");
  EXPECT_EQ(places[0].Country, "Czechia");
  EXPECT_EQ(places[0].Latitude, "50.0880");
  EXPECT_EQ(places[0].Population, "1165581");
  EXPECT_DOUBLE_EQ(places[0]._Long, 14.42076);
  // The same vector is reused across calls. The sizes 2, 2 and then empty show that each call
  // replaces its contents rather than appending.
  ASSERT_TRUE(ParseOpenMeteoPlaces(kPlaces, "", places, error));
  EXPECT_EQ(places.size(), 2u) << "a place without a numeric latitude is left out";
  ASSERT_TRUE(ParseOpenMeteoPlaces(kPlaces, "DE", places, error));
  EXPECT_EQ(places.size(), 2u) << "no place in that country: all of them";
  // An answer with no results array is a successful search that found nothing. The shapes below
  // must instead fail and set a message.
  ASSERT_TRUE(ParseOpenMeteoPlaces(R"({"generationtime_ms":0.5})", "", places, error));
  EXPECT_TRUE(places.empty());
  for (const char* bad : {"", "[]", "<html>502</html>", R"({"results":7})", R"({"error":true,"reason":"Bad name"})"}) {
    // Clearing first stops a message left by an earlier case from satisfying the check.
    error.clear();
    EXPECT_FALSE(ParseOpenMeteoPlaces(bad, "", places, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(OpenMeteoTest, ForecastFillsBothUnitsInUniversalTime) {
  TCurrentWeather current;
  TWeatherForecast forecast;
  std::string error;
  // "/data" is the directory that the icon file name is joined to.
  ASSERT_TRUE(ParseOpenMeteoForecast(kForecast, "/data", current, forecast, error)) << error;
  EXPECT_EQ(current.observation_time, "07:45 AM");  // 08:45 in Prague is 07:45 universal time
  EXPECT_EQ(FormatDateTimeText(current._Time), "2026-12-13 07:45:00");
  // -0.4 rounds to zero and must print as "0", not "-0".
  EXPECT_EQ(current.temp_C, "0") << "no minus zero";
  EXPECT_EQ(current.weatherCode, "116");
  EXPECT_EQ(current._imagefile, "/data/wsymbol_0003_white_cloud.png") << "night";
  // 7.6 km/h rounds to 8. In miles, 7.6 / 1.609 ≈ 4.7 rounds to 5. Visibility of 24140 m is shown
  // in kilometres as 24, and pressure 1021.3 as 1021.
  EXPECT_EQ(current.windspeedKmph, "8");
  EXPECT_EQ(current.windspeedMiles, "5");
  EXPECT_EQ(current.winddirDegree, "236");
  EXPECT_EQ(current.winddir16Point, "SW");
  // Both 0.25 here and 2.25 on day 1 are shown with one decimal, as "0.2" and "2.2".
  EXPECT_EQ(current.precipMM, "0.2");
  EXPECT_EQ(current.humidity, "87");
  EXPECT_EQ(current.visibility, "24");
  EXPECT_EQ(current.pressure, "1021");
  EXPECT_EQ(current.cloudcover, "64");

  EXPECT_EQ(forecast[0].date, "2026-12-13");
  EXPECT_DOUBLE_EQ(forecast[0]._Date, EncodeDate(2026, 12, 13));
  // 5.5 °C rounds to 6, and 5.5 × 9 / 5 + 32 = 41.9 rounds to 42. On day 3, -8 °C is 17.6 °F,
  // shown as 18.
  EXPECT_EQ(forecast[1].tempMaxC, "6");
  EXPECT_EQ(forecast[1].tempMaxF, "42");
  EXPECT_EQ(forecast[3].tempMinC, "-8");
  EXPECT_EQ(forecast[3].tempMinF, "18");
  // 20.9 km/h is about 12.99 mph, so 13. A direction of 359 degrees is N.
  EXPECT_EQ(forecast[1].windspeedMiles, "13");
  EXPECT_EQ(forecast[1].winddir16Point, "N");
  EXPECT_EQ(forecast[1].weatherCode, "296");
  EXPECT_EQ(forecast[1].precipMM, "2.2");
  EXPECT_EQ(forecast[4].weatherCode, "") << "a code WMO does not define";
  EXPECT_EQ(forecast[4].precipMM, "") << "a value the answer lacks stays empty";
}

TEST(OpenMeteoTest, AnswersThatAreNoForecast) {
  TCurrentWeather current;
  TWeatherForecast forecast;
  // Each case must fail with a message. The cases are empty text, a JSON null, an object without
  // sections, sections without values, an unreadable time with an empty day list, and the
  // service's own error object.
  for (const char* bad :
       {"", "null", "{}", R"({"current":{},"daily":{}})", R"({"current":{"time":"yesterday"},"daily":{"time":[]}})",
        R"({"error":true,"reason":"Latitude must be in range of -90 to 90°."})"}) {
    std::string error;
    EXPECT_FALSE(ParseOpenMeteoForecast(bad, "", current, forecast, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// A place found once is kept with its coordinates: the next refresh asks only for the forecast.
TEST(OpenMeteoTest, AResolvedPlaceSkipsTheSearch) {
  TTestHttpServer server;
  // This is the exact search path requested for "Prague". The server answers only routes set here,
  // so a query built any other way gets no route.
  const std::string search = "/v1/search?name=Prague&count=10&language=en&format=json";
  server.Route(search, TTestReply::Ok(kPlaces, "application/json"));
  server.Route(OpenMeteoForecastQuery(50.08804, 14.42076), TTestReply::Ok(kForecast, "application/json"));
  TWeatherService service = WeatherServiceNamed("open-meteo");
  service.Host = server.HostPort();
  TCurrentWeather current;
  TWeatherForecast forecast;
  // A stored place with another name is not reused: the search runs and its result replaces the
  // stored place.
  TResolvedPlace resolved = TResolvedPlace::FromText("Brno,CZ|49.2|16.6");  // another place: searched anew
  ASSERT_TRUE(GetWeather("", "Prague,Czechia", false, "", current, forecast, service, SystemClock(), &resolved))
      << WeatherLastError();
  // The stored text is place, latitude and longitude joined by "|", with four decimals. It
  // round-trips through FromText.
  EXPECT_EQ(resolved.Text(), "Prague,Czechia|50.0880|14.4208");
  const TResolvedPlace stored = TResolvedPlace::FromText(resolved.Text());
  EXPECT_EQ(stored.Place, "Prague,Czechia");
  TResolvedPlace again = stored;
  // This call starts from the stored coordinates, so only the forecast is requested and the search
  // count stays at one.
  ASSERT_TRUE(GetWeather("", "Prague,Czechia", false, "", current, forecast, service, SystemClock(), &again));
  EXPECT_EQ(server.RequestCount(search), 1);
  EXPECT_EQ(current.temp_C, "0");
  // Known() is false in each of these cases: empty text, a missing field, an empty place name, a
  // non-numeric latitude, a latitude beyond 90 (95), or characters after a number.
  for (const char* bad : {"", "Prague", "Prague|50", "|1|2", "Prague|north|14", "Prague|95|14", "Prague|50|14x"})
    EXPECT_FALSE(TResolvedPlace::FromText(bad).Known()) << bad;
}

// Both requests to one loopback server, as --host sends them.
TEST(OpenMeteoTest, CliAsksBothRequestsOfOneHost) {
  TTestHttpServer server;
  server.Route("/v1/search?name=Prague&count=10&language=en&format=json", TTestReply::Ok(kPlaces, "application/json"));
  server.Route(OpenMeteoForecastQuery(50.08804, 14.42076), TTestReply::Ok(kForecast, "application/json"));
  // An empty object for Atlantis means no results, which the CLI reports as an unknown place with
  // exit code 1.
  server.Route("/v1/search?name=Atlantis&count=10&language=en&format=json", TTestReply::Ok("{}", "application/json"));
  const std::string host = server.HostPort();
  test::TProcessResult r = test::RunCli({"weather", "search", "Prague", "--service", "open-meteo", "--host", host});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // The output has one tab-separated line per place, with coordinates to four decimals and a tab
  // before each newline.
  EXPECT_EQ(r.Out,
            "Prague\tPrague\tCzechia\t50.0880\t14.4208\t1165581\t\nPrague\tOklahoma\tUnited States\t35.4867\t"
            "-96.6850\t2386\t\n");
  // TZ=UTC fixes the zone in which the observation time is printed.
  r = test::RunCli({"weather", "get", "Prague,CZ", "--service", "open-meteo", "--host", host}, {}, {{"TZ", "UTC"}});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  for (const char* line : {"Observed: 07:45 AM UTC\n", "Condition: Partly Cloudy\n", "Wind: 8 km/h SW\n",
                           "2026-12-14  6/0 C  21 km/h N  2.2 mm  Light rain\n", "Weather data by Open-Meteo.com\n"})
    EXPECT_NE(r.Out.find(line), std::string::npos) << line << " in\n" << r.Out;
  r = test::RunCli({"weather", "get", "Atlantis", "--service", "open-meteo", "--host", host});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("No place is called Atlantis."), std::string::npos) << r.Err;
  // A key given to the keyless service, and an unknown service name, both exit with 2. This is a
  // different code from the 1 returned for a failed lookup, and neither case uses the server.
  EXPECT_EQ(test::RunCli({"weather", "get", "Prague", "--service", "open-meteo", "--key", "k"}).ExitCode, 2);
  EXPECT_EQ(test::RunCli({"weather", "get", "Prague", "--service", "elsewhere"}).ExitCode, 2);

  // Without --service: the service the bar's settings name, the keyless one by default.
  test::TTempDir home;
  // XDG_DATA_HOME points at an empty temporary directory, so no settings file exists yet and the
  // default service applies.
  const std::map<std::string, std::string> env = {{"XDG_DATA_HOME", home.Path().string()}};
  r = test::RunCli({"weather", "search", "Prague", "--host", host}, {}, env);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // Once the settings file names the keyed service, the search goes out in that service's form and
  // ends with exit code 1.
  home.Write("Valtri/Zentrix/Zentrix.ini", "[主要]\nWSV=keyed\n");
  r = test::RunCli({"weather", "search", "Prague", "--host", host, "--key", "k"}, {}, env);
  EXPECT_EQ(r.ExitCode, 1) << "the keyed service's request is not one the keyless service answers";
}

}  // namespace
}  // namespace zentrix
