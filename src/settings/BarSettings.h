#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bar/ToolTable.h"
#include "core/InterfaceTexts.h"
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
  std::string MON;  // the monitor the bar docks on, by output name; empty: the primary one
  bool SAL = true;  // start at log-on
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

// What a restore could not read. Every key it names kept the value the settings held before
// (at the start: its default), and the file keeps its text for that key until the bar stores a
// value of its own there.
struct TRestoreReport {
  std::string FileError;  // the file could not be read: no key was read
  struct TUnread {
    std::string Path;  // "主要\WRI"
    std::string Text;  // as the file has it
  };
  std::vector<TUnread> Values;  // values that cannot be read in their kinds
};

// Reads the bar's keys into settings; keys missing from the file keep the values settings holds.
// A value that cannot be read keeps its value alone: the keys after it are read all the same.
TRestoreReport RestoreBarSettings(TSettingsStore& store, TBarSettings& settings);
// The message after a restore that was not clean: why the file could not be read, or the file
// and each key whose value could not be read. Empty for a clean one.
std::string RestoreReportText(const TRestoreReport& report, const std::filesystem::path& file,
                              const TInterfaceTexts& texts);
// The message for a failed save, the error text after it.
std::string SettingsNotSavedText(std::string_view error, const TInterfaceTexts& texts);
// Stores every key (the store passes on only the values that changed); the caller flushes.
void SaveBarSettings(TSettingsStore& store, const TBarSettings& settings);

// "km/h" or "mph" by WSU, "°C" or "F" by TU.
std::string WindSpeedUnit(int wsu);
std::string TemperatureUnit(int tu);

}  // namespace zentrix
