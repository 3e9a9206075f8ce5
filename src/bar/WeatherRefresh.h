#pragma once

#include <string>

#include "core/DateTime.h"
#include "feeds/Valtri_WeatherForecast.h"
#include "settings/BarSettings.h"

namespace zentrix {

// The weather service the bar's settings choose, with its own hosts, and the key it is asked with
// (the one the user entered, else the one the program was built with).
TWeatherService BarWeatherService(const TBarSettings& settings);
std::string BarWeatherKey(const TBarSettings& settings);

// When the bar asks the weather service. A good answer stays fresh for kFreshMinutes for the same
// place and service, so a double-click or a short refresh interval shows it again instead of
// asking; after failures the timer's refreshes back off (5, 10, 20 ... minutes, at most two
// hours), since a refused or failing service should not be asked every minute.
class TWeatherRefresh {
 public:
  static constexpr int kFreshMinutes = 15;
  static constexpr int kFirstBackOffMinutes = 5;
  static constexpr int kMaxBackOffMinutes = 120;

  // True when the last good answer is for this place and younger than kFreshMinutes.
  bool Fresh(TDateTime now, const std::string& place) const;
  // False while backing off after failures.
  bool MayAsk(TDateTime now) const;
  void Succeeded(TDateTime now, const std::string& place);
  void Failed(TDateTime now);

  TDateTime LastGood() const { return FLastGood; }  // 0: none yet
  // The last good answer is kept but the last request failed.
  bool Stale() const { return FLastGood > 0 && FFailures > 0; }

 private:
  TDateTime FLastGood = 0;
  std::string FPlace;
  int FFailures = 0;
  TDateTime FRetryAt = 0;
};

}  // namespace zentrix
