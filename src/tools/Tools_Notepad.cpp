/*
 * Implements a notepad window on a QScintilla editor. Files up to 512 MiB are read, their encoding
 * and byte order mark are detected, and saving writes the text back in that encoding, atomically
 * and with a backup. A modified text is written to a recovery file in the data folder 2 s after
 * its last change and when the window is destroyed; the file is removed whenever the text becomes
 * unmodified, and it is offered back once, after the window is first shown. The popup menu's
 * actions, the find-and-replace dialog and printing all work on the editor's UTF-8 buffer through
 * Scintilla messages.
 */
#include "tools/Tools_Notepad.h"

#include <Qsci/qsciprinter.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <future>
#include <string>

#include "core/Exceptions.h"
#include "core/FileUtils.h"
#include "engines/NotepadTexts.h"
#include "gui/FileDialogs.h"
#include "gui/LocalizationController.h"
#include "gui/MessageBoxes.h"
#include "gui/PrintDialogs.h"
#include "gui/QtHelpers.h"
#include "tools/ToolActions.h"

namespace zentrix {
namespace {

namespace fs = std::filesystem;

// The largest file the notepad opens.
constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;
// A modified text goes to the recovery file this long after its last change.
constexpr int kRecoveryDelayMs = 2000;
// The smallest width of the status bar's encoding panel.
constexpr int kStatusPanel0Width = 60;

// Only URLs that name local files count; null data, or data without URLs, gives an empty list.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

// Converts to UTF-8, which the text engines and the file paths take.
std::string ToStd(const QString& text) { return text.toStdString(); }

// The editor's pages with the title in the header on the left and "page/pages" in the footer on
// the right; the page count comes from a first run through the same layout.
class TNotepadPrinter : public QsciPrinter {
 public:
  // Margins are 10 mm left, 15 mm top, 10 mm right and 10 mm bottom; word wrap breaks long lines
  // onto the paper instead of cutting them.
  TNotepadPrinter() : QsciPrinter(QPrinter::HighResolution) {
    setCopyCount(1);
    setPageMargins(QMarginsF(10, 15, 10, 10), QPageLayout::Millimeter);
    setFullPage(false);
    setWrapMode(QsciScintilla::WrapWord);
  }

  // The header's text, the file name; Font gives the header and footer their family, drawn at 10
  // points.
  QString Title;
  QFont Font;
  // PageCount is the total the footer shows and must be set before the real print; PagesLaidOut
  // counts every page formatPage is asked for.
  int PageCount = 0;
  int PagesLaidOut = 0;

  // Reserves a 10 mm band for the header and for the footer and shrinks area between them with a
  // 0.5 mm gap. At 600 dpi one millimetre is about 23.6 dots, so the band is 236 dots and the text
  // indent 47.
  void formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) override {
    // Counted whether or not the page is drawn, so a pass into a scratch file counts the same
    // pages.
    ++PagesLaidOut;
    const double perMm = resolution() / 25.4;
    const int band = static_cast<int>(10 * perMm);  // header and footer, 10 mm each
    const int indent = static_cast<int>(2 * perMm);
    const int inner = static_cast<int>(0.5 * perMm);
    const QRect header(area.left(), area.top(), area.width(), band);
    const QRect footer(area.left(), area.bottom() - band + 1, area.width(), band);
    if (drawing) {
      painter.save();
      QFont font = Font;
      font.setPointSizeF(10);
      painter.setFont(font);
      painter.setPen(Qt::black);
      painter.drawText(header.adjusted(indent, 0, -indent, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       Title);
      painter.drawText(footer.adjusted(indent, 0, -indent, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                       QStringLiteral("%1/%2").arg(pageNumber).arg(PageCount));
      painter.restore();
    }
    // The editor's text goes only into what is left of area.
    area.setTop(header.bottom() + 1 + inner);
    area.setBottom(footer.top() - 1 - inner);
  }
};

}  // namespace

void TNotepadEditor::dragEnterEvent(QDragEnterEvent* event) {
  // Files are accepted here; any other drag, such as text, goes to the editor's own handling.
  if (!LocalFiles(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  QsciScintilla::dragEnterEvent(event);
}

void TNotepadEditor::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalFiles(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  QsciScintilla::dragMoveEvent(event);
}

void TNotepadEditor::dropEvent(QDropEvent* event) {
  const QStringList files = LocalFiles(event->mimeData());
  if (!files.isEmpty()) {
    event->acceptProposedAction();
    // Dropped files are handed to the window rather than inserted as text.
    emit FilesDropped(files);
    return;
  }
  QsciScintilla::dropEvent(event);
}

Twnd_zentrix_Notepad::Twnd_zentrix_Notepad(QWidget* owner, const TToolContext& context)
    : TToolWindow(owner, context, TToolKind::tkNotepad), FContext(context) {
  Editor = new TNotepadEditor(this);
  Editor->setObjectName(QStringLiteral("Editor"));
  // The buffer holds UTF-8; EditorBytes, SetEditorBytes and the recovery file rely on this.
  Editor->setUtf8(true);
  QFont font(QStringLiteral("Courier New"));
  // Where Courier New is missing, a monospaced face rather than what the locale prefers.
  font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                    QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
  font.setStyleHint(QFont::TypeWriter);
  // 11 pixels at 96 dots per inch, in points, so that a page prints it at the size it shows.
  font.setPointSizeF(8.25);
  // Drawn without antialiasing.
  font.setStyleStrategy(QFont::NoAntialias);
  Editor->setFont(font);
  Editor->setMarginsFont(font);
  Editor->setMarginType(0, QsciScintilla::NumberMargin);
  Editor->setMarginLineNumbers(0, true);
  // Wide enough for five digits plus 15 px; the Line numbers toggle uses the same width when it
  // shows the margin again.
  Editor->setMarginWidth(0, QFontMetrics(font).horizontalAdvance(QStringLiteral("99999")) + 15);
  // Hides the symbol margin.
  Editor->setMarginWidth(1, 0);
  Editor->setCaretLineVisible(true);
  // The caret's line is shaded in the palette's tooltip colour.
  Editor->setCaretLineBackgroundColor(palette().color(QPalette::ToolTipBase));
  Editor->setEdgeMode(QsciScintilla::EdgeLine);
  Editor->setEdgeColumn(1024);
  // A fixed scroll width, without tracking, keeps the horizontal scroll bar's range from following
  // the longest line.
  Editor->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 65536UL);
  Editor->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 0UL);
  Editor->setWrapMode(QsciScintilla::WrapWord);
  Editor->setAutoIndent(true);
  Editor->setIndentationsUseTabs(false);
  Editor->setTabIndents(true);
  Editor->setBackspaceUnindents(true);
  Editor->setTabWidth(8);
  // Alt-drag makes a column selection; virtual space lets such a selection and the caret go past
  // line ends, which the status bar counts in Col.
  Editor->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONMODIFIER,
                        static_cast<unsigned long>(QsciScintillaBase::SCMOD_ALT));
  Editor->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                        static_cast<unsigned long>(QsciScintillaBase::SCVS_RECTANGULARSELECTION |
                                                   QsciScintillaBase::SCVS_USERACCESSIBLE));
  // The menu is built by hand so that PopupMenuPopup can set its actions' states first.
  Editor->setContextMenuPolicy(Qt::CustomContextMenu);

  sb = new QStatusBar(this);
  sb->setObjectName(QStringLiteral("sb"));
  sb->setSizeGripEnabled(true);
  sbEncoding = new QLabel(sb);
  sbEncoding->setObjectName(QStringLiteral("sbEncoding"));
  sbEncoding->setTextFormat(Qt::PlainText);
  sbEncoding->setAlignment(Qt::AlignCenter);
  sbEncoding->setMinimumWidth(kStatusPanel0Width);
  sbStatus = new QLabel(sb);
  sbStatus->setObjectName(QStringLiteral("sbStatus"));
  sbStatus->setTextFormat(Qt::PlainText);
  sbStatus->setMinimumWidth(50);
  sb->addWidget(sbEncoding);
  sb->addWidget(sbStatus, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // A 5 px margin around the editor only; the status bar lies flush with the window's edges.
  auto* panel = new QVBoxLayout;
  panel->setContentsMargins(5, 5, 5, 5);
  panel->addWidget(Editor);
  layout->addLayout(panel, 1);
  layout->addWidget(sb);

  rd = new TFindReplaceDialog(this);
  // The find and replace dialog is a separate window of its own.
  rd->setWindowFlag(Qt::Dialog);

  acNew = MakeAction(this, "acNew", QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N));
  acOpen = MakeAction(this, "acOpen", QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  acSave = MakeAction(this, "acSave", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
  acSaveAs = MakeAction(this, "acSaveAs", QStringLiteral("Save as..."));
  acPrint = MakeAction(this, "acPrint", QStringLiteral("Print..."));
  acUndo = MakeAction(this, "acUndo", QStringLiteral("Undo"), QKeySequence(Qt::ALT | Qt::Key_Backspace));
  acRedo = MakeAction(this, "acRedo", QStringLiteral("Redo"), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace));
  acCut = MakeAction(this, "acCut", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  acCopy = MakeAction(this, "acCopy", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  acPaste = MakeAction(this, "acPaste", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  acSelectAll = MakeAction(this, "acSelectAll", QStringLiteral("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A));
  acFind = MakeAction(this, "acFind", QStringLiteral("Find and replace..."), QKeySequence(Qt::CTRL | Qt::Key_F));
  acFindNext = MakeAction(this, "acFindNext", QStringLiteral("Find next"), QKeySequence(Qt::Key_F3));
  acWordWrap = MakeAction(this, "acWordWrap", QStringLiteral("Word wrap"), QKeySequence(Qt::CTRL | Qt::Key_W));
  acAutoIndent = MakeAction(this, "acAutoIndent", QStringLiteral("Automatic indentation"));
  acVertSelect = MakeAction(this, "acVertSelect", QStringLiteral("Column selection"));
  acGutter = MakeAction(this, "acGutter", QStringLiteral("Line numbers"));
  acClose = MakeAction(this, "acClose", QStringLiteral("Close"));
  acExit = MakeAction(this, "acExit", QStringLiteral("Exit"));
  // These four actions show a check mark; PopupMenuPopup sets it from the editor before the menu
  // opens.
  for (QAction* toggle : {acWordWrap, acAutoIndent, acVertSelect, acGutter}) toggle->setCheckable(true);

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  PopupMenu->addActions({acNew, acOpen, acSave, acSaveAs, acPrint});
  PopupMenu->addSeparator();
  PopupMenu->addActions({acUndo, acRedo});
  PopupMenu->addSeparator();
  PopupMenu->addActions({acCut, acCopy, acPaste});
  PopupMenu->addSeparator();
  PopupMenu->addAction(acSelectAll);
  PopupMenu->addSeparator();
  PopupMenu->addActions({acFind, acFindNext});
  PopupMenu->addSeparator();
  mmOptions = PopupMenu->addMenu(QStringLiteral("Options"));
  mmOptions->setObjectName(QStringLiteral("mmOptions"));
  mmOptions->addActions({acWordWrap, acAutoIndent, acVertSelect});
  mmOptions->addSeparator();
  mmOptions->addAction(acGutter);
  mmEncoding = PopupMenu->addMenu(QStringLiteral("Encoding"));
  mmEncoding->setObjectName(QStringLiteral("mmEncoding"));
  // The encoding submenu stays hidden; the encoding is chosen in Save as.
  mmEncoding->menuAction()->setVisible(false);
  PopupMenu->addSeparator();
  PopupMenu->addAction(acClose);

  connect(acNew, &QAction::triggered, this, [this] { acNewExecute(); });
  connect(acOpen, &QAction::triggered, this, [this] { acOpenExecute(); });
  connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
  connect(acSaveAs, &QAction::triggered, this, [this] { acSaveAsExecute(); });
  connect(acPrint, &QAction::triggered, this, [this] { acPrintExecute(); });
  // Edit actions go straight to the editor's own slots.
  connect(acUndo, &QAction::triggered, Editor, &QsciScintilla::undo);
  connect(acRedo, &QAction::triggered, Editor, &QsciScintilla::redo);
  connect(acCut, &QAction::triggered, Editor, &QsciScintilla::cut);
  connect(acCopy, &QAction::triggered, Editor, &QsciScintilla::copy);
  connect(acPaste, &QAction::triggered, Editor, &QsciScintilla::paste);
  connect(acSelectAll, &QAction::triggered, Editor, [this] { Editor->selectAll(true); });
  connect(acFind, &QAction::triggered, this, [this] { acFindExecute(); });
  connect(acFindNext, &QAction::triggered, this, [this] { acFindNextExecute(); });
  connect(acWordWrap, &QAction::triggered, this, [this] {
    // The toggle reads the editor's wrap mode, not the action's check state: any wrap mode turns
    // wrapping off.
    Editor->setWrapMode(Editor->wrapMode() == QsciScintilla::WrapNone ? QsciScintilla::WrapWord
                                                                      : QsciScintilla::WrapNone);
  });
  connect(acAutoIndent, &QAction::triggered, this, [this] { Editor->setAutoIndent(!Editor->autoIndent()); });
  connect(acVertSelect, &QAction::triggered, this, [this] {
    // Switches between stream selection and rectangular selection, according to the current mode.
    const bool column =
        Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONMODE) == QsciScintillaBase::SC_SEL_RECTANGLE;
    Editor->SendScintilla(
        QsciScintillaBase::SCI_SETSELECTIONMODE,
        static_cast<unsigned long>(column ? QsciScintillaBase::SC_SEL_STREAM : QsciScintillaBase::SC_SEL_RECTANGLE));
  });
  connect(acGutter, &QAction::triggered, this, [this] {
    // A width of 0 hides the line numbers; RestoreProperties and SaveProperties use the same test.
    Editor->setMarginWidth(
        0, Editor->marginWidth(0) > 0 ? 0 : Editor->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 15);
  });
  connect(acClose, &QAction::triggered, this, [this] { close(); });
  // Exit is in no menu; Escape triggers it through EscapePressed.
  connect(acExit, &QAction::triggered, this, [this] { close(); });

  connect(Editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupMenuPopup();
    PopupMenu->popup(Editor->mapToGlobal(at));
  });
  connect(Editor, &TNotepadEditor::FilesDropped, this, &Twnd_zentrix_Notepad::EditorDropFiles);
  connect(Editor, &QsciScintilla::cursorPositionChanged, this, [this] { EditorStatusChange(); });
  connect(Editor, &QsciScintilla::selectionChanged, this, [this] { EditorStatusChange(); });
  connect(Editor, &QsciScintilla::linesChanged, this, [this] { EditorStatusChange(); });
  connect(Editor, &QsciScintilla::textChanged, this, [this] {
    EditorStatusChange();
    // The single-shot timer restarts on each change, so the recovery file is written 2 s after the
    // last change, not after the first.
    if (Editor->isModified()) FRecoveryTimer.start();
  });
  connect(Editor, &QsciScintilla::modificationChanged, this, [this](bool modified) {
    // A text that becomes unmodified (saved, new, loaded or let go at exit) no longer needs its
    // recovery file.
    if (!modified) DropRecovery();
  });
  connect(rd, &TFindReplaceDialog::Find, this, [this] { rdFind(); });
  connect(rd, &TFindReplaceDialog::Replace, this, [this](bool all) { rdReplace(all); });
  connect(rd, &TFindReplaceDialog::Closed, this, [this] {
    // Focus goes back to the editor only while this window is shown.
    if (isVisible()) Editor->setFocus();
  });

  FRecoveryTimer.setSingleShot(true);
  FRecoveryTimer.setInterval(kRecoveryDelayMs);
  connect(&FRecoveryTimer, &QTimer::timeout, this, [this] { WriteRecovery(); });

  if (context.LangCtrl != nullptr) {
    context.LangCtrl->AddWindow(this);
    connect(context.LangCtrl, &TLocalizationController::LanguageChanged, this, [this] { LangCtrlLanguageChanged(); });
  }
  // Untitled at first, with the encoding and the status shown before any file is opened.
  SetFileName({});
  ShowEncoding();
  EditorStatusChange();
}

Twnd_zentrix_Notepad::~Twnd_zentrix_Notepad() {
  // The last chance for a text nobody was asked about.
  if (Editor->isModified()) WriteRecovery();
}

QString Twnd_zentrix_Notepad::Text(const char* key, const char* english) const {
  // The current language's text for key, or english when there is none.
  return Q(FContext.TextsOrDefaults().Get(key, english));
}

bool Twnd_zentrix_Notepad::Modified() const { return Editor->isModified(); }

void Twnd_zentrix_Notepad::LangCtrlLanguageChanged() {
  // The title and the status line are built from localised texts, so both are rebuilt.
  SetFileName(FFilename);
  EditorStatusChange();
}

void Twnd_zentrix_Notepad::SetFileName(const QString& name) {
  FFilename = name;
  // NotepadCaption builds the title from the localised name and the file name.
  setWindowTitle(Q(NotepadCaption(ToStd(Text("lc_Notepad", "Notepad")), ToStd(name))));
}

void Twnd_zentrix_Notepad::ShowEncoding() { sbEncoding->setText(Q(EncodingName(FEnc))); }

QByteArray Twnd_zentrix_Notepad::EditorBytes() const {
  // The length in bytes, so a NUL inside the text does not end it.
  const long length = Editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH);
  // Points into the editor's own buffer and does not copy it; the result is valid only until the
  // next edit.
  const char* text =
      static_cast<const char*>(Editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  return QByteArray::fromRawData(text, static_cast<qsizetype>(length));
}

void Twnd_zentrix_Notepad::SetEditorBytes(const std::string& utf8) {
  // Without undo: the history would keep a copy of the whole text only to be dropped.
  Editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
  // Text that arrives with wrapping on is laid out line by line before the call returns (seconds
  // for a large file); wrapping switched on afterwards runs in the editor's idle time, screen first.
  const QsciScintilla::WrapMode wrap = Editor->wrapMode();
  Editor->setWrapMode(QsciScintilla::WrapNone);
  // With undo collection off, the old text leaves no undo step either.
  Editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  // With the length, so that NUL characters of the file stay in the text.
  Editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
  Editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
  // Caret at the start, the undo history emptied and the text unmodified, so a loaded file reads
  // as unchanged.
  Editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
  Editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  Editor->setModified(false);
  Editor->setWrapMode(wrap);
}

void Twnd_zentrix_Notepad::EditorStatusChange() {
  TEditorStatus status;
  const auto pos = static_cast<unsigned long>(Editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
  const auto line = static_cast<unsigned long>(Editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos));
  const long lineStart = Editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  const long lineEnd = Editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
  const auto main = static_cast<unsigned long>(Editor->SendScintilla(QsciScintillaBase::SCI_GETMAINSELECTION));
  const long virtualSpace = Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, main);
  // Row and Col are 1-based.
  status.Row = static_cast<std::int64_t>(line) + 1;
  // Col counts characters, not bytes: a caret after "añb" is 4 bytes into the line, which gives 3
  // characters and Col 4. Virtual space beyond the line's end is added on top.
  status.Col = Editor->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart),
                                     static_cast<long>(pos)) +
               virtualSpace + 1;
  // Chr is shown only when the caret stands on a real character before the line's end.
  if (virtualSpace == 0 && static_cast<long>(pos) < lineEnd) {
    const long next = Editor->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, pos);
    // Taken as UCS-4, so a character outside the BMP gives its full code point instead of a
    // surrogate.
    const QList<uint> chars = Editor->text(static_cast<int>(pos), static_cast<int>(next)).toUcs4();
    if (!chars.isEmpty()) status.Chr = chars.front();
  }
  status.Cnt = Editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  const long selections = Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS);
  // A column selection consists of several selections; Sel counts the characters of all of them.
  for (long i = 0; i < selections; ++i) {
    const long start = Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i));
    const long end = Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i));
    status.Sel += Editor->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), end);
  }
  sbStatus->setText(Q(EditorStatusText(
      ToStd(Text("lc_EditorStatus", "Row: %d   Col: %d   Chr: %d(%xh)   Cnt: %d   Sel: %d")), status)));
}

void Twnd_zentrix_Notepad::CheckSave() {
  // Asks only about a modified text; if the answer is no, the caller goes on and the changes are
  // lost.
  if (!Editor->isModified()) return;
  if (ConfirmBox(Text("lc_SaveNotepad", "Save changes in Notepad?"), Text("lc_Confirmation", "Confirmation")))
    acSaveExecute();
}

bool Twnd_zentrix_Notepad::OpenFile(const QString& fileName) {
  std::string bytes;
  try {
    // A read error or a file over 512 MiB is shown, and false is returned with the editor
    // unchanged.
    bytes = ReadFileBytes(fs::path(ToStd(fileName)), kMaxFileBytes);
  } catch (const EZentrixError& error) {
    ErrorBox(Q(error.what()));
    return false;
  }
  TOpenedText opened;
  if (HasByteOrderMark(bytes)) {
    // A BOM fixes the encoding, so the text is decoded before it is loaded.
    opened = OpenText(std::move(bytes));
    SetEditorBytes(opened.Text.Utf8);
  } else {
    // Most files are UTF-8: the editor takes the bytes as such while another thread checks them.
    auto check = std::async(std::launch::async, [&bytes] { return IsUtf8Text(bytes); });
    SetEditorBytes(bytes);
    if (check.get()) {
      // UTF-8 without a BOM: the text already in the editor stays.
      opened.Detected = {TTextEncoding::teUTF8, false, 0};
    } else {
      opened = OpenText(std::move(bytes));
      // Not UTF-8: the decoded text replaces what was loaded.
      SetEditorBytes(opened.Text.Utf8);
    }
  }
  SetFileName(fileName);
  FEnc = opened.Detected.Encoding;
  FBOM = opened.Detected.Bom;
  ShowEncoding();
  FLossless = opened.Text.Lossless;
  if (!FLossless) {
    // The message names the offset of the first byte that could not be decoded.
    ErrorBox(Text("lc_NotepadUndecodable",
                  "Some bytes of \"%1\" are not %2 text (the first at offset %3); they show as \xEF\xBF\xBD and "
                  "saving would change them.")
                 .arg(fileName, Q(EncodingName(FEnc)), QString::number(opened.Text.FirstBad)));
  }
  EditorStatusChange();
  return true;
}

bool Twnd_zentrix_Notepad::SaveFile() {
  const QByteArray text = EditorBytes();
  // Encodes the editor's UTF-8 into the file's encoding with its BOM setting.
  const TEncodedText encoded =
      EncodeText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), FEnc, FBOM);
  if (!encoded.Bytes) {
    // FirstBad is an offset into the editor's bytes, so the editor's line lookup maps it to a
    // line.
    const long line =
        Editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(encoded.FirstBad));
    ErrorBox(Text("lc_NotepadCannotEncode",
                  "\"%1\" is not saved: %2 cannot hold the character U+%3 in line %4. Save it as UTF-8 or UTF-16.")
                 .arg(FFilename, Q(EncodingName(FEnc)),
                      QStringLiteral("%1").arg(static_cast<uint>(encoded.BadChar), 4, 16, QLatin1Char('0')).toUpper(),
                      QString::number(line + 1)));
    return false;
  }
  // A text that was not read losslessly is saved only after the user agrees to lose the
  // undecodable bytes.
  if (!FLossless && !ConfirmBox(Text("lc_NotepadOverwriteUndecodable",
                                     "The bytes of \"%1\" that could not be read will be replaced. Save anyway?")
                                    .arg(FFilename),
                                Text("lc_Confirmation", "Confirmation")))
    return false;
  const std::string name = ToStd(FFilename);
  try {
    // The file is replaced atomically, with the old file kept under BackupName.
    WriteFileAtomicWithBackup(fs::path(name), *encoded.Bytes, fs::path(BackupName(name)));
  } catch (const EZentrixError& error) {
    ErrorBox(Q(error.what()));
    return false;
  }
  // The file now holds exactly the text, so a later save asks no more.
  FLossless = true;
  // Becoming unmodified removes the recovery file through modificationChanged.
  Editor->setModified(false);
  return true;
}

void Twnd_zentrix_Notepad::acNewExecute() {
  CheckSave();
  SetFileName({});
  // Runs whatever CheckSave's answer was; FEnc and FBOM are kept from the previous text.
  Editor->clear();
  Editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  Editor->setModified(false);
  FLossless = true;
  EditorStatusChange();
}

void Twnd_zentrix_Notepad::acOpenExecute() {
  // The dialog starts in the current file's folder.
  const QString folder = FFilename.isEmpty() ? QString() : QFileInfo(FFilename).absolutePath();
  const QString name = OpenFileName(this, Text("lc_NotepadOpen", "Open"), folder,
                                    Text("lc_NotepadFilter", "Text files (*.txt);;All files (*)"));
  if (name.isEmpty()) return;
  // Asked only after a file was chosen, so cancelling the dialog asks nothing.
  CheckSave();
  // If opening fails, the old text stays in the editor.
  OpenFile(name);
}

void Twnd_zentrix_Notepad::acSaveExecute() {
  if (FFilename.isEmpty()) {
    acSaveAsExecute();
    return;
  }
  SaveFile();
}

void Twnd_zentrix_Notepad::acSaveAsExecute() {
  // The choice starts at the current encoding; the chosen index is taken as the TTextEncoding
  // value, and anything outside 0 to 3 leaves FEnc as it is.
  int choice = static_cast<int>(FEnc);
  const QString folder = FFilename.isEmpty() ? QString() : FFilename;
  const QString name = SaveFileNameWithChoice(
      this, Text("lc_NotepadSaveAs", "Save as"), folder, Text("lc_NotepadFilter", "Text files (*.txt);;All files (*)"),
      QStringLiteral("txt"), Text("lc_NotepadEncoding", "Encoding:"),
      {QStringLiteral("UTF8"), QStringLiteral("UTF16LE"), QStringLiteral("UTF16BE"), QStringLiteral("ANSI")}, choice);
  if (name.isEmpty()) return;
  SetFileName(name);
  if (choice >= 0 && choice <= 3) FEnc = static_cast<TTextEncoding>(choice);
  ShowEncoding();
  // Saves under the new name; FBOM is kept from the previous text.
  acSaveExecute();
}

void Twnd_zentrix_Notepad::acPrintExecute() {
  TNotepadPrinter printer;
  // Cancelling the printer dialog prints nothing.
  if (!PrinterSetup(this, printer)) return;
  printer.Title = FFilename;
  printer.Font = Editor->font();
  // The same layout into a scratch file first, for the number of pages the footer shows.
  QTemporaryDir scratch;
  TNotepadPrinter counter;
  counter.setPageLayout(printer.pageLayout());
  counter.setResolution(printer.resolution());
  counter.setOutputFormat(QPrinter::PdfFormat);
  counter.setOutputFileName(scratch.filePath(QStringLiteral("count.pdf")));
  counter.Font = printer.Font;
  counter.printRange(Editor);
  printer.PageCount = counter.PagesLaidOut;
  // The count is set before the real print, whose footers use it.
  if (!printer.printRange(Editor)) ErrorBox(Text("lc_NotepadPrintFailed", "The text could not be printed."));
}

void Twnd_zentrix_Notepad::EditorDropFiles(const QStringList& files) {
  if (files.isEmpty()) return;
  CheckSave();
  // Only the first dropped file is opened.
  OpenFile(files.front());
}

void Twnd_zentrix_Notepad::PopupMenuPopup() {
  acWordWrap->setChecked(Editor->wrapMode() != QsciScintilla::WrapNone);
  // Save is enabled only for a modified text.
  acSave->setEnabled(Editor->isModified());
  acUndo->setEnabled(Editor->isUndoAvailable());
  acRedo->setEnabled(Editor->isRedoAvailable());
  const bool selection = Editor->hasSelectedText();
  // Cut needs a selection in an editable text; Paste follows what Scintilla says it can paste.
  acCut->setEnabled(selection && !Editor->isReadOnly());
  acCopy->setEnabled(selection);
  acPaste->setEnabled(Editor->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
  acAutoIndent->setChecked(Editor->autoIndent());
  acVertSelect->setChecked(Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONMODE) ==
                           QsciScintillaBase::SC_SEL_RECTANGLE);
  acGutter->setChecked(Editor->marginWidth(0) > 0);
}

void Twnd_zentrix_Notepad::acFindExecute() {
  // The dialog is not opened for a hidden window.
  if (!isVisible()) return;
  rd->SetDown(false);
  QString word = Editor->selectedText();
  // A multi-line or empty selection is replaced by the word at the caret, which is empty when the
  // caret is not on a word.
  if (word.isEmpty() || word.contains(QLatin1Char('\n'))) {
    const auto pos = static_cast<unsigned long>(Editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const long start = Editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, pos, 1L);
    const long end = Editor->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, pos, 1L);
    word = Editor->text(static_cast<int>(start), static_cast<int>(end));
  }
  rd->eFind->setText(word);
  rd->eFind->selectAll();
  rd->show();
  rd->raise();
  rd->activateWindow();
}

void Twnd_zentrix_Notepad::acFindNextExecute() {
  if (!isVisible()) return;
  // Searches with the dialog's current fields, without showing the dialog.
  rd->SetDown(true);
  rdFind();
}

namespace {

// One search in the target range [from, to) of the editor (backwards when from > to); the match
// is left as the target.
bool SearchIn(QsciScintilla& editor, const QByteArray& needle, int flags, long from, long to) {
  // An empty needle fails without touching the target; SCI_SEARCHINTARGET returns the match's
  // position, or -1 when there is none.
  if (needle.isEmpty()) return false;
  editor.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
  editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(from));
  editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(to));
  return editor.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, static_cast<uintptr_t>(needle.size()),
                              needle.constData()) >= 0;
}

}  // namespace

void Twnd_zentrix_Notepad::rdFind() {
  const bool down = rd->Down();
  const int flags = (rd->cbMatchCase->isChecked() ? QsciScintillaBase::SCFIND_MATCHCASE : 0) |
                    (rd->cbWholeWord->isChecked() ? QsciScintillaBase::SCFIND_WHOLEWORD : 0);
  // Closes the dialog as accepted before searching.
  if (rd->isVisible()) rd->done(QDialog::Accepted);
  const long selStart = Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long selEnd = Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  const long length = Editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH);
  const QByteArray needle = rd->eFind->text().toUtf8();
  // No wrap-around: downwards the search runs from the selection's end to the end of the text,
  // upwards from the selection's start back to 0. A selection of 10 to 15 searched downwards
  // starts at 15, so the match already selected is not found again.
  if (!SearchIn(*Editor, needle, flags, down ? selEnd : selStart, down ? length : 0)) {
    InfoBox(Text("lc_TextNotFound", "Text not found"), Text("lc_Information", "Information"));
    return;
  }
  const long start = Editor->SendScintilla(QsciScintillaBase::SCI_GETTARGETSTART);
  const long end = Editor->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
  // The match becomes the selection, which is where the next search starts.
  Editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
}

void Twnd_zentrix_Notepad::rdReplace(bool all) {
  const int flags = (rd->cbMatchCase->isChecked() ? QsciScintillaBase::SCFIND_MATCHCASE : 0) |
                    (rd->cbWholeWord->isChecked() ? QsciScintillaBase::SCFIND_WHOLEWORD : 0);
  if (rd->isVisible()) rd->done(QDialog::Accepted);
  const QByteArray needle = rd->eFind->text().toUtf8();
  const QByteArray replacement = rd->eReplace->text().toUtf8();
  // Starts at the selection's start, so a match that is already selected is replaced first.
  long from = Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  int replaced = 0;
  // All replacements form one undo step.
  Editor->beginUndoAction();
  // The text length is read again on every pass because each replacement changes it.
  while (SearchIn(*Editor, needle, flags, from, Editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTLENGTH))) {
    const long start = Editor->SendScintilla(QsciScintillaBase::SCI_GETTARGETSTART);
    Editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<uintptr_t>(replacement.size()),
                          replacement.constData());
    // The search goes on after the replacement, so a replacement holding the needle is not matched
    // again: "a" replaced by "aa" in "aXa" gives "aaXaa" in two steps.
    from = Editor->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    ++replaced;
    if (!all) {
      // A single replacement selects the new text and stops.
      Editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), from);
      break;
    }
  }
  Editor->endUndoAction();
  // Reports only when nothing at all was replaced.
  if (replaced == 0) InfoBox(Text("lc_TextNotFound", "Text not found"), Text("lc_Information", "Information"));
}

void Twnd_zentrix_Notepad::BeforeExit() {
  CheckSave();
  // Asked and answered: a text still modified was let go.
  FRecoveryTimer.stop();
  // Becoming unmodified removes the recovery file, and the destructor then writes none.
  Editor->setModified(false);
}

// Escape closes the window through acExit.
void Twnd_zentrix_Notepad::EscapePressed() { acExit->trigger(); }

void Twnd_zentrix_Notepad::FormShow() {
  TToolWindow::FormShow();
  // Recovery is offered once per window, on the first show.
  if (!FRecoveryOffered) {
    FRecoveryOffered = true;
    // Deferred to the event loop, so the window is on screen before the question is asked.
    QTimer::singleShot(0, this, [this] { OfferRecovery(); });
  }
}

void Twnd_zentrix_Notepad::closeEvent(QCloseEvent* event) {
  // Closes an open find dialog as rejected together with the window.
  if (rd->isVisible()) rd->done(QDialog::Rejected);
  TToolWindow::closeEvent(event);
}

void Twnd_zentrix_Notepad::RestoreProperties(TSettingsStore& store, std::string_view section) {
  const std::string prefix = std::string(section) + "\\";
  // The line numbers stay visible unless the stored value says otherwise.
  if (!store.ReadBoolean(prefix + "Gutter.Visible", true)) Editor->setMarginWidth(0, 0);
}

void Twnd_zentrix_Notepad::SaveProperties(TSettingsStore& store, std::string_view section) {
  store.WriteBoolean(std::string(section) + "\\Gutter.Visible", Editor->marginWidth(0) > 0);
}

fs::path Twnd_zentrix_Notepad::RecoveryFile(const fs::path& dataFolder) { return dataFolder / "Notepad.recovery"; }

// The recovery file: one line "encoding mark name-length", the file name, then the text in UTF-8.
void Twnd_zentrix_Notepad::WriteRecovery() {
  // Nothing is written without a data folder, or for an unmodified text.
  if (FContext.DataFolder.empty() || !Editor->isModified()) return;
  const QByteArray name = FFilename.toUtf8();
  const QByteArray text = EditorBytes();
  // For example, encoding 0 with a BOM and a 10-byte UTF-8 name gives the line "0 1 10" and a
  // newline, and the name and text follow with no separator.
  std::string content =
      std::to_string(static_cast<int>(FEnc)) + " " + (FBOM ? "1" : "0") + " " + std::to_string(name.size()) + "\n";
  content.append(name.constData(), static_cast<std::size_t>(name.size()));
  content.append(text.constData(), static_cast<std::size_t>(text.size()));
  try {
    WriteFileAtomic(RecoveryFile(FContext.DataFolder), content);
  } catch (const EZentrixError&) {
    // Nothing to tell: the text itself is still in the window.
  }
}

void Twnd_zentrix_Notepad::DropRecovery() {
  // Stops a pending write first, so a timer cannot recreate the file just removed.
  FRecoveryTimer.stop();
  if (FContext.DataFolder.empty()) return;
  std::error_code ignored;
  // Errors are ignored; a missing file is not an error here.
  fs::remove(RecoveryFile(FContext.DataFolder), ignored);
}

void Twnd_zentrix_Notepad::OfferRecovery() {
  if (FContext.DataFolder.empty()) return;
  const fs::path file = RecoveryFile(FContext.DataFolder);
  std::string content;
  try {
    // The limit allows 4096 bytes beyond the largest text for the header line and the name.
    content = ReadFileBytes(file, kMaxFileBytes + 4096);
  } catch (const EZentrixError&) {
    return;
  }
  int encoding = 0;
  int bom = 0;
  std::size_t nameLength = 0;
  const std::size_t newline = content.find('\n');
  // A file with no header line, a header that is not three numbers, an encoding outside 0 to 3, a
  // name longer than the rest, or content that is not UTF-8 is deleted without asking.
  if (newline == std::string::npos ||
      std::sscanf(content.substr(0, newline).c_str(), "%d %d %zu", &encoding, &bom, &nameLength) != 3 || encoding < 0 ||
      encoding > 3 || nameLength > content.size() - newline - 1 ||
      !IsUtf8Text(std::string_view(content).substr(newline + 1))) {
    DropRecovery();
    return;
  }
  const QString name = Q(std::string_view(content).substr(newline + 1, nameLength));
  if (!ConfirmBox(Text("lc_NotepadRecovered",
                       "Notepad holds text that was not saved when the program last ended. "
                       "Restore it?"),
                  Text("lc_Confirmation", "Confirmation"))) {
    // A declined recovery is deleted, so it is not offered again.
    DropRecovery();
    return;
  }
  // Restores the file name and the encoding, so Save writes to the original file in its original
  // form.
  SetFileName(name);
  FEnc = static_cast<TTextEncoding>(encoding);
  FBOM = bom != 0;
  ShowEncoding();
  // Put in as an edit, so that the text counts as modified (undo leaves an empty text).
  SetEditorBytes({});
  const std::string_view text = std::string_view(content).substr(newline + 1 + nameLength);
  // The text is an edit, so it starts the recovery timer again and the recovery file is rewritten
  // until the text is saved or let go.
  Editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
  EditorStatusChange();
}

}  // namespace zentrix
