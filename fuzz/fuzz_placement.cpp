// The window placements and the bar's settings read back from an arbitrary settings file: a
// damaged file must give clear errors or values, never a crash or undefined behaviour. Saving
// what was read leaves every value the file had as it was, and saving one changed value changes
// the file in that value only.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Exceptions.h"
#include "core/FileUtils.h"
#include "settings/BarSettings.h"
#include "settings/SettingsStore.h"
#include "settings/WindowPlacement.h"

namespace {

// The file of this process, removed when it ends.
struct TScratchFile {
  std::filesystem::path Path =
      std::filesystem::temp_directory_path() / ("fuzz_placement_" + std::to_string(getpid()) + ".ini");
  ~TScratchFile() {
    std::error_code ec;
    std::filesystem::remove(Path, ec);
  }
};

const std::filesystem::path& FilePath() {
  static const TScratchFile file;
  return file.Path;
}

std::string OnDisk() { return zentrix::ReadFileBytes(FilePath()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  zentrix::TSettingsStore store(FilePath());
  try {
    for (const std::string& section : store.Document().Sections()) {
      try {
        (void)zentrix::RestorePlacement(store, section);
      } catch (const zentrix::ESettingsError&) {
      }
    }
  } catch (const zentrix::EZentrixError&) {
  }
  zentrix::TBarSettings settings;
  const zentrix::TRestoreReport report = zentrix::RestoreBarSettings(store, settings);
  (void)zentrix::RestoreReportText(report, FilePath(), zentrix::EnglishTexts());
  if (!report.FileError.empty()) return 0;

  // What the bar did not change keeps the file's text; keys it lacked get the defaults.
  const zentrix::TIniFile before = zentrix::TIniFile::Parse(OnDisk());
  zentrix::SaveBarSettings(store, settings);
  store.Flush();
  const std::string saved = OnDisk();
  const zentrix::TIniFile after = zentrix::TIniFile::Parse(saved);
  for (const std::string& section : before.Sections())
    for (const std::string& key : before.Keys(section))
      if (after.Read(section, key) != before.Read(section, key)) std::abort();

  // One value changed: the file changes there and nowhere else.
  settings.WRI = settings.WRI == 0 ? 1 : 0;
  zentrix::SaveBarSettings(store, settings);
  store.Flush();
  zentrix::TIniFile expected = zentrix::TIniFile::Parse(saved);
  expected.Write(zentrix::kBarSection, "WRI", zentrix::EncodeInteger(settings.WRI));
  if (OnDisk() != expected.Serialize()) std::abort();
  return 0;
}
