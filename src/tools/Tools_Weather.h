#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "feeds/Valtri_WeatherForecast.h"
#include "gui/BackgroundRunner.h"
#include "tools/ToolWindow.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace zentrix {

class TMoon;

// The weather window: a place search, then the place's current conditions and five forecast days
// as tall rows (icon and temperature, condition and wind, pressure or moon and sun times). Both
// requests go to the bar's weather service through the background runner.
class Twnd_zentrix_Weather : public TToolWindow {
  Q_OBJECT

 public:
  Twnd_zentrix_Weather(QWidget* owner, const TToolContext& context);
  ~Twnd_zentrix_Weather() override;

  // Searches the place typed in eLoc, lists the matches (or the typed place when the search
  // gives none) and shows the first one's weather.
  void RefreshLocations();
  // Fetches and shows the weather of the place selected in LocList.
  void RefreshWeather();
  bool Loading() const { return FLoad.Busy(); }

  // One moon phase and the first moment at or after the first forecast day it occurs.
  struct TMoonPhaseTime {
    int Phase = 0;
    TDateTime Time = 0;
  };
  using TMoonPhases = std::array<TMoonPhaseTime, 8>;

  const TWeatherLocations& Locations() const { return FWL; }
  int LocationIndex() const { return FLI; }
  const TCurrentWeather& Current() const { return FCW; }
  const TWeatherForecast& Forecast() const { return FWF; }

  QLineEdit* eLoc;
  QTreeWidget* LocList;
  QTreeWidget* Tree;
  TMoon* Moon;
  QLabel* lAttribution;
  QLabel* lStat;  // says when a request is under way

 signals:
  void LocationsRefreshed();
  void WeatherRefreshed(bool ok);  // after every weather request, rows filled

 public:
  // The bar's request: its place into eLoc, then the search.
  void Requested() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // What a weather request brings back: the records, the moon's and the sun's times, and the
  // row icons read from their files.
  struct TFetched {
    bool Ok = false;
    TCurrentWeather Current;
    TWeatherForecast Forecast;
    TMoonPhases Phases{};
    std::array<TDateTime, 5> Sunrise{}, Sunset{};  // universal time; 0 when the Sun does not rise or set
    std::array<bool, 5> PolarDay{};                // without sunrise or sunset: the Sun stays up
    std::vector<QImage> Icons;                     // current, then the days; null for none
    int FailedIcon = -1;                           // the first row whose icon file could not be read
    std::string FailedIconFile;
  };
  // Fills the rows from a request's answer (public for the benchmark).
  void ShowWeather(TFetched fetched);
  // The request's work, off the interface thread.
  static TFetched FetchWeather(const TToolContext& context, const TToolContext::TWeatherAccess& access,
                               const TWeatherLocationRecord& place);

 private:
  struct TFound;
  void ShowLocations(TFound found);
  void FillRows();
  void LangCtrlLanguageChanged();
  void SetBusy(bool busy);
  QString Text(const char* key, const char* english) const;
  int Setting(const char* key, int defaultValue) const;

  const TToolContext FContext;
  TWeatherLocations FWL;
  int FLI = -1;
  TCurrentWeather FCW;
  TWeatherForecast FWF;
  TMoonPhases FMP{};
  // Per row (current, then the five days): the icon, and sunrise and sunset (0 for none).
  std::vector<QPixmap> FIcons;
  std::array<TDateTime, 5> FSunrise{}, FSunset{};
  std::array<bool, 5> FPolarDay{};
  TBackgroundTask FLoad{this, *FContext.Runner};
};

}  // namespace zentrix
