#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "feeds/OpenMeteo.h"

// Both answers of the keyless weather service from the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  zentrix::TWeatherLocations places;
  zentrix::ParseOpenMeteoPlaces(bytes, "CZ", places, error);
  zentrix::TCurrentWeather current;
  zentrix::TWeatherForecast forecast;
  zentrix::ParseOpenMeteoForecast(bytes, "/data", current, forecast, error);
  return 0;
}
