// The check of a weather symbol's bytes, on arbitrary bytes: an answer, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "feeds/WeatherSymbols.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)zentrix::IsWeatherSymbolPicture(bytes);
  (void)zentrix::IsWeatherSymbolName(bytes);
  return 0;
}
