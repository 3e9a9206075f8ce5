// The calculator window: what a typed line adds to the result list, how the lines are painted,
// double-click into the input, the completion list, and what survives closing.
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <ostream>

#include "TestLanguages.h"
#include "ToolWindowFixture.h"
#include "core/LanguagePack.h"
#include "gui/LocalizationController.h"
#include "gui/PresetAnswers.h"
#include "tools/CalcResultDelegate.h"
#include "tools/Tools_Calc.h"
#include "widgets/CompletionList.h"

namespace zentrix {

// gtest prints a TCalcLine as Kind:Text in failure messages. It finds this overload by
// argument-dependent lookup, which is why it sits in namespace zentrix rather than test.
inline void PrintTo(const TCalcLine& line, std::ostream* os) { *os << line.Kind << ":" << line.Text; }

namespace test {
namespace {

// Instead of a bit pattern, the binary line for -1 is this message, with its trailing carriage
// return kept as the list stores it.
const std::string kMinusOneBinary = "-1 Not a Real Value of 10. Numerical System!\r";

class CalcWindowTest : public TToolWindowTest {
 protected:
  // Focus goes to the input because QTest key clicks are sent to it.
  Twnd_zentrix_Calculator& Open() {
    FContext.Store = &Store();
    FWindow = new Twnd_zentrix_Calculator(Owner(), FContext);
    FWindow->ShowWindow();
    FWindow->Input->setFocus();
    return *FWindow;
  }
  // Types line into the input and presses Enter.
  void Enter(const QString& line) {
    // This replaces the whole input, so earlier text never mixes into the new line.
    FWindow->Input->setPlainText(line);
    QTest::keyClick(FWindow->Input, Qt::Key_Return);
  }
  // The list is copied as (kind, text) pairs so that a whole list can be compared with == and
  // printed through PrintTo.
  std::vector<TCalcLine> Lines() const {
    std::vector<TCalcLine> lines;
    for (int i = 0; i < FWindow->Box->count(); ++i)
      lines.push_back({CalcLineKind(*FWindow->Box->item(i)), CalcLineText(*FWindow->Box->item(i)).toStdString()});
    return lines;
  }
  QString InputText() const { return FWindow->Input->toPlainText(); }
  TCompletionList& Completion() const { return *FWindow->CompletionProposal; }
  // This is the text that Enter would insert for the highlighted proposal.
  QString CurrentProposal() const { return Completion().InsertText(Completion().Current()); }

  TToolContext FContext;
  Twnd_zentrix_Calculator* FWindow = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Lines and commands

struct TLinesCase {
  // It is used as the test's name suffix, so it must be a valid gtest name.
  const char* Name;
  // These are entered one after another through Enter.
  std::vector<const char*> Inputs;
  std::vector<TCalcLine> Lines;  // the whole list after the last input
  const char* InputAfter;        // what the input box holds then
};

class CalcWindowLinesTest : public CalcWindowTest, public ::testing::WithParamInterface<TLinesCase> {};

TEST_P(CalcWindowLinesTest, EnterAddsTheLinesAndLeavesTheInput) {
  Open();
  for (const char* input : GetParam().Inputs) Enter(QString::fromUtf8(input));
  EXPECT_EQ(Lines(), GetParam().Lines);
  EXPECT_EQ(InputText(), QString::fromUtf8(GetParam().InputAfter));
  // An expression stays in the box, selected, so that typing replaces it.
  EXPECT_EQ(FWindow->Input->textCursor().selectedText(), InputText());
  EXPECT_TRUE(FWindow->Box->selectedItems().isEmpty());
}

// Each expression adds an echo, a binary, a hex and a decimal line. For 10/4, the binary "10" and
// the hex "2" hold the whole part 2, while the decimal line holds 2.5. A value like 1E30 gets only
// a decimal line, and an error replaces all three. The list, cls and clear commands add no echo
// and empty the input. "LIST" is still a command, but " list" with a leading blank is evaluated as
// an expression.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcWindowLinesTest,
    ::testing::Values(
        TLinesCase{
            "Quotient", {"10/4"}, {{clkInput, "10/4"}, {clkBinary, "10"}, {clkHex, "2"}, {clkDecimal, "2.5"}}, "10/4"},
        TLinesCase{
            "Byte", {"255"}, {{clkInput, "255"}, {clkBinary, "11111111"}, {clkHex, "FF"}, {clkDecimal, "255"}}, "255"},
        TLinesCase{"MinusOne",
                   {"-1"},
                   {{clkInput, "-1"}, {clkBinary, kMinusOneBinary}, {clkHex, "FFFFFFFFFFFFFFFF"}, {clkDecimal, "-1"}},
                   "-1"},
        TLinesCase{"BeyondSixtyFourBits", {"1.0e30"}, {{clkInput, "1.0e30"}, {clkDecimal, "1E30"}}, "1.0e30"},
        TLinesCase{
            "DivisionByZero", {"1/0"}, {{clkInput, "1/0"}, {clkError, "Floating point division by zero"}}, "1/0"},
        TLinesCase{
            "ListAfterAssignment",
            {"abc=5", "list"},
            {{clkInput, "abc=5"}, {clkBinary, "101"}, {clkHex, "5"}, {clkDecimal, "5"}, {clkVariable, "abc=5.00"}},
            ""},
        TLinesCase{"ListInCapitals", {"LIST"}, {{clkVariable, "No variable defined"}}, ""},
        TLinesCase{"ListAfterABlank",
                   {" list"},
                   {{clkInput, " list"}, {clkError, "Unknown function or variable \"list\"."}},
                   " list"},
        TLinesCase{
            "ClearForgetsTheVariables", {"abc=5", "cls", "clear", "list"}, {{clkVariable, "No variable defined"}}, ""},
        TLinesCase{"ClsKeepsTheVariables",
                   {"q=3", "cls", "q*2"},
                   {{clkInput, "q*2"}, {clkBinary, "110"}, {clkHex, "6"}, {clkDecimal, "6"}},
                   "q*2"},
        TLinesCase{"ClsEmptiesTheList", {"1", "2", "cls"}, {}, ""}),
    [](const auto& info) { return info.param.Name; });

TEST_F(CalcWindowTest, TheLastLineIsScrolledIntoView) {
  Open();
  // Each number adds four lines, so 20 inputs give 80 lines, well over 60.
  for (int i = 0; i < 20; ++i) Enter(QString::number(i));
  ASSERT_GT(FWindow->Box->count(), 60);
  QListWidgetItem* last = FWindow->Box->item(FWindow->Box->count() - 1);
  EXPECT_TRUE(FWindow->Box->viewport()->rect().contains(FWindow->Box->visualItemRect(last)));
  // A last item that lies wholly inside the viewport has been scrolled into view. Every item is
  // kItemHeight tall.
  EXPECT_EQ(FWindow->Box->visualItemRect(last).height(), TCalcResultDelegate::kItemHeight);
}

TEST_F(CalcWindowTest, TheListScrollsSidewaysToTheEndOfTheWidestLine) {
  Open();
  // Row 1 is the long binary message for -1. The "1" after it gives short lines that are compared
  // against it.
  Enter("-1");
  Enter("1");
  const QRect widest = FWindow->Box->visualItemRect(FWindow->Box->item(1));
  // The scroll maximum plus the visible width is the total width the list can show.
  const int reach = FWindow->Box->horizontalScrollBar()->maximum() + FWindow->Box->viewport()->width();
  const QString text = CalcLineText(*FWindow->Box->item(1));
  // The 30 pixels cover the space before the text, where the icon and marker are drawn.
  EXPECT_GE(reach, QFontMetrics(FWindow->Box->font()).horizontalAdvance(text) + 30) << text.toStdString();
  // Row 5 is the binary line "1". It still gets the widest row's width, so every row spans the
  // same width.
  EXPECT_EQ(FWindow->Box->visualItemRect(FWindow->Box->item(5)).width(), widest.width());
}

TEST_F(CalcWindowTest, VariablesAndTheListSurviveClosing) {
  Open();
  Enter("abc=5");
  FWindow->close();
  ASSERT_FALSE(FWindow->isVisible());
  FWindow->ShowWindow();
  FWindow->Input->setFocus();
  Enter("abc*2");
  // The first line is still the echo from before closing, and abc = 5 gives abc*2 = 10.
  EXPECT_EQ(Lines().front(), (TCalcLine{clkInput, "abc=5"}));
  EXPECT_EQ(Lines().back(), (TCalcLine{clkDecimal, "10"}));
}

// ---------------------------------------------------------------------------------------------
// Painting

// Text is antialiased, so colours are told by what dominates a pixel, not by exact values.
bool Any(const QImage& image, QRect area, const std::function<bool(QColor)>& test) {
  // Clipping first keeps rows that are partly outside the image from being read out of range. The
  // loops include right() and bottom().
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (test(image.pixelColor(x, y))) return true;
  return false;
}
// The widget's picture in its logical pixels (nearest pixel, so colours stay exact) at any scale.
QImage LogicalGrab(QWidget& widget) {
  // Fast transformation picks the nearest pixel and never blends. Flat backgrounds therefore keep
  // their exact colours even when the device pixel ratio is above 1.
  return widget.grab().toImage().scaled(widget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
// The thresholds ask for a clearly dominant channel, so the greys of antialiased edges count as
// neither red nor green.
bool Reddish(QColor c) { return c.red() - c.green() > 100 && c.red() - c.blue() > 100; }
bool Greenish(QColor c) { return c.green() - c.red() > 60 && c.green() - c.blue() > 60; }
bool Dark(QColor c, int below) { return c.lightness() < below; }

TEST_F(CalcWindowTest, EachKindHasItsBackgroundAndColours) {
  Open();
  Enter("abc=5");
  Enter("list");
  Enter("1/0");
  // The rows are 0 echo "abc=5", 1 to 3 binary, hex and decimal, 4 the variable listing, 5 echo
  // "1/0" and 6 its error.
  const QImage image = LogicalGrab(*FWindow->Box->viewport());
  auto rowOf = [&](int row) { return FWindow->Box->visualItemRect(FWindow->Box->item(row)) & image.rect(); };
  // Left of the icon only the background is painted.
  auto background = [&](int row) { return image.pixelColor(rowOf(row).left() + 1, rowOf(row).center().y()); };
  // This is an x-range from "from" to "to" pixels past the row's left edge, over the row's full
  // height.
  auto columns = [&](int row, int from, int to) {
    const QRect r = rowOf(row);
    return QRect(r.left() + from, r.top(), to - from, r.height());
  };
  const QColor listBackground = FWindow->Box->palette().color(QPalette::Base);
  EXPECT_EQ(background(0), QColor(0xFF, 0xEF, 0xDF)) << "echo";
  EXPECT_EQ(background(3), listBackground) << "decimal";
  EXPECT_EQ(background(4), QColor(0xC0, 0xDC, 0xC0)) << "variable";
  EXPECT_EQ(background(6), listBackground) << "error";

  const int tagWidth = QFontMetrics(FWindow->Box->font()).horizontalAdvance(QStringLiteral("[bin]"));
  // The marker sits between x 21 and 29. Only an echo's marker is green.
  EXPECT_TRUE(Any(image, columns(0, 21, 29), Greenish)) << "the echo's >";
  EXPECT_FALSE(Any(image, columns(1, 21, 29), Greenish)) << "a value's =";
  // The tag starts at 31 and is measured with the width of "[bin]".
  const QRect tag = columns(1, 31, 28 + tagWidth);
  EXPECT_TRUE(Any(image, tag, [](QColor c) { return Dark(c, 0xA0); })) << "a tag is drawn";
  // Dark below 0xA0 but nothing below 0x60 means grey text, not black.
  EXPECT_FALSE(Any(image, tag, [](QColor c) { return Dark(c, 0x60); })) << "the tag is grey";
  // The value follows the tag and must contain near-black pixels.
  EXPECT_TRUE(Any(image, columns(1, 30 + tagWidth, 60 + tagWidth), [](QColor c) { return Dark(c, 0x40); }))
      << "the value is in the font's colour";
  EXPECT_TRUE(Any(image, columns(6, 30, 200), Reddish)) << "the error's text";
  EXPECT_FALSE(Any(image, columns(5, 30, 200), Reddish)) << "an echo is not red";

  FWindow->Box->setCurrentRow(6);
  const QImage selected = LogicalGrab(*FWindow->Box->viewport());
  const QRect r = FWindow->Box->visualItemRect(FWindow->Box->item(6)) & selected.rect();
  // The highlight colour depends on whether the window is active, so the palette group is picked
  // the same way.
  const auto group = FWindow->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
  EXPECT_EQ(selected.pixelColor(r.left() + 1, r.center().y()),
            FWindow->Box->palette().color(group, QPalette::Highlight));
  // Past the first 30 pixels, the selected error's text must carry no red.
  EXPECT_FALSE(Any(selected, r.adjusted(30, 0, 0, 0), Reddish)) << "a selected error line is white";
}

TEST_F(CalcWindowTest, EveryKindHasAnIconOfItsOwn) {
  std::vector<QImage> icons;
  // Each icon is compared with every earlier one, so all six kinds must differ in pairs and fit
  // the item height.
  for (TCalcLineKind kind : {clkError, clkVariable, clkInput, clkDecimal, clkHex, clkBinary}) {
    const QImage icon = CalcLineIcon(kind).toImage();
    EXPECT_LE(icon.height(), TCalcResultDelegate::kItemHeight);
    for (const QImage& other : icons) EXPECT_NE(icon, other) << kind;
    icons.push_back(icon);
  }
}

// ---------------------------------------------------------------------------------------------
// Double-click

TEST_F(CalcWindowTest, DoubleClickPutsTheConfirmedTextIntoTheInputWithoutEvaluating) {
  Open();
  // "255" fills rows 0 to 3: echo, binary, hex and decimal.
  Enter("255");
  const int lines = FWindow->Box->count();
  auto doubleClick = [this](int row) {
    const QPoint at = FWindow->Box->visualItemRect(FWindow->Box->item(row)).center();
    QTest::mouseClick(FWindow->Box->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(FWindow->Box->viewport(), Qt::LeftButton, {}, at);
  };
  // The queued answer is returned by the next query. Answered() lists the texts the queries were
  // opened with.
  preset_answers::PushQueryAnswer(QStringLiteral("$FF+1"));
  doubleClick(2);
  EXPECT_EQ(preset_answers::Answered(), QStringList{QStringLiteral("FF")}) << "the hex line without its tag";
  EXPECT_EQ(InputText(), QStringLiteral("$FF+1"));
  // An unchanged line count shows that the answer was placed in the input, not evaluated.
  EXPECT_EQ(FWindow->Box->count(), lines);

  // nullopt answers the query as cancelled.
  preset_answers::PushQueryAnswer(std::nullopt);
  doubleClick(1);
  EXPECT_EQ(preset_answers::Answered().back(), QStringLiteral("11111111"));
  EXPECT_EQ(InputText(), QStringLiteral("$FF+1")) << "a cancelled query changes nothing";
}

// ---------------------------------------------------------------------------------------------
// Completion list

TEST_F(CalcWindowTest, CtrlSpaceOpensTheListThatNarrowsToTheWordAndEnterInserts) {
  Open();
  // Right after an operator, every proposal is offered. The first proposal is "**".
  QTest::keyClicks(FWindow->Input, "2*");
  QTest::keyClick(FWindow->Input, Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Completion().isVisible());
  EXPECT_EQ(Completion().ShownCount(), 53);
  EXPECT_EQ(CurrentProposal(), QStringLiteral("**"));
  EXPECT_EQ(InputText(), QStringLiteral("2*")) << "Ctrl+Space types nothing";

  // Typing "AS" narrows the list without regard to case. Backspace widens it back to the eight
  // entries for "a". Return then replaces the typed word with the current proposal.
  QTest::keyClicks(FWindow->Input, "AS");
  EXPECT_EQ(Completion().ShownCount(), 2);
  EXPECT_EQ(CurrentProposal(), QStringLiteral("asin("));
  QTest::keyClick(FWindow->Input, Qt::Key_Down);
  EXPECT_EQ(CurrentProposal(), QStringLiteral("asinh("));
  QTest::keyClick(FWindow->Input, Qt::Key_Backspace);
  EXPECT_EQ(Completion().ShownCount(), 8) << "a, asin(, asinh(, acos(, acosh(, atan(, atanh(, au";
  QTest::keyClicks(FWindow->Input, "S");
  QTest::keyClick(FWindow->Input, Qt::Key_Down);
  QTest::keyClick(FWindow->Input, Qt::Key_Return);
  EXPECT_FALSE(Completion().isVisible());
  EXPECT_EQ(InputText(), QStringLiteral("2*asinh(")) << "the word is replaced, nothing evaluated";
  EXPECT_EQ(FWindow->Box->count(), 0);
}

TEST_F(CalcWindowTest, AnOperatorOrDigitInsertsTheProposalBeforeItself) {
  Open();
  // While the list is open, each of these characters first accepts "cos(" for the word "co" and
  // then is typed after it.
  for (const char* typed : {"(", "1", "+", "%"}) {
    FWindow->Input->clear();
    QTest::keyClicks(FWindow->Input, "co");
    QTest::keyClick(FWindow->Input, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(CurrentProposal(), QStringLiteral("cos(")) << typed;
    QTest::keyClicks(FWindow->Input, typed);
    EXPECT_EQ(InputText(), QStringLiteral("cos(") + QString::fromLatin1(typed)) << typed;
    EXPECT_FALSE(Completion().isVisible()) << typed;
  }
}

TEST_F(CalcWindowTest, APeriodOpensTheListByItselfAndAWordWithoutProposalsClosesIt) {
  Open();
  QTest::keyClicks(FWindow->Input, "1.");
  EXPECT_FALSE(Completion().isVisible()) << "only after the delay";
  // The wait allows five times the delay before giving up.
  ASSERT_TRUE(WaitFor([&] { return Completion().isVisible(); }, 5 * Twnd_zentrix_Calculator::kAutoCompleteDelayMs));
  EXPECT_EQ(Completion().ShownCount(), 53);
  QTest::keyClicks(FWindow->Input, "zq");
  // No proposal matches "zq", so the list closes while the text stays as typed.
  EXPECT_FALSE(Completion().isVisible());
  EXPECT_EQ(InputText(), QStringLiteral("1.zq"));
}

TEST_F(CalcWindowTest, EscapeClosesTheListBeforeTheWindow) {
  Open();
  // The first Escape only closes the list. The second one closes the window.
  QTest::keyClick(FWindow->Input, Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Completion().isVisible());
  QTest::keyClick(FWindow->Input, Qt::Key_Escape);
  EXPECT_FALSE(Completion().isVisible());
  EXPECT_TRUE(FWindow->isVisible());
  QTest::keyClick(FWindow->Input, Qt::Key_Escape);
  EXPECT_FALSE(FWindow->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Languages

class CalcWindowLanguageTest : public CalcWindowTest, public ::testing::WithParamInterface<const char*> {};

// Looks at the window as a person would: with ZENTRIX_SCREENSHOT_DIR set, the window and its
// completion list are saved there as PNG pictures.
TEST_P(CalcWindowLanguageTest, TextsAreTranslatedAndTheListShowsThemWhole) {
  const QString language = QString::fromLatin1(GetParam());
  // The language helper is built before the window so that Set can apply texts to it.
  TTestLanguages languages(FContext);
  Open();
  ASSERT_TRUE(languages.Set(FWindow, language));

  // The first "list" runs before any variable exists, so the first line is the translated "No
  // variable defined".
  Enter("list");
  Enter("abc=10/4");
  Enter("list");
  Enter("1/0");
  Enter("-1");
  FWindow->Input->setPlainText("2*s");
  // The cursor is moved to the end so that Ctrl+Space narrows on the word "s".
  FWindow->Input->moveCursor(QTextCursor::End);
  QTest::keyClick(FWindow->Input, Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(Completion().isVisible());

  // These are the descriptions in the chosen language, in the order the list shows them.
  const std::vector<TCalcCompletion> expected = CalcCompletions(languages.Texts);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(Completion().Description(static_cast<int>(i)).toStdString(), expected[i].Description);
  if (language != QStringLiteral("en")) {
    EXPECT_NE(Lines().front().Text, "No variable defined");
    // Entry 21 is "cos(". Its translated description must differ from the English one.
    EXPECT_NE(expected[21].Description, CalcCompletions()[21].Description) << "cos(";
    EXPECT_NE(FWindow->Input->toolTip(),
              QStringLiteral("Press Ctrl+Space to display available operators, functions and constants"));
  }
  const QString folder = qEnvironmentVariable("ZENTRIX_SCREENSHOT_DIR");
  auto shoot = [&](QWidget& widget, const QString& name) {
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(QStringLiteral("%1/calc-%2-%3.png").arg(folder, language, name)));
  };
  // The tree inside the completion list holds the proposal and its description as two columns.
  auto* list = Completion().findChild<QTreeWidget*>();
  ASSERT_NE(list, nullptr);
  // Only a screen too narrow for the list cuts it, and then the list scrolls sideways.
  auto expectWhole = [&] {
    if (Completion().width() < Completion().screen()->availableGeometry().width())
      EXPECT_GE(list->viewport()->width(), list->columnWidth(0) + list->columnWidth(1)) << "a description is cut";
    else
      EXPECT_TRUE(WaitFor([&] { return list->horizontalScrollBar()->maximum() > 0; }));
  };
  expectWhole();
  shoot(*FWindow, QStringLiteral("window"));
  shoot(Completion(), QStringLiteral("narrowed"));

  // Every proposal, the longest description among them.
  QTest::keyClick(FWindow->Input, Qt::Key_Escape);
  // The list is reopened after an operator so that all 53 proposals, with the longest
  // descriptions, are shown.
  FWindow->Input->setPlainText("2*");
  FWindow->Input->moveCursor(QTextCursor::End);
  QTest::keyClick(FWindow->Input, Qt::Key_Space, Qt::ControlModifier);
  ASSERT_EQ(Completion().ShownCount(), 53);
  expectWhole();
  shoot(Completion(), QStringLiteral("completion"));

  // Scrolled to its right edge, the picture shows the end of the widest result line.
  FWindow->Box->horizontalScrollBar()->setValue(FWindow->Box->horizontalScrollBar()->maximum());
  shoot(*FWindow, QStringLiteral("scrolled"));
}

// Each language runs once: English, Czech and Chinese.
INSTANTIATE_TEST_SUITE_P(Languages, CalcWindowLanguageTest, ::testing::Values("en", "cs", "zh"));

}  // namespace
}  // namespace test
}  // namespace zentrix
