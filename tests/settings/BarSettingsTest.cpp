/*
 * Tests how the bar's settings travel to and from the ini file through TSettingsStore: defaults on
 * a first start, a save-and-restore round trip, a per-key fallback for values that cannot be read,
 * a file that cannot be read at all, and window placements for each tool. Each round trip saves,
 * calls Flush and then opens a second store on the same file, so the restored values come from
 * disk. RestoreBarSettings fills a TBarSettings and returns a TRestoreReport naming the file error
 * or the keys it could not read. RestoreReportText turns that report into the user's message.
 */
#include <gtest/gtest.h>

#include "core/DayNames.h"
#include "settings/BarSettings.h"
#include "settings/WindowPlacement.h"
#include "support/TempDir.h"

namespace zentrix {
namespace {

class BarSettingsTest : public ::testing::Test {
 protected:
  // Every test gets its own temporary folder, so the file does not exist at the start.
  std::filesystem::path File() const { return FDir.Path() / "Zentrix.ini"; }
  test::TTempDir FDir;
};

TEST_F(BarSettingsTest, FirstStartGivesTheDefaults) {
  TSettingsStore store(File());
  TBarSettings s;
  // With no file, the restore leaves every member at its TBarSettings default; the checks that
  // follow pin a few of those defaults.
  RestoreBarSettings(store, s);
  EXPECT_EQ(s, TBarSettings{});
  EXPECT_TRUE(s.DT);   // ticker shown
  EXPECT_FALSE(s.AH);  // no auto hide
  EXPECT_TRUE(s.BL);   // bold labels
  EXPECT_EQ(s.WRI, 60);
  EXPECT_EQ(s.RRI, 15);
  EXPECT_EQ(s.RFC, 10930928);
  EXPECT_EQ(s.WL, "Prague,CZ");
  EXPECT_EQ(s.RSS.rfind("https://", 0), 0u);
  EXPECT_EQ(s.ShortCuts[2], 49228);  // acDeskExp, Ctrl+Alt+L
}

TEST_F(BarSettingsTest, SavedSettingsSurviveARestart) {
  TBarSettings s;
  // Comma expressions set several members per line. Every value differs from its default, so a key
  // that is not saved or not read would show up in the comparison.
  s.BL = false, s.AH = true, s.WL = "Brno,CZ", s.WSU = 1, s.TU = 1, s.WRI = 0, s.ST = 250, s.SE = true;
  s.DF = 1, s.RSS = "http://example.org/rss.xml", s.DT = false, s.RRI = 5, s.RSI = 20, s.RFC = 255;
  // Non-ASCII text in EN checks that text survives the file unchanged.
  s.EC = true, s.EN = "Výročí 周年", s.EDT = 41000.75;
  s.ShortCuts[9] = 0x4000 | 0x2000 | 'Q';  // a spreadsheet shortcut set in the preferences
  {
    TSettingsStore store(File());
    SaveBarSettings(store, s);
    store.Flush();
  }
  TSettingsStore store(File());
  TBarSettings back;
  RestoreBarSettings(store, back);
  EXPECT_EQ(back, s);
  const std::string disk = test::TTempDir::Read(File());
  // The section name and the spellings of the booleans are the file's own format. The keys follow
  // right after the section header, in this order.
  EXPECT_NE(disk.find("[主要]\nBL=错误的\nAH=真的\nWL=Brno,CZ\n"), std::string::npos) << disk;
  // ShortCuts[9] is saved under acSpreadsheet_ShortCut as a decimal number: 0x4000 + 0x2000 + 'Q'
  // = 16384 + 8192 + 81 = 24657.
  EXPECT_NE(disk.find("acSpreadsheet_ShortCut=24657\n"), std::string::npos) << disk;
  // EDT, a floating-point value, is stored as the hex text shown and not in decimal.
  EXPECT_NE(disk.find("EDT=0000000000C028A00E40"), std::string::npos) << disk;
}

// Values the bar cannot read, among values it can: each bad one takes its default alone, the
// message names the file and the keys, and saving what was restored leaves the file as it was.
TEST_F(BarSettingsTest, BadValueTakesItsDefaultAlone) {
  // The text mixes in a comment line, a bad boolean, a number too large for TU, a non-numeric WRI,
  // a shortcut in $-hex form, an unreadable shortcut, and a second section that the bar's settings
  // do not read.
  const std::string text =
      "; my settings\n[主要]\nBL=perhaps\nAH=Y\nWL=Oslo,NO\nTU=99999999999999\nWRI=abc\nDF=1\n"
      "RSS=http://example.org/feed.xml\nEC=1\nEN=Konference\nEDT=0000000000C028A00E40\n"
      "acCalculator_ShortCut=$C04B\nacSpreadsheet_ShortCut=none\n[日历]\nNormPos=1,2,3,4\n";
  FDir.Write("Zentrix.ini", text);
  TSettingsStore store(File());
  TBarSettings s;
  const TRestoreReport report = RestoreBarSettings(store, s);

  TBarSettings expected;
  expected.AH = true, expected.WL = "Oslo,NO", expected.DF = 1, expected.RSS = "http://example.org/feed.xml";
  // "AH=Y" reads as true, and "$C04B" reads as hex, giving ShortCuts[0] = 0xC04B.
  expected.EC = true, expected.EN = "Konference", expected.EDT = 41000.75, expected.ShortCuts[0] = 0xC04B;
  EXPECT_EQ(s, expected);
  EXPECT_TRUE(report.FileError.empty());
  // The four bad values are reported in the order the keys are read. Each has a path of section,
  // backslash and key, plus its text as found.
  ASSERT_EQ(report.Values.size(), 4u);
  EXPECT_EQ(report.Values[0].Path, "主要\\BL");
  EXPECT_EQ(report.Values[0].Text, "perhaps");
  EXPECT_EQ(report.Values[1].Path, "主要\\TU");
  EXPECT_EQ(report.Values[2].Path, "主要\\WRI");
  EXPECT_EQ(report.Values[3].Path, "主要\\acSpreadsheet_ShortCut");
  // The message must contain the file path and a path=text line for each bad value.
  const std::string message = RestoreReportText(report, File(), EnglishTexts());
  for (const std::string& part : {File().string(), std::string("\n主要\\BL=perhaps"), std::string("\n主要\\WRI=abc"),
                                  std::string("\n主要\\TU=99999999999999")})
    EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;

  // The bar saves what it has: every line the file had stays as it was, and the keys it lacked
  // get their defaults.
  SaveBarSettings(store, s);
  store.Flush();
  // The leading "\n" lets the file's first line match the same "\n" + line + "\n" search as every
  // other line.
  const std::string saved = "\n" + test::TTempDir::Read(File());
  std::size_t at = 0;
  // SplitDayNames is used only to cut the text into lines. Each search starts at the previous
  // match, so the lines must also keep their original order.
  for (const std::string& line : SplitDayNames(text)) {
    at = saved.find("\n" + line + "\n", at);
    EXPECT_NE(at, std::string::npos) << line << " is gone or moved:\n" << saved;
  }
  // DT was missing from the file, so saving adds it with its default.
  EXPECT_NE(saved.find("\nDT=真的\n"), std::string::npos) << saved;
  TSettingsStore again(File());
  TBarSettings next;
  // The bad texts were kept, so a fresh restore reports the same four values and gives the same
  // settings.
  EXPECT_EQ(RestoreBarSettings(again, next).Values.size(), 4u);
  EXPECT_EQ(next, expected);

  // A value the user sets in the preferences replaces the bad text.
  s.WRI = 30;
  // Only WRI now differs from what was restored, so only it is rewritten. BL still holds its
  // restored default and keeps its bad text.
  SaveBarSettings(store, s);
  store.Flush();
  EXPECT_NE(test::TTempDir::Read(File()).find("\nWRI=30\n"), std::string::npos);
  EXPECT_NE(test::TTempDir::Read(File()).find("\nBL=perhaps\n"), std::string::npos);
}

TEST_F(BarSettingsTest, FileThatCannotBeReadGivesTheDefaultsAndIsKept) {
  // A folder at the settings path makes the file impossible to read.
  std::filesystem::create_directory(File());
  TSettingsStore store(File());
  TBarSettings s;
  s.WRI = 5;  // what the bar holds stays
  const TRestoreReport report = RestoreBarSettings(store, s);
  EXPECT_TRUE(report.Values.empty());
  EXPECT_NE(report.FileError.find(File().string()), std::string::npos) << report.FileError;
  // A failed read leaves the held settings as they were instead of resetting them.
  EXPECT_EQ(s.WRI, 5);
  const std::string message = RestoreReportText(report, File(), EnglishTexts());
  EXPECT_NE(message.find(report.FileError), std::string::npos) << message;
  // Saving the values held is no change.
  SaveBarSettings(store, s);
  // Saving values that match what the store holds marks nothing as modified, so the unreadable
  // path is not written over.
  EXPECT_FALSE(store.Modified());
  // An empty report gives an empty message, so there is nothing to show.
  EXPECT_TRUE(RestoreReportText(TRestoreReport{}, File(), EnglishTexts()).empty());
}

TEST(BarSettingsUnitsTest, UnitsFollowTheSettings) {
  EXPECT_EQ(WindSpeedUnit(0), "km/h");
  EXPECT_EQ(WindSpeedUnit(2), "mph");
  EXPECT_EQ(TemperatureUnit(0), "°C");
  EXPECT_EQ(TemperatureUnit(-1), "F");
}

struct TPlacementCase {
  const char* Name;
  // The window's storage path. SavePlacement and RestorePlacement take it, and PlacementSection
  // turns it into the section name.
  std::string_view StoragePath;
};

class PlacementTest : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(PlacementTest, KeysLandInTheWindowSectionAndComeBack) {
  test::TTempDir dir;
  const std::filesystem::path file = dir.Path() / "Zentrix.ini";
  TWindowPlacement p;
  p.ShowCmd = 3, p.Flags = 2, p.PixelsPerInch = 120;
  // Negative positions check that signed values are written and read back.
  p.MinPosX = -32000, p.MinPosY = -32000, p.MaxPosX = -8, p.MaxPosY = -8;
  p.Left = 100, p.Top = 50, p.Right = 740, p.Bottom = 530;
  {
    TSettingsStore store(file);
    SavePlacement(store, GetParam().StoragePath, p);
    store.Flush();
  }
  const std::string section = PlacementSection(GetParam().StoragePath);
  // FormVersion=0 comes first, then the members, with the min/max position and the normal position
  // each packed into one comma list.
  EXPECT_NE(test::TTempDir::Read(file).find("[" + section +
                                            "]\nFormVersion=0\nShowCmd=3\nFlags=2\nPixelsPerInch=120\n"
                                            "MinMaxPos=-32000,-32000,-8,-8\nNormPos=100,50,740,530\n"),
            std::string::npos);
  TSettingsStore store(file);
  EXPECT_EQ(RestorePlacement(store, GetParam().StoragePath), p);
}

// The case name becomes the test's name. Tool storage paths come from ToolOf, so changing one
// there is covered here.
INSTANTIATE_TEST_SUITE_P(Windows, PlacementTest,
                         ::testing::Values(TPlacementCase{"Bar", kBarSection},
                                           TPlacementCase{"CalculatorWithBackslash",
                                                          ToolOf(TToolKind::tkCalculator).StoragePath},
                                           TPlacementCase{"Calendar", ToolOf(TToolKind::tkCalendar).StoragePath},
                                           TPlacementCase{"Notepad", ToolOf(TToolKind::tkNotepad).StoragePath},
                                           TPlacementCase{"Weather", ToolOf(TToolKind::tkWeather).StoragePath}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PlacementRestoreTest, MissingOldOrBrokenPlacements) {
  test::TTempDir dir;
  dir.Write("Zentrix.ini",
            "[日历]\nFormVersion=-1\nNormPos=1,2,3,4\n"
            "[记事本]\nShowCmd=1\n"
            "[RSS]\nNormPos=1,2,3\n"
            "[Weather]\nNormPos=1,2,x,4\n"
            "[ASCII表]\nNormPos= 1, 2, 3, 4\n");
  TSettingsStore store(dir.Path() / "Zentrix.ini");
  EXPECT_EQ(RestorePlacement(store, "日历"), std::nullopt);    // a version below 0 is ignored
  EXPECT_EQ(RestorePlacement(store, "记事本"), std::nullopt);  // no position stored
  // A section that is not in the file at all gives nullopt.
  EXPECT_EQ(RestorePlacement(store, "编码工具"), std::nullopt);
  // A NormPos with three numbers, or with a non-number, throws ESettingsError instead of giving
  // nullopt.
  EXPECT_THROW(RestorePlacement(store, "RSS\\"), ESettingsError);
  EXPECT_THROW(RestorePlacement(store, "Weather\\"), ESettingsError);
  const auto ascii = RestorePlacement(store, "ASCII表");
  ASSERT_TRUE(ascii);
  // Blanks after the commas are accepted.
  EXPECT_EQ(ascii->Right, 3);
}

}  // namespace
}  // namespace zentrix
