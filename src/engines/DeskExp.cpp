/*
 * Builds the value texts of the magnifier's property list: one colour in three notations, window
 * handles, value pairs, and the fixed row table the list follows in tree order. CutValue limits a
 * value to a number of characters without splitting a UTF-8 sequence. ParseDpkgOwner picks the
 * owning package out of a path query's output. ParseDpkgFields turns a three-line field query into
 * a TPackageInfo, with each field trimmed and cut.
 */
#include "engines/DeskExp.h"

#include <array>
#include <cstdio>

namespace zentrix {
namespace {

struct TNamedColour {
  const char* Name;
  std::uint8_t Red, Green, Blue;
};
// The order decides between equal values; none repeats here, so it is the table's order.
constexpr std::array<TNamedColour, 20> kNamedColours = {{
    {"clBlack", 0, 0, 0},       {"clMaroon", 128, 0, 0},         {"clGreen", 0, 128, 0},
    {"clOlive", 128, 128, 0},   {"clNavy", 0, 0, 128},           {"clPurple", 128, 0, 128},
    {"clTeal", 0, 128, 128},    {"clGray", 128, 128, 128},       {"clSilver", 192, 192, 192},
    {"clRed", 255, 0, 0},       {"clLime", 0, 255, 0},           {"clYellow", 255, 255, 0},
    {"clBlue", 0, 0, 255},      {"clFuchsia", 255, 0, 255},      {"clAqua", 0, 255, 255},
    {"clWhite", 255, 255, 255}, {"clMoneyGreen", 192, 220, 192}, {"clSkyBlue", 166, 202, 240},
    {"clCream", 255, 251, 240}, {"clMedGray", 160, 160, 164},
}};

// Only spaces, tabs and carriage returns are stripped. Both parsers below split on '\n' first, so
// a CRLF line loses its '\r' here.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

// The named table is searched first. An unnamed colour is written blue byte first, so (255, 128,
// 0) gives "$000080FF".
std::string ColourConstantText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  for (const TNamedColour& c : kNamedColours)
    if (c.Red == red && c.Green == green && c.Blue == blue) return c.Name;
  char text[16];
  std::snprintf(text, sizeof text, "$00%02X%02X%02X", blue, green, red);
  return text;
}

std::string HtmlColourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", red, green, blue);
  return text;
}

std::string RgbColourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return std::to_string(red) + "  " + std::to_string(green) + "  " + std::to_string(blue);
}

std::string HandleText(std::uint32_t handle) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", handle);
  return text;
}

std::string PairText(int value, int partner) { return std::to_string(value) + " (" + std::to_string(partner) + ")"; }

// Built once on first call from string literals, so the views stay valid for the program's life. A
// row with an empty TextKey shows its Caption as is.
const std::vector<TDeskExpRow>& DeskExpRows() {
  static const std::vector<TDeskExpRow> rows = {
      {0, "lc_Object", "Object", dkNone},
      {1, "lc_Class", "Class", dkClass},
      {1, "lc_Text", "Text", dkText},
      {1, "lc_Handle", "Handle", dkHandle},
      {1, "lc_Size", "Size", dkNone},
      {2, "lc_Width", "Width", dkWidth},
      {2, "lc_Height", "Height", dkHeight},
      {1, "lc_Coors", "Coordinates", dkNone},
      {2, "", "X", dkX},
      {2, "", "Y", dkY},
      {0, "lc_Process", "Process", dkNone},
      {1, "", "PID", dkPid},
      {1, "lc_File", "File", dkFile},
      {1, "lc_Desc", "Description", dkDescription},
      {1, "lc_Company", "Company", dkCompany},
      {1, "lc_Version", "Version", dkVersion},
      {0, "lc_Color", "Color", dkNone},
      {1, "", "Constant", dkColour},
      {1, "", "HTML", dkHtml},
      {1, "", "RGB", dkRgb},
      {0, "lc_Magnifier", "Magnifier", dkNone},
      {1, "lc_Zoom", "Zoom", dkZoom},
      {1, "lc_Width", "Width", dkPictureWidth},
      {1, "lc_Height", "Height", dkPictureHeight},
  };
  return rows;
}

std::string CutValue(std::string_view text, std::size_t maxCharacters) {
  std::size_t count = 0;
  // Characters are counted by lead bytes, since continuation bytes (10xxxxxx) are skipped. The cut
  // falls just before the lead byte that would pass the limit. For "héllo" with limit 2, 'h' and
  // the 0xC3 lead byte reach 2, 0xA9 is skipped, and 'l' returns the first 3 bytes, "hé". A limit
  // of 0 gives an empty string.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    if (count == maxCharacters) return std::string(text.substr(0, i));
    ++count;
  }
  return std::string(text);
}

std::string ParseDpkgOwner(std::string_view output, std::string_view path) {
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    // "owners: path"; diversions and other notes do not end with the path after ": ".
    const std::size_t sep = line.rfind(": ");
    // Only a line whose text after the last ": " equals path exactly, once trimmed, can name an
    // owner.
    if (sep == std::string_view::npos || Trimmed(line.substr(sep + 2)) != path) continue;
    std::string_view owners = line.substr(0, sep);
    // Keeps the first of several owners, then drops an architecture suffix, so "libc6:amd64,
    // libc6:i386" becomes "libc6". A result that still holds a space is no package name, and the
    // next line is tried.
    owners = owners.substr(0, owners.find(','));
    owners = Trimmed(owners.substr(0, owners.find(':')));
    if (!owners.empty() && owners.find(' ') == std::string_view::npos) return std::string(owners);
  }
  return {};
}

TPackageInfo ParseDpkgFields(std::string_view output) {
  // Up to three lines fill Description, Company and Version in that order. When the output has
  // fewer lines, the remaining fields stay empty. Each value is trimmed and cut to
  // kDeskExpValueLength characters.
  std::array<std::string, 3> fields;
  for (std::string& field : fields) {
    const std::size_t end = output.find('\n');
    field = CutValue(Trimmed(output.substr(0, end)));
    if (end == std::string_view::npos) break;
    output = output.substr(end + 1);
  }
  return {fields[0], fields[1], fields[2]};
}

}  // namespace zentrix
