#include "settings/DataFiles.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <system_error>

#include "core/BuildInfo.h"
#include "core/DayNames.h"
#include "core/FileUtils.h"
#include "feeds/WeatherSymbols.h"
#include "platform/Environment.h"

namespace zentrix {
namespace {

constexpr std::size_t kMaxNamesBytes = 1u << 20;

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Reads the current entry whole; false when it is damaged or larger than a symbol may be. Every
// byte inflated is taken from budget, whatever the entry's header claims.
bool ReadCurrentEntry(unzFile zip, std::uint64_t declaredSize, std::string& data, std::size_t& budget) {
  if (declaredSize > kMaxSymbolBytes || unzOpenCurrentFile(zip) != UNZ_OK) return false;
  data.clear();
  char buffer[16384];
  bool ok = true;
  for (;;) {
    const int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    const auto got = static_cast<std::size_t>(n);
    if (data.size() + got > kMaxSymbolBytes || got > budget) {
      budget -= std::min(got, budget);
      ok = false;
      break;
    }
    budget -= got;
    data.append(buffer, got);
  }
  // Closing checks the CRC of a fully read entry.
  return unzCloseCurrentFile(zip) == UNZ_OK && ok;
}

}  // namespace

std::filesystem::path DataFolderPath(const std::filesystem::path& userDataFolder, const TVersionInfo& info) {
  const std::filesystem::path base = userDataFolder.empty() ? std::filesystem::path("/") : userDataFolder;
  return base / info.CompanyName / info.ProductName / "";
}

bool EnsureDataFolder(const std::filesystem::path& dataFolder) {
  std::error_code ec;
  std::filesystem::create_directories(dataFolder, ec);
  return std::filesystem::is_directory(dataFolder, ec);
}

std::filesystem::path SettingsFilePath(const std::filesystem::path& dataFolder) {
  return dataFolder / (std::string(kFileBase) + ".ini");
}

std::filesystem::path NamesFilePath(const std::filesystem::path& dataFolder) {
  return dataFolder / (std::string(kFileBase) + ".dat");
}

std::filesystem::path LanguageNamesFilePath(const std::filesystem::path& folder, std::string_view code) {
  return folder / (std::string(kFileBase) + "." + std::string(code) + ".dat");
}

std::filesystem::path IconPackPath(const std::filesystem::path& folder) {
  return folder / (std::string(kFileBase) + ".iml");
}

std::vector<std::filesystem::path> ShippedFolders(const std::filesystem::path& programFolder,
                                                  std::string_view xdgDataDirs,
                                                  const std::filesystem::path& installDataFolder) {
  std::vector<std::filesystem::path> folders;
  const auto add = [&folders](const std::filesystem::path& folder) {
    if (folder.empty()) return;
    const std::filesystem::path normal = folder.lexically_normal();
    if (std::find(folders.begin(), folders.end(), normal) == folders.end()) folders.push_back(normal);
  };
  add(programFolder);
  // Relative entries are not folders anyone meant (the desktop's rule); an empty list means the
  // two defaults.
  bool anyDir = false;
  std::size_t start = 0;
  while (start <= xdgDataDirs.size()) {
    const std::size_t end = std::min(xdgDataDirs.find(':', start), xdgDataDirs.size());
    const std::string_view dir = xdgDataDirs.substr(start, end - start);
    if (!dir.empty() && dir.front() == '/') {
      add(std::filesystem::path(dir) / "zentrix");
      anyDir = true;
    }
    start = end + 1;
  }
  if (!anyDir) {
    add("/usr/local/share/zentrix");
    add("/usr/share/zentrix");
  }
  if (!programFolder.empty()) add(programFolder / ".." / "share" / "zentrix");
  add(installDataFolder);
  return folders;
}

std::vector<std::filesystem::path> ShippedFolders() {
  return ShippedFolders(platform::ProgramPath().parent_path(), platform::SystemDataFolders(), kInstallDataFolder);
}

std::filesystem::path FindShippedFile(const std::vector<std::filesystem::path>& folders, std::string_view name) {
  if (!IsPlainFileName(name)) return {};
  for (const std::filesystem::path& folder : folders) {
    std::error_code ec;
    const std::filesystem::path file = folder / std::string(name);
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

bool SeedDayNames(const std::filesystem::path& namesFile, const std::vector<std::filesystem::path>& shippedFolders,
                  std::string_view languageCode) {
  std::error_code ec;
  if (std::filesystem::exists(namesFile, ec)) return true;
  if (!IsPlainFileName(languageCode)) return false;
  const std::filesystem::path shipped =
      FindShippedFile(shippedFolders, LanguageNamesFilePath("", languageCode).string());
  if (shipped.empty()) return false;
  return CopyFileContents(shipped, namesFile);
}

std::vector<std::string> LoadDayNames(const std::filesystem::path& namesFile, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(namesFile, ec) && !ec) return {};
  try {
    return SplitDayNames(ReadFileBytes(namesFile, kMaxNamesBytes));
  } catch (const EFileError& e) {
    if (error) *error = e.what();
    return {};
  }
}

void SaveDayNames(const std::filesystem::path& namesFile, const std::vector<std::string>& names) {
  WriteFileAtomic(namesFile, JoinDayNames(names));
}

std::string DayNamesNotLoadedText(std::string_view error, const TInterfaceTexts& texts) {
  return texts.Get("lc_DayNamesNotLoaded",
                   "The day-names file was not loaded, so it cannot be edited here. It stays as it is.") +
         "\n" + std::string(error);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

TIconPackResult ExtractIconPack(const std::filesystem::path& pack, const std::filesystem::path& dataFolder) {
  TIconPackResult result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(pack, ec)) return result;
  unzFile zip = unzOpen64(pack.c_str());
  if (zip == nullptr) return result;
  result.Opened = true;
  std::size_t budget = kMaxIconPackBytes;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK && budget > 0; status = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[512];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof name) {
      ++result.Skipped;
      continue;
    }
    const std::string_view entryName(name, info.size_filename);
    if (!IsWeatherSymbolName(entryName)) {
      ++result.Skipped;
      continue;
    }
    // Each symbol is checked on its own, so a start after an interrupted one finishes the job;
    // a file already there is never replaced.
    if (std::filesystem::exists(dataFolder / std::string(entryName), ec) || ec) {
      ++result.Kept;
      continue;
    }
    std::string data;
    if (!ReadCurrentEntry(zip, info.uncompressed_size, data, budget) || !IsWeatherSymbolPicture(data)) {
      ++result.Skipped;
      continue;
    }
    try {
      WriteFileAtomic(dataFolder / std::string(entryName), data);
      ++result.Extracted;
    } catch (const EFileError&) {
      ++result.Skipped;
    }
  }
  unzClose(zip);
  return result;
}

bool HasSwitch(const std::vector<std::string>& args, std::string_view name) {
  for (const std::string& arg : args)
    if (arg.size() == name.size() + 1 && (arg[0] == '/' || arg[0] == '-') &&
        SameIgnoringAsciiCase(std::string_view(arg).substr(1), name))
      return true;
  return false;
}

}  // namespace zentrix
