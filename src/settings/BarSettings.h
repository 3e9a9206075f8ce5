#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "bar/ToolTable.h"
#include "settings/SettingsStore.h"

namespace zentrix {

// The bar's section of the settings file; the tool windows' sections are in kTools.
inline constexpr std::string_view kBarSection = "主要";

// The BBC's world-news feed: plain RSS 2.0 at the same address for many years.
inline constexpr std::string_view kDefaultRSS = "https://feeds.bbci.co.uk/news/world/rss.xml";

// The bar's stored settings with their defaults.
struct TBarSettings {
  bool BL = true;
  bool AH = false;
  std::string WL = "Prague,CZ";
  int WSU = 0;
  int TU = 0;
  int WRI = 60;
  int ST = 100;
  bool SE = false;
  int DF = 0;
  std::string RSS = std::string(kDefaultRSS);
  bool DT = true;
  int RRI = 15;
  int RSI = 10;
  int RFC = 10930928;
  bool EC = false;
  std::string EN;
  double EDT = 0;
  // In the order of kTools.
  std::array<int, kTools.size()> ShortCuts = [] {
    std::array<int, kTools.size()> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = kTools[i].DefaultShortCut;
    return codes;
  }();

  bool operator==(const TBarSettings&) const = default;
};

enum class TSettingKind { skBoolean, skInteger, skString, skReal };

struct TBarKey {
  std::string Key;  // without the section: "WRI", "acCalculator_ShortCut"
  TSettingKind Kind;
};
// The bar's keys in the order they are stored: the named settings, then the shortcuts.
const std::vector<TBarKey>& BarKeys();
// The key's storage path, "主要\WRI".
std::string BarPath(std::string_view key);

// Reads the bar's keys in order into settings; keys missing from the file keep the values
// settings holds. A value that cannot be read raises ESettingsError and stops there, so the
// keys before it are restored and the rest keep their values.
void RestoreBarSettings(TSettingsStore& store, TBarSettings& settings);
// Stores every key; the caller flushes.
void SaveBarSettings(TSettingsStore& store, const TBarSettings& settings);

// "km/h" or "mph" by WSU, "°C" or "F" by TU.
std::string WindSpeedUnit(int wsu);
std::string TemperatureUnit(int tu);

}  // namespace zentrix
