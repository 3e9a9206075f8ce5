/*
 * Feeds arbitrary bytes to one of two weather-answer parsers, chosen by the low bit of the first
 * byte. It aborts when a parsed text field is longer than kMaxWeatherFieldBytes, or when an icon
 * file is neither empty nor kFolder followed by a weather symbol name.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "feeds/Valtri_WeatherForecast.h"
#include "feeds/WeatherSymbols.h"

namespace {

constexpr std::string_view kFolder = "/tmp/icons/";

// A field stays short, and an icon file is a weather symbol in the folder or nothing.
void CheckField(const std::string& text) {
  if (text.size() > zentrix::kMaxWeatherFieldBytes) std::abort();
}
void CheckIconFile(const std::string& file) {
  // An empty file name means no icon and passes.
  if (file.empty()) return;
  if (file.compare(0, kFolder.size(), kFolder) != 0 || !zentrix::IsWeatherSymbolName(file.substr(kFolder.size())))
    std::abort();
}

}  // namespace

// Both answers of the weather service: the first byte picks the parser.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte only chooses the parser and the rest is the answer, so empty input has nothing
  // to give.
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string error;
  if (data[0] & 1) {
    zentrix::TWeatherLocations locations;
    try {
      // A conversion error ends parsing, but whatever records locations holds by then are still
      // checked.
      zentrix::ParseLocationsAnswer(bytes, true, locations, error);
    } catch (const zentrix::EConvertError&) {
    }
    for (const zentrix::TWeatherLocationRecord& r : locations) {
      CheckField(r.AreaName);
      CheckField(r.WeatherForecastURL);
    }
  } else {
    zentrix::TCurrentWeather current;
    zentrix::TWeatherForecast forecast;
    zentrix::ParseWeatherAnswer(bytes, true, std::string(kFolder), 41353.0, current, forecast, error);
    CheckField(current.weatherDesc);
    CheckField(current.weatherIconUrl);
    CheckIconFile(current._imagefile);
    for (const zentrix::TWeatherForecastRecord& f : forecast) {
      CheckField(f.weatherDesc);
      CheckIconFile(f._imagefile);
    }
  }
  return 0;
}
