#pragma once

#include <string>

namespace zentrix {

// The ASCII table's texts. Control codes 0 to 31 have a short name for the cell and a long one
// for the zoom and the edit line; these are fixed, not translated.
std::string ControlCodeShortName(int code);  // "LF"; empty outside 0 to 31
std::string ControlCodeLongName(int code);   // "Linefeed"; empty outside 0 to 31

// The code in column col and row row (both from 0) of a half (0: codes 0-127, 1: 128-255):
// codes run down each column first.
constexpr int AsciiCellCode(int col, int row, int half) { return row + 16 * col + 128 * half; }

// The cell's small label: the decimal code above "0x" and at least two upper-case hexadecimal
// digits ("65\n0x41").
std::string AsciiCodeLabel(int code);

// What the zoom panel shows and a double-click appends, as UTF-8: the character (code above 31,
// codes 128-255 being Latin-1) or the long control-code name.
std::string AsciiCodeText(int code);

// The zoom panel's point size: 50 for codes above 32, 16 for the rest (so the blank shows small).
constexpr int AsciiZoomPointSize(int code) { return code > 32 ? 50 : 16; }

}  // namespace zentrix
