#include "settings/BarSettings.h"

#include <variant>

namespace zentrix {
namespace {

using TField =
    std::variant<bool TBarSettings::*, int TBarSettings::*, std::string TBarSettings::*, double TBarSettings::*>;

struct TNamedSetting {
  const char* Key;
  TField Field;
};

const TNamedSetting kNamedSettings[] = {
    {"BL", &TBarSettings::BL},   {"AH", &TBarSettings::AH},   {"WL", &TBarSettings::WL},   {"WSU", &TBarSettings::WSU},
    {"TU", &TBarSettings::TU},   {"WRI", &TBarSettings::WRI}, {"ST", &TBarSettings::ST},   {"SE", &TBarSettings::SE},
    {"DF", &TBarSettings::DF},   {"RSS", &TBarSettings::RSS}, {"DT", &TBarSettings::DT},   {"RRI", &TBarSettings::RRI},
    {"RSI", &TBarSettings::RSI}, {"RFC", &TBarSettings::RFC}, {"EC", &TBarSettings::EC},   {"EN", &TBarSettings::EN},
    {"EDT", &TBarSettings::EDT}, {"MON", &TBarSettings::MON}, {"SAL", &TBarSettings::SAL},
};

std::string ShortCutKey(std::string_view action) { return std::string(action) + "_ShortCut"; }

struct TReader {
  TSettingsStore& Store;
  TBarSettings& Settings;
  const std::string& Path;
  void operator()(bool TBarSettings::*f) const { Settings.*f = Store.ReadBoolean(Path, Settings.*f); }
  void operator()(int TBarSettings::*f) const { Settings.*f = Store.ReadInteger(Path, Settings.*f); }
  void operator()(std::string TBarSettings::*f) const { Settings.*f = Store.ReadString(Path, Settings.*f); }
  void operator()(double TBarSettings::*f) const { Settings.*f = Store.ReadReal(Path, Settings.*f); }
};

struct TWriter {
  TSettingsStore& Store;
  const TBarSettings& Settings;
  const std::string& Path;
  void operator()(bool TBarSettings::*f) const { Store.WriteBoolean(Path, Settings.*f); }
  void operator()(int TBarSettings::*f) const { Store.WriteInteger(Path, Settings.*f); }
  void operator()(std::string TBarSettings::*f) const { Store.WriteString(Path, Settings.*f); }
  void operator()(double TBarSettings::*f) const { Store.WriteReal(Path, Settings.*f); }
};

// The value held, as the store writes it.
struct TEncoder {
  const TBarSettings& Settings;
  std::string operator()(bool TBarSettings::*f) const { return EncodeBoolean(Settings.*f); }
  std::string operator()(int TBarSettings::*f) const { return EncodeInteger(Settings.*f); }
  std::string operator()(std::string TBarSettings::*f) const { return Settings.*f; }
  std::string operator()(double TBarSettings::*f) const { return EncodeReal(Settings.*f); }
};

// At most 64 bytes of a value the user wrote, not cutting a UTF-8 character in two.
std::string Shortened(std::string_view text) {
  constexpr std::size_t kMax = 64;
  if (text.size() <= kMax) return std::string(text);
  std::size_t end = kMax;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "…";
}

struct TKindOf {
  TSettingKind operator()(bool TBarSettings::*) const { return TSettingKind::skBoolean; }
  TSettingKind operator()(int TBarSettings::*) const { return TSettingKind::skInteger; }
  TSettingKind operator()(std::string TBarSettings::*) const { return TSettingKind::skString; }
  TSettingKind operator()(double TBarSettings::*) const { return TSettingKind::skReal; }
};

}  // namespace

std::string BarPath(std::string_view key) { return std::string(kBarSection) + "\\" + std::string(key); }

const std::vector<TBarKey>& BarKeys() {
  static const std::vector<TBarKey> keys = [] {
    std::vector<TBarKey> list;
    for (const TNamedSetting& s : kNamedSettings) list.push_back({s.Key, std::visit(TKindOf{}, s.Field)});
    for (const TToolEntry& a : kTools) list.push_back({ShortCutKey(a.Action), TSettingKind::skInteger});
    return list;
  }();
  return keys;
}

TRestoreReport RestoreBarSettings(TSettingsStore& store, TBarSettings& settings) {
  TRestoreReport report;
  try {
    store.Document();
  } catch (const ESettingsError& e) {
    report.FileError = e.what();
  }
  // Each key on its own. A key not read keeps the value held, and the store takes that value
  // for the file's, so that saving it again leaves the user's text alone.
  const auto restore = [&](const std::string& path, const std::string& held, const auto& read) {
    if (!report.FileError.empty()) {
      store.AssumeValue(path, held);
      return;
    }
    try {
      read();
    } catch (const ESettingsError&) {
      report.Values.push_back({path, store.ReadString(path, "")});
      store.AssumeValue(path, held);
    }
  };
  for (const TNamedSetting& s : kNamedSettings) {
    const std::string path = BarPath(s.Key);
    restore(path, std::visit(TEncoder{settings}, s.Field), [&] {
      std::visit(TReader{store, settings, path}, s.Field);
    });
  }
  for (std::size_t i = 0; i < kTools.size(); ++i) {
    const std::string path = BarPath(ShortCutKey(kTools[i].Action));
    int& code = settings.ShortCuts[i];
    restore(path, EncodeInteger(code), [&] { code = store.ReadInteger(path, code); });
  }
  return report;
}

std::string RestoreReportText(const TRestoreReport& report, const std::filesystem::path& file,
                              const TInterfaceTexts& texts) {
  if (!report.FileError.empty())
    return texts.Get("lc_SettingsFileUnread",
                     "The settings file could not be read. The bar works with its defaults and leaves the file "
                     "as it is.") +
           "\n" + report.FileError;
  if (report.Values.empty()) return {};
  std::string text = texts.Get("lc_SettingsValuesUnread",
                               "These settings could not be read and keep their defaults until you change them:") +
                     "\n" + file.string();
  for (const TRestoreReport::TUnread& value : report.Values) text += "\n" + value.Path + "=" + Shortened(value.Text);
  return text;
}

std::string SettingsNotSavedText(std::string_view error, const TInterfaceTexts& texts) {
  return texts.Get("lc_SettingsNotSaved", "The settings could not be saved. The bar tries again at the next save.") +
         "\n" + std::string(error);
}

void SaveBarSettings(TSettingsStore& store, const TBarSettings& settings) {
  for (const TNamedSetting& s : kNamedSettings) {
    const std::string path = BarPath(s.Key);
    std::visit(TWriter{store, settings, path}, s.Field);
  }
  for (std::size_t i = 0; i < kTools.size(); ++i)
    store.WriteInteger(BarPath(ShortCutKey(kTools[i].Action)), settings.ShortCuts[i]);
}

std::string WindSpeedUnit(int wsu) { return wsu == 0 ? "km/h" : "mph"; }
std::string TemperatureUnit(int tu) { return tu == 0 ? "°C" : "F"; }

}  // namespace zentrix
