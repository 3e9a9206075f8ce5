/*
 * A page of converters. Shortcut text and its code, date-time text and its serial, and SID and
 * account each write their partner field with signals blocked. A colour picker shows the HTML code
 * of its colour, and an error number gives its message. CRC32, MD5 and SHA-1 are computed for
 * typed text on every change, or for a file through FHashTask. The file's job shares a THashJob
 * whose atomic counters FProgressTimer polls and whose Cancel flag stops the read. FShowsText,
 * FShowsFile and FFileDigests record what the hash fields show, so a change of format re-encodes
 * without reading the file again.
 */
#include "tools/Tools_CodeTools.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "engines/Valtri_CRC.h"
#include "engines/Valtri_StrFormat.h"
#include "gui/FileDialogs.h"
#include "gui/LocalizationController.h"
#include "gui/MessageBoxes.h"
#include "gui/PlainText.h"
#include "gui/QtHelpers.h"
#include "widgets/BarImages.h"
#include "widgets/ColourComboBox.h"
#include "widgets/ColourRef.h"

namespace zentrix {
namespace {

// How often the progress bar follows a file being hashed; it shows from the first of these on,
// so a small file is done before it would flicker.
constexpr int kProgressIntervalMs = 100;
// The bar's resolution: a position is done ÷ total × 1000, so 3 of 12 MB reads 250.
constexpr int kProgressSteps = 1000;

QLineEdit* Field(QWidget* parent, const char* name, bool readOnly = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(readOnly);
  return edit;
}

// A sunken horizontal line that separates one group of rows from the next.
QFrame* Rule(QWidget* parent) {
  auto* rule = new QFrame(parent);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  return rule;
}

// Writes a partner field without running its own change handler: an update never echoes back.
void WritePartner(QLineEdit* partner, const QString& text) {
  // The blocker restores the partner's signals when it goes out of scope. The cursor goes to 0 so
  // the start of a long text is what shows.
  const QSignalBlocker quiet(partner);
  partner->setText(text);
  partner->setCursorPosition(0);
}

// The system colours the picker offers: the palette's colours by the names of the classic
// system colours, each an interface text.
struct TSystemColourName {
  // Group and Role pick the palette colour; Key names the interface text, and English is its text
  // when none is given.
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
  const char* Key;
  const char* English;
};
constexpr TSystemColourName kSystemColours[] = {
    {QPalette::Active, QPalette::Button, "lc_clBtnFace", "Button face"},
    {QPalette::Active, QPalette::ButtonText, "lc_clBtnText", "Button text"},
    {QPalette::Active, QPalette::Light, "lc_clBtnHighlight", "Button highlight"},
    {QPalette::Active, QPalette::Dark, "lc_clBtnShadow", "Button shadow"},
    {QPalette::Active, QPalette::Shadow, "lc_cl3DDkShadow", "3D dark shadow"},
    {QPalette::Active, QPalette::Midlight, "lc_cl3DLight", "3D light"},
    {QPalette::Active, QPalette::Base, "lc_clWindow", "Window background"},
    {QPalette::Active, QPalette::Text, "lc_clWindowText", "Window text"},
    {QPalette::Active, QPalette::Highlight, "lc_clHighlight", "Highlight"},
    {QPalette::Active, QPalette::HighlightedText, "lc_clHighlightText", "Highlighted text"},
    {QPalette::Disabled, QPalette::Text, "lc_clGrayText", "Grayed text"},
    {QPalette::Active, QPalette::ToolTipBase, "lc_clInfoBk", "Hint background"},
    {QPalette::Active, QPalette::ToolTipText, "lc_clInfoText", "Hint text"},
    {QPalette::Active, QPalette::Link, "lc_clHotLight", "Link"},
};

}  // namespace

// The task is built from *context.Runner, so the context must supply a runner.
Twnd_zentrix_CodeTools::Twnd_zentrix_CodeTools(QWidget* owner, const TToolContext& context)
    : TToolWindow(owner, context, TToolKind::tkCodeTools),
      FTexts(context.TextsOrDefaults()),
      FDateFormat(LocaleDateFormat()),
      FScroll(new QScrollArea(this)),
      FHashTask(this, *context.Runner) {
  // The fields live in a scrolled page, so that a window made small still reaches them all.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Page"));
  eHotkey = Field(page, "eHotkey");
  eShortcut = Field(page, "eShortcut");
  eDT = Field(page, "eDT");
  eTS = Field(page, "eTS");
  cp = new TColourComboBox(page);
  cp->setObjectName(QStringLiteral("cp"));
  // Long names of system colours show in the open list, not in the closed box's width.
  cp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cp->setMinimumContentsLength(12);
  eCP = Field(page, "eCP", true);
  eText = Field(page, "eText");
  // The trailing icon in the text field opens a file for hashing instead of the typed text.
  acOpenFile = eText->addAction(QIcon(context.Image(biOpenFile)), QLineEdit::TrailingPosition);
  acOpenFile->setObjectName(QStringLiteral("acOpenFile"));
  acOpenFile->setToolTip(QStringLiteral("Choose a file to hash"));
  cbFormat = new QComboBox(page);
  cbFormat->setObjectName(QStringLiteral("cbFormat"));
  // FormatId maps these positions through kFormats, so the order here and the order there go
  // together.
  cbFormat->addItems({QStringLiteral("HEX"), QStringLiteral("MIME64"), QStringLiteral("UU"), QStringLiteral("XX")});
  cbFormat->setToolTip(QStringLiteral("Encoding of the results"));
  eCRC = Field(page, "eCRC", true);
  eMSMD5 = Field(page, "eMSMD5", true);
  eMSSHA1 = Field(page, "eMSSHA1", true);
  pbHash = new QProgressBar(page);
  pbHash->setObjectName(QStringLiteral("pbHash"));
  pbHash->setRange(0, kProgressSteps);
  pbHash->setTextVisible(false);
  bCancel = new QPushButton(QStringLiteral("Cancel"), page);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  eSID = Field(page, "eSID");
  eAccount = Field(page, "eAccount");
  eError = Field(page, "eError");
  mError = new QPlainTextEdit(page);
  mError->setObjectName(QStringLiteral("mError"));
  mError->setReadOnly(true);
  mError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mError->setMinimumHeight(mError->fontMetrics().lineSpacing() * 2 + 12);

  SetPlainToolTip(eHotkey, QStringLiteral("A shortcut such as Alt+Shift+C"));
  SetPlainToolTip(eShortcut, QStringLiteral("Its code: decimal, or hexadecimal after $ or 0x"));
  SetPlainToolTip(eDT, QStringLiteral("A date and time as your locale writes them"));
  SetPlainToolTip(eTS, QStringLiteral("Days since 30 December 1899, the time of day as the fraction"));
  SetPlainToolTip(eSID, QStringLiteral("A security identifier such as S-1-5-32-544"));
  SetPlainToolTip(eAccount, QStringLiteral("An account name"));
  SetPlainToolTip(eError, QStringLiteral("A system error number"));

  // The digest fields use a fixed-pitch font, so the characters of each result line up.
  for (QLineEdit* hash : {eCRC, eMSMD5, eMSSHA1}) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    hash->setFont(font);
  }

  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(1, 1);
  int row = 0;
  // The label is the field's buddy even when a layout holding more widgets takes the field column.
  const auto addRow = [&](const char* name, const char* caption, QWidget* field, QLayout* fieldLayout = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(caption), page);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    if (fieldLayout != nullptr)
      grid->addLayout(fieldLayout, row, 1);
    else
      grid->addWidget(field, row, 1);
    ++row;
  };
  // A rule spans both columns and uses a row of its own.
  const auto addRule = [&] { grid->addWidget(Rule(page), row++, 0, 1, 2); };
  addRow("lHotkey", "Shortcut:", eHotkey);
  addRow("lShortcut", "Code:", eShortcut);
  addRule();
  addRow("lDT", "Date and time:", eDT);
  addRow("lTS", "Serial number:", eTS);
  addRule();
  addRow("lCP", "Colour:", cp);
  addRow("lECP", "HTML code:", eCP);
  addRule();
  // While a file is hashed, its progress and Cancel stand where the text is typed.
  auto* text = new QHBoxLayout;
  text->setSpacing(4);
  text->addWidget(eText, 1);
  text->addWidget(pbHash, 1);
  text->addWidget(bCancel);
  // eText, the progress bar and Cancel share one row; ShowProgress and HideProgress switch between
  // the text field and the progress pair.
  addRow("lText", "Text:", eText, text);
  // The format list goes beside the CRC, which needs few characters.
  auto* crc = new QHBoxLayout;
  crc->setSpacing(4);
  crc->addWidget(eCRC, 1);
  crc->addWidget(cbFormat);
  addRow("lCRC", "CRC32:", eCRC, crc);
  addRow("lMD5", "MD5:", eMSMD5);
  addRow("lSHA1", "SHA-1:", eMSSHA1);
  addRule();
  addRow("lSID", "SID:", eSID);
  addRow("lAccount", "Account:", eAccount);
  addRule();
  addRow("lError", "Error code:", eError);
  // The message takes what height is left.
  grid->setRowStretch(row, 1);
  grid->addWidget(mError, row++, 0, 1, 2);

  FScroll->setObjectName(QStringLiteral("Scroll"));
  FScroll->setWidgetResizable(true);
  FScroll->setFrameShape(QFrame::NoFrame);
  FScroll->setFocusPolicy(Qt::NoFocus);
  FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FScroll->setWidget(page);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FScroll);

  // Both stay hidden until the progress timer first fires for a file.
  pbHash->hide();
  bCancel->hide();

  connect(eHotkey, &QLineEdit::textChanged, this, [this] { eHotkeyChange(); });
  connect(eShortcut, &QLineEdit::textChanged, this, [this] { eShortcutChange(); });
  connect(eDT, &QLineEdit::textChanged, this, [this] { eDTChange(); });
  connect(eTS, &QLineEdit::textChanged, this, [this] { eTSChange(); });
  connect(cp, &TColourComboBox::ColourChanged, this, [this] { cpChange(); });
  connect(eText, &QLineEdit::textChanged, this, [this] { eTextChange(); });
  connect(acOpenFile, &QAction::triggered, this, [this] { eTextRightButtonClick(); });
  connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] { cbFormatChange(); });
  connect(eSID, &QLineEdit::textChanged, this, [this] { eSIDChange(); });
  connect(eAccount, &QLineEdit::textChanged, this, [this] { eAccountChange(); });
  connect(eError, &QLineEdit::textChanged, this, [this] { eErrorChange(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { CancelHash(); });
  FProgressTimer.setInterval(kProgressIntervalMs);
  connect(&FProgressTimer, &QTimer::timeout, this, [this] { ShowProgress(); });

  // FormCreate
  cbFormat->setCurrentIndex(0);
  if (context.LangCtrl != nullptr)
    connect(context.LangCtrl, &TLocalizationController::LanguageChanged, this, [this] { LangCtrlLanguageChanged(); });
  // The colour names are filled before cpChange computes the code for the picker's starting
  // colour, so eCP is not empty at first.
  LangCtrlLanguageChanged();
  cpChange();
  eHotkey->setFocus();
}

Twnd_zentrix_CodeTools::~Twnd_zentrix_CodeTools() {
  // A file still being read stops at its next block.
  if (FJob) FJob->Cancel = true;
}

// An index out of range, such as -1 with nothing selected, falls back to the first format.
int Twnd_zentrix_CodeTools::FormatId() const {
  const int index = cbFormat->currentIndex();
  return index >= 0 && index < static_cast<int>(std::size(kFormats)) ? kFormats[index] : kFormats[0];
}

// Each field of a pair rewrites the other. WritePartner blocks the partner's signals, so no edit
// echoes back. The date pair uses the date format read once at construction.
void Twnd_zentrix_CodeTools::eHotkeyChange() {
  WritePartner(eShortcut, Q(ShortcutCodeText(eHotkey->text().toStdString())));
}

void Twnd_zentrix_CodeTools::eShortcutChange() {
  WritePartner(eHotkey, Q(ShortcutNumberText(eShortcut->text().toStdString())));
}

void Twnd_zentrix_CodeTools::eDTChange() {
  WritePartner(eTS, Q(SerialOfDateTimeText(eDT->text().toStdString(), FDateFormat)));
}

void Twnd_zentrix_CodeTools::eTSChange() {
  WritePartner(eDT, Q(DateTimeOfSerialText(eTS->text().toStdString(), FDateFormat)));
}

// Each channel is written as two zero-padded hex digits and then upper-cased; red 255, green 128
// and blue 0 give "#FF8000".
void Twnd_zentrix_CodeTools::cpChange() {
  const QColor colour = ColourFromRef(cp->ColourRef());
  eCP->setText(QString::asprintf("#%2.2x%2.2x%2.2x", colour.red(), colour.green(), colour.blue()).toUpper());
}

// The whole text is hashed again on each change. The flags mark typed text, not a file, as the
// source for a later change of format.
void Twnd_zentrix_CodeTools::eTextChange() {
  FShowsText = true;
  FShowsFile = false;
  ShowHashes(HashText(eText->text().toStdString(), FormatId()));
}

void Twnd_zentrix_CodeTools::ShowHashes(const THashTexts& texts) {
  for (const auto& [field, text] :
       {std::pair{eCRC, &texts.Crc32}, std::pair{eMSMD5, &texts.Md5}, std::pair{eMSSHA1, &texts.Sha1}}) {
    field->setText(Q(*text));
    field->setCursorPosition(0);
  }
}

// A cancelled dialog returns an empty name and nothing is done.
void Twnd_zentrix_CodeTools::eTextRightButtonClick() {
  const QString fileName = OpenFileName(this, QString(), FLastFolder, QString());
  if (fileName.isEmpty()) return;
  cmFilehash(fileName);
}

// The folder is kept for the next dialog, and any running hash is cancelled first. Clearing eText
// runs eTextChange, which hashes the empty text and sets FShowsText. The blank results and the
// cleared flags written after it override that, so this order is needed.
void Twnd_zentrix_CodeTools::cmFilehash(const QString& fileName) {
  FLastFolder = QFileInfo(fileName).absolutePath();
  CancelHash();
  // Emptying the text hashes the empty text; the file's results replace them, or, when the
  // file cannot be read, the fields stay empty.
  eText->clear();
  ShowHashes({});
  FShowsText = false;
  FShowsFile = false;
  FFileDigests.reset();

  // The work lambda and the progress callback each hold the job, so it outlives a cancel that
  // resets FJob. Relaxed order is enough because the counters are only read as values for display.
  auto job = std::make_shared<THashJob>();
  FJob = job;
  pbHash->setValue(0);
  FProgressTimer.start();
  const std::filesystem::path path(fileName.toStdString());
  FHashTask.Run(
      [job, path]() -> THashOutcome {
        THashOutcome outcome;
        TFileHashControl control;
        control.Cancel = &job->Cancel;
        control.Progress = [job](std::uint64_t done, std::uint64_t total) {
          job->Total.store(total, std::memory_order_relaxed);
          job->Done.store(done, std::memory_order_relaxed);
        };
        // A read error becomes the outcome's Error, which HashDone shows in an error box. An
        // outcome with neither digests nor error leaves the fields blank.
        try {
          outcome.Digests = DigestFile(path, control);
        } catch (const std::exception& e) {
          outcome.Error = QString::fromStdString(e.what());
        }
        return outcome;
      },
      [this](THashOutcome outcome) { HashDone(std::move(outcome)); });
}

// Setting Cancel makes the read stop at its next block. Dropping FJob stops ShowProgress, and the
// text field comes back.
void Twnd_zentrix_CodeTools::CancelHash() {
  if (FJob) FJob->Cancel = true;
  FJob.reset();
  FHashTask.Drop();
  FProgressTimer.stop();
  HideProgress();
}

void Twnd_zentrix_CodeTools::HideProgress() {
  pbHash->hide();
  bCancel->hide();
  eText->show();
}

// On an error the box is shown and the fields stay blank. With no digests, nothing changes.
// Otherwise the digests are kept so cbFormatChange can re-encode them, and they are shown in the
// current format.
void Twnd_zentrix_CodeTools::HashDone(THashOutcome outcome) {
  FJob.reset();
  FProgressTimer.stop();
  HideProgress();
  if (!outcome.Error.isEmpty()) {
    ErrorBox(outcome.Error);
    return;
  }
  if (!outcome.Digests) return;
  FFileDigests = std::move(outcome.Digests);
  FShowsFile = true;
  ShowHashes(EncodeDigests(*FFileDigests, FormatId()));
}

// The range is set again on each tick, because a zero total switches the bar to busy mode with
// range 0 to 0. Example: done 1,500 of total 6,000 gives 250.
void Twnd_zentrix_CodeTools::ShowProgress() {
  if (!FJob) return;
  const std::uint64_t total = FJob->Total.load(std::memory_order_relaxed);
  const std::uint64_t done = FJob->Done.load(std::memory_order_relaxed);
  if (total > 0) {
    pbHash->setRange(0, kProgressSteps);
    pbHash->setValue(static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kProgressSteps));
  } else {
    pbHash->setRange(0, 0);  // a stream of unknown length: a busy bar
  }
  eText->hide();
  pbHash->show();
  bCancel->show();
}

// Typed text, or the empty text that FShowsText marks, is simply hashed again; file digests are
// used only when a file was the last source.
void Twnd_zentrix_CodeTools::cbFormatChange() {
  // The same digests in the new encoding; a file is not read again for it.
  if (!eText->text().isEmpty() || FShowsText)
    eTextChange();
  else if (FShowsFile && FFileDigests)
    ShowHashes(EncodeDigests(*FFileDigests, FormatId()));
}

// SID and account form one more pair; error numbers only write their message to mError.
void Twnd_zentrix_CodeTools::eSIDChange() { WritePartner(eAccount, Q(SidToAccount(eSID->text().toStdString()))); }

void Twnd_zentrix_CodeTools::eAccountChange() { WritePartner(eSID, Q(AccountToSid(eAccount->text().toStdString()))); }

void Twnd_zentrix_CodeTools::eErrorChange() { mError->setPlainText(Q(ErrorCodeText(eError->text().toStdString()))); }

// The picker's system colours are rebuilt in table order, each with its name in the current
// language or the English default, along with the caption for a custom colour.
void Twnd_zentrix_CodeTools::LangCtrlLanguageChanged() {
  std::vector<std::pair<TColourComboBox::TSystemColour, QString>> colours;
  for (const TSystemColourName& c : kSystemColours)
    colours.push_back({{c.Group, c.Role}, Q(FTexts.Get(c.Key, c.English))});
  cp->SetSystemColours(colours);
  cp->SetCustomCaption(Q(FTexts.Get("lc_CustomColour", "Custom...")));
}

}  // namespace zentrix
