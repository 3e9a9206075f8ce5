// The office file (.xlsx), written with libxlsxwriter.
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "core/FileUtils.h"
#include "sheet/SheetFiles.h"

namespace zentrix::sheet {
namespace {

namespace fs = std::filesystem;

// Excel's largest font size, and its longest formula (an office suite refuses a file with a longer one).
constexpr double kMaxXlsxPointSize = 409;
// Counted with the leading '=' that WriteCell adds.
constexpr std::size_t kMaxXlsxFormula = 8192;

// libxlsxwriter writes only to a named file: it gets a folder of its own, whose file then
// replaces the target whole, as every file of ours does.
class TScratchFolder {
 public:
  // mkdtemp fills in the XXXXXX of pattern in place and creates the folder; when no temporary
  // directory is known or creation fails, the EFileError names the target file.
  explicit TScratchFolder(const fs::path& target) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "zentrix-xlsx-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data()))
      throw EFileError("Cannot write \"" + target.string() + "\": no temporary folder");
    FPath = pattern;
  }
  // Copying is off, since two owners would each remove the same folder.
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  // Removes the folder with everything in it, the built workbook and the library's own temporary
  // files included; errors are swallowed, as a destructor must not throw.
  ~TScratchFolder() {
    std::error_code ec;
    fs::remove_all(FPath, ec);
  }
  const fs::path& Path() const { return FPath; }

 private:
  fs::path FPath;
};

// Frees the workbook unless it was closed (closing is what writes the file).
struct TWorkbook {
  explicit TWorkbook(lxw_workbook* workbook) : F(workbook) {}
  TWorkbook(const TWorkbook&) = delete;
  TWorkbook& operator=(const TWorkbook&) = delete;
  ~TWorkbook() {
    if (F) lxw_workbook_free(F);
  }
  // workbook_close both writes and frees the workbook, so F is cleared first and the destructor
  // does not free it a second time.
  lxw_error Close() { return workbook_close(std::exchange(F, nullptr)); }
  lxw_workbook* F;
};

// libxlsxwriter takes 0 for "no colour" and has a value of its own for black.
lxw_color_t XlsxColor(std::uint32_t rgb) {
  // Only the low 24 bits are colour; anything above them is dropped.
  rgb &= 0xFFFFFF;
  // A black of 0 would read as no colour, so it becomes the library's own black value.
  return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

// Orders styles so that each distinct one gets one format.
struct TStyleLess {
  // A style without a font compares through a default font plus the has_value flag, so it stays
  // distinct from a style whose font has default fields.
  static auto Fields(const TCellStyle& style) {
    const TCellFont font = style.Font.value_or(TCellFont{});
    // A NaN size compares neither less nor greater than any size and would break the map's
    // ordering; -1 keeps the order consistent and makes every NaN size one key.
    const double size = std::isnan(font.PointSize) ? -1 : font.PointSize;
    return std::tuple(style.Background, style.Centered, style.Font.has_value(), font.Family, size, font.Bold,
                      font.Italic, font.Underline, font.StrikeOut, font.Color);
  }
  bool operator()(const TCellStyle& a, const TCellStyle& b) const { return Fields(a) < Fields(b); }
};

class TXlsxWriter {
 public:
  // Only references are kept: the document, file name and workbook must outlive the writer, as
  // they do in WriteSheetXlsx.
  TXlsxWriter(const TSheetDocument& document, const fs::path& file, lxw_workbook* workbook)
      : FDocument(document), FFile(file), FWorkbook(workbook) {
    // One worksheet, with the library's default name, receives every cell.
    FSheet = workbook_add_worksheet(workbook, nullptr);
    if (!FSheet) Fail("no worksheet");
  }

  void Write() {
    // Merges are written before the cells, so a used first cell of a merge later replaces the
    // empty text the merge puts there.
    for (const TCellRange& range : FDocument.Merges) {
      lxw_format* format = FormatOf(range.First);
      Check(worksheet_merge_range(FSheet, Row(range.First), Col(range.First), Row(range.Last), Col(range.Last), "",
                                  format),
            range.First);
    }
    for (const TCellRef cell : FDocument.Cells.UsedCells()) WriteCell(cell);
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw EFileError("Cannot write \"" + FFile.string() + "\": " + why);
  }
  // Every failing library call becomes an EFileError naming the cell, with its own wording for
  // over-long text.
  void Check(lxw_error error, TCellRef cell) const {
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
      Fail("cell " + CellName(cell) + " holds more text than office files take (32767 characters)");
    if (error != LXW_NO_ERROR) Fail("cell " + CellName(cell) + ": " + lxw_strerror(error));
  }
  // Both sides count rows and columns from zero, so a plain cast is enough.
  static lxw_row_t Row(TCellRef cell) { return static_cast<lxw_row_t>(cell.Row); }
  static lxw_col_t Col(TCellRef cell) { return static_cast<lxw_col_t>(cell.Col); }

  // A merged range's cells all take the look of its first cell.
  lxw_format* FormatOf(TCellRef cell) {
    // Cells inside a merge take the style of its first cell.
    if (const TCellRange* merge = FDocument.MergeAt(cell)) cell = merge->First;
    const auto style = FDocument.Styles.find(cell);
    // No style, or a default one, gives nullptr, which libxlsxwriter takes as its default format.
    if (style == FDocument.Styles.end() || style->second == TCellStyle{}) return nullptr;
    // operator[] inserts nullptr for a new style, so each distinct style builds one format that
    // every later cell with an equal style shares; the formats belong to the workbook.
    lxw_format*& format = FFormats[style->second];
    if (!format) format = NewFormat(style->second);
    return format;
  }

  lxw_format* NewFormat(const TCellStyle& style) {
    lxw_format* format = workbook_add_format(FWorkbook);
    if (!format) Fail("no memory for a cell format");
    if (style.Background) {
      // The solid pattern makes the background colour fill the whole cell.
      format_set_pattern(format, LXW_PATTERN_SOLID);
      format_set_bg_color(format, XlsxColor(*style.Background));
    }
    if (style.Font) {
      const TCellFont& font = *style.Font;
      if (!font.Family.empty()) format_set_font_name(format, font.Family.c_str());
      // Size is set only when positive (NaN fails the test) and held to 1..409 points: 500 becomes
      // 409, 0.5 becomes 1.
      if (font.PointSize > 0) format_set_font_size(format, std::clamp(font.PointSize, 1.0, kMaxXlsxPointSize));
      if (font.Bold) format_set_bold(format);
      if (font.Italic) format_set_italic(format);
      if (font.Underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
      if (font.StrikeOut) format_set_font_strikeout(format);
      // The font colour is set whenever a font is given, black (0) included, through XlsxColor.
      format_set_font_color(format, XlsxColor(font.Color));
    }
    if (style.Centered) {
      // Horizontal and vertical alignment are separate settings, so both calls take effect.
      format_set_align(format, LXW_ALIGN_CENTER);
      format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    }
    return format;
  }

  void WriteCell(TCellRef cell) {
    const TSheet& sheet = FDocument.Cells;
    lxw_format* format = FormatOf(cell);
    const lxw_row_t row = Row(cell);
    const lxw_col_t col = Col(cell);
    const TCellValue& value = sheet.Value(cell);
    // OfficeFormula may come back empty; that, like an over-long formula, sends the cell to the
    // last branch below, written as typed.
    std::string formula = sheet.IsFormula(cell) ? sheet.OfficeFormula(cell) : std::string();
    // With the '=' the text must fit kMaxXlsxFormula: a formula of 8191 characters passes, one of
    // 8192 does not.
    if (formula.size() + 1 > kMaxXlsxFormula) formula.clear();
    lxw_error error = LXW_NO_ERROR;
    if (!formula.empty()) {
      // The last value goes along, for readers that do not calculate.
      const std::string text = "=" + formula;
      switch (value.Kind) {
        case TValueKind::vkNumber:
          // A non-finite result has no number to store, so an empty text stands as the cached
          // value.
          error = std::isfinite(value.Number)
                      ? worksheet_write_formula_num(FSheet, row, col, text.c_str(), format, value.Number)
                      : worksheet_write_formula_str(FSheet, row, col, text.c_str(), format, "");
          break;
        case TValueKind::vkText:
          error = worksheet_write_formula_str(FSheet, row, col, text.c_str(), format, value.Text.c_str());
          break;
        case TValueKind::vkBool:
          // A bool is held in Number, nonzero for true, and cached as the text TRUE or FALSE.
          error =
              worksheet_write_formula_str(FSheet, row, col, text.c_str(), format, value.Number != 0 ? "TRUE" : "FALSE");
          break;
        case TValueKind::vkError:
          error = worksheet_write_formula_str(FSheet, row, col, text.c_str(), format, ErrorText(value.Error));
          break;
        case TValueKind::vkEmpty:
          // An empty result is cached as 0.
          error = worksheet_write_formula_num(FSheet, row, col, text.c_str(), format, 0);
          break;
      }
    } else if (!sheet.IsFormula(cell) && value.Kind == TValueKind::vkNumber && std::isfinite(value.Number)) {
      // Only constants reach this and the next branch; a non-finite number constant falls through
      // to its typed input.
      error = worksheet_write_number(FSheet, row, col, value.Number, format);
    } else if (!sheet.IsFormula(cell) && value.Kind == TValueKind::vkBool) {
      error = worksheet_write_boolean(FSheet, row, col, value.Number != 0, format);
    } else {
      // Text, and formulas no office suite could read or take, as typed.
      error = worksheet_write_string(FSheet, row, col, sheet.Input(cell).c_str(), format);
    }
    // Runs after every branch, so any write failure ends the export with an EFileError.
    Check(error, cell);
  }

  const TSheetDocument& FDocument;
  const fs::path& FFile;
  lxw_workbook* FWorkbook;
  lxw_worksheet* FSheet = nullptr;
  // Keyed by style value through TStyleLess; holds pointers only.
  std::map<TCellStyle, lxw_format*, TStyleLess> FFormats;
};

}  // namespace

void WriteSheetXlsx(const TSheetDocument& document, const fs::path& file) {
  // Declared first so it is destroyed last, after the workbook is freed and nothing in the folder
  // is open.
  const TScratchFolder scratch(file);
  const fs::path built = scratch.Path() / "sheet.xlsx";
  std::string tmpdir = scratch.Path().string();
  lxw_workbook_options options{};
  // tmpdir is declared before workbook, so it outlives it; pointing it into the scratch folder
  // makes the library's own temporary files go away with that folder.
  options.tmpdir = tmpdir.data();
  TWorkbook workbook(workbook_new_opt(built.c_str(), &options));
  if (!workbook.F) throw EFileError("Cannot write \"" + file.string() + "\": no memory for the workbook");
  // If Write throws, TWorkbook frees the workbook unwritten and the scratch folder is removed, so
  // the target is never touched.
  TXlsxWriter(document, file, workbook.F).Write();
  // Only here does the file get written; its errors come back as an lxw_error.
  const lxw_error closed = workbook.Close();
  if (closed != LXW_NO_ERROR) throw EFileError("Cannot write \"" + file.string() + "\": " + lxw_strerror(closed));
  std::string bytes;
  try {
    // Read errors are rethrown naming the target rather than the scratch file.
    bytes = ReadFileBytes(built);
  } catch (const EFileError& e) {
    throw EFileError("Cannot write \"" + file.string() + "\": " + e.what());
  }
  // The built bytes then replace the target, and the scratch folder goes on return.
  WriteFileAtomic(file, bytes);
}

}  // namespace zentrix::sheet
