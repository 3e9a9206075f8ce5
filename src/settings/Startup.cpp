/*
 * Runs the bar's start-up file steps in order, each using the paths the earlier steps produced.
 */
#include "settings/Startup.h"

namespace zentrix {

TStartupFiles PrepareStartupFiles(const TVersionInfo& info, const std::filesystem::path& userDataFolder,
                                  const std::vector<std::filesystem::path>& shippedFolders,
                                  std::string_view languageCode) {
  TStartupFiles files;
  files.DataFolder = DataFolderPath(userDataFolder, info);
  // The result is not checked; the following steps run either way.
  EnsureDataFolder(files.DataFolder);
  files.SettingsFile = SettingsFilePath(files.DataFolder);
  files.NamesFile = NamesFilePath(files.DataFolder);
  if (SeedDayNames(files.NamesFile, shippedFolders, languageCode))
    files.Names = LoadDayNames(files.NamesFile, &files.NamesError);
  // IconPackPath with an empty folder gives just the file name, which FindShippedFile then looks
  // for in each shipped folder.
  files.IconPack = ExtractIconPack(FindShippedFile(shippedFolders, IconPackPath("").string()), files.DataFolder);
  return files;
}

}  // namespace zentrix
