#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "sheet/SheetDocument.h"

namespace zentrix::sheet {

// A sheet file that cannot be read as one; the message says where and why.
class ESheetFormatError : public EZentrixError {
 public:
  using EZentrixError::EZentrixError;
};

// Cells read from a text file: inputs as typed, and how many fields fell outside the sheet.
struct TSheetCells {
  std::vector<std::pair<TCellRef, std::string>> Inputs;
  std::size_t Dropped = 0;
};

// CSV: one line a row, fields separated by ';', the inputs as kept (formulas as formulas,
// numbers with '.'), quoted where needed; up to the last used row and column.
std::string SheetToCsv(const TSheet& sheet, char separator = ';');
// Reads ';' or ',' separated text (whichever the first line uses outside quotes), quotes and
// line breaks inside quotes as office suites write them, a UTF-8 byte-order mark skipped.
TSheetCells ParseSheetCsv(std::string_view text);

// The clipboard: a rectangle as shown, tab-separated, and as an HTML table for office suites.
std::string RangeToTsv(const TSheet& sheet, const TCellRange& range, char decimalPoint = '.');
std::string RangeToHtml(const TSheet& sheet, const TCellRange& range, char decimalPoint = '.');
// Tab-separated text as rows of fields; a trailing line break adds no row. At most as many rows
// and fields a row as the sheet has.
std::vector<std::vector<std::string>> ParseTsv(std::string_view text);

// The sheet kept between runs in the data folder: inputs, styles and merged ranges.
std::string SheetStoreText(const TSheetDocument& document);
// Replaces the document's contents; raises ESheetFormatError on text that is not a kept sheet
// (the document is then unchanged).
void LoadSheetStore(std::string_view text, TSheetDocument& document);

// An office file: formulas as formulas with their last values, colours, fonts, merged ranges.
// Written whole or not at all; raises EFileError.
void WriteSheetXlsx(const TSheetDocument& document, const std::filesystem::path& file);

}  // namespace zentrix::sheet
