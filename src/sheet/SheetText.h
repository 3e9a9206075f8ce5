#pragma once

#include <optional>
#include <string_view>

#include "sheet/Sheet.h"

namespace zentrix::sheet {

constexpr int kCellCount = kColumns * kRows;

// Cells live in one flat array, row by row.
inline int CellIndex(TCellRef cell) { return cell.Row * kColumns + cell.Col; }
inline TCellRef CellAt(int index) { return {index % kColumns, index / kColumns}; }

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A whole number text: optional sign, digits with decimalPoint or '.', optional exponent,
// blanks around it. Nothing for anything else, and for numbers beyond the double range.
std::optional<double> ParseNumber(std::string_view text, char decimalPoint = '.');

}  // namespace zentrix::sheet
