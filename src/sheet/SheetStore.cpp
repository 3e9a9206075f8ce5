// The sheet kept between runs: a JSON text of the inputs, the cells' looks and the merged ranges.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sheet/SheetFiles.h"

namespace zentrix::sheet {
namespace {

using nlohmann::json;

constexpr std::string_view kFormat = "zentrix-sheet";
constexpr int kVersion = 1;
// Far above any sheet of 26 x 1000 cells a person makes; a larger text is no sheet of ours.
constexpr std::size_t kMaxStoreBytes = 64u << 20;
constexpr double kMaxPointSize = 1000;
constexpr std::size_t kMaxShownName = 40;

// Every check in loading ends by throwing, which aborts the whole load.
[[noreturn]] void Fail(const std::string& why) { throw ESheetFormatError("The kept sheet cannot be read: " + why); }

// A name from the file for a message: quoted, and cut short (on a character boundary) when long.
std::string Shown(std::string_view name) {
  if (name.size() <= kMaxShownName) return "\"" + std::string(name) + "\"";
  // Starts at byte 40 and steps back over UTF-8 continuation bytes (10xxxxxx). If a two-byte
  // character starts at byte 39, the cut is made at 39.
  std::size_t end = kMaxShownName;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return "\"" + std::string(name.substr(0, end)) + "...\"";
}

std::string ColorText(std::uint32_t color) {
  // '#', six hex digits and the terminator fill exactly 8 bytes; the mask keeps only the low 24
  // bits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color & 0xFFFFFF));
  return text;
}

std::uint32_t ParseColor(const json& value, const std::string& where) {
  const std::string* text = value.get_ptr<const std::string*>();
  std::uint32_t color = 0;
  // from_chars must consume all six digits. "#00ff80" gives 0x00FF80, lower case included, but
  // "#00ff8g" stops early and fails.
  if (!text || text->size() != 7 || (*text)[0] != '#' ||
      std::from_chars(text->data() + 1, text->data() + 7, color, 16).ptr != text->data() + 7)
    Fail(where + " is no colour of the form \"#RRGGBB\"");
  return color;
}

bool ParseBool(const json& value, const std::string& where) {
  if (!value.is_boolean()) Fail(where + " is not true or false");
  return value.get<bool>();
}

const json& ObjectOf(const json& value, const std::string& where) {
  if (!value.is_object()) Fail(where + " is not an object");
  return value;
}

// One mark per cell of the sheet.
class TCellMarks {
 public:
  // False when the cell was marked before.
  bool Mark(TCellRef cell) {
    // Row-major: the cell at column 1, row 2 has index 2 * kColumns + 1.
    const std::size_t index = static_cast<std::size_t>(cell.Row) * kColumns + static_cast<std::size_t>(cell.Col);
    if (FMarks[index]) return false;
    FMarks[index] = true;
    return true;
  }

 private:
  // One bit per cell of the whole sheet, all unmarked at first.
  std::vector<bool> FMarks = std::vector<bool>(static_cast<std::size_t>(kColumns) * kRows);
};

// Keeps each cell to one entry: "A1" and "$A$1" name the same cell.
TCellRef AddCell(TCellMarks& seen, std::string_view name, const char* what) {
  const std::optional<TCellRef> cell = ParseCellName(name);
  if (!cell) Fail(std::string(what) + " " + Shown(name) + " is no cell of the sheet");
  // Two different keys can still name one cell, which is only caught after parsing; the message
  // gives the cell's canonical name.
  if (!seen.Mark(*cell)) Fail(std::string(what) + " " + CellName(*cell) + " is given twice");
  return *cell;
}

// A merged range that can be kept: more than one cell, inside the sheet, overlapping none
// marked before.
bool AddMerge(TCellMarks& taken, const TCellRange& range) {
  // Rejects corners outside the sheet, reversed corners and a range of a single cell.
  if (range.First.Col < 0 || range.First.Row < 0 || range.Last.Col >= kColumns || range.Last.Row >= kRows ||
      range.First.Col > range.Last.Col || range.First.Row > range.Last.Row || range.First == range.Last)
    return false;
  // Marks cells while it goes; meeting a cell already marked means an overlap with an earlier
  // range.
  for (int row = range.First.Row; row <= range.Last.Row; ++row)
    for (int col = range.First.Col; col <= range.Last.Col; ++col)
      if (!taken.Mark({col, row})) return false;
  return true;
}

json FontJson(const TCellFont& font) {
  // A size outside what the reader takes would make the whole sheet unreadable at the next start.
  const double size = std::isfinite(font.PointSize) ? std::clamp(font.PointSize, 0.0, kMaxPointSize) : 0.0;
  return {{"family", font.Family},
          {"size", size},
          {"bold", font.Bold},
          {"italic", font.Italic},
          {"underline", font.Underline},
          {"strikeout", font.StrikeOut},
          {"color", ColorText(font.Color)}};
}

TCellFont ParseFont(const json& value, const std::string& where) {
  TCellFont font;
  // Keys absent from the object keep TCellFont's defaults; any key not listed below fails the
  // load.
  for (const auto& [key, item] : ObjectOf(value, where).items()) {
    const std::string at = where + " " + key;
    if (key == "family") {
      const std::string* family = item.get_ptr<const std::string*>();
      if (!family) Fail(at + " is not a text");
      font.Family = *family;
    } else if (key == "size") {
      if (!item.is_number()) Fail(at + " is not a number");
      font.PointSize = item.get<double>();
      // Negated so that every value outside [0, kMaxPointSize] fails.
      if (!(font.PointSize >= 0 && font.PointSize <= kMaxPointSize)) Fail(at + " is out of range");
    } else if (key == "bold") {
      font.Bold = ParseBool(item, at);
    } else if (key == "italic") {
      font.Italic = ParseBool(item, at);
    } else if (key == "underline") {
      font.Underline = ParseBool(item, at);
    } else if (key == "strikeout") {
      font.StrikeOut = ParseBool(item, at);
    } else if (key == "color") {
      font.Color = ParseColor(item, at);
    } else {
      Fail(where + " has an unknown entry " + Shown(key));
    }
  }
  return font;
}

TCellStyle ParseStyle(const json& value, const std::string& where) {
  TCellStyle style;
  for (const auto& [key, item] : ObjectOf(value, where).items()) {
    if (key == "background")
      style.Background = ParseColor(item, where + " background");
    else if (key == "font")
      style.Font = ParseFont(item, where + " font");
    else if (key == "centered")
      style.Centered = ParseBool(item, where + " centered");
    else
      Fail(where + " has an unknown entry " + Shown(key));
  }
  return style;
}

}  // namespace

std::string SheetStoreText(const TSheetDocument& document) {
  json cells = json::object();
  // Each used cell is written with its input as typed.
  for (const TCellRef cell : document.Cells.UsedCells()) cells[CellName(cell)] = document.Cells.Input(cell);

  json styles = json::object();
  for (const auto& [cell, style] : document.Styles) {
    // Default styles are not written, and cells outside the sheet are skipped, since the reader
    // would reject them.
    if (style == TCellStyle{} || cell.Col < 0 || cell.Row < 0 || cell.Col >= kColumns || cell.Row >= kRows) continue;
    json entry = json::object();
    // Only the parts that are set are written, and centered only when true, matching ParseStyle's
    // defaults.
    if (style.Background) entry["background"] = ColorText(*style.Background);
    if (style.Font) entry["font"] = FontJson(*style.Font);
    if (style.Centered) entry["centered"] = true;
    styles[CellName(cell)] = std::move(entry);
  }

  // Only what the reader takes back, so that one bad range never costs the whole sheet.
  json merges = json::array();
  // One set of marks for all ranges, so that a range overlapping an earlier one is dropped.
  TCellMarks kept;
  for (const TCellRange& range : document.Merges)
    if (AddMerge(kept, range)) merges.push_back(RangeName(range));

  const json root = {{"format", kFormat},
                     {"version", kVersion},
                     {"cells", std::move(cells)},
                     {"styles", std::move(styles)},
                     {"merges", std::move(merges)}};
  // Bytes that are no UTF-8 become U+FFFD instead of failing the whole text.
  return root.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

void LoadSheetStore(std::string_view text, TSheetDocument& document) {
  // Checked before parsing, so an oversized text is never parsed; 64 << 20 shown as 64 MiB.
  if (text.size() > kMaxStoreBytes) Fail("the text is larger than " + std::to_string(kMaxStoreBytes >> 20) + " MiB");
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    Fail("no JSON text (at byte " + std::to_string(e.byte) + ")");
  }
  if (!root.is_object()) Fail("no JSON object");
  const auto format = root.find("format");
  const std::string* formatName = format == root.end() ? nullptr : format->get_ptr<const std::string*>();
  if (!formatName || *formatName != kFormat) Fail("the format is not \"" + std::string(kFormat) + "\"");
  const auto version = root.find("version");
  // A version written as 1.0 is a JSON float, not an integer, and fails here.
  if (version == root.end() || !version->is_number_integer()) Fail("the version is missing or not a whole number");
  if (*version != kVersion)
    Fail("version " + version->dump() + " is not version " + std::to_string(kVersion) + ", the one this program reads");

  // Results are gathered in locals and the document is changed only at the end, so any failure
  // leaves the document as it was.
  std::vector<std::pair<TCellRef, std::string>> inputs;
  std::map<TCellRef, TCellStyle> styles;
  std::vector<TCellRange> merges;
  // The other entries may come in any order, and each may be absent, which leaves that part empty.
  for (const auto& [key, value] : root.items()) {
    if (key == "format" || key == "version") continue;
    if (key == "cells") {
      TCellMarks seen;
      for (const auto& [name, input] : ObjectOf(value, "cells").items()) {
        const TCellRef cell = AddCell(seen, name, "cell");
        const std::string* textInput = input.get_ptr<const std::string*>();
        if (!textInput) Fail("cell " + CellName(cell) + " is not a text");
        // An empty input is not kept, just like a cell that was never used.
        if (!textInput->empty()) inputs.emplace_back(cell, *textInput);
      }
    } else if (key == "styles") {
      TCellMarks seen;
      for (const auto& [name, style] : ObjectOf(value, "styles").items()) {
        const TCellRef cell = AddCell(seen, name, "style of");
        TCellStyle parsed = ParseStyle(style, "style of " + CellName(cell));
        // A style equal to the default is not stored, so that loading and writing agree.
        if (parsed != TCellStyle{}) styles.emplace(cell, std::move(parsed));
      }
    } else if (key == "merges") {
      if (!value.is_array()) Fail("merges is not a list");
      TCellMarks taken;
      for (const json& item : value) {
        const std::string* name = item.get_ptr<const std::string*>();
        if (!name) Fail("a merged range is not a text");
        const std::optional<TCellRange> range = ParseRangeName(*name);
        if (!range) Fail("merged range " + Shown(*name) + " is not a range of the sheet");
        // Unlike the writer, which quietly drops such a range, the reader fails the whole load.
        if (!AddMerge(taken, *range)) Fail("merged range " + Shown(*name) + " is one cell or overlaps another");
        merges.push_back(*range);
      }
    } else {
      Fail("unknown entry " + Shown(key));
    }
  }

  // One change, one recalculation: the old cells that the kept sheet leaves empty are emptied.
  TCellMarks kept;
  for (const auto& [cell, input] : inputs) kept.Mark(cell);
  // Example: A1 has an input now but none in the text, so (A1, "") is appended and A1 is emptied
  // by the same single SetInputs call.
  for (const TCellRef cell : document.Cells.UsedCells())
    if (kept.Mark(cell)) inputs.emplace_back(cell, std::string());
  document.Cells.SetInputs(inputs);
  // Styles and merges are replaced as a whole, not merged with the old ones.
  document.Styles = std::move(styles);
  document.Merges = std::move(merges);
}

}  // namespace zentrix::sheet
