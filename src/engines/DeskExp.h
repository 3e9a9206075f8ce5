#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentrix {

// The texts of the desktop magnifier's property list, without a window.

// A colour as the named colour constants write it ("clRed"), or "$00BBGGRR" in upper-case hex
// when it has no name. The first name in the classic order wins.
std::string ColourConstantText(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// "#RRGGBB", upper case.
std::string HtmlColourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// "R  G  B", two spaces between.
std::string RgbColourText(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// A window handle as "0x" and upper-case hex digits.
std::string HandleText(std::uint32_t handle);
// "%d (%d)": a value and its client-relative partner.
std::string PairText(int value, int partner);

// The keys of the list's value rows.
enum TDeskExpKey : int {
  dkClass = 0,
  dkText = 1,
  dkX = 4,
  dkY = 5,
  dkColour = 6,
  dkHtml = 7,
  dkRgb = 8,
  dkZoom = 9,
  dkPictureWidth = 10,
  dkPictureHeight = 11,
  dkHandle = 12,
  dkPid = 13,
  dkFile = 14,
  dkDescription = 15,
  dkCompany = 16,
  dkVersion = 17,
  dkWidth = 18,
  dkHeight = 19,
  dkNone = -1
};

// One row of the list in tree order: its depth (0 for the four groups), its caption (an
// interface text when TextKey is set, else the fixed Caption), and its key (-1 for headings).
struct TDeskExpRow {
  int Depth;
  std::string_view TextKey;
  std::string_view Caption;
  int Key;
};
const std::vector<TDeskExpRow>& DeskExpRows();

// Values are cut to this many characters (UTF-8 sequences kept whole).
inline constexpr std::size_t kDeskExpValueLength = 255;
std::string CutValue(std::string_view text, std::size_t maxCharacters = kDeskExpValueLength);

// What a package database says about a file.
struct TPackageInfo {
  std::string Description;  // the package's one-line synopsis
  std::string Company;      // its maintainer
  std::string Version;
  friend bool operator==(const TPackageInfo&, const TPackageInfo&) = default;
};

// The package that owns path in the output of "dpkg-query -S path" ("pkg: path",
// "pkg:arch: path", "pkg1, pkg2: path"); the first owner, empty when none owns it.
std::string ParseDpkgOwner(std::string_view output, std::string_view path);
// The output of dpkg-query -W with the format "${binary:Summary}\n${Maintainer}\n${Version}\n".
TPackageInfo ParseDpkgFields(std::string_view output);

}  // namespace zentrix
