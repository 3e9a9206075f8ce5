// The spreadsheet: the entry line and its function menu, edits in place, find, merging, colours
// and fonts, the clipboard, clearing, files, the sheet kept between runs, and the captions in
// every language.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "TestLanguages.h"
#include "ToolWindowFixture.h"
#include "core/LanguagePack.h"
#include "gui/LocalizationController.h"
#include "gui/PresetAnswers.h"
#include "sheet/SheetFiles.h"
#include "support/RunProcess.h"
#include "tools/FindReplaceDialog.h"
#include "tools/SheetModel.h"
#include "tools/Tools_Spreadsheet.h"

namespace zentrix::test {
namespace {

namespace fs = std::filesystem;
using sheet::TCellRange;
using sheet::TCellRef;

// Each test opens its own spreadsheet window; FWindow is a raw owning pointer, deleted in TearDown
// and reset to null wherever a test deletes it itself.
class SpreadsheetWindowTest : public TToolWindowTest {
 protected:
  void TearDown() override {
    delete FWindow;
    TToolWindowTest::TearDown();
  }

  // Fills the context on every call, so a window made after Reopen gets the same store and data
  // folder. The constructor is given the same data folder each time, so the new window can read
  // back what was kept.
  Twnd_zentrix_SS& Open() {
    FContext.Store = &Store();
    FContext.DataFolder = DataFolder();
    FWindow = new Twnd_zentrix_SS(Owner(), FContext);
    FWindow->ShowWindow();
    return *FWindow;
  }
  // The window goes as at the bar's exit, and a new one opens on what was kept.
  Twnd_zentrix_SS& Reopen() {
    FWindow->BeforeExit();
    delete FWindow;
    FWindow = nullptr;
    return Open();
  }
  // Acts like a user at the entry line: set the text, then press Return so the window commits it
  // into the current cell.
  void Type(const QString& text) {
    FWindow->eCell->setFocus();
    FWindow->eCell->setText(text);
    QTest::keyClick(FWindow->eCell, Qt::Key_Return);
  }
  // Returns the value shown for a cell such as "A3", which may be a formula's result; the name
  // must parse.
  std::string Shown(const char* name) const {
    return FWindow->Model().ShownText(*sheet::ParseCellName(name)).toStdString();
  }
  std::string Current() const { return sheet::CellName(FWindow->CurrentCell()); }
  // Writes inputs straight into the model. This bypasses the entry line, so the current cell does
  // not move.
  void Fill(std::initializer_list<std::pair<const char*, const char*>> cells) {
    for (const auto& [name, input] : cells) FWindow->Model().SetInput(*sheet::ParseCellName(name), input);
  }
  static TCellRange Range(const char* name) { return *sheet::ParseRangeName(name); }
  // Test files are placed under Home().
  fs::path File(const std::string& name) const { return Home() / name; }

  TToolContext FContext;
  Twnd_zentrix_SS* FWindow = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Entering

TEST_F(SpreadsheetWindowTest, EnterPutsTheLineIntoTheCellAndMovesDown) {
  // A1=2 and A2=3, so A3 shows 5. Each Return moves down one row, which leaves A4 current, and the
  // entry line is emptied.
  Open();
  Type("2");
  Type("3");
  Type("=A1+A2");
  EXPECT_EQ(Shown("A3"), "5");
  EXPECT_EQ(Current(), "A4");
  EXPECT_TRUE(FWindow->eCell->text().isEmpty());

  // Selecting a cell shows what was typed into it; a change of A1 reaches A3.
  FWindow->SetCurrentCell({0, 2});
  EXPECT_EQ(FWindow->eCell->text(), QStringLiteral("=A1+A2"));
  FWindow->SetCurrentCell({0, 0});
  // A3 recomputes from 2+3 to 10+3 = 13.
  Type("10");
  EXPECT_EQ(Shown("A3"), "13");
}

// A locale with a decimal comma: numbers are typed and shown with it, formulas keep '.'.
TEST_F(SpreadsheetWindowTest, NumbersFollowTheLocalesDecimalSeparator) {
  // The default locale is saved and restored before the checks, so later tests run in the usual
  // locale. The window, opened under Czech, still shows commas.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
  Open();
  Type("2,5");
  Type("1.25");
  // 2.5*1.25+0.5 = 3.625, shown as "3,625".
  Type("=A1*A2+0.5");
  QLocale::setDefault(before);
  EXPECT_EQ(Shown("A1"), "2,5");
  EXPECT_EQ(Shown("A3"), "3,625");
  FWindow->SetCurrentCell({0, 1});
  EXPECT_EQ(FWindow->eCell->text(), QStringLiteral("1,25"));
  EXPECT_EQ(FWindow->Model().Document().Cells.Input({0, 1}), "1.25") << "kept the same in every locale";
}

// The captions list the menu in order, with '-' standing for each separator.
TEST_F(SpreadsheetWindowTest, FunctionMenuStartsTheFormulaWithTheCaretAtItsEnd) {
  Open();
  QStringList captions;
  for (QAction* entry : FWindow->fxMenu->actions())
    captions << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
  EXPECT_EQ(captions.join(QLatin1Char(' ')).toStdString(),
            "SUM AVG STD MEAN RAND RND - MAX MIN ROUND SGN INT FRAC ABS - EXP E LN LOG SQR SQRT - SIN COS TAN ARCTAN "
            "DEG RAD");
  FWindow->eCell->setText(QStringLiteral("old"));
  FWindow->eCell->selectAll();
  // The first entry replaces the selected "old" with "=SUM(" and leaves the caret at 5, right
  // after the parenthesis.
  FWindow->fxMenu->actions().front()->trigger();
  EXPECT_EQ(FWindow->eCell->text(), QStringLiteral("=SUM("));
  EXPECT_EQ(FWindow->eCell->cursorPosition(), 5);
  EXPECT_FALSE(FWindow->eCell->hasSelectedText());

  // This completes the formula to =SUM(1,2,3), which A1 shows as 6.
  FWindow->eCell->insert(QStringLiteral("1,2,3)"));
  QTest::keyClick(FWindow->eCell, Qt::Key_Return);
  EXPECT_EQ(Shown("A1"), "6");
}

TEST_F(SpreadsheetWindowTest, ArrowsLeaveAnEmptyLineAndTheRightButtonClearsIt) {
  Open();
  // Key clicks below need an active window with real focus.
  FWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow));
  FWindow->eCell->setFocus();
  FWindow->eCell->setText(QStringLiteral("12"));
  // With text in the line, Left moves the caret from 2 to 1 instead of leaving the line.
  QTest::keyClick(FWindow->eCell, Qt::Key_Left);
  EXPECT_EQ(FWindow->eCell->cursorPosition(), 1) << "a line with text keeps its arrows";
  QTest::mouseClick(FWindow->eCell, Qt::RightButton);
  EXPECT_TRUE(FWindow->eCell->text().isEmpty());
  // Once the line is empty, Down passes focus to the sheet.
  QTest::keyClick(FWindow->eCell, Qt::Key_Down);
  EXPECT_TRUE(FWindow->Sheet->hasFocus());
}

// Typing on the sheet starts an editor inside the cell; the keys then go to that editor, so they
// are sent to the focus widget.
TEST_F(SpreadsheetWindowTest, AnEditInPlaceMovesDownOnEnterAndEscapeLeavesItWithoutClosing) {
  Open();
  FWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow));
  FWindow->Sheet->setFocus();
  QTest::keyClicks(FWindow->Sheet, QStringLiteral("7"));
  ASSERT_TRUE(FWindow->Sheet->Editing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return !FWindow->Sheet->Editing(); }));
  EXPECT_EQ(Shown("A1"), "7");
  EXPECT_EQ(Current(), "A2");

  QTest::keyClicks(FWindow->Sheet, QStringLiteral("8"));
  ASSERT_TRUE(FWindow->Sheet->Editing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !FWindow->Sheet->Editing(); }));
  EXPECT_TRUE(FWindow->isVisible());
  EXPECT_EQ(Shown("A2"), "");
  // Escape with no editor open closes (hides) the window.
  QTest::keyClick(FWindow->Sheet, Qt::Key_Escape);
  EXPECT_FALSE(FWindow->isVisible());
}

// A2 and B2 refer to each other. The status line names both cells, and the cells show #CYCLE!.
TEST_F(SpreadsheetWindowTest, DeleteEmptiesTheSelectionAndACycleIsNamedOnTheStatusLine) {
  Open();
  Fill({{"A1", "1"}, {"B1", "2"}, {"C1", "=A1+B1"}, {"A2", "=B2"}, {"B2", "=A2"}});
  EXPECT_EQ(FWindow->lStat->text().toStdString(), "Reference cycle: A2, B2");
  EXPECT_EQ(Shown("A2"), "#CYCLE!");
  FWindow->SetSelectionColor(Qt::yellow);
  FWindow->SelectRange(Range("A1:B2"));
  FWindow->Sheet->setFocus();
  QTest::keyClick(FWindow->Sheet, Qt::Key_Delete);
  // C1 is A1+B1 with both emptied, so an empty cell counts as 0.
  EXPECT_EQ(Shown("C1"), "0");
  EXPECT_EQ(Shown("A2"), "");
  // Emptying A2 and B2 removes the cycle, so the status line clears.
  EXPECT_TRUE(FWindow->lStat->text().isEmpty());
  EXPECT_TRUE(FWindow->Model().data(FWindow->Model().index(0, 0), Qt::BackgroundRole).isValid())
      << "Delete empties contents only";
}

// ---------------------------------------------------------------------------------------------
// Find

TEST_F(SpreadsheetWindowTest, FindReportsAnEmptySheetAndContinuesRightThenDown) {
  // On an empty sheet the search fails and reports it in a message, answered here in advance.
  Open();
  preset_answers::PushButton(QMessageBox::Ok);
  EXPECT_FALSE(FWindow->FindCell(QStringLiteral("abc"), false));
  EXPECT_EQ(preset_answers::Answered(), QStringList{QStringLiteral("Text not found")});

  Fill({{"B1", "xABCx"}, {"D1", "abc"}, {"A3", "=\"ab\"&\"c\""}, {"C2", "ab c"}});
  FWindow->acFind->trigger();
  FWindow->rd->eFind->setText(QStringLiteral("abc"));
  // Searching starts from A1 and reads each row left to right before moving down. "xABCx" in B1
  // matches, so case is ignored.
  FWindow->rd->bFindNext->click();
  EXPECT_EQ(Current(), "B1");
  EXPECT_TRUE(FWindow->rd->isVisible()) << "the dialog stays open";
  FWindow->acFindNext->trigger();
  EXPECT_EQ(Current(), "D1");
  FWindow->acFindNext->trigger();
  // C2's "ab c" is passed over, and A3 matches through its shown value.
  EXPECT_EQ(Current(), "A3") << "shown values are searched";
  // With no later match the search reports again, and the cursor stays on A3. Pending 0 shows the
  // prepared Ok was used.
  preset_answers::PushButton(QMessageBox::Ok);
  FWindow->acFindNext->trigger();
  EXPECT_EQ(Current(), "A3");
  EXPECT_EQ(preset_answers::Pending(), 0);
}

TEST_F(SpreadsheetWindowTest, TheFindDialogOffersNothingItWouldNotDo) {
  Open();
  FWindow->SetCurrentCell({0, 0});
  Fill({{"A1", "needle"}});
  FWindow->acFind->trigger();
  // The find box starts with the current cell's text.
  EXPECT_EQ(FWindow->rd->eFind->text(), QStringLiteral("needle"));
  for (QWidget* part : {static_cast<QWidget*>(FWindow->rd->cbMatchCase), static_cast<QWidget*>(FWindow->rd->bReplace),
                        static_cast<QWidget*>(FWindow->rd->bReplaceAll), static_cast<QWidget*>(FWindow->rd->eReplace)})
    EXPECT_FALSE(part->isVisible()) << part->objectName().toStdString();
}

// ---------------------------------------------------------------------------------------------
// Looks

TEST_F(SpreadsheetWindowTest, MergeFollowsTheCurrentCellAndSplitUndoesIt) {
  Open();
  Fill({{"A1", "title"}, {"B1", "kept"}});
  // Merging A1:C2 gives a span of 3 columns by 2 rows, centred.
  FWindow->SelectRange(Range("A1:C2"));
  FWindow->SheetMenuPopup();
  EXPECT_EQ(FWindow->acMerge->text(), QStringLiteral("Merge"));
  FWindow->acMerge->trigger();
  EXPECT_EQ(FWindow->Sheet->columnSpan(0, 0), 3);
  EXPECT_EQ(FWindow->Sheet->rowSpan(0, 0), 2);
  EXPECT_EQ(FWindow->Model().data(FWindow->Model().index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  EXPECT_EQ(Shown("B1"), "kept") << "merging hides, never drops, the other cells";

  // {1, 1} is B2, inside the merge, so the same action now offers Split.
  FWindow->SetCurrentCell({1, 1});
  FWindow->SheetMenuPopup();
  EXPECT_EQ(FWindow->acMerge->text(), QStringLiteral("Split"));

  // A merge over part of another replaces it.
  FWindow->SelectRange(Range("C2:D3"));
  // The current index is row 2, column 3, that is D3. C2:D3 overlaps the old A1:C2 at C2, so the
  // old merge is dropped and only the new one is kept.
  FWindow->Sheet->selectionModel()->setCurrentIndex(FWindow->Model().index(2, 3), QItemSelectionModel::NoUpdate);
  FWindow->acMerge->trigger();
  ASSERT_EQ(FWindow->Model().Document().Merges.size(), 1u);
  EXPECT_EQ(FWindow->Model().Document().Merges.front(), Range("C2:D3"));
  EXPECT_EQ(FWindow->Sheet->columnSpan(0, 0), 1);

  // {3, 2} is D3, inside the remaining merge, so the trigger splits it.
  FWindow->SetCurrentCell({3, 2});
  FWindow->acMerge->trigger();
  EXPECT_TRUE(FWindow->Model().Document().Merges.empty());
  EXPECT_EQ(FWindow->Sheet->columnSpan(1, 2), 1);
}

TEST_F(SpreadsheetWindowTest, ColoursAndFontsGoToTheSelectionAndClearSelectedTakesThemBack) {
  Open();
  Fill({{"A1", "1"}, {"B2", "=A1*2"}, {"C3", "x"}});
  // Colour and font go to A1:B2 only; C3 stays unstyled.
  FWindow->SelectRange(Range("A1:B2"));
  FWindow->SetSelectionColor(QColor(0x12, 0x34, 0x56));
  QFont font(QStringLiteral("DejaVu Serif"), 14);
  font.setBold(true);
  FWindow->SetSelectionFont(font, QColor(0xAA, 0x00, 0x00));
  const QModelIndex b2 = FWindow->Model().index(1, 1);
  EXPECT_EQ(FWindow->Model().data(b2, Qt::BackgroundRole).value<QColor>(), QColor(0x12, 0x34, 0x56));
  EXPECT_TRUE(FWindow->Model().data(b2, Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(FWindow->Model().data(b2, Qt::ForegroundRole).value<QColor>(), QColor(0xAA, 0x00, 0x00));
  EXPECT_FALSE(FWindow->Model().data(FWindow->Model().index(2, 2), Qt::BackgroundRole).isValid());

  // Clearing B1:C3 removes both contents and styles from B2 and C3. A1 lies outside the range, so
  // it keeps both.
  FWindow->SelectRange(Range("B1:C3"));
  FWindow->acClearSel->trigger();
  EXPECT_FALSE(FWindow->Model().data(b2, Qt::BackgroundRole).isValid());
  EXPECT_EQ(Shown("B2"), "");
  EXPECT_EQ(Shown("C3"), "");
  EXPECT_EQ(Shown("A1"), "1");
  EXPECT_TRUE(FWindow->Model().data(FWindow->Model().index(0, 0), Qt::BackgroundRole).isValid());
}

TEST_F(SpreadsheetWindowTest, OptionsShowContentGridAndHeadings) {
  Open();
  Fill({{"A1", "=1+1"}});
  EXPECT_EQ(FWindow->Model().data(FWindow->Model().index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("2"));
  // Show Content switches cells from results to what was typed.
  FWindow->acShowContent->trigger();
  EXPECT_EQ(FWindow->Model().data(FWindow->Model().index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("=1+1"));
  EXPECT_TRUE(FWindow->Sheet->showGrid());
  FWindow->acShowGrid->trigger();
  EXPECT_FALSE(FWindow->Sheet->showGrid());
  FWindow->acShowHead->trigger();
  EXPECT_FALSE(FWindow->Sheet->horizontalHeader()->isVisible());
  EXPECT_FALSE(FWindow->Sheet->verticalHeader()->isVisible());
}

TEST_F(SpreadsheetWindowTest, ClearAllRestoresTheWholeEmptySheet) {
  Open();
  // Z1000 is the last cell of the 26 by 1000 sheet.
  Fill({{"A1", "1"}, {"Z1000", "=A1"}});
  FWindow->SelectRange(Range("A1:B2"));
  FWindow->acMerge->trigger();
  FWindow->SetSelectionColor(Qt::red);
  FWindow->Sheet->setRowHeight(5, 80);
  FWindow->Sheet->setColumnWidth(3, 3);
  // Clear All also puts back default row and column sizes and removes merges and styles.
  FWindow->acClearAll->trigger();
  EXPECT_EQ(FWindow->Model().rowCount(), 1000);
  EXPECT_EQ(FWindow->Model().columnCount(), 26);
  EXPECT_EQ(FWindow->Sheet->rowHeight(5), FWindow->Sheet->verticalHeader()->defaultSectionSize());
  EXPECT_EQ(FWindow->Sheet->columnWidth(3), FWindow->Sheet->horizontalHeader()->defaultSectionSize());
  EXPECT_EQ(FWindow->Sheet->columnSpan(0, 0), 1);
  EXPECT_TRUE(FWindow->Model().Document().Cells.UsedCells().empty());
  EXPECT_TRUE(FWindow->Model().Document().Styles.empty());
  EXPECT_EQ(Shown("Z1000"), "");
}

// ---------------------------------------------------------------------------------------------
// Clipboard

TEST_F(SpreadsheetWindowTest, CopyGivesTabsAndEscapedHtmlAndPasteFillsFromTheCurrentCell) {
  Open();
  // B1's text looks like markup on purpose; the HTML copy must escape it.
  Fill({{"A1", "1"}, {"B1", "<b>bold</b> & co"}, {"A2", "=A1*3"}});
  FWindow->SelectRange(Range("A1:B2"));
  FWindow->acCopy->trigger();
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  // Cells are split by tabs and rows by newlines, with no newline at the end. The empty B2 still
  // leaves its tab after "3", and A2 gives its shown value 3.
  EXPECT_EQ(copied->text(), QStringLiteral("1\t<b>bold</b> & co\n3\t"));
  EXPECT_TRUE(copied->html().contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; co")));
  EXPECT_FALSE(copied->html().contains(QStringLiteral("<b>")));

  // The 2 by 2 block pasted at Z999 has only column Z inside the sheet: Z999 gets 1, Z1000 gets 3,
  // and the rest is dropped.
  FWindow->SetCurrentCell({25, 998});  // Z999: what falls outside the sheet is left out
  FWindow->acPaste->trigger();
  EXPECT_EQ(Shown("Z999"), "1");
  EXPECT_EQ(Shown("Z1000"), "3");

  // Pasted at C5, this gives C5=5 and D5 "=C5*2", which is 10. C6 stays empty and D6 gets 7.
  QApplication::clipboard()->setText(QStringLiteral("5\t=C5*2\n\t7\n"));
  FWindow->SetCurrentCell({2, 4});
  FWindow->acPaste->trigger();
  EXPECT_EQ(Shown("D5"), "10");
  EXPECT_EQ(Shown("D6"), "7");

  // The keys reach the sheet's own actions, not the view's copy of one cell.
  FWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow));
  FWindow->Sheet->setFocus();
  FWindow->SelectRange(Range("C5:D5"));
  // Ctrl+X copies the shown values of C5:D5 and then empties both cells.
  QTest::keyClick(FWindow->Sheet, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("5\t10"));
  EXPECT_EQ(Shown("C5"), "");
  EXPECT_EQ(Shown("D5"), "");
}

// ---------------------------------------------------------------------------------------------
// Files

TEST_F(SpreadsheetWindowTest, TheSheetIsKeptBetweenRunsWithItsLooks) {
  Open();
  // A2 is 2^10 = 1024; C3 checks that text outside Latin-1 survives the round trip.
  Fill({{"A1", "2"}, {"A2", "=A1^10"}, {"C3", "žluťoučký 中文"}});
  FWindow->SelectRange(Range("C3:D4"));
  FWindow->acMerge->trigger();
  FWindow->SetSelectionColor(QColor(0x10, 0x20, 0x30));

  Reopen();
  EXPECT_EQ(Shown("A2"), "1024");
  EXPECT_EQ(Shown("C3"), "žluťoučký 中文");
  // The merge C3:D4 comes back with span 2, and its colour comes back on D4, model index (3, 3).
  EXPECT_EQ(FWindow->Sheet->columnSpan(2, 2), 2);
  EXPECT_EQ(FWindow->Model().data(FWindow->Model().index(3, 3), Qt::BackgroundRole).value<QColor>(),
            QColor(0x10, 0x20, 0x30));

  // Clearing and reopening shows that an empty sheet is kept as well.
  FWindow->acClearAll->trigger();
  Reopen();
  EXPECT_TRUE(FWindow->Model().Document().Cells.UsedCells().empty());
}

TEST_F(SpreadsheetWindowTest, AWindowNeverOpenedLeavesTheKeptSheetAlone) {
  Open();
  Fill({{"A1", "precious"}});
  FWindow->BeforeExit();
  delete FWindow;
  FContext.Store = &Store();
  FContext.DataFolder = DataFolder();
  // This window is made but never shown. Its BeforeExit must not replace the kept "precious" sheet
  // with an empty one.
  FWindow = new Twnd_zentrix_SS(Owner(), FContext);  // the bar made it, the user never opened it
  FWindow->BeforeExit();
  delete FWindow;
  FWindow = nullptr;
  Open();
  EXPECT_EQ(Shown("A1"), "precious");
}

TEST_F(SpreadsheetWindowTest, AnUnreadableKeptSheetIsSetAsideNotOverwritten) {
  // The unreadable text is written where the window keeps its sheet before any window opens.
  fs::create_directories(DataFolder());
  const fs::path kept = Twnd_zentrix_SS::StoreFile(DataFolder());
  std::ofstream(kept) << "{ not a sheet";
  preset_answers::PushButton(QMessageBox::Ok);
  Open();
  ASSERT_EQ(preset_answers::Answered().size(), 1);
  EXPECT_TRUE(preset_answers::Answered().front().startsWith(QStringLiteral("The sheet kept from the last run")));
  // The unreadable file is moved aside under the same name plus ".unreadable", with its content
  // unchanged.
  fs::path aside = kept;
  aside += ".unreadable";
  std::ifstream in(aside);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "{ not a sheet");
  Fill({{"A1", "new"}});
  // A new sheet is then kept in the usual place and read back.
  Reopen();
  EXPECT_EQ(Shown("A1"), "new");
}

TEST_F(SpreadsheetWindowTest, OpenReadsCsvAsksBeforeReplacingAndTellsWhatWasLeftOut) {
  Open();
  const fs::path csv = File("in.csv");
  // Two data rows plus 1005 rows of "9" make 1007 rows, 7 more than the sheet's 1000. The quoted
  // "a,b" stays one field.
  std::string rows = "1,2,\"=A1+B1\"\r\n\"a,b\",x\r\n";
  for (int i = 0; i < 1005; ++i) rows += "9\r\n";
  std::ofstream(csv, std::ios::binary) << rows;
  Fill({{"A1", "work"}});

  // Answering No to the replace question leaves the sheet alone and makes OpenFile return false.
  preset_answers::PushButton(QMessageBox::No);
  EXPECT_FALSE(FWindow->OpenFile(QString::fromStdString(csv.string())));
  EXPECT_EQ(Shown("A1"), "work");

  // Yes replaces the sheet, and Ok closes the report of what was left out.
  preset_answers::PushButton(QMessageBox::Yes);
  preset_answers::PushButton(QMessageBox::Ok);
  EXPECT_TRUE(FWindow->OpenFile(QString::fromStdString(csv.string())));
  // C1 holds =A1+B1, which is 1+2 = 3.
  EXPECT_EQ(Shown("C1"), "3");
  EXPECT_EQ(Shown("A2"), "a,b");
  // Each extra row has one field, so 7 fields are left out.
  EXPECT_EQ(preset_answers::Answered().back().toStdString(),
            "7 fields lay outside the sheet's 26 columns and 1000 rows and were left out.");

  preset_answers::PushButton(QMessageBox::Ok);
  // A missing file is reported and the current sheet stays.
  EXPECT_FALSE(FWindow->OpenFile(QString::fromStdString(File("missing.csv").string())));
  EXPECT_EQ(Shown("C1"), "3");
}

// What the parser lets through reaches the window whole: every cell of the sheet full of long
// text that looks like markup, shown as typed and kept.
TEST_F(SpreadsheetWindowTest, AFullSheetOfLongMarkupOpensShowsPlainAndIsKept) {
  Open();
  // Each cell is about 2040 characters, and the rows use ';' as separator.
  const std::string cell = "<b>bold</b><img src=x onerror=alert(1)>" + std::string(2000, 'x');
  std::string csv;
  for (int row = 0; row < 1000; ++row) {
    for (int col = 0; col < 26; ++col) csv += (col ? ";" : "") + cell;
    csv += "\n";
  }
  std::ofstream(File("full.csv"), std::ios::binary) << csv;
  ASSERT_TRUE(FWindow->OpenFile(QString::fromStdString(File("full.csv").string())));
  EXPECT_EQ(Shown("Z1000"), cell);
  EXPECT_EQ(FWindow->Model().data(FWindow->Model().index(999, 25), Qt::DisplayRole).toString().toStdString(), cell);
  FWindow->SetCurrentCell({25, 999});
  // Painting the current cell checks that drawing this text completes.
  FWindow->Sheet->viewport()->repaint();
  Reopen();
  EXPECT_EQ(Shown("Z1000"), cell);
}

TEST_F(SpreadsheetWindowTest, SaveAsWritesCsvOrAnOfficeFileByTheName) {
  Open();
  // A3 = SQR(2)+3 = 7, and B1 contains the separator ';'.
  Fill({{"A1", "2"}, {"A2", "3"}, {"A3", "=SQR(A1)+A2"}, {"B1", "a;b"}});
  FWindow->SelectRange(Range("B1:C1"));
  FWindow->acMerge->trigger();
  FWindow->SetSelectionColor(QColor(0xFF, 0xCC, 0x00));

  preset_answers::PushFileName(QString::fromStdString(File("out.csv").string()));
  FWindow->acSave->trigger();
  std::ifstream csv(File("out.csv"), std::ios::binary);
  std::string firstLine;
  std::getline(csv, firstLine);
  // Fields are separated by ';', so "a;b" is quoted. Lines end in CRLF, and getline leaves the
  // '\r'.
  EXPECT_EQ(firstLine, "2;\"a;b\"\r");

  preset_answers::PushFileName(QString::fromStdString(File("out.xlsx").string()));
  FWindow->acSave->trigger();
  // Read back by an office library that is not ours.
  const std::string script =
      "import openpyxl, sys\n"
      "f = openpyxl.load_workbook(sys.argv[1]).active\n"
      "v = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
      "print(f['A3'].value, v['A3'].value, v['A1'].value)\n"
      "print([str(r) for r in f.merged_cells.ranges])\n"
      "print(f['B1'].fill.fgColor.rgb)\n";
  const TProcessResult read = RunProcess("/usr/bin/python3", {"-c", script, File("out.xlsx").string()});
  ASSERT_EQ(read.ExitCode, 0) << read.Err;
  // SQR is written as POWER(A1,2) with the cached result 7. The fill is FF followed by the colour
  // FFCC00.
  EXPECT_EQ(read.Out, "=POWER(A1,2)+A2 7 2\n['B1:C1']\nFFFFCC00\n");

  preset_answers::PushButton(QMessageBox::Ok);
  // A folder that does not exist makes the save fail and raises a message, answered here in
  // advance.
  EXPECT_FALSE(FWindow->SaveFile(QString::fromStdString((Home() / "no" / "such" / "x.xlsx").string()), false));
  EXPECT_TRUE(preset_answers::Answered().back().startsWith(QStringLiteral("The sheet was not saved")));
}

// ---------------------------------------------------------------------------------------------
// Languages

class SpreadsheetLanguageTest : public SpreadsheetWindowTest, public ::testing::WithParamInterface<const char*> {};

// Looks at the window as a person would: with ZENTRIX_SCREENSHOT_DIR set, the window and its
// menu are saved there as PNG pictures.
TEST_P(SpreadsheetLanguageTest, MenusAreTranslated) {
  // Each run takes its language code from the list on the INSTANTIATE line.
  const QString language = QString::fromLatin1(GetParam());
  TTestLanguages languages(FContext);
  Open();
  ASSERT_TRUE(languages.Set(FWindow, language));
  // The texts cover accented Latin and Chinese. B2 and C2 give a fraction and a division by zero,
  // and A4 refers to itself, so the status line shows a cycle.
  Fill({{"A1", "Příliš žluťoučký kůň úpěl ďábelské ódy"},
        {"A2", "1234.5"},
        {"B2", "=A2/7"},
        {"C2", "=1/0"},
        {"A3", "中文文本"},
        {"A4", "=A4"}});
  FWindow->SelectRange(Range("A5:C6"));
  FWindow->acMerge->trigger();
  FWindow->SetSelectionColor(QColor(0xFF, 0xF0, 0xC0));
  FWindow->SheetMenuPopup();
  // In other languages the captions and status text must differ from the English ones. Function
  // names stay SUM in every language.
  if (language != QStringLiteral("en")) {
    EXPECT_NE(FWindow->acClearAll->text(), QStringLiteral("All cells"));
    EXPECT_NE(FWindow->acMerge->text(), QStringLiteral("Merge"));
    EXPECT_NE(FWindow->lStat->text().left(15), QStringLiteral("Reference cycle"));
  }
  EXPECT_EQ(FWindow->fxMenu->actions().front()->text(), QStringLiteral("SUM"));
  const QString folder = qEnvironmentVariable("ZENTRIX_SCREENSHOT_DIR");
  if (!folder.isEmpty()) {
    QDir().mkpath(folder);
    EXPECT_TRUE(FWindow->grab().save(QStringLiteral("%1/sheet-%2.png").arg(folder, language)));
    FWindow->SheetMenu->popup(FWindow->mapToGlobal(QPoint(40, 60)));
    EXPECT_TRUE(FWindow->SheetMenu->grab().save(QStringLiteral("%1/sheet-menu-%2.png").arg(folder, language)));
    FWindow->SheetMenu->hide();
  }
  // languages is destroyed at the end of this body, before TearDown, so the window is deleted here
  // while its texts still exist.
  delete FWindow;  // before the texts it uses go
  FWindow = nullptr;
}

// Runs the language test once each for en, cs and zh.
INSTANTIATE_TEST_SUITE_P(Languages, SpreadsheetLanguageTest, ::testing::Values("en", "cs", "zh"));

}  // namespace
}  // namespace zentrix::test
