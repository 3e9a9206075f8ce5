#pragma once

#include <string>
#include <string_view>

#include "core/Clock.h"
#include "feeds/Valtri_WeatherForecast.h"

namespace zentrix {

// Open-Meteo: a weather service without key (forecast and geocoding, JSON). Its answers fill the
// same records as the keyed service: WMO weather codes become the condition codes 113..395, so the
// texts, their translations and the icon pack work unchanged. Values are asked in metric units
// and converted here to Fahrenheit and miles per hour.
inline constexpr std::string_view kOpenMeteoAttribution = "Weather data by Open-Meteo.com";
inline constexpr std::string_view kOpenMeteoGeocodingHost = "geocoding-api.open-meteo.com";
inline constexpr std::string_view kOpenMeteoForecastHost = "api.open-meteo.com";

// The condition a WMO code stands for, by day or by night: the service's condition code (empty
// for a code WMO does not define), its English text and the icon pack's picture.
struct TWmoCondition {
  std::string Code;
  std::string Text;
  std::string Icon;  // "wsymbol_0001_sunny.png"
};
TWmoCondition WmoCondition(int wmoCode, bool day);

// "N" .. "NNW" of a direction in degrees.
std::string CompassPoint(double degrees);

// The places of a geocoding answer, in answer order; with country (two letters) only the places
// in that country when there are any. False, with error, for an answer that is not one.
bool ParseOpenMeteoPlaces(std::string_view bytes, const std::string& country, TWeatherLocations& locations,
                          std::string& error);

// Current conditions and five days of a forecast answer asked with the fields OpenMeteoForecastQuery
// names. Icon files are the icon pack's pictures in dataFolder.
bool ParseOpenMeteoForecast(std::string_view bytes, const std::string& dataFolder, TCurrentWeather& current,
                            TWeatherForecast& forecast, std::string& error);

// The query of a forecast request for a place.
std::string OpenMeteoForecastQuery(double latitude, double longitude);

// Where a place was found, so that later refreshes need only the forecast request. As text:
// "Prague,CZ|50.08804|14.42076"; an empty or unreadable text is no place.
struct TResolvedPlace {
  std::string Place;
  double Latitude = 0;
  double Longitude = 0;
  bool Known() const { return !Place.empty(); }
  std::string Text() const;
  static TResolvedPlace FromText(const std::string& text);
};

// The two requests. With service.Host set ("127.0.0.1:8080" or with a scheme) both go to that host
// (plain HTTP without a scheme); otherwise to the service's own hosts over HTTPS. GetOpenMeteoWeather
// takes a place as the bar stores it ("Prague,CZ"): the first place the search finds.
bool SearchOpenMeteo(const std::string& text, TWeatherLocations& locations, const TWeatherService& service);
// With resolved: when it names this place, no search is made; after a search it names it.
bool GetOpenMeteoWeather(const std::string& place, const std::string& dataFolder, TCurrentWeather& current,
                         TWeatherForecast& forecast, const TWeatherService& service,
                         TResolvedPlace* resolved = nullptr);

}  // namespace zentrix
