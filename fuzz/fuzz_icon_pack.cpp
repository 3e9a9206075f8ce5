// The icon-pack reader on arbitrary bytes taken as a zip archive: whatever the archive holds,
// only weather symbols land in the folder, within the size cap.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "feeds/WeatherSymbols.h"
#include "settings/DataFiles.h"

namespace fs = std::filesystem;

namespace {

// Made once per process, under the pid so that parallel fuzzing jobs do not share files; the data
// subfolder is created with it.
const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("fuzz_icon_pack-" + std::to_string(getpid()));
    fs::create_directories(path / "data");
    return path;
  }();
  return folder;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path pack = WorkFolder() / "Zentrix.iml";
  const fs::path folder = WorkFolder() / "data";
  // The temporary stream closes at the end of this statement, so the whole pack is on disk before
  // it is read.
  std::ofstream(pack, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const zentrix::TIconPackResult result = zentrix::ExtractIconPack(pack, folder);
  std::uintmax_t written = 0;
  int files = 0;
  // Every entry must be a regular file with a weather symbol's name and picture. The total size
  // and the file count are checked against the cap and the reported figure after the loop.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !zentrix::IsWeatherSymbolName(name) ||
        !zentrix::IsWeatherSymbolPicture(ReadAll(entry.path())))
      std::abort();
    written += entry.file_size();
    ++files;
  }
  if (written > zentrix::kMaxIconPackBytes || files != result.Extracted) std::abort();
  // Emptying the folder keeps this run's files out of the next run's count.
  fs::remove_all(folder);
  fs::create_directory(folder);
  return 0;
}
