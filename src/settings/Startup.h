#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/VersionInfo.h"
#include "settings/DataFiles.h"

namespace zentrix {

// What the bar's start-up found and set up in its data folder.
struct TStartupFiles {
  std::filesystem::path DataFolder;    // FDataFolder, ending with a separator
  std::filesystem::path SettingsFile;  // for the settings store
  std::filesystem::path NamesFile;     // FNamesFile
  std::vector<std::string> Names;      // FNames; empty without a day-names file
  // Why a day-names file that is there was not loaded; such a file is never written.
  std::string NamesError;
  TIconPackResult IconPack;
};

// The file steps of the bar's start, in order: the data folder (created with its parents), the
// settings file name, the day-names file (seeded from the language's shipped file, the first
// of shippedFolders that has one, when missing; then loaded) and the icon pack found the same
// way. Nothing here reports an error: a step that fails leaves its part empty and the bar runs on.
// The log-on entry waits for the settings (see platform/Autostart.h).
TStartupFiles PrepareStartupFiles(const TVersionInfo& info, const std::filesystem::path& userDataFolder,
                                  const std::vector<std::filesystem::path>& shippedFolders,
                                  std::string_view languageCode);

}  // namespace zentrix
