/*
 * Fills this program's version record from the build-time version numbers and formats it;
 * ReadVersionInfo hands that record out only for the file of the running program.
 */
#include "core/VersionInfo.h"

#include <system_error>

#include "core/BuildInfo.h"

namespace zentrix {

TVersionInfo BuildVersionInfo() {
  TVersionInfo info;
  info.CompanyName = "Valtri";
  info.ProductName = "Zentrix";
  info.Description = "Zentrix desktop information bar";
  info.Copyright = "Copyright (C) 2026 Valtri";
  info.InternalName = "zentrix";
  info.OriginalFilename = "zentrix";
  info.Major = info.ProductMajor = static_cast<std::uint16_t>(kVersionMajor);
  info.Minor = info.ProductMinor = static_cast<std::uint16_t>(kVersionMinor);
  info.Release = info.ProductRelease = static_cast<std::uint16_t>(kVersionPatch);
  info.Build = info.ProductBuild = 0;
  // Build is 0 and PreRelease stays false, so both strings read "Major.Minor.Patch.0".
  info.FileVersion = info.ProductVersion = FormatVersion(info);
  info.Version = FormatVersion(info);
  return info;
}

std::string FormatVersion(const TVersionInfo& info) {
  std::string text = std::to_string(info.Major) + "." + std::to_string(info.Minor) + "." +
                     std::to_string(info.Release) + "." + std::to_string(info.Build);
  if (info.PreRelease) {
    text += " BETA";
    if (info.Build != 0) text += " " + std::to_string(info.Build);
  }
  return text;
}

bool ReadVersionInfo(const std::filesystem::path& fileName, const std::filesystem::path& programFile,
                     TVersionInfo& info) {
  info = TVersionInfo{};
  info.FileName = fileName.string();
  std::error_code ec;
  // Reset first so that a false result still carries FileName; equivalent compares the files
  // themselves, so another path to the same file also counts, and an error from it gives false.
  if (programFile.empty() || !std::filesystem::equivalent(fileName, programFile, ec) || ec) return false;
  info = BuildVersionInfo();
  info.FileName = fileName.string();
  return true;
}

}  // namespace zentrix
