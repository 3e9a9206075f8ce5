#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/InterfaceTexts.h"
#include "core/VersionInfo.h"

namespace zentrix {

// Every file of the bar is named after this base: Zentrix.ini, Zentrix.dat, Zentrix.cs.dat,
// Zentrix.iml, Zentrix.en.lng. The program and the CLI share the same files whatever their own
// file names are.
inline constexpr std::string_view kFileBase = "Zentrix";

// The per-user folder of the bar's files: <user data>/<CompanyName>/<ProductName>/, ending with
// a separator. Without a user data folder the path starts at the root.
std::filesystem::path DataFolderPath(const std::filesystem::path& userDataFolder, const TVersionInfo& info);
// Creates the folder with its parents; false when that fails.
bool EnsureDataFolder(const std::filesystem::path& dataFolder);

std::filesystem::path SettingsFilePath(const std::filesystem::path& dataFolder);  // Zentrix.ini
std::filesystem::path NamesFilePath(const std::filesystem::path& dataFolder);     // Zentrix.dat
// The shipped day-names file of a language: Zentrix.<code>.dat in folder.
std::filesystem::path LanguageNamesFilePath(const std::filesystem::path& folder, std::string_view code);
std::filesystem::path IconPackPath(const std::filesystem::path& folder);  // Zentrix.iml

// The folders that may hold the shipped files (language files, day names, icon pack), in the
// order they are searched: the program's own folder (a build tree), <dir>/zentrix for each
// absolute entry of xdgDataDirs (when it is empty: /usr/local/share and /usr/share), then the
// install prefix: <programFolder>/../share/zentrix (the prefix the program was installed in)
// and installDataFolder (the one it was built for). Each folder once.
std::vector<std::filesystem::path> ShippedFolders(const std::filesystem::path& programFolder,
                                                  std::string_view xdgDataDirs,
                                                  const std::filesystem::path& installDataFolder);
// The same for the running program, from the environment and the build's install prefix.
std::vector<std::filesystem::path> ShippedFolders();
// The file of that name in the first folder that has one as a regular file; empty when none has.
std::filesystem::path FindShippedFile(const std::vector<std::filesystem::path>& folders, std::string_view name);

// When namesFile does not exist, copies the language's shipped day-names file (the first found
// in shippedFolders) to it. True when namesFile exists afterwards.
bool SeedDayNames(const std::filesystem::path& namesFile, const std::vector<std::filesystem::path>& shippedFolders,
                  std::string_view languageCode);
// The lines of the file; empty when it is missing or cannot be read (larger than 1 MiB, not a
// regular file, no permission), and then error, when given, says why for a file that is there.
std::vector<std::string> LoadDayNames(const std::filesystem::path& namesFile, std::string* error = nullptr);
// Writes the lines whole or not at all; raises EFileError.
void SaveDayNames(const std::filesystem::path& namesFile, const std::vector<std::string>& names);
// Why the day-names editor is empty when the file is there but was not loaded (it is then never
// written), the error text after it.
std::string DayNamesNotLoadedText(std::string_view error, const TInterfaceTexts& texts);

// The most an icon pack may inflate to in all; the shipped one holds well under 1 MiB.
inline constexpr std::size_t kMaxIconPackBytes = 8u << 20;

struct TIconPackResult {
  bool Opened = false;  // the archive was opened (it exists and is readable)
  int Extracted = 0;
  int Kept = 0;     // symbols already in the folder, left as they are
  int Skipped = 0;  // entries not named like a symbol, not PNG pictures, damaged or oversized
};

// True for a name that can only ever be a file directly inside the target folder: not empty,
// no "/" or "\", no "..", no ":" and no control characters.
bool IsPlainFileName(std::string_view name);

// Unpacks the weather symbols of the zip archive pack that dataFolder lacks, under their stored
// names. Only entries named "wsymbol_NNNN_name.png" that hold PNG pictures (see WeatherSymbols.h)
// are written, and no more than kMaxIconPackBytes is inflated in all, so a pack can neither
// replace the user's files nor fill the disk.
TIconPackResult ExtractIconPack(const std::filesystem::path& pack, const std::filesystem::path& dataFolder);

// The switch name on a command line, introduced by "/" or "-", letters in any case ("-nuc",
// "/NUC").
bool HasSwitch(const std::vector<std::string>& args, std::string_view name);

}  // namespace zentrix
