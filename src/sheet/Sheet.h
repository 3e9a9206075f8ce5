#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentrix::sheet {

constexpr int kColumns = 26;
constexpr int kRows = 1000;

// Zero-based column and row; A1 is {0, 0}.
struct TCellRef {
  int Col = 0;
  int Row = 0;
  auto operator<=>(const TCellRef&) const = default;
};

// A rectangle of cells, both corners included; First is the top left.
struct TCellRange {
  TCellRef First;
  TCellRef Last;
  bool operator==(const TCellRange&) const = default;
  bool Contains(TCellRef cell) const {
    return cell.Col >= First.Col && cell.Col <= Last.Col && cell.Row >= First.Row && cell.Row <= Last.Row;
  }
};

// "A1", "Z1000".
std::string CellName(TCellRef cell);
// "A1", "a1" or "$A$1" inside the sheet; nothing otherwise.
std::optional<TCellRef> ParseCellName(std::string_view name);
// "A1:C3" (or one cell, "B2"); nothing otherwise. The corners may come in any order.
std::optional<TCellRange> ParseRangeName(std::string_view name);
std::string RangeName(const TCellRange& range);

// Errors are values: they flow through formulas instead of stopping the calculation.
enum class TSheetError : std::uint8_t {
  seNone,
  seDiv0,    // "#DIV/0!"
  seName,    // "#NAME?": an unknown function or name
  seRef,     // "#REF!": a reference outside the sheet
  seValue,   // "#VALUE!": text or a range where a number belongs
  seNum,     // "#NUM!": no real result (square root of -1, overflow)
  seCycle,   // "#CYCLE!": the cell is part of a reference cycle
  seSyntax,  // "#SYNTAX!": the formula cannot be read
};
const char* ErrorText(TSheetError error);

enum class TValueKind : std::uint8_t { vkEmpty, vkNumber, vkText, vkBool, vkError };

struct TCellValue {
  TValueKind Kind = TValueKind::vkEmpty;
  double Number = 0;  // vkNumber; vkBool as 0 or 1
  std::string Text;   // vkText
  TSheetError Error = TSheetError::seNone;
};

// Up to 15 significant digits, no trailing zeros, no "-0"; decimalPoint in place of '.'. Fewer
// digits (1 to 15) for a narrow column.
std::string FormatNumber(double value, char decimalPoint = '.', int digits = 15);

// 26 x 1000 cells holding what the user typed. A typed number (with decimalPoint or '.') is a
// number, text starting with '=' a formula, anything else text. Formulas recalculate
// automatically: a change recalculates only the cells that depend on it, each once, in
// dependency order.
class TSheet {
 public:
  TSheet();
  ~TSheet();
  TSheet(const TSheet&) = delete;
  TSheet& operator=(const TSheet&) = delete;

  // Sets a cell's input ("" empties it) and recalculates what depends on it. Returns the cells
  // whose value was recalculated: the cell first, then its dependents in calculation order.
  std::vector<TCellRef> SetInput(TCellRef cell, std::string_view input, char decimalPoint = '.');
  // Many cells at once (a file being opened, a paste), one recalculation at the end.
  std::vector<TCellRef> SetInputs(const std::vector<std::pair<TCellRef, std::string>>& inputs, char decimalPoint = '.');
  // Empties a rectangle; returns the cells recalculated (emptied ones and their dependents).
  std::vector<TCellRef> ClearRange(const TCellRange& range);
  void ClearAll();
  void RecalculateAll();

  // The input as kept: a typed number in its shortest form with '.', formulas and text as typed.
  const std::string& Input(TCellRef cell) const;
  // The input for the entry line: numbers with decimalPoint.
  std::string EntryText(TCellRef cell, char decimalPoint = '.') const;
  bool IsFormula(TCellRef cell) const;
  const TCellValue& Value(TCellRef cell) const;
  // What the cell shows: numbers by FormatNumber, TRUE or FALSE, text, error texts.
  std::string ShownText(TCellRef cell, char decimalPoint = '.') const;
  // The formula in the syntax of office suites, without the leading '=' (our own function
  // names translated, e.g. SQR(x) becomes POWER(x,2)); empty for a cell that is no formula or
  // whose formula cannot be read.
  std::string OfficeFormula(TCellRef cell) const;

  // Cells with an input, row by row, left to right.
  std::vector<TCellRef> UsedCells() const;
  // Cells in a reference cycle, row by row.
  std::vector<TCellRef> CycleCells() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};

// The first cell whose shown text contains text, ignoring the case of a-z. Starts at the top
// left, or after `after` (the next cell to the right, then the following rows).
std::optional<TCellRef> FindCell(const TSheet& sheet, std::string_view text, std::optional<TCellRef> after,
                                 char decimalPoint = '.');

}  // namespace zentrix::sheet
