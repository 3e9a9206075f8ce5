/*
 * Builds the display texts and layout numbers of a desktop bar: the clock, CPU and memory, the
 * date in Gregorian or Hebrew form, an event countdown, the current weather and the forecast, and
 * the update question. It also turns settings into layout and docking sizes and registers hotkeys.
 * TBarRefresh::Tick is the per-tick entry; it keeps the last shown day in FDate so that date texts
 * are rebuilt only when the day changes. It also writes countdown expiry back into the settings.
 */
#include "bar/BarTexts.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "astro/Reckonings.h"
#include "core/DayNames.h"
#include "core/FormatDuration.h"

namespace zentrix {

namespace {

std::string Format(const char* format, int value) {
  char buffer[64];
  // snprintf truncates any output past 63 characters, and the format must take a single int.
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace

std::string TimeText(TDateTime now) {
  const TDateParts parts = DecodeDateTime(now);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", parts.Hour, parts.Minute, parts.Second);
  return buffer;
}

// Out-of-range values show as 0 rather than being capped, so 150 gives 0.
std::int32_t ClampCpuUsage(std::int32_t average) { return average > 100 || average < 0 ? 0 : average; }

std::string CpuText(std::int32_t average) { return Format("CPU: %d%%", ClampCpuUsage(average)); }

// The memory load is shown as given, without clamping.
std::string MemText(std::int32_t load) { return Format("Mem: %d%%", load); }

std::string DateFormatText(TDateTime day, int dateFormat, const TWeekdayName& weekdayName,
                           const TInterfaceTexts& texts) {
  if (dateFormat == 0) {
    const TDateParts parts = DecodeDateTime(day);
    char buffer[32];
    // The date is written day.month.year without zero padding.
    std::snprintf(buffer, sizeof buffer, ", %d.%d.%d", parts.Day, parts.Month, parts.Year);
    return weekdayName(DayOfWeek(day)) + buffer;
  }
  if (dateFormat == 1) return HebrewDateText(DateOf(day), texts);
  // Any date format other than 0 or 1 yields an empty text.
  return {};
}

std::string DatePanelText(const std::vector<std::string>& names, TDateTime day, int dateFormat,
                          const TWeekdayName& weekdayName, const TInterfaceTexts& texts) {
  return GetName(names, day, texts) + " - " + DateFormatText(day, dateFormat, weekdayName, texts);
}

TCountdownText CountdownPanelText(const std::string& eventName, TDateTime eventDate, TDateTime now) {
  TCountdownText result;
  result.Caption = eventName;
  if (now < eventDate) {
    // Whole seconds: a tick a few milliseconds after the second must not show one second less.
    const double seconds = std::round((eventDate - now) * kSecondsPerDay);
    result.Caption = eventName + ": " + FormatDuration(seconds);
  }
  // Expired turns true only once the calendar day after the event begins, so the whole event day
  // still shows the name.
  result.Expired = DateOf(now) > DateOf(eventDate);
  return result;
}

std::string CountdownWidthText(const std::string& eventName) { return eventName + ": 00.00.00 00:00:00"; }

std::string CurrentTemperatureText(const TCurrentWeather& current, int tu) {
  // Unit 0 shows temp_C verbatim. Otherwise only a whole-number text is converted: "-5" gives 23,
  // while "21.5" or an empty text counts as 0 °C and gives 32.
  if (tu == 0) return current.temp_C + " " + TemperatureUnit(tu);
  char* end = nullptr;
  const long celsius = std::strtol(current.temp_C.c_str(), &end, 10);
  const bool whole = !current.temp_C.empty() && end && *end == '\0';
  const double fahrenheit = (whole ? static_cast<double>(celsius) : 0.0) * 9.0 / 5.0 + 32.0;
  return std::to_string(static_cast<long>(std::lround(fahrenheit))) + " " + TemperatureUnit(tu);
}

std::string ForecastTemperatureText(const TWeatherForecastRecord& day, int tu) {
  // The forecast uses the provider's own Fahrenheit fields rather than converting.
  const std::string range = tu == 0 ? day.tempMaxC + "/" + day.tempMinC : day.tempMaxF + "/" + day.tempMinF;
  return range + " " + TemperatureUnit(tu);
}

std::string WeatherPanelText(bool ok, const TCurrentWeather& current, const std::string& lastError, int tu,
                             const TInterfaceTexts& texts) {
  if (!ok) return lastError;
  return CurrentTemperatureText(current, tu) + " - " +
         WeatherConditionText(texts, current.weatherCode, current.weatherDesc);
}

std::string ForecastBalloonText(const TWeatherForecast& forecast, int tu, int dateFormat, const TDateText& shortDate,
                                const TWeekdayName& weekdayName, const TInterfaceTexts& texts) {
  // An empty date in the first record means no forecast, and an empty text results.
  if (forecast[0].date.empty()) return {};
  std::string text;
  for (const TWeatherForecastRecord& day : forecast) {
    TDateTime date = day._Date;
    // A _Date of 0 means the date is not yet parsed, so it is parsed from the text.
    if (date == 0) ParseForecastDate(day.date, date);
    std::string dateText;
    if (dateFormat == 1) {
      const THebrewDate hebrew = HebrewDate(date);
      dateText = std::to_string(hebrew.Day) + ". " + HebrewMonthName(hebrew.Month, texts) + " " +
                 std::to_string(hebrew.Year) + ", " + HebrewWeekdayName(DayOfWeek(date), texts);
    } else {
      dateText = shortDate(date) + ", " + weekdayName(DayOfWeek(date));
    }
    text += dateText + ": " + ForecastTemperatureText(day, tu) + " - " +
            WeatherConditionText(texts, day.weatherCode, day.weatherDesc) + "\r\n";
  }
  // Removes the "\r\n" after the last line.
  text.resize(text.size() - 2);
  return text;
}

int MinutesToTimerMs(int minutes) {
  if (minutes <= 0) return 0;
  // The product is taken in 64 bits and capped, so 40000 minutes (2.4e9 ms) becomes INT_MAX.
  const long long ms = 60000LL * minutes;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

TBarLayout BarLayoutOf(const TBarSettings& settings) {
  TBarLayout layout;
  layout.TickerShown = settings.DT;
  layout.Height = kTopRowHeight + (settings.DT ? kTickerRowHeight : 0);
  layout.BoldLabels = settings.BL;
  layout.WindUnit = WindSpeedUnit(settings.WSU);
  layout.TemperatureUnit = TemperatureUnit(settings.TU);
  layout.TickerStepMs = settings.RSI;
  layout.WeatherIntervalMs = MinutesToTimerMs(settings.WRI);
  // The RSS interval is 0 whenever the ticker row is hidden.
  layout.RSSIntervalMs = settings.DT ? MinutesToTimerMs(settings.RRI) : 0;
  layout.CountdownShown = settings.EC;
  layout.EventDate = settings.EDT;
  return layout;
}

int DevicePixels(int logical, double pixelRatio) {
  // Rounds half up, and a non-positive ratio counts as 1; for example, 30 at 1.25 gives 37.5,
  // which becomes 38.
  return static_cast<int>(std::floor(logical * (pixelRatio > 0 ? pixelRatio : 1.0) + 0.5));
}

void ApplyBarDocking(TAppBar& bar, const TBarSettings& settings, double pixelRatio) {
  TAppBarSettings& abs = bar.ABS();
  abs.bAutohide = settings.AH;
  bar.SetReactionTime(settings.ST);
  abs.bSlideEffect = settings.SE;
  const int height = DevicePixels(BarLayoutOf(settings).Height, pixelRatio);
  abs.nMinWidth = height;
  abs.nMinHeight = height;
  abs.szDockSize = {height, height};
  abs.szMinDockSize = {height, height};
}

TDatePanelFit FitDatePanel(int rowWidth, int others, int labelWidth, int dateNeeds, int weatherMin) {
  TDatePanelFit fit;
  // The date first takes the space left after the other panels, the label and the weather minimum,
  // then takes from the label up to its whole width. With row 500, others 200, label 100 and
  // weather 100, free is 100: a need of 150 leaves the label 50 and the date 150, while a need of
  // 250 leaves the label 0 and an elided date of 200.
  const int free = std::max(0, rowWidth - others - labelWidth - weatherMin);
  const int fromLabel = std::clamp(dateNeeds - free, 0, std::max(labelWidth, 0));
  fit.LabelWidth = std::max(labelWidth, 0) - fromLabel;
  fit.DateWidth = std::min(std::max(dateNeeds, 0), free + fromLabel);
  fit.Elided = fit.DateWidth < dateNeeds;
  return fit;
}

void CaptureBarState(const TAppBar& bar, bool tickerShown, TBarSettings& settings) {
  // Only the autohide flag and ticker visibility are written back.
  settings.AH = bar.ABS().bAutohide;
  settings.DT = tickerShown;
}

std::string UpdateQuestion(const std::string& version, const TInterfaceTexts& texts) {
  std::string text = texts.Get("lc_NewVersion", "New version %s is available.") + "\r\n" +
                     texts.Get("lc_DownloadIt", "Do you want to download it?");
  // Only the first %s is the version; a version text is never read as a format.
  const std::size_t at = text.find("%s");
  // Only the first placeholder is replaced, once.
  if (at != std::string::npos) text.replace(at, 2, version);
  return text;
}

bool RegisterBarHotKeys(THotKeys& hotKeys, TBarSettings& settings) {
  bool all = true;
  for (int id = 1; id <= static_cast<int>(kHotKeyCount); ++id) {
    int& shortCut = settings.ShortCuts[static_cast<std::size_t>(ToolIndex(ToolOfHotKey(id).Action))];
    // Unregistering first drops the id's previous key even when the new shortcut turns out to be
    // invalid.
    hotKeys.Unregister(id);
    // A code outside 16 bits is no shortcut at all; it must not wrap into some other key.
    const bool valid = shortCut > 0 && shortCut <= 0xFFFF;
    if (!valid || !hotKeys.Register(id, static_cast<std::uint16_t>(shortCut))) {
      // A rejected shortcut is cleared in the settings, and the result reports that at least one
      // failed.
      shortCut = 0;
      all = false;
    }
  }
  return all;
}

TBarPanelTexts TBarRefresh::Tick(TDateTime now, std::int32_t averageCpu, const std::vector<std::string>& names,
                                 TBarSettings& settings, bool countdownShown) {
  TBarPanelTexts result;
  result.Time = TimeText(now);
  const TDateTime today = DateOf(now);
  if (today != FDate) {
    FDate = today;
    result.DateChanged = true;
    result.DateName = GetName(names, FDate, FTexts);
    result.DateText = DateFormatText(FDate, settings.DF, FWeekdayName, FTexts);
    result.Date = result.DateName + " - " + result.DateText;
  }
  const std::int32_t cpu = ClampCpuUsage(averageCpu);
  // A missing source callback counts as 0, or as a default power status.
  result.System = FormatDuration(FSources.UptimeSeconds ? FSources.UptimeSeconds() : 0.0);
  result.CPU = CpuText(cpu);
  result.Mem = MemText(FSources.MemoryLoad ? FSources.MemoryLoad() : 0);
  result.APM = PowerCaption(FSources.PowerStatus ? FSources.PowerStatus() : TPowerStatus{}, FTexts);
  if (countdownShown) {
    const TCountdownText countdown = CountdownPanelText(settings.EN, settings.EDT, now);
    result.Countdown = countdown.Caption;
    if (countdown.Expired) {
      // Clearing EC in the settings keeps the countdown off after this tick as well.
      settings.EC = false;
      countdownShown = false;
    }
  }
  result.CountdownShown = countdownShown;
  return result;
}

}  // namespace zentrix
