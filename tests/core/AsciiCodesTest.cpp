/*
 * Checks how a grid cell maps to a character code, and the label, names, shown text and zoom size
 * of each code.
 */
#include <gtest/gtest.h>

#include "core/AsciiCodes.h"

namespace zentrix {
namespace {

TEST(AsciiCodesTest, CellsRunDownEachColumn) {
  // The code is page times 128 plus column times 16 plus row: column 4, row 1 gives 65, and page 1
  // adds 128.
  EXPECT_EQ(AsciiCellCode(4, 1, 0), 65);
  EXPECT_EQ(AsciiCellCode(0, 0, 1), 128);
  EXPECT_EQ(AsciiCellCode(7, 15, 0), 127);
  EXPECT_EQ(AsciiCellCode(7, 15, 1), 255);
  EXPECT_EQ(AsciiCellCode(0, 10, 0), 10);
}

TEST(AsciiCodesTest, TextsOfCodes) {
  const struct {
    int Code;
    const char* Label;
    const char* Short;
    const char* Text;
    int Zoom;
  } cases[] = {
      {0, "0\n0x00", "NUL", "Null", 16},
      {10, "10\n0x0A", "LF", "Linefeed", 16},
      {15, "15\n0x0F", "SI", "Shift in", 16},
      {17, "17\n0x11", "DC1", "Device Control 1 (XON resume)", 16},
      {31, "31\n0x1F", "US", "Unit Separator", 16},
      {32, "32\n0x20", "", " ", 16},
      {65, "65\n0x41", "", "A", 50},
      {127, "127\n0x7F", "", "\x7f", 50},
      {128, "128\n0x80", "", "\xc2\x80", 50},
      {233, "233\n0xE9", "", "é", 50},
      {255, "255\n0xFF", "", "ÿ", 50},
  };
  // Only codes below 32 have a short name. Codes 0 to 32 zoom at 16 points and higher ones at 50,
  // and codes from 128 up show as their UTF-8 text.
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiCodeLabel(c.Code), c.Label) << c.Code;
    EXPECT_EQ(ControlCodeShortName(c.Code), c.Short) << c.Code;
    EXPECT_EQ(AsciiCodeText(c.Code), c.Text) << c.Code;
    EXPECT_EQ(AsciiZoomPointSize(c.Code), c.Zoom) << c.Code;
  }
  // A code outside 0 to 255 gives empty text and empty names.
  EXPECT_EQ(AsciiCodeText(256), "");
  EXPECT_EQ(ControlCodeLongName(-1), "");
}

}  // namespace
}  // namespace zentrix
