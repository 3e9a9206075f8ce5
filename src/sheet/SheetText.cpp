/*
 * Converts between cell references and their A1-style names, turns error codes into their display
 * texts, and formats and parses numbers with a caller-chosen decimal point. ParseCellName and
 * ParseRangeName share one parser, and RangeName builds on CellName, so the names it writes parse
 * back to the same cells. Number text goes through to_chars and from_chars, with the decimal point
 * swapped in and out by hand, so neither direction depends on the locale.
 */
#include "sheet/SheetText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "sheet/Sheet.h"

namespace zentrix::sheet {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Column letters, then a row number 1..1000; `$` marks allowed before either.
std::optional<TCellRef> ParseCell(std::string_view name) {
  std::size_t i = 0;
  if (i < name.size() && name[i] == '$') ++i;
  if (i >= name.size()) return std::nullopt;
  // Only one column letter is read, in either case: "b$7" gives column 1, row 6.
  const char letter = AsciiUpper(name[i]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  ++i;
  if (i < name.size() && name[i] == '$') ++i;
  const std::size_t digits = i;
  int row = 0;
  // The bound is checked after every digit, so a long digit run stops as soon as it passes kRows
  // and row * 10 cannot overflow.
  for (; i < name.size() && IsDigit(name[i]); ++i) {
    row = row * 10 + (name[i] - '0');
    if (row > kRows) return std::nullopt;
  }
  // Rejects a missing row ("A"), trailing text ("A1x") and row 0 ("A0"); leading zeros pass, so
  // "A007" is row 7.
  if (i == digits || i != name.size() || row < 1) return std::nullopt;
  return TCellRef{letter - 'A', row - 1};
}

}  // namespace

// Zero-based back to A1 form, without any `$`: column 2, row 9 gives "C10".
std::string CellName(TCellRef cell) {
  return std::string(1, static_cast<char>('A' + cell.Col)) + std::to_string(cell.Row + 1);
}

std::optional<TCellRef> ParseCellName(std::string_view name) { return ParseCell(name); }

std::optional<TCellRange> ParseRangeName(std::string_view name) {
  // With no colon, substr(0, npos) hands the whole name to ParseCell, and the range is that one
  // cell.
  const std::size_t colon = name.find(':');
  const auto first = ParseCell(name.substr(0, colon));
  if (!first) return std::nullopt;
  if (colon == std::string_view::npos) return TCellRange{*first, *first};
  // A second colon stays in this part and makes it fail, as does an empty part after the colon.
  const auto last = ParseCell(name.substr(colon + 1));
  if (!last) return std::nullopt;
  // Corners are sorted so First is always the top left: "C1:A3" gives A1:C3.
  return TCellRange{{std::min(first->Col, last->Col), std::min(first->Row, last->Row)},
                    {std::max(first->Col, last->Col), std::max(first->Row, last->Row)}};
}

std::string RangeName(const TCellRange& range) {
  // A one-cell range is written as the cell alone, which ParseRangeName reads back as the same
  // range.
  if (range.First == range.Last) return CellName(range.First);
  return CellName(range.First) + ":" + CellName(range.Last);
}

const char* ErrorText(TSheetError error) {
  switch (error) {
    case TSheetError::seNone:
      return "";
    case TSheetError::seDiv0:
      return "#DIV/0!";
    case TSheetError::seName:
      return "#NAME?";
    case TSheetError::seRef:
      return "#REF!";
    case TSheetError::seValue:
      return "#VALUE!";
    case TSheetError::seNum:
      return "#NUM!";
    case TSheetError::seCycle:
      return "#CYCLE!";
    case TSheetError::seSyntax:
      return "#SYNTAX!";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

// to_chars, not printf: the GUI's locale must not turn the decimal point into a comma here.
std::string FormatNumber(double value, char decimalPoint, int digits) {
  // NaN and both infinities show as the #NUM! text.
  if (!std::isfinite(value)) return ErrorText(TSheetError::seNum);
  // Also catches -0, which to_chars would print as "-0".
  if (value == 0) return "0";
  char buffer[40];
  // The precision is in significant digits, held to 1..15; general picks fixed or exponent form,
  // so 1.5e20 comes out as "1.5e+20", then "1.5E+20", or "1,5E+20" with a comma.
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, std::clamp(digits, 1, 15)).ptr;
  std::string text(buffer, end);
  for (char& c : text) {
    if (c == 'e') c = 'E';
    if (c == '.') c = decimalPoint;
  }
  return text;
}

std::optional<double> ParseNumber(std::string_view text, char decimalPoint) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
  // Checked by hand: from_chars would also take "inf", "nan" and hex digits.
  std::size_t i = 0;
  bool negative = false;
  // The sign is taken off here and put back at the end, because from_chars refuses a leading '+'.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t start = i;
  std::size_t mantissaDigits = 0;
  std::size_t point = std::string_view::npos;
  // At most one point, either '.' or decimalPoint, is taken; a second one stops the scan and then
  // fails the check that all text was used.
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      ++mantissaDigits;
    } else if ((text[i] == '.' || text[i] == decimalPoint) && point == std::string_view::npos) {
      point = i;
    } else {
      break;
    }
  }
  // Rejects empty text, a bare sign and a lone point; "5." and ".5" pass.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // An 'e' must be followed by at least one digit after its optional sign.
    if (i == exponent) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  std::string plain(text.substr(start));
  // The single point becomes '.', the only one from_chars takes.
  if (point != std::string_view::npos) plain[point - start] = '.';
  double value = 0;
  const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // A tiny number is a zero; a huge one is no number we can keep.
    const auto e = plain.find_first_of("eE");
    // Only an exponent written with a minus counts as tiny, giving 0.0; e + 1 is in range because
    // the scan above put a sign or digit after the 'e'.
    if (e != std::string::npos && plain[e + 1] == '-') return 0.0;
    return std::nullopt;
  }
  if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
  // For example "-2,5" with ',' as decimalPoint parses "2.5" and returns -2.5.
  return negative ? -value : value;
}

}  // namespace zentrix::sheet
