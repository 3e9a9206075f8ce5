/*
 * Checks the start-up step that creates the data folder, copies the shipped day-names file into
 * it, loads the names and extracts the zipped icon pack. The fixture builds a program folder
 * holding those shipped files and points XDG_CONFIG_HOME at a temporary folder; Start passes the
 * version info, a data root in the temporary home, one program folder and "en". The tests start
 * repeatedly to show that later starts keep what the user changed and only restore what is
 * missing, and that an unloadable names file is reported rather than replaced.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>

#include "settings/Startup.h"
#include "support/PngBytes.h"
#include "support/TempDir.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;

class StartupTest : public ::testing::Test {
 protected:
  // setenv changes the whole process environment, so the old value is kept here and restored in
  // TearDown for the tests that follow.
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) FOldConfig = old;
    setenv("XDG_CONFIG_HOME", (FHome.Path() / "config").c_str(), 1);
  }
  void TearDown() override {
    if (FOldConfig)
      setenv("XDG_CONFIG_HOME", FOldConfig->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  // A program folder as the build leaves it: shipped day names and an icon pack.
  void ShipFiles() {
    FProgram.Write("Zentrix.en.dat", kNames);
    // The pack is a zip built with minizip: two small PNG entries, deflated at level 6.
    zipFile zip = zipOpen64((FProgram.Path() / "Zentrix.iml").c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    const std::string picture = test::PngBytes(2, 2);
    for (const char* name : {"wsymbol_0001_sunny.png", "wsymbol_0003_white_cloud.png"}) {
      zip_fileinfo info{};
      ASSERT_EQ(zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
      ASSERT_EQ(zipWriteInFileInZip(zip, picture.data(), static_cast<unsigned>(picture.size())), ZIP_OK);
      ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
  }
  TStartupFiles Start(const fs::path& programFolder) {
    return PrepareStartupFiles(BuildVersionInfo(), FHome.Path() / "data", {programFolder}, "en");
  }

  static constexpr const char* kNames = "1=New Year's Day\n2=\n";
  test::TTempDir FHome, FProgram, FElsewhere;
  std::optional<std::string> FOldConfig;
};

TEST_F(StartupTest, FirstStartSetsUpAFreshDataFolder) {
  ShipFiles();
  const TStartupFiles files = Start(FProgram.Path());
  // Appending an empty name gives the path a trailing separator, the form DataFolder must have.
  const fs::path data = FHome.Path() / "data" / "Valtri" / "Zentrix" / "";
  EXPECT_EQ(files.DataFolder, data);
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_EQ(files.SettingsFile, data / "Zentrix.ini");
  EXPECT_EQ(test::TTempDir::Read(files.NamesFile), kNames);  // same bytes as shipped
  // Names holds the file's lines as they are, the empty entry "2=" included.
  EXPECT_EQ(files.Names, (std::vector<std::string>{"1=New Year's Day", "2="}));
  EXPECT_EQ(files.IconPack.Extracted, 2);
  EXPECT_TRUE(fs::exists(data / "wsymbol_0001_sunny.png"));
}

TEST_F(StartupTest, LaterStartsKeepWhatIsThere) {
  ShipFiles();
  Start(FProgram.Path());
  const fs::path data = FHome.Path() / "data" / "Valtri" / "Zentrix";
  fs::remove(data / "wsymbol_0003_white_cloud.png");
  // The user's own names, which later starts must not replace with the shipped ones.
  SaveDayNames(data / "Zentrix.dat", {"1=Edited by the user"});

  // From another folder: nothing shipped there, but the data folder has it all.
  const TStartupFiles files = Start(FElsewhere.Path());
  EXPECT_EQ(files.Names, std::vector<std::string>{"1=Edited by the user"});
  // Nothing is shipped in the other folder, so no pack is opened and the data folder's files are
  // used as they are.
  EXPECT_FALSE(files.IconPack.Opened);

  // With the pack again, the symbol that went missing comes back and the rest stays.
  const TStartupFiles again = Start(FProgram.Path());
  EXPECT_EQ(again.Names, std::vector<std::string>{"1=Edited by the user"});
  // Only the removed symbol is extracted again; the one still present counts as kept.
  EXPECT_EQ(again.IconPack.Extracted, 1);
  EXPECT_EQ(again.IconPack.Kept, 1);
  EXPECT_TRUE(fs::exists(data / "wsymbol_0003_white_cloud.png"));
}

TEST_F(StartupTest, StartWithoutShippedFilesShowsTheFallback) {
  const TStartupFiles files = Start(FElsewhere.Path());
  EXPECT_TRUE(fs::is_directory(files.DataFolder));
  EXPECT_TRUE(files.Names.empty());
  // With nothing shipped, no names file is created.
  EXPECT_FALSE(fs::exists(files.NamesFile));
  EXPECT_FALSE(files.IconPack.Opened);
}

// A day-names file that is there but cannot be loaded: no names, and the reason for the
// preferences dialog, which then never writes the file.
TEST_F(StartupTest, DayNamesFileThatCannotBeLoadedSaysWhy) {
  struct TCase {
    const char* Name;
    std::function<void(const fs::path&)> Make;
  };
  const TCase cases[] = {
      // One byte a line more than 1 MiB allows: 1,099,722 bytes.
      {"TooLarge", [](const fs::path& f) { std::ofstream(f) << std::string(1099722, '='); }},
      {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"Folder", [](const fs::path& f) { fs::create_directories(f); }},
  };
  ShipFiles();
  const fs::path names = FHome.Path() / "data" / "Valtri" / "Zentrix" / "Zentrix.dat";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::create_directories(names.parent_path());
    fs::remove_all(names);
    c.Make(names);
    // The start runs on its own thread with a 10-second limit because opening a FIFO for reading
    // waits for a writer.
    auto started = std::async(std::launch::async, [&] { return Start(FProgram.Path()); });
    if (started.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the start blocked on the day-names file";
      // Opening the FIFO for writing gives the waiting reader a writer, so get below can return.
      const int writer = ::open(names.c_str(), O_WRONLY);  // lets it go on
      if (writer >= 0) ::close(writer);
    }
    const TStartupFiles files = started.get();
    EXPECT_TRUE(files.Names.empty());
    EXPECT_NE(files.NamesError.find(names.string()), std::string::npos) << files.NamesError;
    // The entry keeps its type: neither the FIFO nor the folder is replaced by the shipped file.
    EXPECT_EQ(fs::status(names).type(), c.Name == std::string("Fifo")     ? fs::file_type::fifo
                                        : c.Name == std::string("Folder") ? fs::file_type::directory
                                                                          : fs::file_type::regular);
  }
  // Missing or loaded: nothing to tell.
  fs::remove_all(names);
  // The first start after removal copies the shipped file and the second loads it; neither reports
  // anything.
  EXPECT_EQ(Start(FProgram.Path()).NamesError, "");
  EXPECT_EQ(Start(FProgram.Path()).NamesError, "");
}

}  // namespace
}  // namespace zentrix
