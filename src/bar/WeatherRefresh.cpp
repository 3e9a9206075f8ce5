/*
 * Chooses the weather service and key from the settings, and keeps the state that decides when to
 * ask again. Succeeded and Failed record each outcome; Fresh and MayAsk read that state before a
 * request.
 */
#include "bar/WeatherRefresh.h"

#include <algorithm>
#include <cmath>

#include "feeds/WeatherService.h"

namespace zentrix {

TWeatherService BarWeatherService(const TBarSettings& settings) { return WeatherServiceNamed(settings.WSV); }

std::string BarWeatherKey(const TBarSettings& settings) {
  // An empty user key falls back to the key built into the program.
  return settings.WKY.empty() ? std::string(kWeatherApiKey) : settings.WKY;
}

namespace {
// Whole seconds from a to b, so that minutes added up in days compare as the clock reads them.
long long SecondsBetween(TDateTime a, TDateTime b) { return std::llround((b - a) * kSecondsPerDay); }
}  // namespace

bool TWeatherRefresh::Fresh(TDateTime now, const std::string& place) const {
  // A recorded failure makes a kept answer not fresh, so the next allowed request really asks the
  // service.
  if (FLastGood <= 0 || FFailures > 0 || place != FPlace) return false;
  const long long age = SecondsBetween(FLastGood, now);
  // A negative age, as after the clock is set back, also counts as not fresh. 15 minutes is 900
  // seconds.
  return age >= 0 && age < kFreshMinutes * 60;
}

bool TWeatherRefresh::MayAsk(TDateTime now) const { return FFailures == 0 || SecondsBetween(FRetryAt, now) >= 0; }

void TWeatherRefresh::Succeeded(TDateTime now, const std::string& place) {
  FLastGood = now;
  FPlace = place;
  FFailures = 0;
  FRetryAt = 0;
}

void TWeatherRefresh::Failed(TDateTime now) {
  ++FFailures;
  int minutes = kFirstBackOffMinutes;
  // The wait doubles for each earlier failure: 5 minutes after one, 10 after two, 20 after three.
  // Six failures would give 160, which is capped at 120. The loop stops at the cap, so many
  // failures cannot overflow.
  for (int i = 1; i < FFailures && minutes < kMaxBackOffMinutes; ++i) minutes *= 2;
  // TDateTime counts days, so the minutes are divided by 1440.
  FRetryAt = now + std::min(minutes, kMaxBackOffMinutes) / 1440.0;
}

}  // namespace zentrix
