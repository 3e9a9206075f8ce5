/*
 * The calculator window. Enter in Input sends its text to ProcessCalcInput together with the
 * window's own FCalculator and FNumConv, so variables carry over from one line to the next. Each
 * line of the reply is measured by the result delegate and then appended to Box. A completion list
 * is built from CalcCompletions and rebuilt on every language change. It opens on Ctrl+Space, or
 * one timer interval after a typed period; it narrows as the caret moves and replaces the word
 * before the caret with its current entry. While the list is visible, FormKeyDown gives it the
 * keys first, and Escape, hiding or losing activation close it.
 */
#include "tools/Tools_Calc.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <string_view>

#include "engines/CalcCompletion.h"
#include "engines/CalcSession.h"
#include "gui/InputQuery.h"
#include "gui/LocalizationController.h"
#include "gui/PlainText.h"
#include "tools/CalcResultDelegate.h"
#include "widgets/CompletionList.h"

namespace zentrix {
namespace {

constexpr int kBoxHeight = 265;
constexpr int kQueryMaxLength = 255;
// Typed while the completion list is open, these insert its proposal before themselves.
constexpr std::string_view kInsertingCharacters = "+-/%*1234567890()";

// The engine takes one plain char, so a separator that is longer than one character or outside
// ASCII falls back to '.'. A locale that writes a comma gives ','.
char LocaleDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
}

// The monospace style hint lets Qt pick another fixed-pitch family when the named one is missing.
QFont Monospaced(const char* family) {
  QFont font(QString::fromLatin1(family));
  font.setStyleHint(QFont::Monospace);
  return font;
}

// Keypad Enter carries KeypadModifier, so that flag is masked off. Any other modifier, as in
// Shift+Enter or Ctrl+Enter, means the key is not Enter and goes on to the editor.
bool IsEnter(const QKeyEvent& event) {
  const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  return enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

// FBoxPainter is parented to Box, so it is destroyed with the list. The constructor ends by
// filling the completion list in the current language before any change of language can arrive.
Twnd_zentrix_Calculator::Twnd_zentrix_Calculator(QWidget* owner, const TToolContext& context)
    : TToolWindow(owner, context, TToolKind::tkCalculator),
      Box(new QListWidget(this)),
      Input(new QPlainTextEdit(this)),
      CompletionProposal(new TCompletionList(this)),
      FBoxPainter(new TCalcResultDelegate(Box)),
      FTexts(context.TextsOrDefaults()) {
  Box->setObjectName(QStringLiteral("Box"));
  Input->setObjectName(QStringLiteral("Input"));
  CompletionProposal->setObjectName(QStringLiteral("CompletionProposal"));

  Box->setFixedHeight(kBoxHeight);
  Box->setFont(Monospaced("Consolas"));
  Box->setItemDelegate(FBoxPainter);
  Box->setUniformItemSizes(true);
  Box->setSelectionMode(QAbstractItemView::SingleSelection);
  QPalette palette = Box->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
  palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
  Box->setPalette(palette);
  // A double-click copies the selected line back for editing through BoxDblClick.
  connect(Box, &QListWidget::itemDoubleClicked, this, [this] { BoxDblClick(); });

  Input->setFont(Monospaced("Courier New"));
  Input->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  SetPlainToolTip(Input, QStringLiteral("Press Ctrl+Space to display available operators, functions and constants"));
  // Every caret move, whether typing, deleting or arrowing, refilters the list while it is open.
  connect(Input, &QPlainTextEdit::cursorPositionChanged, this, [this] { NarrowCompletion(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Box);
  layout->addWidget(Input, 1);

  connect(CompletionProposal, &TCompletionList::Chosen, this, [this] { InsertCompletion(); });
  FAutoComplete.setSingleShot(true);
  FAutoComplete.setInterval(kAutoCompleteDelayMs);
  // The period is checked again when the timer fires, because during the delay the caret may have
  // moved or focus may have left Input. The list opens only if the text left of the caret still
  // ends with '.'.
  connect(&FAutoComplete, &QTimer::timeout, this, [this] {
    const QTextCursor cursor = Input->textCursor();
    if (Input->hasFocus() && cursor.block().text().left(cursor.positionInBlock()).endsWith(QLatin1Char('.')))
      OpenCompletion();
  });

  if (context.LangCtrl != nullptr)
    connect(context.LangCtrl, &TLocalizationController::LanguageChanged, this, [this] { LangCtrlLanguageChanged(); });
  LangCtrlLanguageChanged();
  Input->setFocus();
}

Twnd_zentrix_Calculator::~Twnd_zentrix_Calculator() = default;

// Passing FCalculator and FNumConv keeps the engine state between calls. If the reply's first line
// is an echo of the input, the text stays in Input, and FormKeyDown then selects all of it so that
// the next typing replaces it.
void Twnd_zentrix_Calculator::ProcessInput(const QString& line) {
  const TCalcReply reply =
      ProcessCalcInput(FCalculator, FNumConv, line.toStdString(), FTexts, LocaleDecimalSeparator());
  if (reply.ClearDisplay) {
    Box->clear();
    // The delegate's measurements are reset together with the rows they were made for; each new
    // line is then fitted before it is added.
    FBoxPainter->Reset();
  }
  for (const TCalcLine& calcLine : reply.Lines) {
    FBoxPainter->Fit(Box->font(), calcLine);
    AddCalcLine(*Box, calcLine);
  }
  // A command's line is not echoed; it leaves the input empty.
  if (reply.Lines.empty() || reply.Lines.front().Kind != clkInput) Input->clear();
  // The last row becomes current and is scrolled into view. The selection is then cleared, so no
  // row stays highlighted after a new result.
  if (Box->count() > 0) {
    Box->setCurrentRow(Box->count() - 1);
    Box->scrollToItem(Box->item(Box->count() - 1));
    Box->clearSelection();
  }
  QTextCursor cursor = Input->textCursor();
  cursor.movePosition(QTextCursor::Start);
  Input->setTextCursor(cursor);
}

// Only the first selected row is used. An accepted answer, at most kQueryMaxLength characters,
// replaces Input's text but is not evaluated until Enter.
void Twnd_zentrix_Calculator::BoxDblClick() {
  const QList<QListWidgetItem*> selected = Box->selectedItems();
  if (selected.isEmpty()) return;
  const QString text = CalcLineText(*selected.front());
  if (const auto answer = InputQuery(this, windowTitle(), QString(), text, kQueryMaxLength))
    Input->setPlainText(*answer);
}

// The entries are rebuilt from the texts in the current language and the list is hidden, because
// its contents may no longer match what was shown.
void Twnd_zentrix_Calculator::LangCtrlLanguageChanged() {
  CompletionProposal->SetTitle(QString::fromStdString(CalcCompletionTitle(FTexts)));
  FCompletions = CalcCompletions(FTexts);
  std::vector<std::pair<QString, QString>> entries;
  for (const TCalcCompletion& entry : FCompletions)
    entries.emplace_back(QString::fromStdString(entry.Insert), QString::fromStdString(entry.Description));
  CompletionProposal->SetEntries(entries);
  CompletionProposal->hide();
}

void Twnd_zentrix_Calculator::EscapePressed() {
  // The open completion list is closed first, the window only by the next Escape.
  if (CompletionProposal->isVisible()) {
    CloseCompletion();
    return;
  }
  TToolWindow::EscapePressed();
}

// Returning true consumes the key. Nothing is done unless Input has focus. An open list is asked
// first, so Enter inserts a proposal rather than evaluating. On its own, Enter evaluates all of
// Input's text. A period restarts the auto-open timer and returns false so that it is still typed.
bool Twnd_zentrix_Calculator::FormKeyDown(QKeyEvent& event) {
  if (focusWidget() != Input) return false;
  if (CompletionProposal->isVisible() && CompletionKey(event)) return true;
  if (event.key() == Qt::Key_Space && event.modifiers() == Qt::ControlModifier) {
    OpenCompletion();
    return true;
  }
  if (IsEnter(event)) {
    ProcessInput(Input->toPlainText());
    Input->selectAll();
    return true;
  }
  if (event.text() == QStringLiteral(".")) FAutoComplete.start();
  return false;
}

// Up and Down move by one entry, Page Up and Page Down by ten. For an operator, a digit or a
// parenthesis, the proposal is inserted and false is returned so the character still reaches the
// editor. Any other key leaves the list open, and the caret move that follows narrows it.
bool Twnd_zentrix_Calculator::CompletionKey(QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Up:
      CompletionProposal->MoveCurrent(-1);
      return true;
    case Qt::Key_Down:
      CompletionProposal->MoveCurrent(1);
      return true;
    case Qt::Key_PageUp:
      CompletionProposal->MoveCurrent(-10);
      return true;
    case Qt::Key_PageDown:
      CompletionProposal->MoveCurrent(10);
      return true;
    default:
      break;
  }
  if (IsEnter(event)) {
    InsertCompletion();
    return true;
  }
  const QString typed = event.text();
  if (typed.size() == 1 && typed[0].unicode() < 0x80 &&
      kInsertingCharacters.find(static_cast<char>(typed[0].unicode())) != std::string_view::npos) {
    InsertCompletion();
    return false;  // the editor types the character after the proposal
  }
  return false;
}

// The timer is stopped so that a pending auto-open cannot fire a second time. When nothing
// matches, no list appears. The list pops up under the caret, in global coordinates.
void Twnd_zentrix_Calculator::OpenCompletion() {
  FAutoComplete.stop();
  const auto matches = CalcCompletionMatches(FCompletions, WordBeforeCaret());
  if (matches.empty()) return;
  CompletionProposal->ShowOnly(matches);
  CompletionProposal->Popup(Input->mapToGlobal(Input->cursorRect().bottomLeft()));
}

void Twnd_zentrix_Calculator::NarrowCompletion() {
  if (!CompletionProposal->isVisible()) return;
  const auto matches = CalcCompletionMatches(FCompletions, WordBeforeCaret());
  if (matches.empty()) {
    CompletionProposal->hide();
    return;
  }
  CompletionProposal->ShowOnly(matches);
}

// The list is hidden before the index check, so it closes even when no entry is current. The word
// before the caret is selected by moving left over its length while keeping the anchor, and
// insertText then replaces it. With the word "si", two characters are selected and overwritten.
void Twnd_zentrix_Calculator::InsertCompletion() {
  const int index = CompletionProposal->Current();
  CompletionProposal->hide();
  if (index < 0) return;
  QTextCursor cursor = Input->textCursor();
  const auto word = static_cast<int>(WordBeforeCaret().size());
  cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, word);
  cursor.insertText(CompletionProposal->InsertText(index));
  Input->setTextCursor(cursor);
}

// Only the caret's own block, up to the caret, is read; the end of that text is passed as the
// word's end.
std::string Twnd_zentrix_Calculator::WordBeforeCaret() const {
  const QTextCursor cursor = Input->textCursor();
  const std::string before = cursor.block().text().left(cursor.positionInBlock()).toStdString();
  return std::string(CalcWordBefore(before, before.size()));
}

void Twnd_zentrix_Calculator::hideEvent(QHideEvent* event) {
  CloseCompletion();
  TToolWindow::hideEvent(event);
}

void Twnd_zentrix_Calculator::changeEvent(QEvent* event) {
  // The list floats above every window; it must not stay behind when the user goes elsewhere.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) CloseCompletion();
  TToolWindow::changeEvent(event);
}

// The timer is stopped as well, so an auto-open cannot bring the list back after it was closed.
void Twnd_zentrix_Calculator::CloseCompletion() {
  FAutoComplete.stop();
  CompletionProposal->hide();
}

}  // namespace zentrix
