// CSV files, and the clipboard's tab-separated text and HTML table.
#include <algorithm>

#include "sheet/SheetFiles.h"

namespace zentrix::sheet {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Quoted when it holds either separator (the reader tells them apart by the first line), a
// quote or a line break, has blanks at either end, or starts with what reads as a byte-order mark.
void AppendCsvField(std::string& out, std::string_view field, char separator) {
  const bool quoted =
      field.find_first_of(std::string{separator, ';', ',', '"', '\r', '\n'}) != std::string_view::npos ||
      (!field.empty() && (IsBlank(field.front()) || IsBlank(field.back()))) || field.starts_with(kBom);
  if (!quoted) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The separator the first record uses outside quotes: ',' only when it has more commas than
// semicolons, so a file of single values reads the way our own files are written.
char DetectSeparator(std::string_view text) {
  std::size_t commas = 0;
  std::size_t semicolons = 0;
  bool inQuotes = false;
  for (const char c : text) {
    if (c == '"')
      inQuotes = !inQuotes;
    else if (inQuotes)
      continue;
    else if (c == '\r' || c == '\n')
      break;
    else if (c == ',')
      ++commas;
    else if (c == ';')
      ++semicolons;
  }
  return commas > semicolons ? ',' : ';';
}

// One CSV field from pos; pos is left on what ended it (a separator, a line end or the end).
// After a closing quote, anything up to the separator belongs to the field, and a quote that is
// never closed runs to the end, as office suites read such lines.
std::string ReadCsvField(std::string_view text, std::size_t& pos, char separator) {
  std::string field;
  if (pos < text.size() && text[pos] == '"') {
    ++pos;
    for (;;) {
      const std::size_t quote = text.find('"', pos);
      if (quote == std::string_view::npos) {
        field += text.substr(pos);
        pos = text.size();
        return field;
      }
      field += text.substr(pos, quote - pos);
      pos = quote + 1;
      if (pos < text.size() && text[pos] == '"') {
        field += '"';
        ++pos;
        continue;
      }
      break;
    }
  }
  const std::size_t end = std::min(text.find_first_of(std::string{separator, '\r', '\n'}, pos), text.size());
  field += text.substr(pos, end - pos);
  pos = end;
  return field;
}

// A field that starts with a quote and whose closing quote ends it is quoted (office suites put
// cells with line breaks so); anything else is taken as it stands. On success pos is left after
// the closing quote.
bool ReadQuotedTsvField(std::string_view text, std::size_t& pos, std::string& field) {
  std::string result;
  std::size_t at = pos + 1;
  for (;;) {
    const std::size_t quote = text.find('"', at);
    if (quote == std::string_view::npos) return false;
    result += text.substr(at, quote - at);
    if (quote + 1 < text.size() && text[quote + 1] == '"') {
      result += '"';
      at = quote + 2;
      continue;
    }
    const std::size_t after = quote + 1;
    if (after < text.size() && text[after] != '\t' && text[after] != '\r' && text[after] != '\n') return false;
    field = std::move(result);
    pos = after;
    return true;
  }
}

// The part of range inside the sheet.
TCellRange Clamped(const TCellRange& range) {
  return {{std::max(range.First.Col, 0), std::max(range.First.Row, 0)},
          {std::min(range.Last.Col, kColumns - 1), std::min(range.Last.Row, kRows - 1)}};
}

void AppendHtmlText(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\n':
        out += "<br>";
        break;
      case '\r':
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

std::string SheetToCsv(const TSheet& sheet, char separator) {
  const std::vector<TCellRef> used = sheet.UsedCells();
  if (used.empty()) return {};
  int lastCol = 0;
  for (const TCellRef cell : used) lastCol = std::max(lastCol, cell.Col);
  std::string out;
  std::size_t next = 0;  // used cells come row by row, left to right
  for (int row = 0; row <= used.back().Row; ++row) {
    for (int col = 0; col <= lastCol; ++col) {
      if (col > 0) out += separator;
      if (next < used.size() && used[next] == TCellRef{col, row})
        AppendCsvField(out, sheet.Input(used[next++]), separator);
    }
    out += "\r\n";
  }
  return out;
}

TSheetCells ParseSheetCsv(std::string_view text) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  const char separator = DetectSeparator(text);
  TSheetCells cells;
  int row = 0;
  int col = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::string field = ReadCsvField(text, pos, separator);
    if (!field.empty()) {
      if (row < kRows && col < kColumns)
        cells.Inputs.emplace_back(TCellRef{col, row}, std::move(field));
      else
        ++cells.Dropped;
    }
    if (pos == text.size()) break;
    const char end = text[pos++];
    if (end == separator) {
      ++col;
      continue;
    }
    if (end == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    ++row;
    col = 0;
  }
  return cells;
}

std::string RangeToTsv(const TSheet& sheet, const TCellRange& range, char decimalPoint) {
  const TCellRange r = Clamped(range);
  std::string out;
  for (int row = r.First.Row; row <= r.Last.Row; ++row) {
    if (row > r.First.Row) out += '\n';
    for (int col = r.First.Col; col <= r.Last.Col; ++col) {
      if (col > r.First.Col) out += '\t';
      std::string text = sheet.ShownText({col, row}, decimalPoint);
      std::replace_if(
          text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
      out += text;
    }
  }
  return out;
}

std::string RangeToHtml(const TSheet& sheet, const TCellRange& range, char decimalPoint) {
  const TCellRange r = Clamped(range);
  std::string out = "<html><head><meta charset=\"utf-8\"></head><body><table>\n";
  for (int row = r.First.Row; row <= r.Last.Row; ++row) {
    out += "<tr>";
    for (int col = r.First.Col; col <= r.Last.Col; ++col) {
      const TCellRef cell{col, row};
      out += sheet.Value(cell).Kind == TValueKind::vkNumber ? "<td align=\"right\">" : "<td>";
      AppendHtmlText(out, sheet.ShownText(cell, decimalPoint));
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table></body></html>\n";
  return out;
}

// Rows and fields past the sheet's size are left out: no paste could place them, and a huge
// clipboard text would otherwise take many times its size in memory.
std::vector<std::vector<std::string>> ParseTsv(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::size_t pos = 0;
  while (pos < text.size() && rows.size() < static_cast<std::size_t>(kRows)) {
    std::string field;
    if (text[pos] != '"' || !ReadQuotedTsvField(text, pos, field)) {
      const std::size_t end = std::min(text.find_first_of("\t\r\n", pos), text.size());
      field = text.substr(pos, end - pos);
      pos = end;
    }
    if (row.size() < static_cast<std::size_t>(kColumns)) row.push_back(std::move(field));
    if (pos == text.size()) break;
    const char end = text[pos++];
    if (end == '\t') {
      if (pos == text.size() && row.size() < static_cast<std::size_t>(kColumns)) row.emplace_back();
      continue;
    }
    if (end == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    rows.push_back(std::move(row));
    row.clear();
  }
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

}  // namespace zentrix::sheet
