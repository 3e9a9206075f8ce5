/*
 * Runs the command-line program as a child process against a private home and checks the settings
 * commands, the path listing and day-name lookup by exit code, standard output and the files left
 * on disk. The fixture points the XDG data and config folders into a temporary folder and sets
 * language and time zone per call, so each test starts from an empty home.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace zentrix::test {
namespace {

// The commands on a private home: XDG folders in a temporary folder.
class SettingsCliTest : public ::testing::Test {
 protected:
  // LC_ALL and LC_MESSAGES are set empty so that LANG alone picks the language.
  TProcessResult Cli(const std::vector<std::string>& args, const std::string& lang = "C",
                     const std::string& zone = "Etc/UTC") const {
    return RunCli(args, {},
                  {{"XDG_DATA_HOME", (FHome.Path() / "data").string()},
                   {"XDG_CONFIG_HOME", (FHome.Path() / "config").string()},
                   {"LC_ALL", ""},
                   {"LC_MESSAGES", ""},
                   {"LANG", lang},
                   {"TZ", zone}});
  }
  std::filesystem::path DataFolder() const { return FHome.Path() / "data" / "Valtri" / "Zentrix"; }

  TTempDir FHome;
};

TEST_F(SettingsCliTest, GetAndSetByKind) {
  struct TStep {
    std::vector<std::string> Args;
    int Exit;
    std::string Out;
  };
  // Exit 0 is success, 1 a key with no value or a value its kind rejects, and 2 a malformed
  // command: an unknown verb, a missing argument, an empty key or a date that does not parse.
  const TStep steps[] = {
      {{"settings", "get", "主要\\WRI"}, 0, "60\n"},  // default before any file exists
      {{"settings", "get", "主要\\DT"}, 0, "true\n"},
      {{"settings", "get", "主要\\acDeskExp_ShortCut"}, 0, "49228\n"},
      {{"settings", "set", "主要\\WRI", "30"}, 0, ""},
      {{"settings", "set", "主要\\DT", "N"}, 0, ""},
      {{"settings", "set", "主要\\EDT", "2012-04-01T06:00"}, 0, ""},
      {{"settings", "set", "主要\\EN", "生日"}, 0, ""},
      {{"settings", "set", "计算器\\Mode", "1"}, 0, ""},
      {{"settings", "get", "主要\\WRI"}, 0, "30\n"},
      {{"settings", "get", "主要\\DT"}, 0, "false\n"},
      {{"settings", "get", "主要\\EDT"}, 0, "41000.25\n"},
      {{"settings", "get", "主要\\EN"}, 0, "生日\n"},
      {{"settings", "get", "计算器\\Mode"}, 0, "1\n"},
      {{"settings", "get", "计算器\\Absent"}, 1, ""},
      {{"settings", "set", "主要\\WRI", "often"}, 1, ""},
      {{"settings", "set", "主要\\EDT", "someday"}, 2, ""},
      {{"settings", "put", "主要\\WRI", "1"}, 2, ""},
      {{"settings", "get"}, 2, ""},
      {{"settings", "get", "主要\\"}, 2, ""},
  };
  for (const TStep& s : steps) {
    const TProcessResult r = Cli(s.Args);
    EXPECT_EQ(r.ExitCode, s.Exit) << ::testing::PrintToString(s.Args) << r.Err;
    EXPECT_EQ(r.Out, s.Out) << ::testing::PrintToString(s.Args);
  }
  const std::string disk = TTempDir::Read(DataFolder() / "Zentrix.ini");
  // Only set values reach the file: the earlier gets wrote no defaults, false is stored as 错误的,
  // and the event date as its encoded text rather than the decimal that get prints.
  EXPECT_EQ(disk, "[主要]\nWRI=30\nDT=错误的\nEDT=00000000004028A00E40\nEN=生日\n[计算器]\nMode=1\n");
}

// The bar keeps the event date in local time: an instant written with Z is converted to it, one
// without a zone is taken as local time already.
TEST_F(SettingsCliTest, EventDateWithZIsUniversalTime) {
  const std::string zone = "America/New_York";
  ASSERT_EQ(Cli({"settings", "set", "主要\\EDT", "2026-12-13T12:00:00Z"}, "C", zone).ExitCode, 0);
  // New York is five hours behind universal time in December, so 12:00Z is 07:00 local, 7/24 =
  // 0.2916 of a day; only 10 characters are compared, so later digits do not matter.
  EXPECT_EQ(Cli({"settings", "get", "主要\\EDT"}, "C", zone).Out.substr(0, 10), "46369.2916");  // 07:00 EST
  ASSERT_EQ(Cli({"settings", "set", "主要\\EDT", "2026-12-13T12:00:00"}, "C", zone).ExitCode, 0);
  // Without a zone 12:00 is local time already: half a day.
  EXPECT_EQ(Cli({"settings", "get", "主要\\EDT"}, "C", zone).Out, "46369.5\n");
}

// A bar key without its section would go to a section the bar never reads: refused, naming the
// path to use. Keys of no one's section still work as before.
TEST_F(SettingsCliTest, BarKeyWithoutItsSectionIsRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"settings", "set", "WRI", "30"}, {"settings", "get", "EDT"}}) {
    const TProcessResult r = Cli(args);
    EXPECT_EQ(r.ExitCode, 2) << ::testing::PrintToString(args);
    EXPECT_NE(r.Err.find("主要\\" + args[2]), std::string::npos) << r.Err;
  }
  // Neither refused call created the settings file.
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "Zentrix.ini"));
  // Note is no bar key, so a path without a section is accepted and read back.
  EXPECT_EQ(Cli({"settings", "set", "Note", "x"}).ExitCode, 0);
  EXPECT_EQ(Cli({"settings", "get", "Note"}).Out, "x\n");
}

TEST_F(SettingsCliTest, BadStoredValueIsAnError) {
  FHome.Write("data/Valtri/Zentrix/Zentrix.ini", "[主要]\nWRI=sixty\n");
  const TProcessResult r = Cli({"settings", "get", "主要\\WRI"});
  EXPECT_EQ(r.ExitCode, 1);
  // A stored value that does not parse is reported, not replaced by the default 60 that get gives
  // for a missing key.
  EXPECT_NE(r.Err.find("\"sixty\" is not a valid integer value for 主要\\WRI"), std::string::npos) << r.Err;
}

// A FIFO where a file should be is refused at once instead of waiting for a writer.
TEST_F(SettingsCliTest, FifoInPlaceOfAFileDoesNotBlock) {
  std::filesystem::create_directories(DataFolder());
  // Opening a FIFO for reading waits for a writer, so any command that opened either file would
  // hang here.
  ASSERT_EQ(::mkfifo((DataFolder() / "Zentrix.ini").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((DataFolder() / "Zentrix.dat").c_str(), 0600), 0);
  const TProcessResult get = Cli({"settings", "get", "主要\\WRI"});
  EXPECT_EQ(get.ExitCode, 1);
  EXPECT_NE(get.Err.find("not a regular file"), std::string::npos) << get.Err;
  EXPECT_EQ(Cli({"settings", "set", "主要\\WRI", "30"}).ExitCode, 1);
  // The failed set left the FIFO in place instead of putting a file there.
  EXPECT_TRUE(std::filesystem::is_fifo(DataFolder() / "Zentrix.ini"));
  // The day names come from the shipped file instead.
  const TProcessResult name = Cli({"dayname", "2013-12-25"}, "en_GB.UTF-8");
  EXPECT_EQ(name.ExitCode, 0) << name.Err;
  EXPECT_EQ(name.Out, "Christmas Day\n");
}

TEST_F(SettingsCliTest, PathsShowsTheFilesAndLanguages) {
  const TProcessResult r = Cli({"paths"}, "cs_CZ.UTF-8");
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string data = DataFolder().string();
  // On an empty home the data folder line says it is not there yet; cs_CZ.UTF-8 gives the language
  // cs.
  for (const std::string& line :
       {"data folder:     " + data + "/ (not there yet)\n", "settings file:   " + data + "/Zentrix.ini",
        "day-names file:  " + data + "/Zentrix.dat",
        "autostart entry: " + (FHome.Path() / "config/autostart/Valtri-Zentrix.desktop").string(),
        std::string("language:        cs\n"), std::string("Zentrix.zh.lng\n")})
    EXPECT_NE(r.Out.find(line), std::string::npos) << line << "\n" << r.Out;
  // A locale the program does not know falls back to English.
  EXPECT_NE(Cli({"paths"}, "xx_YY").Out.find("language:        en\n"), std::string::npos);
}

TEST_F(SettingsCliTest, DayNameFromTheDataFolderOrTheShippedFile) {
  struct TCase {
    std::vector<std::string> Args;
    std::string Lang;
    std::string Out;
  };
  const TCase before[] = {
      {{"dayname", "2013-03-19"}, "cs_CZ.UTF-8", "Josef\n"},
      {{"dayname", "2013-03-02"}, "C", "Day 62\n"},
      {{"dayname", "2013-12-25"}, "en_GB.UTF-8", "Christmas Day\n"},
      {{"dayname", "2013-03-02", "--lang", "cs"}, "C", "Anežka\n"},
      {{"dayname", "2013-03-02", "--lang", "zh"}, "C", "日 62\n"},  // a day without a name: fallback in Chinese
      {{"dayname", "2013-10-01", "--lang", "zh"}, "C", "国庆节\n"},
      {{"dayname", "2012-02-29"}, "zh_CN.UTF-8", "闰日\n"},
  };
  // Locale C gets numbered fallback text; 62 counts 2 March as in a leap year, 31 + 29 + 2, the
  // layout in which 2012-02-29 has a name of its own.
  for (const TCase& c : before) EXPECT_EQ(Cli(c.Args, c.Lang).Out, c.Out) << ::testing::PrintToString(c.Args);

  FHome.Write("data/Valtri/Zentrix/Zentrix.dat", "1=Mine\n");
  // A names file in the data folder is used instead of the shipped one; its entry 1 is 1 January.
  EXPECT_EQ(Cli({"dayname", "2013-01-01"}, "cs_CZ.UTF-8").Out, "Mine\n");
  EXPECT_EQ(Cli({"dayname", "2013-01-02"}, "cs_CZ.UTF-8").Out, "Den 2\n");

  // A missing or unreadable date and a --lang value holding a path are usage errors.
  for (const auto& args :
       {std::vector<std::string>{"dayname"}, {"dayname", "tomorrow"}, {"dayname", "2013-01-01", "--lang", "../x"}})
    EXPECT_EQ(Cli(args).ExitCode, 2) << ::testing::PrintToString(args);
}

}  // namespace
}  // namespace zentrix::test
