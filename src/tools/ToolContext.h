#pragma once

#include <QPixmap>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/Clock.h"
#include "core/InterfaceTexts.h"
#include "feeds/Valtri_WeatherForecast.h"
#include "gui/BackgroundRunner.h"
#include "platform/DesktopInspector.h"
#include "platform/OpenAddress.h"
#include "settings/SettingsStore.h"
#include "widgets/BarImages.h"

namespace zentrix {

class TLocalizationController;

// Everything a tool window takes from the program: a window reaches nothing else of the bar.
// The bar fills it once; tests fill what the window under test needs.
struct TToolContext {
  TSettingsStore* Store = nullptr;              // the bar's settings file
  const TInterfaceTexts* Texts = nullptr;       // null: the English defaults
  TLocalizationController* LangCtrl = nullptr;  // translates the window's captions and hints; the language pack
  const TClock* Clock = nullptr;                // null: the system clock
  std::filesystem::path DataFolder;             // the user's data folder (weather symbols, day names)
  // The bar's last weather answer; empty records until the first fetch ended well.
  const TCurrentWeather* Weather = nullptr;
  const TWeatherForecast* Forecast = nullptr;
  // The weather service the bar is set to, and the key of the keyed one (the weather window asks
  // the same service). Asked on the interface thread at each use, since the user may change them
  // while a window is open; by default the keyed service with the key the program was built with.
  struct TWeatherAccess {
    TWeatherService Service;
    std::string Key = kWeatherApiKey;
  };
  std::function<TWeatherAccess()> WeatherAccess = [] { return TWeatherAccess{}; };
  // The bar's image list, by position.
  std::function<QPixmap(TBalloonIcon)> Image = BalloonIcon;
  // Opens a web address or file in the desktop's handler.
  std::function<bool(const std::string&)> OpenLink = OpenAddress;
  // Where network and disk work runs (TBackgroundTask takes it).
  TBackgroundRunner* Runner = &TBackgroundRunner::Threads();
  // The screen and its windows for the magnifier; null: the application's X11 display.
  std::function<std::unique_ptr<TDesktopInspector>()> Desktop;

  const TInterfaceTexts& TextsOrDefaults() const;
  const TClock& ClockOrSystem() const { return Clock ? *Clock : SystemClock(); }
};

}  // namespace zentrix
