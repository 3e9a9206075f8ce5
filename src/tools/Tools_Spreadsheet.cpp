/*
 * The spreadsheet tool window: an entry line with a function menu and a clear button above a table
 * view over a TSheetModel, with a status line below. Edits flag the sheet as changed and restart a
 * single-shot timer that writes the kept sheet as JSON into the data folder. The kept sheet is
 * read once, on first show, and is written again on hide, before exit and on destruction. Merged
 * cells live as ranges in the document's Merges and are mirrored as view spans. Copy puts TSV and
 * HTML on the clipboard, paste parses TSV from the current cell, and files open from CSV and save
 * as CSV or xlsx.
 */
#include "tools/Tools_Spreadsheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>

#include "core/Exceptions.h"
#include "core/FileUtils.h"
#include "gui/FileDialogs.h"
#include "gui/LocalizationController.h"
#include "gui/MessageBoxes.h"
#include "gui/QtHelpers.h"
#include "sheet/SheetFiles.h"
#include "tools/FindReplaceDialog.h"
#include "tools/SheetDelegate.h"
#include "tools/SheetModel.h"
#include "tools/ToolActions.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;
using sheet::TCellRange;
using sheet::TCellRef;

// The kept sheet goes to disk this long after its last change, so that an end nobody is asked
// about (a log-out, a signal) loses at most these seconds of work.
constexpr int kKeepDelayMs = 2000;
// The largest CSV file the sheet opens.
constexpr std::size_t kMaxOpenBytes = std::size_t{64} << 20;
// Cycle cells named on the status line; more end in an ellipsis.
constexpr std::size_t kCycleCellsShown = 8;

// The function menu, separators as empty names.
constexpr const char* kFunctions[] = {"SUM",  "AVG", "STD",  "MEAN", "RAND", "RND",    "",    "MAX", "MIN", "ROUND",
                                      "SGN",  "INT", "FRAC", "ABS",  "",     "EXP",    "E",   "LN",  "LOG", "SQR",
                                      "SQRT", "",    "SIN",  "COS",  "TAN",  "ARCTAN", "DEG", "RAD"};

// Keypad keys carry Qt::KeypadModifier, so it is masked off; Enter and the arrows on the number
// pad then count as plain keys.
bool NoModifiers(const QKeyEvent& key) { return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

// A path as the file system wants it from a name the user chose.
fs::path PathOf(const QString& name) { return fs::path(name.toStdString()); }

}  // namespace

// Moves to the cell below only when the editor closes with SubmitModelCache. On the last row the
// index below is invalid and the current cell stays.
void TSheetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  if (hint != QAbstractItemDelegate::SubmitModelCache) return;
  const QModelIndex below = model()->index(currentIndex().row() + 1, currentIndex().column());
  if (below.isValid()) setCurrentIndex(below);
}

// Calls QTableView::closeEditor directly, not the override above, so ending an edit this way never
// moves down a row. With commit false, RevertModelCache drops what was typed.
void TSheetView::FinishEditing(bool commit) {
  if (state() != EditingState) return;
  QWidget* editor = indexWidget(currentIndex());
  if (editor == nullptr) return;
  if (commit) commitData(editor);
  QTableView::closeEditor(editor, commit ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

Twnd_zentrix_SS::Twnd_zentrix_SS(QWidget* owner, const TToolContext& context)
    : TToolWindow(owner, context, TToolKind::tkSpreadsheet), FContext(context), FModel(new TSheetModel(this)) {
  // The entry row: the function button, then the cell text line (the only part that stretches),
  // then the clear button.
  pEntry = new QWidget(this);
  pEntry->setObjectName(QStringLiteral("pEntry"));
  bFx = new QToolButton(pEntry);
  bFx->setObjectName(QStringLiteral("bFx"));
  bFx->setIcon(QIcon(context.Image(biFunction)));
  bFx->setPopupMode(QToolButton::InstantPopup);
  bFx->setAutoRaise(true);
  eCell = new QLineEdit(pEntry);
  eCell->setObjectName(QStringLiteral("eCell"));
  eCell->setContextMenuPolicy(Qt::NoContextMenu);
  bClear = new QToolButton(pEntry);
  bClear->setObjectName(QStringLiteral("bClear"));
  bClear->setIcon(QIcon(context.Image(biClear)));
  bClear->setAutoRaise(true);
  auto* entryRow = new QHBoxLayout(pEntry);
  entryRow->setContentsMargins(2, 2, 2, 2);
  entryRow->setSpacing(2);
  entryRow->addWidget(bFx);
  entryRow->addWidget(eCell, 1);
  entryRow->addWidget(bClear);

  Sheet = new TSheetView(this);
  Sheet->setObjectName(QStringLiteral("Sheet"));
  Sheet->setModel(FModel);
  Sheet->setItemDelegate(new TSheetDelegate(*FModel, *Sheet));
  Sheet->setWordWrap(false);
  Sheet->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  Sheet->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Sheet->setContextMenuPolicy(Qt::CustomContextMenu);
  Sheet->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
  const QFontMetrics metrics = Sheet->fontMetrics();
  // Columns are ten digit widths plus 10 pixels; with a 7-pixel digit that is 80. Rows are the
  // font height plus 6.
  Sheet->horizontalHeader()->setDefaultSectionSize(metrics.horizontalAdvance(QStringLiteral("0")) * 10 + 10);
  Sheet->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
  // Wide enough for a five-digit row number in the row header.
  Sheet->verticalHeader()->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("10000")) + 8);

  lStat = new QLabel(this);
  lStat->setObjectName(QStringLiteral("lStat"));
  lStat->setTextFormat(Qt::PlainText);
  lStat->setContentsMargins(4, 1, 4, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 2);
  layout->setSpacing(0);
  layout->addWidget(pEntry);
  layout->addWidget(Sheet, 1);
  layout->addWidget(lStat);

  fxMenu = new QMenu(this);
  fxMenu->setObjectName(QStringLiteral("fxMenu"));
  // Each empty name in kFunctions becomes a separator. Every other name becomes an action that
  // hands its name to fxClick.
  for (const char* name : kFunctions) {
    if (*name == '\0') {
      fxMenu->addSeparator();
      continue;
    }
    const QString caption = QString::fromLatin1(name);
    QAction* entry = fxMenu->addAction(caption);
    entry->setObjectName(QStringLiteral("fx") + caption);
    connect(entry, &QAction::triggered, this, [this, caption] { fxClick(caption); });
  }
  bFx->setMenu(fxMenu);

  acClearAll = MakeAction(this, "acClearAll", QStringLiteral("All cells"));
  acClearSel = MakeAction(this, "acClearSel", QStringLiteral("Selected cells"));
  acCellColor = MakeAction(this, "acCellColor", QStringLiteral("Cell colour..."));
  acCellFont = MakeAction(this, "acCellFont", QStringLiteral("Cell font..."));
  acMerge = MakeAction(this, "acMerge", QStringLiteral("Merge"));
  acCopy = MakeAction(this, "acCopy", QStringLiteral("Copy"), QKeySequence::Copy);
  acCut = MakeAction(this, "acCut", QStringLiteral("Cut"), QKeySequence::Cut);
  acPaste = MakeAction(this, "acPaste", QStringLiteral("Paste"), QKeySequence::Paste);
  acFind = MakeAction(this, "acFind", QStringLiteral("Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
  acFindNext = MakeAction(this, "acFindNext", QStringLiteral("Find next"), QKeySequence(Qt::Key_F3));
  acShowContent = MakeAction(this, "acShowContent", QStringLiteral("Show content"));
  acShowGrid = MakeAction(this, "acShowGrid", QStringLiteral("Show grid lines"));
  acShowHead = MakeAction(this, "acShowHead", QStringLiteral("Show headings"));
  acOpen = MakeAction(this, "acOpen", QStringLiteral("Open..."));
  acSave = MakeAction(this, "acSave", QStringLiteral("Save as..."));
  acClose = MakeAction(this, "acClose", QStringLiteral("Close"));
  // Content display starts off, while grid lines and headings start on; the toggles below apply
  // each change to the model or view.
  for (QAction* toggle : {acShowContent, acShowGrid, acShowHead}) toggle->setCheckable(true);
  acShowGrid->setChecked(true);
  acShowHead->setChecked(true);

  SheetMenu = new QMenu(this);
  SheetMenu->setObjectName(QStringLiteral("SheetMenu"));
  mmClear = SheetMenu->addMenu(QStringLiteral("Clear"));
  mmClear->setObjectName(QStringLiteral("mmClear"));
  mmClear->addActions({acClearAll, acClearSel});
  SheetMenu->addSeparator();
  SheetMenu->addActions({acCellColor, acCellFont});
  SheetMenu->addSeparator();
  SheetMenu->addAction(acMerge);
  SheetMenu->addSeparator();
  SheetMenu->addActions({acCopy, acCut, acPaste});
  SheetMenu->addSeparator();
  SheetMenu->addActions({acFind, acFindNext});
  SheetMenu->addSeparator();
  mmOptions = SheetMenu->addMenu(QStringLiteral("Options"));
  mmOptions->setObjectName(QStringLiteral("mmOptions"));
  mmOptions->addActions({acShowContent, acShowGrid, acShowHead});
  SheetMenu->addSeparator();
  SheetMenu->addActions({acOpen, acSave});

  // Find only: the sheet has no use for case, whole words, direction or replacing.
  rd = new TFindReplaceDialog(this);
  rd->setWindowTitle(QStringLiteral("Find"));
  // findChild returns null when no child has that name, so the loop below skips null entries.
  const QList<QWidget*> unusedParts = {rd->cbMatchCase,
                                       rd->cbWholeWord,
                                       rd->findChild<QGroupBox*>(QStringLiteral("gbDirection")),
                                       rd->eReplace,
                                       rd->findChild<QLabel*>(QStringLiteral("lReplace")),
                                       rd->bReplace,
                                       rd->bReplaceAll};
  for (QWidget* unused : unusedParts) {
    if (unused == nullptr) continue;
    unused->setEnabled(false);
    unused->hide();
  }

  // Clearing everything also drops all spans and resets every column width and row height to the
  // header defaults, then returns to the first cell.
  connect(acClearAll, &QAction::triggered, this, [this] {
    FModel->ClearAll();
    Sheet->clearSpans();
    for (int col = 0; col < sheet::kColumns; ++col)
      Sheet->setColumnWidth(col, Sheet->horizontalHeader()->defaultSectionSize());
    for (int row = 0; row < sheet::kRows; ++row)
      Sheet->setRowHeight(row, Sheet->verticalHeader()->defaultSectionSize());
    SetCurrentCell({0, 0});
  });
  connect(acClearSel, &QAction::triggered, this, [this] { acClearSelExecute(); });
  connect(acCellColor, &QAction::triggered, this, [this] { acCellColorExecute(); });
  connect(acCellFont, &QAction::triggered, this, [this] { acCellFontExecute(); });
  connect(acMerge, &QAction::triggered, this, [this] { acMergeExecute(); });
  connect(acCopy, &QAction::triggered, this, [this] { acCopyExecute(); });
  connect(acCut, &QAction::triggered, this, [this] { acCutExecute(); });
  connect(acPaste, &QAction::triggered, this, [this] { acPasteExecute(); });
  connect(acFind, &QAction::triggered, this, [this] { acFindExecute(); });
  connect(acFindNext, &QAction::triggered, this, [this] { acFindNextExecute(); });
  connect(acShowContent, &QAction::toggled, FModel, &TSheetModel::SetShowContent);
  connect(acShowGrid, &QAction::toggled, Sheet, &QTableView::setShowGrid);
  connect(acShowHead, &QAction::toggled, this, [this](bool on) {
    Sheet->horizontalHeader()->setVisible(on);
    Sheet->verticalHeader()->setVisible(on);
  });
  connect(acOpen, &QAction::triggered, this, [this] { acOpenExecute(); });
  connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
  connect(acClose, &QAction::triggered, this, [this] { close(); });

  connect(bClear, &QToolButton::clicked, eCell, &QLineEdit::clear);
  // SheetMenuPopup sets the Merge/Split caption and the Paste state before the menu is shown at
  // the click point.
  connect(Sheet, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    SheetMenuPopup();
    SheetMenu->popup(Sheet->viewport()->mapToGlobal(at));
  });
  connect(Sheet->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SheetSelectCell(); });
  // Each edit restarts the timer, so the kept sheet is written kKeepDelayMs after the last edit in
  // a burst, not after every keystroke.
  connect(FModel, &TSheetModel::Edited, this, [this] {
    FChanged = true;
    FKeepTimer.start();
    ShowStatus();
  });
  connect(rd, &TFindReplaceDialog::Find, this, [this] { rdFind(); });
  // Focus goes back to the sheet only while the window is visible.
  connect(rd, &TFindReplaceDialog::Closed, this, [this] {
    if (isVisible()) Sheet->setFocus();
  });
  // eventFilter handles keys and right clicks for both the entry line and the sheet.
  eCell->installEventFilter(this);
  Sheet->installEventFilter(this);

  FKeepTimer.setSingleShot(true);
  FKeepTimer.setInterval(kKeepDelayMs);
  connect(&FKeepTimer, &QTimer::timeout, this, [this] { KeepSheet(); });

  if (context.LangCtrl != nullptr) context.LangCtrl->AddWindow(this);
  // Fills the entry line with the first cell's text.
  SetCurrentCell({0, 0});
}

Twnd_zentrix_SS::~Twnd_zentrix_SS() {
  // The last chance for changes made in the last seconds; nothing is shown any more.
  WriteKept();
}

// Looks up a localized text by key, falling back to the English default.
QString Twnd_zentrix_SS::Text(const char* key, const char* english) const {
  return Q(FContext.TextsOrDefaults().Get(key, english));
}

fs::path Twnd_zentrix_SS::StoreFile(const fs::path& dataFolder) { return dataFolder / "Spreadsheet.json"; }

// An invalid current index yields a default-constructed TCellRef.
TCellRef Twnd_zentrix_SS::CurrentCell() const {
  const QModelIndex current = Sheet->currentIndex();
  return current.isValid() ? TSheetModel::CellOf(current) : TCellRef{};
}

void Twnd_zentrix_SS::SetCurrentCell(TCellRef cell) {
  Sheet->setCurrentIndex(FModel->index(cell.Row, cell.Col));
  SheetSelectCell();
}

// Returns the bounding box of all selection parts. The start corner lies beyond the sheet, so the
// first part sets both corners. Example: parts B2:C3 and D1 give B1:D3. An empty selection gives
// the current cell alone.
TCellRange Twnd_zentrix_SS::SelectedRange() const {
  const QItemSelection selection = Sheet->selectionModel()->selection();
  if (selection.isEmpty()) return {CurrentCell(), CurrentCell()};
  TCellRange around{{sheet::kColumns, sheet::kRows}, {-1, -1}};
  for (const QItemSelectionRange& part : selection) {
    around.First = {std::min(around.First.Col, part.left()), std::min(around.First.Row, part.top())};
    around.Last = {std::max(around.Last.Col, part.right()), std::max(around.Last.Row, part.bottom())};
  }
  return around;
}

// Makes the top-left cell current, then replaces the whole selection with the range.
void Twnd_zentrix_SS::SelectRange(const TCellRange& range) {
  Sheet->setCurrentIndex(FModel->index(range.First.Row, range.First.Col));
  Sheet->selectionModel()->select(
      QItemSelection(FModel->index(range.First.Row, range.First.Col), FModel->index(range.Last.Row, range.Last.Col)),
      QItemSelectionModel::ClearAndSelect);
}

void Twnd_zentrix_SS::SheetSelectCell() { eCell->setText(FModel->EntryText(CurrentCell())); }

// Any open in-cell editor is committed and closed first, so its value cannot later overwrite the
// entry line's. After the move down, the entry line is cleared even if the next cell has content.
void Twnd_zentrix_SS::EnterCell() {
  Sheet->FinishEditing(true);
  const TCellRef cell = CurrentCell();
  FModel->SetInput(cell, eCell->text());
  if (cell.Row + 1 < sheet::kRows) SetCurrentCell({cell.Col, cell.Row + 1});
  eCell->clear();
}

// Example: SUM writes "=SUM(" with the caret after the bracket, ready for the arguments.
void Twnd_zentrix_SS::fxClick(const QString& name) {
  eCell->setFocus();
  eCell->setText(QLatin1Char('=') + name + QLatin1Char('('));
  eCell->deselect();
  eCell->setCursorPosition(static_cast<int>(eCell->text().size()));
}

// The caption reads Split when the current cell lies in a merge. Paste is enabled only when the
// clipboard holds text.
void Twnd_zentrix_SS::SheetMenuPopup() {
  const bool merged = FModel->Document().MergeAt(CurrentCell()) != nullptr;
  acMerge->setText(merged ? Text("lc_Split", "Split") : Text("lc_Merge", "Merge"));
  acPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
}

// If the current cell is inside a merge, that merge is split. Otherwise the selection is merged,
// and a single-cell selection does nothing.
void Twnd_zentrix_SS::acMergeExecute() {
  auto& merges = FModel->Document().Merges;
  if (const TCellRange* merged = FModel->Document().MergeAt(CurrentCell())) {
    // A copy is taken because erasing from merges invalidates the pointer MergeAt returned.
    const TCellRange range = *merged;
    merges.erase(std::find(merges.begin(), merges.end(), range));
    Sheet->setSpan(range.First.Row, range.First.Col, 1, 1);
    FModel->SetCentered(range, false);
    return;
  }
  const TCellRange range = SelectedRange();
  if (range.First == range.Last) return;
  // Merged ranges never overlap: those the new one touches are split first.
  for (auto it = merges.begin(); it != merges.end();) {
    // Two ranges overlap when, on both axes, each starts no later than the other ends. Example:
    // B2:C3 and C3:D4 share C3.
    const bool overlaps = it->First.Col <= range.Last.Col && range.First.Col <= it->Last.Col &&
                          it->First.Row <= range.Last.Row && range.First.Row <= it->Last.Row;
    if (!overlaps) {
      ++it;
      continue;
    }
    Sheet->setSpan(it->First.Row, it->First.Col, 1, 1);
    FModel->SetCentered(*it, false);
    it = merges.erase(it);
  }
  merges.push_back(range);
  // Span sizes count both ends. Example: B2:D3 spans 2 rows and 3 columns.
  Sheet->setSpan(range.First.Row, range.First.Col, range.Last.Row - range.First.Row + 1,
                 range.Last.Col - range.First.Col + 1);
  FModel->SetCentered(range, true);
  SelectRange(range);
}

// Rebuilds all view spans from the document's merges, after a load replaces them.
void Twnd_zentrix_SS::ApplySpans() {
  Sheet->clearSpans();
  for (const TCellRange& range : FModel->Document().Merges)
    Sheet->setSpan(range.First.Row, range.First.Col, range.Last.Row - range.First.Row + 1,
                   range.Last.Col - range.First.Col + 1);
}

void Twnd_zentrix_SS::acClearSelExecute() { FModel->ClearCells(SelectedRange()); }

void Twnd_zentrix_SS::acCellColorExecute() {
  // The dialog starts at white. A cancelled dialog returns an invalid colour, so nothing changes.
  const QColor colour = QColorDialog::getColor(Qt::white, this, QString(), QColorDialog::DontUseNativeDialog);
  if (colour.isValid()) SetSelectionColor(colour);
}

void Twnd_zentrix_SS::SetSelectionColor(const QColor& colour) { FModel->SetBackground(SelectedRange(), colour.rgb()); }

void Twnd_zentrix_SS::acCellFontExecute() {
  bool accepted = false;
  // Starts from the current cell's font, or from the view's font when the cell has none. The text
  // colour is always set to black.
  const QVariant current = FModel->data(Sheet->currentIndex(), Qt::FontRole);
  const QFont initial = current.isValid() ? current.value<QFont>() : Sheet->font();
  const QFont font = QFontDialog::getFont(&accepted, initial, this);
  if (accepted) SetSelectionFont(font, Qt::black);
}

void Twnd_zentrix_SS::SetSelectionFont(const QFont& font, const QColor& colour) {
  FModel->SetCellFont(SelectedRange(), font, colour.rgb());
}

// The same range goes on the clipboard as TSV text and as HTML, both written with the model's
// decimal point. The clipboard takes ownership of the QMimeData.
void Twnd_zentrix_SS::acCopyExecute() {
  const TCellRange range = SelectedRange();
  const char point = FModel->Point();
  auto* data = new QMimeData;
  data->setText(Q(sheet::RangeToTsv(FModel->Document().Cells, range, point)));
  data->setHtml(Q(sheet::RangeToHtml(FModel->Document().Cells, range, point)));
  QApplication::clipboard()->setMimeData(data);
}

// Copies first, then clears the contents of the range only, through ClearContents rather than the
// ClearCells used by Clear selected.
void Twnd_zentrix_SS::acCutExecute() {
  acCopyExecute();
  FModel->ClearContents(SelectedRange());
}

void Twnd_zentrix_SS::acPasteExecute() {
  const QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) return;
  const TCellRef at = CurrentCell();
  std::vector<std::pair<TCellRef, std::string>> inputs;
  const auto rows = sheet::ParseTsv(text.toStdString());
  // Pasted fields are clipped to the sheet from the current cell onward. Example: a three-field
  // row pasted one column from the right edge keeps two fields. All inputs go to the model in one
  // call.
  for (std::size_t r = 0; r < rows.size() && at.Row + static_cast<int>(r) < sheet::kRows; ++r)
    for (std::size_t c = 0; c < rows[r].size() && at.Col + static_cast<int>(c) < sheet::kColumns; ++c)
      inputs.emplace_back(TCellRef{at.Col + static_cast<int>(c), at.Row + static_cast<int>(r)}, rows[r][c]);
  FModel->SetInputs(inputs);
  SheetSelectCell();
}

// FFindTag 0 makes the dialog's first search start afresh. The find text is prefilled with the
// current cell's shown text.
void Twnd_zentrix_SS::acFindExecute() {
  if (!isVisible()) return;
  FFindTag = 0;
  rd->eFind->setText(FModel->ShownText(CurrentCell()));
  rd->eFind->selectAll();
  rd->show();
  rd->raise();
  rd->activateWindow();
}

// FFindTag 1 makes the search continue after the current cell.
void Twnd_zentrix_SS::acFindNextExecute() {
  if (!isVisible()) return;
  FFindTag = 1;
  rdFind();
}

void Twnd_zentrix_SS::rdFind() { FindCell(rd->eFind->text(), FFindTag == 1); }

// Empty text finds nothing and shows the not-found box. After any search FFindTag is 1, so further
// Find clicks continue from the found cell.
bool Twnd_zentrix_SS::FindCell(const QString& text, bool continuing) {
  std::optional<TCellRef> found;
  if (!text.isEmpty())
    found = sheet::FindCell(FModel->Document().Cells, text.toStdString(),
                            continuing ? std::optional<TCellRef>(CurrentCell()) : std::nullopt, FModel->Point());
  FFindTag = 1;
  if (!found) {
    InfoBox(Text("lc_TextNotFound", "Text not found"), Text("lc_Information", "Information"));
    return false;
  }
  SetCurrentCell(*found);
  return true;
}

void Twnd_zentrix_SS::acOpenExecute() {
  const QString name = OpenFileName(this, Text("lc_SheetOpen", "Open"), QDir::homePath(),
                                    Text("lc_SheetOpenFilter", "CSV files (*.csv);;All files (*)"));
  if (!name.isEmpty()) OpenFile(name);
}

// The read is capped at kMaxOpenBytes. Read and parse failures arrive as EZentrixError and leave
// the sheet untouched.
bool Twnd_zentrix_SS::OpenFile(const QString& fileName) {
  sheet::TSheetCells cells;
  try {
    // Bytes that are no UTF-8 (a file from a Windows code page) become U+FFFD, not broken text.
    const std::string bytes = ReadFileBytes(PathOf(fileName), kMaxOpenBytes);
    cells = sheet::ParseSheetCsv(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString());
  } catch (const EZentrixError& e) {
    ErrorBox(Text("lc_SheetNotOpened", "The file could not be opened: %1").arg(Q(e.what())));
    return false;
  }
  const auto& document = FModel->Document();
  // Confirmation is asked only when the sheet holds cells, styles or merges; a blank sheet is
  // replaced without asking.
  const bool holdsWork = !document.Cells.UsedCells().empty() || !document.Styles.empty() || !document.Merges.empty();
  if (holdsWork && !ConfirmBox(Text("lc_SheetReplace", "Replace the sheet's contents with the file's?"))) return false;
  FModel->ClearAll();
  FModel->SetInputs(cells.Inputs);
  // Rebuilds the view spans from the document's merges after the clear and load.
  ApplySpans();
  SetCurrentCell({0, 0});
  // Fields beyond the sheet's bounds are counted by the parser and reported after the load.
  if (cells.Dropped > 0)
    InfoBox(Text("lc_SheetDropped", "%1 fields lay outside the sheet's 26 columns and 1000 rows and were left out.")
                .arg(cells.Dropped));
  return true;
}

// The typed suffix decides the format. Any other suffix, or none, is decided by the chosen filter,
// which is appended. Examples: "budget" with the CSV filter becomes "budget.csv", and "report.txt"
// with the office filter becomes "report.txt.xlsx".
void Twnd_zentrix_SS::acSaveExecute() {
  const QString office = Text("lc_SheetOfficeFilter", "Office files (*.xlsx)");
  const QString csv = Text("lc_SheetCsvFilter", "CSV files (*.csv)");
  QString filter = office;
  QString name = SaveFileName(this, Text("lc_SheetSaveAs", "Save as"), QDir::homePath(),
                              office + QStringLiteral(";;") + csv, &filter);
  if (name.isEmpty()) return;
  const QString suffix = QFileInfo(name).suffix().toLower();
  bool asCsv = suffix == QLatin1String("csv");
  if (suffix != QLatin1String("csv") && suffix != QLatin1String("xlsx")) {
    asCsv = filter == csv;
    name += asCsv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
  }
  SaveFile(name, asCsv);
}

// CSV carries only the cells and is written atomically. The xlsx writer receives the whole
// document.
bool Twnd_zentrix_SS::SaveFile(const QString& fileName, bool csv) {
  try {
    if (csv) {
      WriteFileAtomic(PathOf(fileName), sheet::SheetToCsv(FModel->Document().Cells));
    } else {
      sheet::WriteSheetXlsx(FModel->Document(), PathOf(fileName));
    }
  } catch (const EZentrixError& e) {
    ErrorBox(Text("lc_SheetNotSaved", "The sheet was not saved: %1").arg(Q(e.what())));
    return false;
  }
  return true;
}

// Reference cycles take precedence over keep errors. At most kCycleCellsShown cells are named; ten
// cycle cells show eight names and an ellipsis. With no cycle, the line shows the last keep error,
// empty when the last write succeeded.
void Twnd_zentrix_SS::ShowStatus() {
  const std::vector<TCellRef> cycle = FModel->Document().Cells.CycleCells();
  if (!cycle.empty()) {
    QStringList names;
    for (std::size_t i = 0; i < cycle.size() && i < kCycleCellsShown; ++i) names << Q(sheet::CellName(cycle[i]));
    if (cycle.size() > kCycleCellsShown) names << QStringLiteral("…");
    lStat->setText(Text("lc_SheetCycle", "Reference cycle: %1").arg(names.join(QStringLiteral(", "))));
  } else {
    lStat->setText(FKeepError);
  }
}

// FRestored is set before any early return, so WriteKept may write even when there is no kept file
// to read.
void Twnd_zentrix_SS::RestoreKept() {
  FRestored = true;
  if (FContext.DataFolder.empty()) return;
  const fs::path file = StoreFile(FContext.DataFolder);
  std::error_code error;
  if (!fs::exists(file, error)) return;
  try {
    sheet::LoadSheetStore(ReadFileBytes(file), FModel->Document());
  } catch (const EZentrixError& e) {
    // Set aside, not overwritten: what it holds may still be worth having.
    fs::path aside = file;
    // Example: Spreadsheet.json is moved to Spreadsheet.json.unreadable. A failed rename is only
    // recorded in error and not reported.
    aside += ".unreadable";
    fs::rename(file, aside, error);
    InfoBox(
        Text("lc_SheetKeptUnreadable", "The sheet kept from the last run could not be read (%1). It was moved to %2.")
            .arg(Q(e.what()), Q(aside.string())));
    return;
  }
  FModel->DocumentReplaced();
  ApplySpans();
  SetCurrentCell({0, 0});
  // The loaded sheet counts as unchanged, so nothing is written back until the next edit.
  FChanged = false;
  FKeepTimer.stop();
}

// Returns nullopt on success or when there is nothing to write, otherwise the error text. Nothing
// is written before the kept sheet was read, so an empty sheet cannot replace it.
std::optional<std::string> Twnd_zentrix_SS::WriteKept() {
  FKeepTimer.stop();
  if (!FRestored || !FChanged || FContext.DataFolder.empty()) return std::nullopt;
  try {
    std::error_code ignored;
    fs::create_directories(FContext.DataFolder, ignored);
    WriteFileAtomic(StoreFile(FContext.DataFolder), sheet::SheetStoreText(FModel->Document()));
    // FChanged is cleared only after a successful write, so a failed write is retried on the next
    // keep.
    FChanged = false;
    return std::nullopt;
  } catch (const EZentrixError& e) {
    return std::string(e.what());
  }
}

// Shows or clears the keep error on the status line.
void Twnd_zentrix_SS::KeepSheet() {
  const std::optional<std::string> error = WriteKept();
  FKeepError = error ? Text("lc_SheetNotKept", "The sheet could not be kept: %1").arg(Q(*error)) : QString();
  ShowStatus();
}

void Twnd_zentrix_SS::BeforeExit() { KeepSheet(); }

// The kept sheet is loaded on the first show only.
void Twnd_zentrix_SS::FormShow() {
  TToolWindow::FormShow();
  if (!FRestored) RestoreKept();
}

void Twnd_zentrix_SS::hideEvent(QHideEvent* event) {
  TToolWindow::hideEvent(event);
  KeepSheet();
}

// With no edit open, Escape closes the window through acClose.
void Twnd_zentrix_SS::EscapePressed() {
  // Escape first leaves an edit in place, as it does everywhere else.
  if (Sheet->Editing()) {
    Sheet->FinishEditing(false);
    Sheet->setFocus();
    return;
  }
  acClose->trigger();
}

// A right click on the entry line clears it, since its context menu is turned off.
bool Twnd_zentrix_SS::eventFilter(QObject* watched, QEvent* event) {
  if (watched == eCell && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    eCell->clear();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == eCell && NoModifiers(*key)) {
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          EnterCell();
          return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
          // Arrow keys move the caret while the entry line holds text; only in an empty entry line
          // do they hand focus to the sheet.
          if (!eCell->text().isEmpty()) break;
          Sheet->setFocus();
          return true;
        default:
          break;
      }
    }
    // Outside an edit, Delete clears the contents of the selection and F5 repaints the cells.
    // Every other event goes to the base filter.
    if (watched == Sheet && NoModifiers(*key) && !Sheet->Editing()) {
      if (key->key() == Qt::Key_Delete) {
        FModel->ClearContents(SelectedRange());
        SheetSelectCell();
        return true;
      }
      if (key->key() == Qt::Key_F5) {
        Sheet->viewport()->update();
        return true;
      }
    }
  }
  return TToolWindow::eventFilter(watched, event);
}

}  // namespace zentrix
