/*
 * Supplies the ASCII table's texts: fixed control-code names, cell labels and the zoom text. Names
 * come from kControlNames indexed directly by code. IsControl guards the index, so codes outside 0
 * to 31 give an empty string.
 */
#include "core/AsciiCodes.h"

#include <cstdio>

namespace zentrix {
namespace {

struct TControlName {
  const char* Short;
  const char* Long;
};

constexpr TControlName kControlNames[32] = {
    {"NUL", "Null"},
    {"SOH", "Start of Header"},
    {"STX", "Start of Text"},
    {"ETX", "End of Text"},
    {"EOT", "End of Transmission"},
    {"ENQ", "Enquiry"},
    {"ACK", "Acknowledge"},
    {"BEL", "Bell"},
    {"BS", "Backspace"},
    {"TAB", "Horizontal Tab"},
    {"LF", "Linefeed"},
    {"VT", "Vertical Tab"},
    {"FF", "Form Feed"},
    {"CR", "Carriage Return"},
    {"SO", "Shift Out"},
    {"SI", "Shift in"},
    {"DLE", "Data Link Escape"},
    {"DC1", "Device Control 1 (XON resume)"},
    {"DC2", "Device Control 2"},
    {"DC3", "Device Control 3 (XOFF pause)"},
    {"DC4", "Device Control 4"},
    {"NAK", "Negative Acknowledge"},
    {"SYN", "Synchronous Idle"},
    {"ETB", "End Transmission Block"},
    {"CAN", "Cancel"},
    {"EM", "End of Medium"},
    {"SUB", "Substitute"},
    {"ESC", "Escape"},
    {"FS", "File Separator"},
    {"GS", "Group Separator"},
    {"RS", "Record Separator"},
    {"US", "Unit Separator"},
};

bool IsControl(int code) { return code >= 0 && code < 32; }

}  // namespace

std::string ControlCodeShortName(int code) { return IsControl(code) ? kControlNames[code].Short : ""; }
std::string ControlCodeLongName(int code) { return IsControl(code) ? kControlNames[code].Long : ""; }

std::string AsciiCodeLabel(int code) {
  char buffer[32];
  // "%02X" pads to at least two upper-case digits. 65 gives "65\n0x41" and 255 gives "255\n0xFF".
  std::snprintf(buffer, sizeof buffer, "%d\n0x%02X", code, static_cast<unsigned>(code));
  return buffer;
}

std::string AsciiCodeText(int code) {
  // Anything outside 0 to 255 yields an empty string.
  if (code < 0 || code > 255) return {};
  if (IsControl(code)) return ControlCodeLongName(code);
  // Codes 32 to 127 are a single byte, 127 included.
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  // Latin-1 as UTF-8: two bytes.
  return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

}  // namespace zentrix
