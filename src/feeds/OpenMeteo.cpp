/*
 * Calls the Open-Meteo geocoding and forecast endpoints and turns their JSON into the weather
 * records that the keyed service fills. GetOpenMeteoWeather resolves a place name to coordinates
 * through SearchOpenMeteo unless a matching TResolvedPlace is passed in, then fetches the forecast
 * query and hands the body to ParseOpenMeteoForecast. Both parsers first clear their outputs and
 * report failure through an error string, which the request functions pass to SetWeatherLastError.
 * Fields missing from an answer become NaN through Number or NumberAt, and then empty strings
 * through Whole, OneDecimal and CompassPoint, so an absent value shows as blank rather than zero.
 */
#include "feeds/OpenMeteo.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/AsciiCase.h"

namespace zentrix {
namespace {

using nlohmann::json;

// One row of kWmo: the WMO code to look up, the condition code it maps to, that condition's text,
// and the picture names for day and for night.
struct TWmoRow {
  int Wmo;
  int Code;
  const char* Text;
  const char* DayIcon;
  const char* NightIcon;
};

// WMO 4677 as the service uses it, onto the nearest condition of the keyed service.
constexpr std::array<TWmoRow, 28> kWmo = {{
    {0, 113, "Clear/Sunny", "wsymbol_0001_sunny.png", "wsymbol_0008_clear_sky_night.png"},
    {1, 116, "Partly Cloudy", "wsymbol_0002_sunny_intervals.png", "wsymbol_0008_clear_sky_night.png"},
    {2, 116, "Partly Cloudy", "wsymbol_0002_sunny_intervals.png", "wsymbol_0003_white_cloud.png"},
    {3, 122, "Overcast", "wsymbol_0004_black_low_cloud.png", "wsymbol_0004_black_low_cloud.png"},
    {45, 248, "Fog", "wsymbol_0007_fog.png", "wsymbol_0007_fog.png"},
    {48, 260, "Freezing fog", "wsymbol_0007_fog.png", "wsymbol_0007_fog.png"},
    {51, 263, "Patchy light drizzle", "wsymbol_0017_cloudy_with_light_rain.png",
     "wsymbol_0017_cloudy_with_light_rain.png"},
    {53, 266, "Light drizzle", "wsymbol_0017_cloudy_with_light_rain.png", "wsymbol_0017_cloudy_with_light_rain.png"},
    {55, 296, "Light rain", "wsymbol_0017_cloudy_with_light_rain.png", "wsymbol_0017_cloudy_with_light_rain.png"},
    {56, 281, "Freezing drizzle", "wsymbol_0021_cloudy_with_sleet.png", "wsymbol_0021_cloudy_with_sleet.png"},
    {57, 284, "Heavy freezing drizzle", "wsymbol_0021_cloudy_with_sleet.png", "wsymbol_0021_cloudy_with_sleet.png"},
    {61, 296, "Light rain", "wsymbol_0017_cloudy_with_light_rain.png", "wsymbol_0017_cloudy_with_light_rain.png"},
    {63, 302, "Moderate rain", "wsymbol_0018_cloudy_with_heavy_rain.png", "wsymbol_0018_cloudy_with_heavy_rain.png"},
    {65, 308, "Heavy rain", "wsymbol_0018_cloudy_with_heavy_rain.png", "wsymbol_0018_cloudy_with_heavy_rain.png"},
    {66, 311, "Light freezing rain", "wsymbol_0021_cloudy_with_sleet.png", "wsymbol_0021_cloudy_with_sleet.png"},
    {67, 314, "Moderate or Heavy freezing rain", "wsymbol_0021_cloudy_with_sleet.png",
     "wsymbol_0021_cloudy_with_sleet.png"},
    {71, 326, "Light snow", "wsymbol_0019_cloudy_with_light_snow.png", "wsymbol_0019_cloudy_with_light_snow.png"},
    {73, 332, "Moderate snow", "wsymbol_0020_cloudy_with_heavy_snow.png", "wsymbol_0020_cloudy_with_heavy_snow.png"},
    {75, 338, "Heavy snow", "wsymbol_0020_cloudy_with_heavy_snow.png", "wsymbol_0020_cloudy_with_heavy_snow.png"},
    {77, 350, "Ice pellets", "wsymbol_0019_cloudy_with_light_snow.png", "wsymbol_0019_cloudy_with_light_snow.png"},
    {80, 353, "Light rain shower", "wsymbol_0009_light_rain_showers.png", "wsymbol_0017_cloudy_with_light_rain.png"},
    {81, 356, "Moderate or heavy rain shower", "wsymbol_0010_heavy_rain_showers.png",
     "wsymbol_0018_cloudy_with_heavy_rain.png"},
    {82, 359, "Torrential rain shower", "wsymbol_0010_heavy_rain_showers.png",
     "wsymbol_0018_cloudy_with_heavy_rain.png"},
    {85, 368, "Light snow showers", "wsymbol_0011_light_snow_showers.png", "wsymbol_0019_cloudy_with_light_snow.png"},
    {86, 371, "Moderate or heavy snow showers", "wsymbol_0012_heavy_snow_showers.png",
     "wsymbol_0020_cloudy_with_heavy_snow.png"},
    {95, 386, "Patchy light rain in area with thunder", "wsymbol_0016_thundery_showers.png",
     "wsymbol_0024_thunderstorms.png"},
    {96, 389, "Moderate or heavy rain in area with thunder", "wsymbol_0024_thunderstorms.png",
     "wsymbol_0024_thunderstorms.png"},
    {99, 389, "Moderate or heavy rain in area with thunder", "wsymbol_0024_thunderstorms.png",
     "wsymbol_0024_thunderstorms.png"},
}};

// A number of the answer, or NaN when it is absent or no number.
double Number(const json& object, const char* key) {
  const auto it = object.find(key);
  // Only JSON numbers count, so a numeric string such as "12" also gives NaN.
  return it != object.end() && it->is_number() ? it->get<double>() : std::nan("");
}
double NumberAt(const json& object, const char* key, std::size_t index) {
  const auto it = object.find(key);
  // NaN when the key is absent, is not an array, is too short for index, or holds a non-number
  // there, so a short daily array leaves that day's fields empty.
  if (it == object.end() || !it->is_array() || index >= it->size() || !(*it)[index].is_number()) return std::nan("");
  return (*it)[index].get<double>();
}
std::string Text(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) return {};
  // Strings are cut to at most kMaxWeatherFieldBytes bytes.
  if (it->is_string()) return it->get<std::string>().substr(0, kMaxWeatherFieldBytes);
  // Integers, such as a population, become decimal text; floats, booleans and null give an empty
  // string.
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return {};
}

// Whole units as the keyed service writes them; nothing for a value the answer lacks.
std::string Whole(double value) {
  if (!std::isfinite(value)) return {};
  // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  const long long rounded = std::llround(value);
  return std::to_string(rounded == 0 ? 0 : rounded);  // no "-0"
}
std::string OneDecimal(double value) {
  if (!std::isfinite(value)) return {};
  char text[32];
  // One decimal as printf rounds it, so a precipitation of 1.26 is written "1.3".
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}
std::string Coordinate(double value) {
  char text[32];
  // Four decimals are used both in the request and in TResolvedPlace's text: 50.088043 is written
  // "50.0880".
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}
// 20 °C gives 68 °F; NaN stays NaN, so Whole leaves the Fahrenheit field empty too.
double Fahrenheit(double celsius) { return celsius * 9.0 / 5.0 + 32.0; }
// 1.609344 km to the statute mile: 100 km/h gives 62.137, shown by Whole as "62".
double Miles(double kilometres) { return kilometres / 1.609344; }

std::string IconFile(const std::string& dataFolder, const std::string& icon) {
  if (icon.empty() || dataFolder.empty()) return {};
  // A slash is added only when dataFolder lacks a trailing one; an empty icon, as for an unknown
  // code, gives no file at all.
  return dataFolder + (dataFolder.back() == '/' ? "" : "/") + icon;
}

// "2026-12-13T08:00" as a date-time; false when it is not one.
bool ParseLocalTime(const std::string& text, TDateTime& value) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  char tail = 0;
  // Exactly five fields must be read: a sixth match means text after the minutes, such as ":00"
  // seconds, and is refused, as is a shorter text.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5) return false;
  TDateTime date = 0;
  // TryEncodeDate refuses impossible dates such as February 30; hour and minute have their upper
  // bounds checked here.
  if (!TryEncodeDate(y, mo, d, date) || h > 23 || mi > 59) return false;
  // Minutes become a fraction of a day: 08:00 adds 480 / 1440 = 0.3333.
  value = date + (h * 60.0 + mi) / 1440.0;
  return true;
}

std::string BaseOf(const TWeatherService& service, std::string_view ownHost) {
  // Without a configured host the service's own host is used over HTTPS.
  if (service.Host.empty()) return "https://" + std::string(ownHost);
  // A host given with a scheme is used as written; a bare host:port gets plain http.
  return service.Host.find("://") != std::string::npos ? service.Host : "http://" + service.Host;
}

// Letters, digits and the unreserved marks stay; everything else is percent-encoded.
std::string QueryText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Compared as unsigned so that bytes above 127 are encoded: a space becomes %20, and a UTF-8
    // "São" becomes "S%C3%A3o".
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += c;
    } else {
      char hex[4];
      // %02X gives two upper-case hex digits after the percent sign; the buffer holds those three
      // characters and the terminator.
      std::snprintf(hex, sizeof hex, "%%%02X", u);
      out += hex;
    }
  }
  return out;
}

}  // namespace

TWmoCondition WmoCondition(int wmoCode, bool day) {
  // A linear search over the 28 rows; a code missing from the table falls through to an all-empty
  // condition, so code, text and picture stay blank.
  for (const TWmoRow& row : kWmo)
    if (row.Wmo == wmoCode) return {std::to_string(row.Code), row.Text, day ? row.DayIcon : row.NightIcon};
  return {};
}

std::string CompassPoint(double degrees) {
  static const std::array<const char*, 16> kPoints = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                      "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  if (!std::isfinite(degrees)) return {};
  // The double fmod brings any angle into [0, 360): -10 gives 350, and 725 gives 5.
  const double turned = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
  // Each point covers 22.5 degrees centred on it; near 360 lround can reach 16, and % 16 folds it
  // back to N. For example, 350 / 22.5 = 15.56 rounds to 16, giving N, and 100 gives 4.44, which
  // rounds to 4, giving E.
  return kPoints[static_cast<std::size_t>(std::lround(turned / 22.5)) % 16];
}

bool ParseOpenMeteoPlaces(std::string_view bytes, const std::string& country, TWeatherLocations& locations,
                          std::string& error) {
  locations.clear();
  // With exceptions off, bad JSON gives a discarded value instead of throwing.
  const json answer = json::parse(bytes, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) {
    error = "The place search answer is not JSON.";
    return false;
  }
  // The answer's error flag makes the call fail, with the answer's reason as the message.
  if (answer.value("error", false)) {
    error = Text(answer, "reason");
    return false;
  }
  const auto results = answer.find("results");
  if (results == answer.end()) return true;  // no place of that name
  if (!results->is_array()) {
    error = "The place search answer has no list of places.";
    return false;
  }
  TWeatherLocations all, inCountry;
  for (const json& place : *results) {
    if (!place.is_object()) continue;
    const double lat = Number(place, "latitude"), lon = Number(place, "longitude");
    // A place without finite coordinates inside the valid ranges is skipped entirely, both from
    // the full list and from the country list.
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180) continue;
    TWeatherLocationRecord r;
    r.AreaName = Text(place, "name");
    r.Region = Text(place, "admin1");
    r.Country = Text(place, "country");
    r.Latitude = Coordinate(lat);
    r.Longitude = Coordinate(lon);
    r._Lat = lat;
    r._Long = lon;
    r.Population = Text(place, "population");
    all.push_back(r);
    // country matches either the answer's country_code or its full country name, ignoring case.
    if (!country.empty() && (EqualNoCase(Text(place, "country_code"), country) || EqualNoCase(r.Country, country)))
      inCountry.push_back(r);
  }
  // With no country, or no place matching it, every valid place is kept; of five places with two
  // in the country, only those two are returned.
  locations = inCountry.empty() ? std::move(all) : std::move(inCountry);
  return true;
}

std::string OpenMeteoForecastQuery(double latitude, double longitude) {
  // ParseOpenMeteoForecast reads exactly these field names. Units are fixed to metric so the later
  // conversions to Fahrenheit and miles hold, and timezone=auto makes the times local to the
  // place.
  return "/v1/forecast?latitude=" + Coordinate(latitude) + "&longitude=" + Coordinate(longitude) +
         "&current=temperature_2m,relative_humidity_2m,is_day,precipitation,weather_code,cloud_cover,pressure_msl,"
         "wind_speed_10m,wind_direction_10m,visibility"
         "&daily=weather_code,temperature_2m_max,temperature_2m_min,precipitation_sum,wind_speed_10m_max,"
         "wind_direction_10m_dominant"
         "&timezone=auto&forecast_days=5&wind_speed_unit=kmh&temperature_unit=celsius&precipitation_unit=mm";
}

bool ParseOpenMeteoForecast(std::string_view bytes, const std::string& dataFolder, TCurrentWeather& current,
                            TWeatherForecast& forecast, std::string& error) {
  // The outputs are cleared first, so a failed parse leaves no stale values behind.
  current = {};
  forecast = {};
  const json answer = json::parse(bytes, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) {
    error = "The weather answer is not JSON.";
    return false;
  }
  if (answer.value("error", false)) {
    error = Text(answer, "reason");
    return false;
  }
  const auto now = answer.find("current");
  const auto daily = answer.find("daily");
  if (now == answer.end() || !now->is_object() || daily == answer.end() || !daily->is_object()) {
    error = "The weather answer has no current conditions or forecast.";
    return false;
  }
  // The service answers in the place's own time; the records keep universal time.
  const double offset = Number(answer, "utc_offset_seconds");
  TDateTime local = 0;
  if (!ParseLocalTime(Text(*now, "time"), local)) {
    error = "The weather answer has no time of observation.";
    return false;
  }
  // The offset is turned into days and subtracted: local 08:00 with an offset of 7200 becomes
  // 06:00 universal time. A missing offset counts as 0.
  current._Time = local - (std::isfinite(offset) ? offset : 0) / kSecondsPerDay;
  const TDateParts t = DecodeDateTime(current._Time);
  char observed[16];
  // A 12-hour clock text: hour 0 shows as "12:.. AM" and hour 13 as "01:.. PM".
  std::snprintf(observed, sizeof observed, "%02d:%02d %s", t.Hour % 12 == 0 ? 12 : t.Hour % 12, t.Minute,
                t.Hour < 12 ? "AM" : "PM");
  current.observation_time = observed;
  const double code = Number(*now, "weather_code");
  const TWmoCondition condition =
      std::isfinite(code) ? WmoCondition(static_cast<int>(code), Number(*now, "is_day") != 0) : TWmoCondition{};
  current.weatherCode = condition.Code;
  current.weatherDesc = condition.Text;
  current._imagefile = IconFile(dataFolder, condition.Icon);
  current.temp_C = Whole(Number(*now, "temperature_2m"));
  const double wind = Number(*now, "wind_speed_10m");
  current.windspeedKmph = Whole(wind);
  current.windspeedMiles = Whole(Miles(wind));
  const double direction = Number(*now, "wind_direction_10m");
  current.winddirDegree = Whole(direction);
  current.winddir16Point = CompassPoint(direction);
  current.precipMM = OneDecimal(Number(*now, "precipitation"));
  current.humidity = Whole(Number(*now, "relative_humidity_2m"));
  // Divided by 1000 and rounded, so a visibility of 24140 is written "24".
  current.visibility = Whole(Number(*now, "visibility") / 1000.0);
  current.pressure = Whole(Number(*now, "pressure_msl"));
  current.cloudcover = Whole(Number(*now, "cloud_cover"));

  const auto days = daily->find("time");
  if (days == daily->end() || !days->is_array()) {
    error = "The weather answer has no forecast days.";
    return false;
  }
  // Stops at the shorter of the record's days and the answer's list of days.
  for (std::size_t d = 0; d < forecast.size() && d < days->size(); ++d) {
    TWeatherForecastRecord& f = forecast[d];
    // Only the first ten characters, the date part, are kept; a non-string entry gives empty text.
    f.date = (*days)[d].is_string() ? (*days)[d].get<std::string>().substr(0, 10) : std::string();
    // A date that ParseForecastDate refuses is cleared rather than shown.
    if (!ParseForecastDate(f.date, f._Date)) f.date.clear();
    // Each day's values come from parallel arrays at the same index; a missing entry leaves only
    // that field empty.
    const double max = NumberAt(*daily, "temperature_2m_max", d), min = NumberAt(*daily, "temperature_2m_min", d);
    f.tempMaxC = Whole(max);
    f.tempMaxF = Whole(Fahrenheit(max));
    f.tempMinC = Whole(min);
    f.tempMinF = Whole(Fahrenheit(min));
    const double dayWind = NumberAt(*daily, "wind_speed_10m_max", d);
    f.windspeedKmph = Whole(dayWind);
    f.windspeedMiles = Whole(Miles(dayWind));
    const double dayDirection = NumberAt(*daily, "wind_direction_10m_dominant", d);
    f.winddirDegree = Whole(dayDirection);
    f.winddir16Point = CompassPoint(dayDirection);
    const double dayCode = NumberAt(*daily, "weather_code", d);
    // Forecast days always take the day picture.
    const TWmoCondition c = std::isfinite(dayCode) ? WmoCondition(static_cast<int>(dayCode), true) : TWmoCondition{};
    f.weatherCode = c.Code;
    f.weatherDesc = c.Text;
    f._imagefile = IconFile(dataFolder, c.Icon);
    f.precipMM = OneDecimal(NumberAt(*daily, "precipitation_sum", d));
  }
  return true;
}

bool SearchOpenMeteo(const std::string& text, TWeatherLocations& locations, const TWeatherService& service) {
  // The last error is cleared first, so a successful search leaves none behind.
  SetWeatherLastError({});
  // "Prague,CZ": a name, and after the comma the country it must be in.
  const std::size_t comma = text.find(',');
  // substr(0, npos) keeps the whole text when there is no comma; " Lyon , FR" gives name "Lyon"
  // and country "FR" after trimming.
  std::string name = text.substr(0, comma), country = comma == std::string::npos ? "" : text.substr(comma + 1);
  const auto trim = [](std::string s) {
    // Only spaces are trimmed; tabs stay.
    const std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  name = trim(name);
  country = trim(country);
  locations.clear();
  // An empty name is no error: the call returns true with no places and makes no request.
  if (name.empty()) return true;
  std::string body, tooLarge;
  // count=10 caps the answer at ten places, and QueryText percent-encodes the name.
  const bool fetched =
      FetchWeatherAnswer(BaseOf(service, kOpenMeteoGeocodingHost) + "/v1/search?name=" + QueryText(name) +
                             "&count=10&language=en&format=json",
                         service, body, tooLarge);
  // The message is chosen before parsing: the too-large text when FetchWeatherAnswer filled it,
  // otherwise a general one. ParseOpenMeteoPlaces replaces it with its own message when it fails
  // on the answer.
  std::string error = tooLarge.empty() ? "The place search failed." : tooLarge;
  // There is no parse when the fetch failed.
  const bool ok = fetched && ParseOpenMeteoPlaces(body, country, locations, error);
  if (!ok) SetWeatherLastError(error);
  return ok;
}

std::string TResolvedPlace::Text() const {
  // An unknown place gives empty text, which FromText reads back as no place; {"Oslo", 59.9127,
  // 10.7461} gives "Oslo|59.9127|10.7461".
  return Known() ? Place + "|" + Coordinate(Latitude) + "|" + Coordinate(Longitude) : std::string();
}

TResolvedPlace TResolvedPlace::FromText(const std::string& text) {
  // The text is split from the right, so the place may itself contain '|': "a|b|1|2" gives place
  // "a|b", latitude 1 and longitude 2.
  const std::size_t second = text.rfind('|');
  const std::size_t first =
      second == std::string::npos || second == 0 ? std::string::npos : text.rfind('|', second - 1);
  // A text with fewer than two bars, or with an empty place before the first bar, is no place.
  if (first == std::string::npos || first == 0) return {};
  const auto number = [](const std::string& t, double& value) {
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    // The whole field must be read and the value must be finite, so "12abc", an empty field and
    // "inf" are all refused.
    return !t.empty() && end == t.c_str() + t.size() && std::isfinite(value);
  };
  TResolvedPlace r;
  // Coordinates outside ±90 or ±180 also give no place.
  if (!number(text.substr(first + 1, second - first - 1), r.Latitude) ||
      !number(text.substr(second + 1), r.Longitude) || std::fabs(r.Latitude) > 90 || std::fabs(r.Longitude) > 180)
    return {};
  r.Place = text.substr(0, first);
  return r;
}

bool GetOpenMeteoWeather(const std::string& place, const std::string& dataFolder, TCurrentWeather& current,
                         TWeatherForecast& forecast, const TWeatherService& service, TResolvedPlace* resolved) {
  // A cached resolution is used only when its Place equals this text exactly; otherwise a fresh
  // search runs.
  TResolvedPlace where = resolved && resolved->Place == place ? *resolved : TResolvedPlace{};
  if (!where.Known()) {
    TWeatherLocations places;
    // On failure, SearchOpenMeteo has already set the last error.
    if (!SearchOpenMeteo(place, places, service)) return false;
    if (places.empty()) {
      SetWeatherLastError("No place is called " + place + ".");
      return false;
    }
    where = {place, places[0]._Lat, places[0]._Long};
    // The first place found is stored under the text as given, so the next call with the same text
    // and resolved skips the search.
    if (resolved) *resolved = where;
  }
  std::string body, tooLarge;
  // The request goes to the configured host or to the public forecast host, and errors are chosen
  // the same way as for the search.
  const bool fetched = FetchWeatherAnswer(
      BaseOf(service, kOpenMeteoForecastHost) + OpenMeteoForecastQuery(where.Latitude, where.Longitude), service, body,
      tooLarge);
  std::string error = tooLarge.empty() ? "The weather request failed." : tooLarge;
  const bool ok = fetched && ParseOpenMeteoForecast(body, dataFolder, current, forecast, error);
  if (!ok) SetWeatherLastError(error);
  return ok;
}

}  // namespace zentrix
