/*
 * Registers settings, paths and dayname, the commands that show and change the bar's stored state.
 * Each command rebuilds what it needs on every call: DataFolder gives the bar's data folder,
 * SettingsFilePath and NamesFilePath give the files in it, and Languages gives a pack that
 * searches the shipped folders and then the data folder. settings treats keys that BarKeys lists
 * under kBarSection as typed: a missing one is read from a store filled with the bar's defaults,
 * and a value being set is checked by its kind. Any other path is read and written as plain text.
 * Writes reach the file only through Flush, after the data folder has been ensured.
 */
#include <cmath>
#include <cstdio>
#include <ostream>
#include <system_error>

#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "core/DayNames.h"
#include "core/LanguagePack.h"
#include "core/VersionInfo.h"
#include "platform/Autostart.h"
#include "platform/Environment.h"
#include "settings/BarSettings.h"
#include "settings/DataFiles.h"
#include "settings/SettingsStore.h"

namespace zentrix::cli {
namespace {

std::filesystem::path DataFolder() { return BarDataFolder(); }

// Language files ship beside the program or under the install prefix; a user may add his own in
// the data folder.
TLanguagePack Languages() {
  std::vector<std::filesystem::path> folders = ShippedFolders();
  // The data folder is added after the shipped folders in the list handed to the pack.
  folders.push_back(DataFolder());
  return TLanguagePack(std::move(folders));
}

std::string CurrentLanguage(const TLanguagePack& pack) {
  return pack.ChooseLanguage(LanguageCodeFromLocale(platform::UserLocaleName()));
}

// Gives the matching entry of BarKeys() only when the section is exactly kBarSection and the key
// matches; otherwise nullptr, which callers treat as an untyped value.
const TBarKey* FindBarKey(const TStoragePath& where) {
  if (where.Section != kBarSection) return nullptr;
  for (const TBarKey& key : BarKeys())
    if (key.Key == where.Key) return &key;
  return nullptr;
}

std::string FormatReal(double value) {
  char text[64];
  // %.17g prints enough digits for a double to read back as the same value; for example, 0.1
  // prints as 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// settings get PATH: the value as the bar reads it (a bar key missing from the file gives its
// default); settings set PATH VALUE: a bar key's value is checked and stored in its kind.
int RunSettings(const std::vector<std::string>& argsIn, TCliIo& io) {
  std::vector<std::string> args = argsIn;
  if (args.empty()) throw EUsage("missing arguments");
  const std::string verb = args[0];
  // With the verb removed, args holds PATH for get and PATH VALUE for set.
  args.erase(args.begin());
  if (verb != "get" && verb != "set") throw EUsage("expected get or set, not '" + verb + "'");
  ExpectArgCount(args, verb == "get" ? 1 : 2, verb == "get" ? 1 : 2);
  const std::string& path = args[0];
  const TStoragePath where = SplitStoragePath(path);
  // A path with no key part is rejected before any store is opened.
  if (where.Key.empty()) throw EUsage("PATH names no key: '" + path + "'");

  // A bar key without its section would land in a section the bar never reads.
  if (path.find('\\') == std::string::npos && FindBarKey({std::string(kBarSection), where.Key}) != nullptr)
    throw EUsage("'" + path + "' is a key of the bar: write it as " + std::string(kBarSection) + "\\" + where.Key);
  TSettingsStore store(SettingsFilePath(DataFolder()));
  const TBarKey* key = FindBarKey(where);
  if (verb == "get") {
    if (key == nullptr) {
      // An untyped path has no default, so a value missing from the file is an error rather than
      // an empty line.
      if (!store.ValueExists(path)) throw EZentrixError("No value is stored under " + path);
      io.Out << store.ReadString(path, "") << '\n';
      return 0;
    }
    TBarSettings defaults;
    // A second store, filled by SaveBarSettings from a default TBarSettings, supplies each bar
    // key's default, so a key absent from the file prints the value the bar would use.
    TSettingsStore defaultStore;
    SaveBarSettings(defaultStore, defaults);
    switch (key->Kind) {
      case TSettingKind::skBoolean:
        io.Out << (store.ReadBoolean(path, defaultStore.ReadBoolean(path, false)) ? "true" : "false") << '\n';
        break;
      case TSettingKind::skInteger:
        io.Out << store.ReadInteger(path, defaultStore.ReadInteger(path, 0)) << '\n';
        break;
      case TSettingKind::skReal:
        io.Out << FormatReal(store.ReadReal(path, defaultStore.ReadReal(path, 0))) << '\n';
        break;
      case TSettingKind::skString:
        io.Out << store.ReadString(path, defaultStore.ReadString(path, "")) << '\n';
        break;
    }
    return 0;
  }

  const std::string& value = args[1];
  if (key == nullptr) {
    store.WriteString(path, value);
  } else {
    switch (key->Kind) {
      case TSettingKind::skBoolean:
        // The literal words true and false are stored directly; any other text goes through
        // DecodeBoolean, which is given the path.
        if (value == "true" || value == "false")
          store.WriteBoolean(path, value == "true");
        else
          store.WriteBoolean(path, DecodeBoolean(value, path));
        break;
      case TSettingKind::skInteger:
        // The decoded integer is narrowed to int before storing.
        store.WriteInteger(path, static_cast<int>(DecodeInteger(value, path)));
        break;
      case TSettingKind::skReal: {
        // The bar keeps local time; an instant written with Z is universal time.
        const TDateTime instant = ParseInstant(value, "VALUE");
        // Only a trailing Z marks universal time; such an instant is converted to local time
        // before it is stored.
        const bool universal = !value.empty() && value.back() == 'Z';
        store.WriteReal(path, universal ? UtcToLocal(instant) : instant);
        break;
      }
      case TSettingKind::skString:
        store.WriteString(path, value);
        break;
    }
  }
  // The folder is ensured before Flush so the settings file can be created on first use. If that
  // fails, the command throws and Flush is never reached.
  if (!EnsureDataFolder(DataFolder())) throw EZentrixError("Cannot create the data folder " + DataFolder().string());
  store.Flush();
  return 0;
}

int RunPaths(const std::vector<std::string>& args, TCliIo& io) {
  ExpectArgCount(args, 0, 0);
  const std::filesystem::path data = DataFolder();
  // The error_code overload makes a path that cannot be checked show as "not there yet" instead of
  // throwing.
  auto state = [](const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? "" : " (not there yet)";
  };
  const std::filesystem::path settings = SettingsFilePath(data);
  const std::filesystem::path names = NamesFilePath(data);
  const std::filesystem::path autostart = platform::AutostartEntryPath(kApplicationTitle);
  io.Out << "data folder:     " << data.string() << state(data) << '\n'
         << "settings file:   " << settings.string() << state(settings) << '\n'
         << "day-names file:  " << names.string() << state(names) << '\n'
         << "autostart entry: " << autostart.string() << state(autostart) << '\n';
  const TLanguagePack pack = Languages();
  io.Out << "language:        " << CurrentLanguage(pack) << '\n';
  for (const std::string& code : pack.AvailableLanguages())
    io.Out << "language file:   " << pack.LanguageFile(code).string() << '\n';
  return 0;
}

// The day name the date panel shows: from the day-names file in the data folder, else from the
// shipped file of the interface language (or of --lang CODE), else the fallback.
int RunDayName(const std::vector<std::string>& argsIn, TCliIo& io) {
  std::vector<std::string> args = argsIn;
  const std::optional<std::string> lang = TakeOption(args, "--lang");
  ExpectArgCount(args, 1, 1);
  const TDateTime date = ParseInstant(args[0], "DATE");
  const TLanguagePack pack = Languages();
  const std::string code = lang ? *lang : CurrentLanguage(pack);
  // A CODE that LanguageCodeFromLocale would change is rejected, so only codes already in that
  // form are accepted.
  if (LanguageCodeFromLocale(code) != code) throw EUsage("invalid CODE: '" + code + "'");

  std::vector<std::string> names;
  // The user's day-names file is read only without --lang. With --lang, or when that file gives no
  // names, the shipped file for the code is tried.
  if (!lang) names = LoadDayNames(NamesFilePath(DataFolder()));
  if (names.empty()) names = LoadDayNames(FindShippedFile(ShippedFolders(), LanguageNamesFilePath("", code).string()));
  const TLanguageLoad load = pack.Load(code);
  // Problems found while loading the language are listed on the error stream, but the day name is
  // still printed.
  for (const std::string& problem : load.Problems) io.Err << problem << '\n';
  TInterfaceTexts texts;
  texts.Apply(load.Texts);
  io.Out << GetName(names, date, texts) << '\n';
  return 0;
}

const TCliRegistrar kSettings({"settings", "get|set PATH [VALUE]",
                               "Reads or writes a value of the settings file (PATH is SECTION\\KEY, e.g. 主要\\WRI).",
                               RunSettings});
const TCliRegistrar kPaths({"paths", "",
                            "The bar's data folder, its files, the autostart entry and the language files.", RunPaths});
const TCliRegistrar kDayName({"dayname", "DATE [--lang CODE]", "The name of a date's day as the date panel shows it.",
                              RunDayName});

}  // namespace
}  // namespace zentrix::cli
