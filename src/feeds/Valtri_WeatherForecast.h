#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/InterfaceTexts.h"
#include "feeds/Valtri_Internet.h"
#include "feeds/WeatherService.h"

namespace zentrix {

struct TWeatherLocationRecord {
  std::string AreaName;
  std::string Country;
  std::string Region;
  std::string Latitude;  // as received, decimal point
  std::string Longitude;
  std::string Population;
  std::string WeatherForecastURL;
  double _Lat = 0;   // degrees, north positive
  double _Long = 0;  // degrees, east positive
};

using TWeatherLocations = std::vector<TWeatherLocationRecord>;

struct TCurrentWeather {
  std::string observation_time;  // "hh:mm AM", universal time
  std::string temp_C;
  std::string weatherCode;
  std::string weatherIconUrl;
  std::string weatherDesc;
  std::string windspeedMiles;
  std::string windspeedKmph;
  std::string winddirDegree;
  std::string winddir16Point;
  std::string precipMM;
  std::string humidity;
  std::string visibility;
  std::string pressure;
  std::string cloudcover;
  std::string _imagefile;  // icon path in the data folder; empty when the address names no weather symbol
  TDateTime _Time = 0;     // today plus the observation time (universal time)
};

struct TWeatherForecastRecord {
  std::string date;  // yyyy-mm-dd
  std::string tempMaxC;
  std::string tempMaxF;
  std::string tempMinC;
  std::string tempMinF;
  std::string windspeedMiles;
  std::string windspeedKmph;
  std::string winddirDegree;
  std::string winddir16Point;
  std::string weatherCode;
  std::string weatherIconUrl;
  std::string weatherDesc;
  std::string precipMM;
  std::string _imagefile;
  TDateTime _Date = 0;
  TDateTime _MoonPhaseTime = 0;  // filled by the weather window
  std::string _MoonPhaseText;
  int _MoonPhase = 0;
};

using TWeatherForecast = std::array<TWeatherForecastRecord, 5>;

// The service's answers are a few KiB; a larger one is refused unread.
inline constexpr std::uint64_t kWeatherAnswerMaxBytes = 1u << 20;
// Every text field of an answer is cut to this many bytes (at a character boundary).
inline constexpr std::size_t kMaxWeatherFieldBytes = 256;

// The services behind the two requests: the keyed one the program was written for, and a keyless
// public one (OpenMeteo.h) that works for everyone without a key.
enum class TWeatherProvider { wpKeyed, wpOpenMeteo };

// Where requests go. Host may carry a port ("127.0.0.1:8080") or a scheme ("http://host"). The
// keyed service is asked over HTTPS without a scheme, since every request carries the key; the
// keyless one uses its own hosts when Host is empty, else plain HTTP to Host for both requests.
struct TWeatherService {
  TWeatherProvider Provider = TWeatherProvider::wpKeyed;
  std::string Host = kWeatherApiHost;
  THttpOptions Http;
};

// The service a setting names ("open-meteo" or "keyed"; anything else is the keyless one), with
// its own hosts.
TWeatherService WeatherServiceNamed(std::string_view name);

// Fetches an answer within kWeatherAnswerMaxBytes. A body cut at the cap is a failed fetch and is
// not handed on: tooLarge says so and body is empty. Otherwise true when a body arrived.
bool FetchWeatherAnswer(const std::string& address, const TWeatherService& service, std::string& body,
                        std::string& tooLarge);

// Text of the last failed request's answer (a service error document, an HTML page) or empty.
// Kept per thread; emptied at the start of every request.
const std::string& WeatherLastError();
// Sets it, for the other services behind the same requests.
void SetWeatherLastError(std::string text);

// Both requests go to service.Provider; key is used by the keyed service only.
// Raises EConvertError when a latitude or longitude is not a number.
bool SearchLocations(const std::string& key, const std::string& text, TWeatherLocations& locations,
                     const TWeatherService& service = {});

// Current conditions and five days. With downloadIcons, icons missing from dataFolder are fetched
// and stored there when they are PNG pictures (see WeatherSymbols.h); present ones are never
// fetched again. An answer larger than kWeatherAnswerMaxBytes fails unread.
// resolved: where the keyless service found location before (see OpenMeteo.h), kept up to date.
struct TResolvedPlace;
bool GetWeather(const std::string& key, const std::string& location, bool downloadIcons, const std::string& dataFolder,
                TCurrentWeather& current, TWeatherForecast& forecast, const TWeatherService& service = {},
                const TClock& clock = SystemClock(), TResolvedPlace* resolved = nullptr);

// The parsers behind the two requests, on answer bytes already fetched. fetched is the fetch
// result, returned when the answer holds data. error receives the last error text.
bool ParseLocationsAnswer(std::string_view bytes, bool fetched, TWeatherLocations& locations, std::string& error);

struct TWeatherParse {
  bool Ok = false;
  bool CurrentRead = false;  // current conditions filled
  int ForecastDays = 0;      // forecast records filled, from day 0
};
TWeatherParse ParseWeatherAnswer(std::string_view bytes, bool fetched, const std::string& dataFolder, TDateTime today,
                                 TCurrentWeather& current, TWeatherForecast& forecast, std::string& error);

// "1:15 PM" to a time of day; false when unreadable.
bool ParseObservationTime(std::string_view text, TDateTime& timeOfDay);
// "2013-03-20" to a date; false when unreadable.
bool ParseForecastDate(std::string_view text, TDateTime& date);

// Condition text for a code: the language's "wth_<code>" text, by default the service's own
// description, or the English text of a known code when the answer gave none.
std::string WeatherConditionText(const TInterfaceTexts& texts, const std::string& weatherCode,
                                 const std::string& weatherDesc);
// Every known code's key ("wth_113") and English text, for the localization layer.
const std::vector<std::pair<std::string, std::string>>& WeatherConditionTexts();
// A compass point ("NNE") with each letter replaced by the first character of the language's
// "wth_<letter>" text.
std::string LocalizeWindDir(const TInterfaceTexts& texts, std::string_view text);

}  // namespace zentrix
