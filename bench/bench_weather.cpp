// The weather window: parsing a forecast answer of the keyless service, and from the answer on
// loopback to six painted rows (the request's work: parsing, moon phases, sunrise and sunset, the
// icons read from the data folder; then the rows and one paint). Offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "feeds/OpenMeteo.h"
#include "settings/SettingsStore.h"
#include "support/PngBytes.h"
#include "support/TestHttpServer.h"
#include "tools/Tools_Weather.h"

namespace {

// The platform is set to offscreen only when QT_QPA_PLATFORM is empty, before the static
// QApplication is built once per process.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_weather";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// One fixed answer, with current conditions and five daily entries, serves both the parser
// benchmark and the loopback server.
const std::string kForecast = R"({"latitude":50.08,"longitude":14.42,"utc_offset_seconds":3600,
  "timezone":"Europe/Prague","current_units":{"temperature_2m":"°C"},
  "current":{"time":"2026-12-13T08:45","interval":900,"temperature_2m":-0.4,"relative_humidity_2m":87,"is_day":1,
    "precipitation":0.25,"weather_code":2,"cloud_cover":64,"pressure_msl":1021.3,"wind_speed_10m":7.6,
    "wind_direction_10m":236,"visibility":24140.0},
  "daily":{"time":["2026-12-13","2026-12-14","2026-12-15","2026-12-16","2026-12-17"],
    "weather_code":[3,61,71,95,0],"temperature_2m_max":[4.2,5.5,1.0,-2.5,0.0],
    "temperature_2m_min":[-1.5,0.4,-3.0,-8.0,-1.0],"precipitation_sum":[0.0,2.25,1.0,0.0,0.5],
    "wind_speed_10m_max":[12.0,20.9,8.0,3.0,1.6],"wind_direction_10m_dominant":[250,359,0,90,180]}})";

void BM_ParseOpenMeteoForecast(benchmark::State& state) {
  zentrix::TCurrentWeather current;
  zentrix::TWeatherForecast forecast;
  std::string error;
  for (auto _ : state) {
    // Every iteration parses into the same current and forecast objects.
    if (!zentrix::ParseOpenMeteoForecast(kForecast, "/data", current, forecast, error)) state.SkipWithError("parse");
    benchmark::DoNotOptimize(forecast);
  }
}
BENCHMARK(BM_ParseOpenMeteoForecast)->Unit(benchmark::kMicrosecond);

void BM_WeatherWindowFill(benchmark::State& state) {
  App();
  // Holds the settings file and the icon files, and is removed after the timed loop.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zentrix-bench-weather";
  std::filesystem::create_directories(folder);
  zentrix::TSettingsStore store(folder / "Zentrix.ini");
  zentrix::test::TTestHttpServer server;
  zentrix::TWeatherLocationRecord place;
  place.AreaName = "Prague";
  place.Country = "Czechia";
  place.Latitude = "50.0880";
  place._Lat = 50.08804;
  place._Long = 14.42076;
  // The server answers only the query path built from the place's coordinates, so the fetch must
  // ask for those same coordinates.
  server.Route(zentrix::OpenMeteoForecastQuery(place._Lat, place._Long), zentrix::test::TTestReply::Ok(kForecast));
  {
    zentrix::TCurrentWeather current;
    zentrix::TWeatherForecast forecast;
    std::string error;
    // The answer is parsed once beforehand only to learn where the icon files are expected; a
    // 64x64 PNG is written to each of those paths, so the fetch finds its icons.
    zentrix::ParseOpenMeteoForecast(kForecast, folder.string(), current, forecast, error);
    std::ofstream(current._imagefile, std::ios::binary) << zentrix::test::PngBytes(64, 64, true);
    for (const auto& day : forecast)
      std::ofstream(day._imagefile, std::ios::binary) << zentrix::test::PngBytes(64, 64, true);
  }
  zentrix::TToolContext context;
  context.Store = &store;
  context.DataFolder = folder;
  // The loopback host and port are captured by value and put in place of the service's host, so
  // requests go to the test server.
  context.WeatherAccess = [host = server.HostPort()] {
    zentrix::TToolContext::TWeatherAccess access{zentrix::WeatherServiceNamed("open-meteo"), ""};
    access.Service.Host = host;
    return access;
  };
  QWidget owner;
  zentrix::Twnd_zentrix_Weather window(&owner, context);
  window.resize(469, 626);
  window.ShowWindow();
  for (auto _ : state) {
    zentrix::Twnd_zentrix_Weather::TFetched fetched =
        zentrix::Twnd_zentrix_Weather::FetchWeather(context, context.WeatherAccess(), place);
    // A run is marked as failed unless the fetch succeeded with six icons; after painting, the
    // tree must hold six rows.
    if (!fetched.Ok || fetched.Icons.size() != 6) state.SkipWithError("fetch");
    window.ShowWeather(std::move(fetched));
    window.Tree->viewport()->repaint();
    if (window.Tree->topLevelItemCount() != 6) state.SkipWithError("rows");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WeatherWindowFill)->Unit(benchmark::kMillisecond);

}  // namespace
