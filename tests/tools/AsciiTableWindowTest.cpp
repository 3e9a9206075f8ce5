// The ASCII table: which code a cell stands for, the zoom panel, double-click into the edit
// line, the two halves, the font picker and cells that fill the grid at every size.
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>
#include <algorithm>

#include "TestLanguages.h"
#include "ToolWindowFixture.h"
#include "core/LanguagePack.h"
#include "gui/LocalizationController.h"
#include "tools/Tools_ASCIITable.h"
#include "widgets/TMCustomDrawGrid.h"

namespace zentrix::test {
namespace {

// Fixture for the ASCII table window. Call Open before any other helper, because Table and
// DoubleClick dereference FWindow, which stays null until then.
class AsciiTableWindowTest : public TToolWindowTest {
 protected:
  // The store goes into the context before the window is built, because the window receives
  // FContext in its constructor. Pending events are processed so that layout has settled before
  // tests ask for cell rectangles.
  Twnd_zentrix_ASCIITable& Open() {
    FContext.Store = &Store();
    FWindow = new Twnd_zentrix_ASCIITable(Owner(), FContext);
    FWindow->ShowWindow();
    QCoreApplication::processEvents();
    return *FWindow;
  }
  TMDrawGrid& Table() const { return *FWindow->Table; }
  // A plain click comes first, as a real mouse sends one before the double click. Both land at the
  // centre of the cell.
  void DoubleClick(int col, int row) const {
    const QPoint at = Table().CellRect(col, row).center();
    QTest::mouseClick(&Table(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(&Table(), Qt::LeftButton, {}, at);
  }

  // Kept in the fixture so that it lives at least as long as the window that was handed it.
  TToolContext FContext;
  Twnd_zentrix_ASCIITable* FWindow = nullptr;
};

// With 8 columns of 16 rows, each column holds 16 consecutive codes, so code = col * 16 + row. For
// cell (4, 1) that is 4 * 16 + 1 = 65.
TEST_F(AsciiTableWindowTest, CapitalAInTheLowHalf) {
  Open();
  ASSERT_EQ(Table().ColCount(), 8);
  ASSERT_EQ(Table().RowCount(), 16);
  EXPECT_EQ(FWindow->CellCode(4, 1), 65);
  DoubleClick(4, 1);
  EXPECT_EQ(Table().Col(), 4);
  EXPECT_EQ(Table().Row(), 1);
  EXPECT_EQ(FWindow->ZoomPanel->text(), "A");
  // A printable character fills the zoom panel at 50 points.
  EXPECT_EQ(FWindow->ZoomPanel->font().pointSize(), 50);
  EXPECT_EQ(FWindow->Edit->text(), "A");
}

// Code 10 is cell (0, 10). The zoom panel shows the code's name at the small 16-point size, and
// the edit line receives the name as text. A later "A" is therefore appended after "Linefeed".
TEST_F(AsciiTableWindowTest, ControlCodesAppendTheirNames) {
  Open();
  DoubleClick(0, 10);
  EXPECT_EQ(FWindow->ZoomPanel->text(), "Linefeed");
  EXPECT_EQ(FWindow->ZoomPanel->font().pointSize(), 16);
  DoubleClick(4, 1);
  EXPECT_EQ(FWindow->Edit->text(), "LinefeedA");
}

// A single click is enough to update the zoom panel. The blank at code 32 is shown at 16 points
// like a control name, while code 33 in the next row returns to 50.
TEST_F(AsciiTableWindowTest, BlankShowsSmall) {
  Open();
  QTest::mouseClick(&Table(), Qt::LeftButton, {}, Table().CellRect(2, 0).center());
  EXPECT_EQ(FWindow->CellCode(2, 0), 32);
  EXPECT_EQ(FWindow->ZoomPanel->text(), " ");
  EXPECT_EQ(FWindow->ZoomPanel->font().pointSize(), 16);
  QTest::mouseClick(&Table(), Qt::LeftButton, {}, Table().CellRect(2, 1).center());
  EXPECT_EQ(FWindow->ZoomPanel->font().pointSize(), 50);
}

// The second radio button adds 128 to every cell. (0, 0) becomes 128, and (7, 15) becomes 128 + 7
// * 16 + 15 = 255.
TEST_F(AsciiTableWindowTest, HighHalfStartsAt128) {
  Open();
  QTest::mouseClick(FWindow->RadioButton2, Qt::LeftButton);
  EXPECT_EQ(FWindow->Mode(), 1);
  EXPECT_EQ(FWindow->CellCode(0, 0), 128);
  EXPECT_EQ(FWindow->CellCode(7, 15), 255);
  DoubleClick(6, 9);  // 233
  // 0xE9 equals 233, so the cell's code is shown as the character with that same code point.
  EXPECT_EQ(FWindow->ZoomPanel->text(), QString(QChar(0xE9)));
  EXPECT_EQ(FWindow->Edit->text(), QString(QChar(0xE9)));
  // The half survives hiding; the low button brings the low codes back.
  FWindow->close();
  FWindow->ShowWindow();
  EXPECT_EQ(FWindow->Mode(), 1);
  QTest::mouseClick(FWindow->RadioButton1, Qt::LeftButton);
  EXPECT_EQ(FWindow->CellCode(0, 0), 0);
}

// Every column and row must share one size, and the last cell must fit inside the grid.
TEST_F(AsciiTableWindowTest, CellsFillTheGridAtEverySize) {
  Open();
  for (const QSize size : {QSize(538, 666), QSize(300, 400), QSize(1021, 777), QSize(611, 500)}) {
    FWindow->resize(size);
    QCoreApplication::processEvents();
    // Each cell occupies its own size plus one grid line, so the line width enters every sum
    // below.
    const int line = Table().GridLineWidth();
    const int width = Table().ColWidth(0), height = Table().RowHeight(0);
    for (int col = 0; col < 8; ++col) EXPECT_EQ(Table().ColWidth(col), width);
    for (int row = 0; row < 16; ++row) EXPECT_EQ(Table().RowHeight(row), height);
    const QRect last = Table().CellRect(7, 15);
    EXPECT_LE(last.right() + line, Table().width()) << size.width();
    EXPECT_LE(last.bottom() + line, Table().height()) << size.height();
    // What stays empty is less than one more pixel a cell.
    EXPECT_LT(Table().width() - 8 * (width + line), 8) << size.width();
    // For example, in a grid 538 pixels wide with 1-pixel lines, columns of 66 use 8 * 67 = 536
    // pixels and leave 2, which is below 8.
    EXPECT_LT(Table().height() - 16 * (height + line), 16) << size.height();
  }
}

// The picker starts on the stored default family. Choosing a family moves it to the front of the
// recent list and applies it to the table and the zoom panel.
TEST_F(AsciiTableWindowTest, FontPickerKeepsTheFiveChosenLast) {
  Open();
  EXPECT_EQ(FWindow->fcb->CurrentFamily(), "MS Sans Serif");
  // Linux has no MS Sans Serif: fontconfig gives the nearest face it has.
  const QString resolved = QFontInfo(Table().font()).family();
  EXPECT_FALSE(resolved.isEmpty());
  EXPECT_TRUE(QFontDatabase::families().contains(resolved)) << resolved.toStdString();

  const QStringList families = QFontDatabase::families();
  ASSERT_GE(families.size(), 2);
  // Six choices, the first family last: the oldest of them has dropped out of the five.
  const int chosen = std::min<int>(6, static_cast<int>(families.size()));
  // Choosing in reverse order makes families[0] the last one chosen, so it must lead the list.
  // With six choices, families[5] was chosen first and has fallen out.
  for (int i = chosen - 1; i >= 0; --i) FWindow->fcb->ChooseFamily(families[i]);
  EXPECT_EQ(FWindow->fcb->Recent().size(), std::min(chosen, TFontPicker::kRecentCount));
  EXPECT_EQ(FWindow->fcb->Recent().front(), families[0]);
  if (chosen == 6) {
    EXPECT_FALSE(FWindow->fcb->Recent().contains(families[5]));
  }
  EXPECT_EQ(FWindow->fcb->currentText(), families[0]);
  EXPECT_EQ(Table().font().family(), families[0]);
  EXPECT_EQ(FWindow->ZoomPanel->font().family(), families[0]);
  // Each entry is shown in its own face.
  const int index = FWindow->fcb->findText(families[1]);
  ASSERT_GE(index, 0);
  // The FontRole data of an entry carries a font of that entry's family.
  EXPECT_EQ(FWindow->fcb->itemData(index, Qt::FontRole).value<QFont>().family(), families[1]);
}

class AsciiTableLanguageTest : public AsciiTableWindowTest, public ::testing::WithParamInterface<const char*> {};

// With ZENTRIX_SCREENSHOT_DIR set, both halves are saved there as PNG pictures.
TEST_P(AsciiTableLanguageTest, CaptionsAreTranslatedAndShownWhole) {
  const QString language = QString::fromLatin1(GetParam());
  // The language helper is built from FContext before Open, so the window sees it from the start.
  TTestLanguages languages(FContext);
  Open();
  ASSERT_TRUE(languages.Set(FWindow, language));
  QCoreApplication::processEvents();
  // Only Chinese has a known caption. For every other language, a Chinese caption here would mean
  // the wrong pack was applied.
  if (language == QStringLiteral("zh")) {
    EXPECT_EQ(FWindow->RadioButton1->text(), QStringLiteral("低"));
  } else {
    EXPECT_NE(FWindow->RadioButton1->text(), QStringLiteral("低"));
  }
  // The layout settles over a few turns of the event loop.
  for (QRadioButton* button : {FWindow->RadioButton1, FWindow->RadioButton2})
    EXPECT_TRUE(WaitFor([&] { return button->width() >= button->sizeHint().width(); }, 1000))
        << button->text().toStdString() << ": " << button->width() << " < " << button->sizeHint().width();

  const QString folder = qEnvironmentVariable("ZENTRIX_SCREENSHOT_DIR");
  // Without the variable, the test ends here and nothing is written.
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  // Double-clicking "A" puts a letter into the zoom panel and the edit line before the picture is
  // taken.
  DoubleClick(4, 1);
  // For example, the Czech run writes ascii-cs-low.png.
  EXPECT_TRUE(FWindow->grab().save(QStringLiteral("%1/ascii-%2-low.png").arg(folder, language)));
  QTest::mouseClick(FWindow->RadioButton2, Qt::LeftButton);
  DoubleClick(6, 9);
  EXPECT_TRUE(FWindow->grab().save(QStringLiteral("%1/ascii-%2-high.png").arg(folder, language)));
}

INSTANTIATE_TEST_SUITE_P(Languages, AsciiTableLanguageTest, ::testing::Values("en", "cs", "zh"));

}  // namespace
}  // namespace zentrix::test
