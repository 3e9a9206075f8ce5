#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sheet/Sheet.h"

namespace zentrix::sheet {

struct TCellFont {
  std::string Family;
  double PointSize = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::uint32_t Color = 0;  // 0xRRGGBB
  bool operator==(const TCellFont&) const = default;
};

// What a cell has of its own; a cell without an entry has the sheet's defaults.
struct TCellStyle {
  std::optional<std::uint32_t> Background;  // 0xRRGGBB
  std::optional<TCellFont> Font;
  bool Centered = false;  // merged cells show their content centred
  bool operator==(const TCellStyle&) const = default;
};

// The sheet with its looks: what is kept between runs and written to office files.
struct TSheetDocument {
  TSheet Cells;
  std::map<TCellRef, TCellStyle> Styles;
  std::vector<TCellRange> Merges;  // never overlapping

  // The merged range that holds cell, if any.
  const TCellRange* MergeAt(TCellRef cell) const {
    for (const TCellRange& r : Merges)
      if (r.Contains(cell)) return &r;
    return nullptr;
  }
};

}  // namespace zentrix::sheet
