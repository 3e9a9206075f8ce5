/*
 * Checks how sheet cells move in and out of text and files: CSV export and import, tab-separated
 * and HTML text for the clipboard, the JSON store of inputs, styles and merged ranges, and .xlsx
 * files read back with openpyxl. Reads are bounded by the sheet's 26 columns and 1000 rows, count
 * what they drop, and must finish in time linear in the text. Loads and writes that fail must
 * leave the document or the target file as it was. The helpers turn cell names into references and
 * a sheet into its list of inputs, the form all comparisons use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/SheetFiles.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace zentrix::sheet {
namespace {

using TInputs = std::vector<std::pair<TCellRef, std::string>>;
using TRows = std::vector<std::vector<std::string>>;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

// Cell and Range dereference the optional parse result, so they must only be given valid names.
TCellRef Cell(const char* name) { return *ParseCellName(name); }
TCellRange Range(const char* name) { return *ParseRangeName(name); }

// The list keeps the order UsedCells gives, so comparisons check order as well as content.
TInputs InputsOf(const TSheet& sheet) {
  TInputs inputs;
  for (const TCellRef cell : sheet.UsedCells()) inputs.emplace_back(cell, sheet.Input(cell));
  return inputs;
}

TInputs Named(const std::vector<std::pair<const char*, std::string>>& cells) {
  TInputs inputs;
  for (const auto& [name, input] : cells) inputs.emplace_back(Cell(name), input);
  return inputs;
}

void Fill(TSheet& sheet, const std::vector<std::pair<const char*, std::string>>& cells) {
  sheet.SetInputs(Named(cells));
}

TEST(SheetCsv, WrittenSheetReadsBackAsTheSameInputs) {
  TSheet sheet;
  // A1 begins with the bytes of a UTF-8 byte order mark, which the reader drops at the start of a
  // text, so the round trip holds only if the written form keeps the cell's mark apart from the
  // file's.
  Fill(sheet, {{"A1", "\xEF\xBB\xBFstarts with a mark"},
               {"B1", "semi;colon"},
               {"C1", "com,ma"},
               {"D1", "say \"hi\""},
               {"E1", "two\nlines"},
               {"F1", "cr\r\nlf"},
               {"G1", " leading"},
               {"H1", "trailing "},
               {"A2", "=A3+1"},
               {"B2", "=SUM(A3:A4)"},
               {"C2", "\"quoted\""},
               {"A3", "2.5"},
               {"A4", "-7"},
               {"C3", "Žluťoučký kůň 中文"},
               {"Z1000", "corner"}});
  for (const char separator : {';', ','}) {
    SCOPED_TRACE(separator);
    // Each separator must carry every case, including cells that contain it.
    const TSheetCells read = ParseSheetCsv(SheetToCsv(sheet, separator));
    EXPECT_EQ(read.Inputs, InputsOf(sheet));
    EXPECT_EQ(read.Dropped, 0u);
  }
}

TEST(SheetCsv, WritesRowsAndColumnsUpToTheLastUsed) {
  TSheet sheet;
  EXPECT_EQ(SheetToCsv(sheet), "");
  Fill(sheet, {{"A1", "1.5"}, {"C2", "x y"}, {"B3", "=A1*2"}});
  // The text covers the rectangle from A1 to the last used row and column, 3 by 3 here, with CRLF
  // after each row and ';' by default.
  EXPECT_EQ(SheetToCsv(sheet), "1.5;;\r\n;;x y\r\n;=A1*2;\r\n");
  EXPECT_EQ(SheetToCsv(sheet, ','), "1.5,,\r\n,,x y\r\n,=A1*2,\r\n");
}

struct TCsvCase {
  const char* Name;
  std::string Text;
  std::vector<std::pair<const char*, std::string>> Cells;
};

TEST(SheetCsv, ReadsWhatOfficeSuitesWrite) {
  // The separator is whichever of ';' and ',' appears more often outside quotes, ';' on a tie: the
  // second case has three commas to one semicolon; an empty line is a row without values, so y
  // lands in B3.
  const std::vector<TCsvCase> cases = {
      {"semicolons", "a;b\nc;d\n", {{"A1", "a"}, {"B1", "b"}, {"A2", "c"}, {"B2", "d"}}},
      {"more commas", "a,b,c;d\n1,2\n", {{"A1", "a"}, {"B1", "b"}, {"C1", "c;d"}, {"A2", "1"}, {"B2", "2"}}},
      {"a tie goes to ';'", "a,b;c\n", {{"A1", "a,b"}, {"B1", "c"}}},
      {"only commas", "x,y\n", {{"A1", "x"}, {"B1", "y"}}},
      {"one column", "x\n\"y,z\"\n", {{"A1", "x"}, {"A2", "y,z"}}},
      {"quotes hide separators", "\"x;y;z\",w\n", {{"A1", "x;y;z"}, {"B1", "w"}}},
      {"BOM and CRLF",
       "\xEF\xBB\xBF"
       "a;b\r\nc;d\r\n",
       {{"A1", "a"}, {"B1", "b"}, {"A2", "c"}, {"B2", "d"}}},
      {"line break in quotes", "\"l1\r\nl2\";x\n", {{"A1", "l1\r\nl2"}, {"B1", "x"}}},
      {"doubled quotes", "\"a\"\"b\";\"\"\"\"\n", {{"A1", "a\"b"}, {"B1", "\""}}},
      {"empty fields and lines", ";;x\n\n;y", {{"C1", "x"}, {"B3", "y"}}},
      {"lone CR ends a line", "a\rb", {{"A1", "a"}, {"A2", "b"}}},
      {"text after the closing quote", "\"ab\"c;d", {{"A1", "abc"}, {"B1", "d"}}},
      {"quote inside a field", "5\" pipe;x", {{"A1", "5\" pipe"}, {"B1", "x"}}},
      {"unclosed quote runs to the end", "\"abc;d\nxyz", {{"A1", "abc;d\nxyz"}}},
      {"formulas and unicode", "=A2*2;中文\n", {{"A1", "=A2*2"}, {"B1", "中文"}}},
      {"only a BOM", "\xEF\xBB\xBF", {}},
  };
  for (const TCsvCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSheetCells read = ParseSheetCsv(c.Text);
    EXPECT_EQ(read.Inputs, Named(c.Cells));
    EXPECT_EQ(read.Dropped, 0u);
  }
}

TEST(SheetCsv, CountsFieldsOutsideTheSheet) {
  // 1002 rows of 27 x and an empty field; the row at index 500 holds one value and empty fields.
  std::string row;
  // Each row is 27 x's, each followed by ';', so 28 fields, the last one empty.
  for (int col = 0; col < 27; ++col) row += "x;";
  row += "\n";
  const std::string wideRow = "1;;;;;;;;;;;;;;;;;;;;;;;;;;;\n";
  std::string text;
  for (int i = 0; i < 1002; ++i) text += i == 500 ? wideRow : row;
  const TSheetCells read = ParseSheetCsv(text);
  // Dropped: the 27th x of the 999 rows of x inside the sheet, and every x of the two rows past it.
  EXPECT_EQ(read.Inputs.size(), 999u * 26 + 1);
  // Dropped counts the 27th x of those 999 rows and all 27 of rows 1001 and 1002; empty fields
  // past the sheet are not counted.
  EXPECT_EQ(read.Dropped, 999u + 27 * 2);
  EXPECT_EQ(read.Inputs.back().first, Cell("Z1000"));
}

TEST(SheetCsv, HostileTextsTakeLinearTime) {
  // Shapes that make a careless reader search the rest of the text once a field: hours, not ms.
  const std::string openQuotes(2'000'000, '"');
  const TSheetCells quotes = ParseSheetCsv(openQuotes);
  ASSERT_EQ(quotes.Inputs.size(), 1u);
  // One opening quote, 999,999 doubled quotes each giving one quote, and a closing one: 1 +
  // 1,999,998 + 1 = 2,000,000.
  EXPECT_EQ(quotes.Inputs[0].second, std::string(999'999, '"'));

  std::string manyRows;
  for (int i = 0; i < 300'000; ++i) manyRows += "\"a\n";
  // Each quote closes at the next line's, and the a after it belongs to the same field.
  const TSheetCells twoLines = ParseSheetCsv(manyRows);
  // 300,000 lines pair into 150,000 rows of one field; 1000 fit in column A and 149,000 are
  // dropped.
  ASSERT_EQ(twoLines.Inputs.size(), 1000u);
  EXPECT_EQ(twoLines.Inputs.back(), (std::pair<TCellRef, std::string>{Cell("A1000"), "a\na"}));
  EXPECT_EQ(twoLines.Dropped, 149'000u);

  // Fields past the sheet's columns are still read through, each a quote that does not close it.
  for (const std::string field : {"\"a", "\"\"\"\"\"\"\"\"x"}) {
    SCOPED_TRACE(field);
    std::string line;
    for (int i = 0; i < 200'000; ++i) line += field + "\t";
    line += "last";
    const TRows pasted = ParseTsv(line + "\nnext");
    ASSERT_EQ(pasted.size(), 2u);
    // Only the first 26 of the 200,001 fields are kept, each as written, quotes included, and the
    // line break still ends the row, so "next" is the second row.
    EXPECT_EQ(pasted[0], std::vector<std::string>(26, field));
    EXPECT_EQ(pasted[1], std::vector<std::string>{"next"});
  }
}

TEST(SheetClipboard, CopiesTheShownTextAsTabSeparatedRows) {
  TSheet sheet;
  Fill(sheet, {{"B2", "1.5"}, {"C2", "a\tb"}, {"B3", "x\ny\r\nz"}, {"C3", "=B2*2"}, {"D4", "outside"}});
  // With ',' as decimal separator 1.5 shows as 1,5; each tab or line-break character in a cell
  // becomes a space, so CRLF gives two; C3 shows its value 3, and no line break follows the last
  // row.
  EXPECT_EQ(RangeToTsv(sheet, Range("B2:C3"), ','), "1,5\ta b\nx y  z\t3");
  // Empty cells give empty fields, and the default separator shows 1.5.
  EXPECT_EQ(RangeToTsv(sheet, Range("A1:B2")), "\t\n\t1.5");
}

TEST(SheetClipboard, HtmlTableEscapesMarkup) {
  TSheet sheet;
  Fill(sheet, {{"A1", "<b>x</b>&"}, {"B1", "say \"hi\""}, {"A2", "2.5"}, {"B2", "l1\nl2"}});
  const std::string html = RangeToHtml(sheet, Range("A1:B2"), ',');
  EXPECT_THAT(html, HasSubstr("<meta charset=\"utf-8\">"));
  EXPECT_THAT(html, HasSubstr(">&lt;b&gt;x&lt;/b&gt;&amp;</td>"));
  EXPECT_THAT(html, HasSubstr(">say &quot;hi&quot;</td>"));
  EXPECT_THAT(html, HasSubstr(">2,5</td>"));
  EXPECT_THAT(html, HasSubstr(">l1<br>l2</td>"));
  EXPECT_THAT(html, Not(HasSubstr("<b>")));
  std::size_t rows = 0;
  std::size_t cells = 0;
  // Counting "<tr>" and "<td" finds 2 rows of 2 cells, so no cell text turned into extra tags.
  for (std::size_t at = 0; (at = html.find("<tr>", at)) != std::string::npos; ++at) ++rows;
  for (std::size_t at = 0; (at = html.find("<td", at)) != std::string::npos; ++at) ++cells;
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(cells, 4u);
}

struct TTsvCase {
  const char* Name;
  std::string Text;
  TRows Rows;
};

TEST(SheetClipboard, ReadsPastedText) {
  // A lone line break is one row with one empty field, while a break at the end of a text adds no
  // row; an unclosed quote is kept as text and its line break ends the row.
  const std::vector<TTsvCase> cases = {
      {"empty", "", {}},
      {"one empty line", "\n", {{""}}},
      {"trailing line break adds no row", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
      {"CRLF", "a\tb\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"empty fields", "a\t\tb\t", {{"a", "", "b", ""}}},
      {"quoted line breaks", "\"l1\nl2\"\tx\n\"\"\ty", {{"l1\nl2", "x"}, {"", "y"}}},
      {"doubled quotes", "\"a\"\"b\"\tc", {{"a\"b", "c"}}},
      {"quotes inside text", "5\" pipe\t\"quoted\" word", {{"5\" pipe", "\"quoted\" word"}}},
      {"unclosed quote", "\"open\nnext", {{"\"open"}, {"next"}}},
      {"unicode", "中文\tŽluť\n", {{"中文", "Žluť"}}},
  };
  for (const TTsvCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ParseTsv(c.Text), c.Rows);
  }

  // No paste places more rows or columns than the sheet has.
  std::string wide = "1";
  for (int col = 2; col <= 30; ++col) wide += "\t" + std::to_string(col);
  std::string text;
  for (int row = 0; row < 1005; ++row) text += wide + "\r\n";
  const TRows rows = ParseTsv(text);
  // 1005 lines of 30 fields are cut to 1000 rows of 26, the last kept field being "26".
  ASSERT_EQ(rows.size(), 1000u);
  EXPECT_EQ(rows.back().size(), 26u);
  EXPECT_EQ(rows.back().back(), "26");
}

TCellFont Font(const char* family, double size, bool bold, bool italic, bool underline, bool strikeOut,
               std::uint32_t color) {
  // The arguments go into the aggregate in its field order: family, size, bold, italic, underline,
  // strike-out and colour.
  return TCellFont{family, size, bold, italic, underline, strikeOut, color};
}

// Longer than office suites take.
std::string LongFormula() {
  // 2 + 4100 × 2 = 8202 characters.
  std::string formula = "=1";
  for (int i = 0; i < 4100; ++i) formula += "+1";
  return formula;
}

// A document with something of every kind the store and the office file keep.
void FillDocument(TSheetDocument& document) {
  Fill(document.Cells, {{"A1", "2"},
                        {"A2", "3"},
                        {"A3", "=A1+A2"},
                        {"A4", "=SQR(A1)"},
                        {"A5", "=1/0"},
                        {"A6", "=SUM("},
                        {"B1", "text <&> \"q\""},
                        {"B2", "Žluť 中文\nline"},
                        {"B3", "-0.125"},
                        {"C3", "merged"},
                        {"F10", "=A3&\"x\""},
                        {"G1", LongFormula()}});
  // A style holds a background colour, a font and the centred flag; B3's black 0x000000 checks
  // that zero is kept as a colour, not taken as none.
  document.Styles[Cell("B1")] = {0xFF0000, Font("DejaVu Sans", 14, true, true, true, true, 0x0000FF), false};
  document.Styles[Cell("B2")] = {std::nullopt, Font("Noto Sans CJK SC", 9.5, false, false, false, false, 0), false};
  document.Styles[Cell("B3")] = {0x000000, std::nullopt, false};
  document.Styles[Cell("C3")] = {0x00FF00, std::nullopt, true};
  // C3:D4 covers a cell with input, and A8:Z8 spans the sheet's full width.
  document.Merges = {Range("C3:D4"), Range("A8:Z8")};
}

TEST(SheetStore, KeepsInputsStylesAndMerges) {
  TSheetDocument document;
  FillDocument(document);
  TSheetDocument loaded;
  // The target already holds cells, a style and a merge that the load must replace, not add to.
  Fill(loaded.Cells, {{"A1", "old"}, {"Z1000", "old"}});
  loaded.Styles[Cell("A1")] = {0x123456, std::nullopt, false};
  loaded.Merges = {Range("E5:F6")};

  LoadSheetStore(SheetStoreText(document), loaded);
  EXPECT_EQ(InputsOf(loaded.Cells), InputsOf(document.Cells));
  EXPECT_EQ(loaded.Styles, document.Styles);
  EXPECT_EQ(loaded.Merges, document.Merges);
  // Loading recalculates: A3 shows 5 from A1 + A2.
  EXPECT_EQ(loaded.Cells.ShownText(Cell("A3")), "5");
}

struct TBadStore {
  const char* Name;
  std::string Text;
  const char* Says;  // a part of the message
};

TEST(SheetStore, RefusesWhatIsNoKeptSheetAndKeepsTheDocument) {
  // head opens a valid object with format and version, so each case fails on what follows it.
  const std::string head = R"({"format":"zentrix-sheet","version":1,)";
  // $A$1 names the same cell as A1, so the store refuses it as a repeat; the last case puts valid
  // cells ahead of a bad merge.
  const std::vector<TBadStore> cases = {
      {"empty", "", "no JSON"},
      {"cut short", head + R"("cells":{"A1":"x")", "no JSON"},
      {"no object", "[1,2]", "no JSON object"},
      {"bad UTF-8", head + "\"cells\":{\"A1\":\"\xFF\"}}", "no JSON"},
      {"other format", R"({"format":"other","version":1})", "format"},
      {"no version", R"({"format":"zentrix-sheet"})", "version"},
      {"version as text", R"({"format":"zentrix-sheet","version":"1"})", "version"},
      {"newer version", R"({"format":"zentrix-sheet","version":2})", "version 2"},
      {"unknown entry", head + R"("colours":{}})", "colours"},
      {"cells as a list", head + R"("cells":["A1"]})", "cells"},
      {"column outside", head + R"("cells":{"AA1":"x"}})", "AA1"},
      {"row outside", head + R"("cells":{"A1001":"x"}})", "A1001"},
      {"row zero", head + R"("cells":{"A0":"x"}})", "A0"},
      {"no cell name", head + R"("cells":{"hello":"x"}})", "hello"},
      {"one cell twice", head + R"("cells":{"A1":"x","$A$1":"y"}})", "A1"},
      {"number input", head + R"("cells":{"B2":5}})", "B2"},
      {"style outside", head + R"("styles":{"A1001":{"centered":true}}})", "A1001"},
      {"style unknown entry", head + R"("styles":{"A1":{"border":1}}})", "border"},
      {"background short", head + R"("styles":{"A1":{"background":"#12345"}}})", "background"},
      {"background named", head + R"("styles":{"A1":{"background":"red"}}})", "background"},
      {"background not hex", head + R"("styles":{"A1":{"background":"#GG0000"}}})", "background"},
      {"font size negative", head + R"("styles":{"A1":{"font":{"size":-1}}}})", "size"},
      {"font size huge", head + R"("styles":{"A1":{"font":{"size":1e9}}}})", "size"},
      {"font size text", head + R"("styles":{"A1":{"font":{"size":"10"}}}})", "size"},
      {"font bold text", head + R"("styles":{"A1":{"font":{"bold":"yes"}}}})", "bold"},
      {"font family number", head + R"("styles":{"A1":{"font":{"family":1}}}})", "family"},
      {"centered number", head + R"("styles":{"A1":{"centered":1}}})", "centered"},
      {"merges as object", head + R"("merges":{"A1":"B2"}})", "merges"},
      {"merge of one cell", head + R"("merges":["B2"]})", "B2"},
      {"merge outside", head + R"("merges":["A1:AA2"]})", "A1:AA2"},
      {"overlapping merges", head + R"("merges":["A1:B2","B2:C3"]})", "B2:C3"},
      {"merge as number", head + R"("merges":[5]})", "merged range"},
      {"bad after good", head + R"("cells":{"A1":"new","B1":"=A1"},"merges":["A1:A2","A2:A3"]})", "A2:A3"},
  };
  for (const TBadStore& c : cases) {
    SCOPED_TRACE(c.Name);
    TSheetDocument document;
    Fill(document.Cells, {{"A1", "old"}, {"C3", "=A1&\"!\""}});
    document.Styles[Cell("A1")] = {0x123456, std::nullopt, true};
    document.Merges = {Range("E5:F6")};
    try {
      LoadSheetStore(c.Text, document);
      ADD_FAILURE() << "taken";
    } catch (const ESheetFormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.Says));
    }
    // Whatever failed, and however much was read before it, the document keeps its old inputs, its
    // one style and its merge.
    EXPECT_EQ(InputsOf(document.Cells), Named({{"A1", "old"}, {"C3", "=A1&\"!\""}}));
    EXPECT_EQ(document.Styles.size(), 1u);
    EXPECT_EQ(document.Merges, std::vector<TCellRange>{Range("E5:F6")});
  }
}

// What openpyxl (an independent reader) finds in an .xlsx file, one fact a line.
std::vector<std::string> ReadXlsx(const std::filesystem::path& file) {
  // The reader script's path comes from the macro ZENTRIX_READ_XLSX; each line it prints becomes
  // one entry.
  const test::TProcessResult read = test::RunProcess("/usr/bin/python3", {ZENTRIX_READ_XLSX, file.string()});
  EXPECT_EQ(read.ExitCode, 0) << read.Err;
  std::vector<std::string> lines;
  std::istringstream in(read.Out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SheetXlsx : public ::testing::Test {
 protected:
  void SetUp() override {
    // Where python3 cannot import openpyxl, the tests of this fixture are skipped, not failed.
    if (test::RunProcess("/usr/bin/python3", {"-c", "import openpyxl"}).ExitCode != 0)
      GTEST_SKIP() << "python3-openpyxl is not installed";
  }
  test::TTempDir FTemp;
};

TEST_F(SheetXlsx, OfficeReaderFindsFormulasValuesLooksAndMerges) {
  TSheetDocument document;
  FillDocument(document);
  const std::filesystem::path file = FTemp.Path() / "sheet.xlsx";
  WriteSheetXlsx(document, file);
  const std::vector<std::string> lines = ReadXlsx(file);
  // SQR is written as POWER(A1,2); the formula that does not parse and the overlong G1 are both
  // stored as text, so the reader gets their typed text as value.
  EXPECT_THAT(lines, IsSupersetOf(std::vector<std::string>{
                         "cell A1 2",
                         "cell A3 \"=A1+A2\"",
                         "value A3 5",
                         "cell A4 \"=POWER(A1,2)\"",
                         "value A4 4",
                         "cell A5 \"=1/0\"",
                         "value A5 \"#DIV/0!\"",
                         "cell A6 \"=SUM(\"",  // unreadable: kept as typed text
                         "value A6 \"=SUM(\"",
                         "cell B1 \"text <&> \\\"q\\\"\"",
                         "cell B2 \"Žluť 中文\\nline\"",
                         "cell B3 -0.125",
                         "cell C3 \"merged\"",
                         "value F10 \"5x\"",
                         "value G1 \"" + LongFormula() + "\"",  // kept as text
                         "fill B1 FFFF0000",
                         "font B1 DejaVu Sans|14.0|bold|italic|single|strike|FF0000FF",
                         "font B2 Noto Sans CJK SC|9.5|FF000000",
                         "fill B3 FF000000",
                         "fill C3 FF00FF00",
                         "align C3 center|center",
                         "merge C3:D4",
                         "merge A8:Z8",
                     }));
  // A1 has no style, so no fill is written for it, and the empty A7 gets no cell.
  EXPECT_THAT(lines, Not(Contains(HasSubstr("fill A1 "))));
  EXPECT_THAT(lines, Not(Contains(HasSubstr("cell A7 "))));
}

TEST_F(SheetXlsx, FailedWritesLeaveTheTargetAlone) {
  TSheetDocument document;
  FillDocument(document);
  // The parent folder does not exist, so the write fails and the error names the target.
  const std::filesystem::path missing = FTemp.Path() / "no such folder" / "sheet.xlsx";
  try {
    WriteSheetXlsx(document, missing);
    ADD_FAILURE() << "written";
  } catch (const EFileError& e) {
    EXPECT_THAT(e.what(), HasSubstr(missing.string()));
  }

  const std::filesystem::path folder = FTemp.Path() / "a folder.xlsx";
  std::filesystem::create_directory(folder);
  EXPECT_THROW(WriteSheetXlsx(document, folder), EFileError);
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // More text than office files take fails the whole file, before anything is replaced.
  const std::filesystem::path file = FTemp.Write("sheet.xlsx", "old bytes");
  ::chmod(file.c_str(), 0640);
  // 40,000 characters in one cell are more than the writer accepts, so the whole write fails.
  document.Cells.SetInput(Cell("B5"), std::string(40'000, 'x'));
  EXPECT_THROW(WriteSheetXlsx(document, file), EFileError);
  EXPECT_EQ(test::TTempDir::Read(file), "old bytes");
  // The folder holds only the two entries the test made, with no partial file left beside them.
  EXPECT_EQ(test::FolderEntries(FTemp.Path()), (std::vector<std::string>{"a folder.xlsx", "sheet.xlsx"}));

  document.Cells.SetInput(Cell("B5"), "");
  WriteSheetXlsx(document, file);
  EXPECT_THAT(ReadXlsx(file), Contains("value A3 5"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The rewritten file keeps the 0640 mode of the file it replaced.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace zentrix::sheet
