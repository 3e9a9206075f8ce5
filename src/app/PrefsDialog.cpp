/*
 * Builds and runs the modal preferences dialog: a fixed-size window with a white category list on
 * the left and a header over a stack of six pages on the right, one list button per page in the
 * same order. The constructor makes every widget and connection. Fill then copies a TPrefsValues
 * into the widgets, and Store reads them back into the same record. ShowPreferences drives that
 * order: select the page, fill, centre on a screen, run, and store only when the dialog is
 * accepted. The weather page's search button asks the chosen weather service for places and
 * refills the location box with what it finds.
 */
#include "app/PrefsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "app/ProductPage.h"
#include "core/DayNames.h"
#include "core/Exceptions.h"
#include "gui/MessageBoxes.h"
#include "gui/PlainText.h"
#include "gui/QtHelpers.h"
#include "platform/OpenAddress.h"
#include "settings/DataFiles.h"
#include "widgets/BarImages.h"
#include "widgets/CategoryButtons.h"
#include "widgets/ColourComboBox.h"
#include "widgets/HeaderPanel.h"
#include "widgets/HotKeyEdit.h"
#include "widgets/LineNumberEdit.h"

namespace zentrix {

namespace {

// The dialog's fixed client size and the width of the category panel, in logical pixels.
constexpr int kClientWidth = 578;
constexpr int kClientHeight = 363;
constexpr int kLeftPanelWidth = 150;
// Minutes of a refresh interval: 60 000 x the value must stay a valid timer interval.
constexpr int kMaxIntervalMinutes = 35791;

// The hot-key fields in the order they are laid out, with their action and label.
struct THotKeyField {
  // Name is the editor's object name; Label is the caption shown above it.
  const char* Name;
  // Action selects the editor's slot in HotKeys and so the setting in ShortCuts, whatever the
  // field's place in this table.
  std::string_view Action;
  const char* Label;
};
// The layout order runs down five rows and then into the next column pair, so the first five
// fields fill the left column and the rest fill the right.
constexpr THotKeyField kHotKeyFields[] = {
    {"hkeDeskExp", "acDeskExp", "桌面放大镜:"},
    {"hkeDeskExpOnOff", "acDeskExpOnOff", "桌面开关:"},
    {"hkeCalc", "acCalculator", "计算器:"},
    {"hkeCal", "acCalendar", "日历:"},
    {"hkeCodeTools", "acCodeTools", "编码工具:"},
    {"hkeASCIITable", "acASCIITable", "ASCII表:"},
    {"hkeNotepad", "acNotepad", "记事本:"},
    {"hkeWeather", "acWeather", "气象预报:"},
    {"hkeRSS", "acRSS", "RSS阅读器:"},
    {"hkeSpreadsheet", "acSpreadsheet", "电子表格:"},
};

// Turns an action name into an index of HotKeys and of the settings' ShortCuts, through ToolIndex.
std::size_t StoredIndex(std::string_view action) { return static_cast<std::size_t>(ToolIndex(action)); }

// A radio group: a group box holding one radio button per item, their index the value.
QGroupBox* AddRadioGroup(const char* name, const QString& title, const std::vector<QString>& items, bool twoColumns,
                         QWidget* parent) {
  // The box owns its layout, the button group and the radios, so all of them go when the box goes.
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QString::fromLatin1(name));
  // Two columns are a horizontal row of radios, one column is a vertical stack; QBoxLayout is the
  // common base that lets both share the loop below.
  QBoxLayout* layout = twoColumns ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i], box);
    radio->setObjectName(QString::fromLatin1(name) + QString::number(i));
    // The button id is the item's index, which is the value the setting stores.
    group->addButton(radio, static_cast<int>(i));
    layout->addWidget(radio);
  }
  // The stretch keeps the horizontal radios packed to the left instead of spread across the box.
  if (twoColumns) layout->addStretch();
  return box;
}

// Only direct children are searched, so these are the radios AddRadioGroup made, in the order it
// made them; their list position is the value.
QList<QRadioButton*> Radios(const QGroupBox* box) {
  return box->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// Returns the index of the checked radio; with none checked the result is 0, the first item.
int RadioIndex(const QGroupBox* box) {
  const QList<QRadioButton*> radios = Radios(box);
  for (int i = 0; i < radios.size(); ++i)
    if (radios[i]->isChecked()) return i;
  return 0;
}

// Any value other than 0 means the second item, as the bar reads these settings.
void SetRadioIndex(QGroupBox* box, int value) {
  // Every group this file makes has at least two radios, so index 1 exists; a stored 5 checks the
  // second radio, the same as 1.
  const QList<QRadioButton*> radios = Radios(box);
  radios[value == 0 ? 0 : 1]->setChecked(true);
}

// The event's date and time; a value no date can hold shows as "no date".
QDateTime EventDateTime(double edt) {
  // DecodeDateTime throws EZentrixError on a value outside the representable dates; the catch
  // shows the decoding of 0 instead, so the editors always get a date and a time.
  TDateParts p;
  try {
    p = DecodeDateTime(edt);
  } catch (const EZentrixError&) {
    p = DecodeDateTime(0);
  }
  return {QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.Millisecond)};
}

}  // namespace

// Reduces a search result such as "Paris,France (Ile-de-France)" to the text before the bracket,
// "Paris,France", trimmed of blanks and line breaks at both ends; text without "(" comes back
// unchanged, untrimmed.
std::string PlaceFromLocationText(const std::string& text) {
  const std::size_t bracket = text.find('(');
  if (bracket == std::string::npos) return text;
  std::string_view place(text.data(), bracket);
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!place.empty() && blank(place.front())) place.remove_prefix(1);
  while (!place.empty() && blank(place.back())) place.remove_suffix(1);
  return std::string(place);
}

// FContext is copied, so the pointers and hooks inside it must outlive the dialog.
Tdlg_zentrix_Prefs::Tdlg_zentrix_Prefs(const TPrefsContext& context, QWidget* parent)
    : QDialog(parent), FContext(context) {
  setObjectName(QStringLiteral("Tdlg_zentrix_Prefs"));
  setWindowTitle(QStringLiteral("首选项"));
  setFixedSize(kClientWidth, kClientHeight);
  // A dialog frame: caption and close button, no minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);

  // The outer layout stacks the body over the button row; the zero top and side margins let the
  // white left panel reach the dialog's edges.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 6);
  outer->setSpacing(6);
  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  outer->addLayout(body, 1);

  // Must run before the next line: it creates cb, whose parent widget is the left panel added to
  // the body.
  BuildLeftPanel();
  body->addWidget(cb->parentWidget());

  auto* right = new QVBoxLayout;
  right->setContentsMargins(6, 6, 6, 0);
  right->setSpacing(4);
  GroupHeader = new THeaderPanel(this);
  GroupHeader->setObjectName(QStringLiteral("GroupHeader"));
  right->addWidget(GroupHeader);
  // nbk and cb must both exist before any page is built, because AddPage adds to each.
  nbk = new QStackedWidget(this);
  nbk->setObjectName(QStringLiteral("nbk"));
  right->addWidget(nbk, 1);
  body->addLayout(right, 1);

  // The build order is the page order, so it fixes the indices SelectPage and the firstPage
  // argument of ShowPreferences use: 0 General, 1 Shortcuts, 2 Day names, 3 Weather, 4 RSS, 5
  // Event countdown.
  tsGeneral = BuildGeneralPage();
  tsShortcuts = BuildShortcutsPage();
  tsDaynames = BuildDaynamesPage();
  tsWeather = BuildWeatherPage();
  tsRSS = BuildRSSPage();
  tsEC = BuildECPage();

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 0, 8, 0);
  lCR = new QLabel(Q(FContext.Version.Copyright), this);
  lCR->setObjectName(QStringLiteral("lCR"));
  lCR->setTextFormat(Qt::PlainText);
  QPalette grey = lCR->palette();
  grey.setColor(QPalette::WindowText, Qt::gray);
  lCR->setPalette(grey);
  buttons->addWidget(lCR, 1);
  bOK = new QPushButton(QStringLiteral("确定"), this);
  bOK->setObjectName(QStringLiteral("bOK"));
  bOK->setDefault(true);
  bCancel = new QPushButton(QStringLiteral("取消"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  buttons->addWidget(bOK);
  buttons->addWidget(bCancel);
  outer->addLayout(buttons);
  // OK and Cancel only close the dialog; the values are read by Store after exec returns Accepted.
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

  // These connections come after the pages, since the widgets they name are created there.
  connect(cb, &TCategoryButtons::ButtonClicked, this, &Tdlg_zentrix_Prefs::cbButtonClicked);
  connect(cbxAutoHide, &QCheckBox::toggled, this, &Tdlg_zentrix_Prefs::cbxAutoHideClick);
  connect(cbxTicker, &QCheckBox::toggled, this, &Tdlg_zentrix_Prefs::cbxTickerClick);
  connect(bSearch, &QPushButton::clicked, this, &Tdlg_zentrix_Prefs::bSearchClick);

  // With a localization controller the dialog's texts are translated and re-synced on every
  // language change; without one the built-in captions stay.
  if (FContext.LangCtrl) {
    FContext.LangCtrl->AddWindow(this);
    connect(FContext.LangCtrl, &TLocalizationController::LanguageChanged, this, &Tdlg_zentrix_Prefs::SyncCaptions);
  }
  // Copies the page titles into the category buttons once now, then shows the first page;
  // ShowPreferences may pick another page afterwards.
  SyncCaptions();
  SelectPage(0);
}

// Without texts in the context, lookups fall back to the English set.
const TInterfaceTexts& Tdlg_zentrix_Prefs::Texts() const { return FContext.Texts ? *FContext.Texts : EnglishTexts(); }

void Tdlg_zentrix_Prefs::BuildLeftPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlLeft"));
  panel->setFixedWidth(kLeftPanelWidth);
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel->setPalette(white);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 6, 4, 6);

  cb = new TCategoryButtons(QStringLiteral("类别"), panel);
  cb->setObjectName(QStringLiteral("cb"));
  layout->addWidget(cb);
  layout->addStretch(1);

  // The icon and the title take clicks through this dialog's eventFilter, which opens the maker's
  // site.
  Icon = new QLabel(panel);
  Icon->setObjectName(QStringLiteral("Icon"));
  Icon->setPixmap(ProgramIcon(32));
  Icon->setAlignment(Qt::AlignCenter);
  Icon->setCursor(Qt::PointingHandCursor);
  Icon->installEventFilter(this);
  layout->addWidget(Icon);

  lTitle = new QLabel(Q(FContext.Version.CompanyName + " " + FContext.Version.ProductName), panel);
  lTitle->setObjectName(QStringLiteral("lTitle"));
  lTitle->setTextFormat(Qt::PlainText);
  lTitle->setAlignment(Qt::AlignCenter);
  lTitle->setWordWrap(true);
  QFont bold = lTitle->font();
  bold.setBold(true);
  lTitle->setFont(bold);
  QPalette navy = lTitle->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
  lTitle->setPalette(navy);
  lTitle->setCursor(Qt::PointingHandCursor);
  lTitle->installEventFilter(this);
  layout->addWidget(lTitle);
}

// The page's window title carries its caption, and the matching category button is added at the
// same index as the stack page.
QWidget* Tdlg_zentrix_Prefs::AddPage(const char* name, const QString& caption) {
  auto* page = new QWidget(nbk);
  page->setObjectName(QString::fromLatin1(name));
  // The language file names a page's caption as its window title; the list and header copy it.
  page->setWindowTitle(caption);
  nbk->addWidget(page);
  cb->AddButton(caption);
  return page;
}

QLabel* Tdlg_zentrix_Prefs::AddLabel(const char* name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// The range bounds what the user can enter, so Store never reads a value outside it.
QSpinBox* Tdlg_zentrix_Prefs::AddSpin(const char* name, int minimum, int maximum, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(minimum, maximum);
  spin->setMinimumWidth(80);
  return spin;
}

QCheckBox* Tdlg_zentrix_Prefs::AddCheck(const char* name, const QString& caption, QWidget* parent) {
  auto* check = new QCheckBox(caption, parent);
  check->setObjectName(QString::fromLatin1(name));
  return check;
}

QWidget* Tdlg_zentrix_Prefs::BuildGeneralPage() {
  QWidget* page = AddPage("tsGeneral", QStringLiteral("一般"));
  auto* layout = new QVBoxLayout(page);
  // Toggling this box enables or disables the slide options through cbxAutoHideClick.
  cbxAutoHide = AddCheck("cbxAutoHide", QStringLiteral("自动隐藏(移动鼠标到左上屏幕一角)"), page);
  layout->addWidget(cbxAutoHide);
  auto* slide = new QGridLayout;
  // The 20-pixel left margin indents the slide options under the auto-hide box they depend on.
  slide->setContentsMargins(20, 0, 0, 0);
  cbxSlide = AddCheck("cbxSlide", QStringLiteral("滑动效果"), page);
  slide->addWidget(cbxSlide, 0, 0, 1, 2);
  slide->addWidget(AddLabel("lST", QStringLiteral("滑动时间[毫秒]:"), page), 1, 0);
  seST = AddSpin("seST", 0, 60000, page);
  slide->addWidget(seST, 1, 1);
  slide->setColumnStretch(2, 1);
  layout->addLayout(slide);
  cbxBold = AddCheck("cbxBold", QStringLiteral("粗体标签"), page);
  layout->addWidget(cbxBold);
  auto* monitor = new QHBoxLayout;
  monitor->addWidget(AddLabel("lMON", QStringLiteral("显示器:"), page));
  cbMON = new QComboBox(page);
  cbMON->setObjectName(QStringLiteral("cbMON"));
  // The first item carries an empty string as its data and stands for the primary monitor; each
  // connected monitor follows with its name as both text and data.
  cbMON->addItem(Q(Texts().Get("lc_PrimaryMonitor", "Primary monitor")), QString());
  for (const std::string& name : FContext.Monitors) cbMON->addItem(Q(name), Q(name));
  monitor->addWidget(cbMON);
  monitor->addStretch(1);
  layout->addLayout(monitor);
  cbxStartup = AddCheck("cbxStartup", QStringLiteral("登录时启动"), page);
  layout->addWidget(cbxStartup);
  // Two radios side by side; Store keeps the checked index as DF.
  rgDF = AddRadioGroup("rgDF", QStringLiteral("日期格式"), {QStringLiteral("基督教"), QStringLiteral("犹太教")}, true,
                       page);
  layout->addWidget(rgDF);
  layout->addStretch(1);
  return page;
}

QWidget* Tdlg_zentrix_Prefs::BuildShortcutsPage() {
  QWidget* page = AddPage("tsShortcuts", QStringLiteral("快捷键"));
  auto* grid = new QGridLayout(page);
  grid->setHorizontalSpacing(8);
  // With the ten fields, i = 7 gives row 2 and column 2, so its label sits in grid row 4 and its
  // editor in grid row 5 of the right pair of columns.
  constexpr int kRows = 5;
  for (int i = 0; i < static_cast<int>(std::size(kHotKeyFields)); ++i) {
    const THotKeyField& field = kHotKeyFields[i];
    auto* edit = new THotKeyEdit(page);
    edit->setObjectName(QString::fromLatin1(field.Name));
    // Skips the three-letter "hke" prefix: "hkeCalc" gets the label name "lCalc".
    const QString labelName = QStringLiteral("l") + QString::fromLatin1(field.Name + 3);
    auto* label = new QLabel(QString::fromUtf8(field.Label), page);
    label->setObjectName(labelName);
    // The buddy makes the label's mnemonic focus its editor.
    label->setBuddy(edit);
    const int row = i % kRows;
    const int column = (i / kRows) * 2;
    grid->addWidget(label, 2 * row, column);
    grid->addWidget(edit, 2 * row + 1, column);
    HotKeys[StoredIndex(field.Action)] = edit;
  }
  // The stretch row below the last pair (grid row 10) keeps the editors packed at the top.
  grid->setRowStretch(2 * kRows, 1);
  return page;
}

QWidget* Tdlg_zentrix_Prefs::BuildDaynamesPage() {
  QWidget* page = AddPage("tsDaynames", QStringLiteral("日名称"));
  auto* layout = new QVBoxLayout(page);
  // Shows today's day number of the year, filled by SyncCaptions, so the user can match it to the
  // entries below.
  lToday = new QLabel(page);
  lToday->setObjectName(QStringLiteral("lToday"));
  lToday->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(lToday);
  Memo = new TLineNumberEdit(page);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setToolTip(QStringLiteral("的格式: DayNumber=DayName (例如： 145 =圣帕特里克节)"));
  layout->addWidget(Memo, 1);
  return page;
}

QWidget* Tdlg_zentrix_Prefs::BuildWeatherPage() {
  QWidget* page = AddPage("tsWeather", QStringLiteral(" 气象预报 "));
  auto* layout = new QVBoxLayout(page);
  auto* search = new QHBoxLayout;
  cbLoc = new QComboBox(page);
  cbLoc->setObjectName(QStringLiteral("cbLoc"));
  cbLoc->setEditable(true);
  // NoInsert keeps typed text out of the list; the list holds only search results.
  cbLoc->setInsertPolicy(QComboBox::NoInsert);
  cbLoc->setToolTip(QStringLiteral("输入城市名称"));
  search->addWidget(cbLoc, 1);
  bSearch = new QPushButton(QStringLiteral("搜索"), page);
  bSearch->setObjectName(QStringLiteral("bSearch"));
  // Not auto-default, so Return in the dialog is meant to reach OK, the default button, rather
  // than start a search.
  bSearch->setAutoDefault(false);
  search->addWidget(bSearch);
  layout->addLayout(search);
  auto* units = new QHBoxLayout;
  rgTU = AddRadioGroup("rgTU", QStringLiteral(" 温度单位 "), {QStringLiteral("°C"), QStringLiteral("F")}, false, page);
  rgWSU = AddRadioGroup("rgWSU", QStringLiteral(" 风速单位 "), {QStringLiteral("公里/小时"), QStringLiteral("英里")},
                        false, page);
  units->addWidget(rgTU, 1);
  units->addWidget(rgWSU, 1);
  layout->addLayout(units);
  // The service: the keyless one, or the keyed one with the user's own key.
  auto* service = new QHBoxLayout;
  service->addWidget(AddLabel("lWSV", QStringLiteral("服务:"), page));
  cbWSV = new QComboBox(page);
  cbWSV->setObjectName(QStringLiteral("cbWSV"));
  cbWSV->addItem(QStringLiteral("Open-Meteo"), QStringLiteral("open-meteo"));
  cbWSV->addItem(Q(Texts().Get("lc_KeyedService", "Service with a key")), QStringLiteral("keyed"));
  service->addWidget(cbWSV);
  eWKY = new QLineEdit(page);
  eWKY->setObjectName(QStringLiteral("eWKY"));
  eWKY->setPlaceholderText(Q(Texts().Get("lc_ApiKey", "API key")));
  eWKY->setMaxLength(64);
  service->addWidget(eWKY, 1);
  connect(cbWSV, &QComboBox::currentIndexChanged, this,
          [this] { eWKY->setEnabled(cbWSV->currentData().toString() == QStringLiteral("keyed")); });
  layout->addLayout(service);
  auto* interval = new QHBoxLayout;
  interval->addWidget(AddLabel("lWRI", QStringLiteral("刷新时间间隔[分钟]:"), page));
  // The upper bound is kMaxIntervalMinutes, so the minutes times 60 000 still fit a timer
  // interval.
  seWRI = AddSpin("seWRI", 0, kMaxIntervalMinutes, page);
  interval->addWidget(seWRI);
  interval->addStretch(1);
  layout->addLayout(interval);
  layout->addStretch(1);
  Image1 = new QLabel(page);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->installEventFilter(this);
  {
    // The service's mark: its weather symbol and its name.
    QFont f = font();
    f.setBold(true);
    const QString name = QStringLiteral("World Weather Online");
    // In device pixels of the screen, so that it is as sharp as the text beside it.
    const qreal ratio = devicePixelRatioF();
    // The width is the name's advance in the bold font plus 32 pixels, room for the 16-pixel-range
    // symbol drawn at x 2 and the text starting at x 24.
    QPixmap logo(QSize(QFontMetrics(f).horizontalAdvance(name) + 32, 24) * ratio);
    logo.setDevicePixelRatio(ratio);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.drawPixmap(2, 4, BalloonIcon(biWeather));
    painter.setFont(f);
    painter.setPen(QColor(0x1E, 0x5A, 0xA8));
    // The text rectangle starts after the symbol and spans the rest of the logical size, with the
    // name centred vertically in the 24-pixel height.
    painter.drawText(QRect(QPoint(24, 0), logo.deviceIndependentSize().toSize() - QSize(24, 0)),
                     Qt::AlignLeft | Qt::AlignVCenter, name);
    painter.end();
    Image1->setPixmap(logo);
  }
  layout->addWidget(Image1, 0, Qt::AlignRight);
  return page;
}

QWidget* Tdlg_zentrix_Prefs::BuildRSSPage() {
  QWidget* page = AddPage("tsRSS", QStringLiteral("RSS"));
  auto* layout = new QVBoxLayout(page);
  eRSS = new QComboBox(page);
  eRSS->setObjectName(QStringLiteral("eRSS"));
  eRSS->setEditable(true);
  eRSS->setInsertPolicy(QComboBox::NoInsert);
  // The preset feeds fill the drop-down; the user may still type any other address.
  for (std::string_view feed : kPresetFeeds) eRSS->addItem(QString::fromUtf8(feed.data(), feed.size()));
  layout->addWidget(eRSS);
  // This box gates the ticker's scroll, refresh and colour settings through cbxTickerClick.
  cbxTicker = AddCheck("cbxTicker", QStringLiteral("显示北京时间"), page);
  layout->addWidget(cbxTicker);
  auto* form = new QGridLayout;
  form->setContentsMargins(20, 0, 0, 0);
  form->addWidget(AddLabel("lRSI", QStringLiteral("滚动时间间隔[毫秒]:"), page), 0, 0);
  // The scroll interval is kept between 1 and 100 milliseconds.
  seRSI = AddSpin("seRSI", 1, 100, page);
  form->addWidget(seRSI, 0, 1);
  form->addWidget(AddLabel("lRRI", QStringLiteral("刷新时间间隔[分钟]:"), page), 1, 0);
  seRRI = AddSpin("seRRI", 0, kMaxIntervalMinutes, page);
  form->addWidget(seRRI, 1, 1);
  form->addWidget(AddLabel("lRFC", QStringLiteral("字体颜色:"), page), 2, 0);
  cbRFC = new TColourComboBox(page);
  cbRFC->setObjectName(QStringLiteral("cbRFC"));
  form->addWidget(cbRFC, 2, 1);
  form->setColumnStretch(2, 1);
  layout->addLayout(form);
  layout->addStretch(1);
  return page;
}

QWidget* Tdlg_zentrix_Prefs::BuildECPage() {
  QWidget* page = AddPage("tsEC", QStringLiteral("事件倒计时"));
  auto* layout = new QVBoxLayout(page);
  cbxEC = AddCheck("cbxEC", QStringLiteral("启用"), page);
  layout->addWidget(cbxEC);
  auto* form = new QGridLayout;
  form->addWidget(AddLabel("lEN", QStringLiteral("事件名称:"), page), 0, 0);
  eEN = new QLineEdit(page);
  eEN->setObjectName(QStringLiteral("eEN"));
  form->addWidget(eEN, 0, 1, 1, 2);
  form->addWidget(AddLabel("lEDT", QStringLiteral("事件日期时间:"), page), 1, 0);
  eED = new QDateEdit(page);
  eED->setObjectName(QStringLiteral("eED"));
  // The range covers every year from 1 to 9999, so any date EventDateTime returns can be shown.
  eED->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
  eED->setCalendarPopup(true);
  eED->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  form->addWidget(eED, 1, 1);
  eET = new QTimeEdit(page);
  eET->setObjectName(QStringLiteral("eET"));
  eET->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  form->addWidget(eET, 1, 2);
  form->setColumnStretch(3, 1);
  layout->addLayout(form);
  layout->addStretch(1);
  return page;
}

void Tdlg_zentrix_Prefs::SyncCaptions() {
  // A language change rewrites the pages' window titles; this copies them onto the category
  // buttons, and the loop stops at the shorter of the two lists.
  for (int i = 0; i < nbk->count() && i < cb->Count(); ++i) cb->Button(i)->setText(nbk->widget(i)->windowTitle());
  // The header shows the current button's caption, and is skipped while no button is selected.
  if (cb->Current() >= 0) GroupHeader->SetText(cb->Button(cb->Current())->text());
  // The placeholder follows the tool tip, so a translated tip also changes the hint in the empty
  // box.
  cbLoc->lineEdit()->setPlaceholderText(cbLoc->toolTip());
  // A clock from the context replaces the system clock for the day number shown.
  const TClock& clock = FContext.Clock ? *FContext.Clock : SystemClock();
  SetPlainText(lToday,
               QStringLiteral("%1: %2").arg(Q(Texts().Get("lc_Today", "Today"))).arg(DayIndex(clock.NowLocal())));
  cbRFC->SetCustomCaption(Q(Texts().Get("lc_CustomColour", "Custom...")));
}

void Tdlg_zentrix_Prefs::SelectPage(int index) {
  // The index is held in range: with six pages, 9 selects page 5 and -1 selects page 0.
  index = std::clamp(index, 0, nbk->count() - 1);
  cb->SetCurrent(index);
  // Called directly so the stack and the header follow the selection without waiting for a click.
  cbButtonClicked(index);
}

void Tdlg_zentrix_Prefs::cbButtonClicked(int index) {
  nbk->setCurrentIndex(index);
  GroupHeader->SetText(cb->Button(index)->text());
}

// The slide time and slide effect only matter while auto-hide is on, so they are enabled only
// then.
void Tdlg_zentrix_Prefs::cbxAutoHideClick() {
  const bool on = cbxAutoHide->isChecked();
  seST->setEnabled(on);
  cbxSlide->setEnabled(on);
}

void Tdlg_zentrix_Prefs::cbxTickerClick() {
  const bool on = cbxTicker->isChecked();
  seRRI->setEnabled(on);
  seRSI->setEnabled(on);
  cbRFC->setEnabled(on);
}

void Tdlg_zentrix_Prefs::bSearchClick() {
  // The hourglass goes whatever happens below, before any message is shown.
  struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { Restore(); }
    void Restore() {
      if (FOn) QApplication::restoreOverrideCursor();
      FOn = false;
    }
    bool FOn = true;
  } wait;
  const std::string text = cbLoc->currentText().toStdString();
  // Old results are dropped first; on failure the box ends up empty and the typed text is cleared.
  cbLoc->clear();
  TWeatherLocations locations;
  QString error;
  try {
    const bool keyed = cbWSV->currentData().toString() == QStringLiteral("keyed");
    // A key typed in the field, trimmed, takes priority; an empty field falls back to the key from
    // the context.
    const std::string key = eWKY->text().trimmed().isEmpty() ? FContext.ApiKey : eWKY->text().trimmed().toStdString();
    // The keyed service is searched only when it is chosen; otherwise the keyless service is used.
    if (!SearchLocations(key, text, locations, keyed ? FContext.Service : FContext.KeylessService)) {
      error = Q(Texts().Get("lc_SearchFailed", "The place search failed."));
      // The service's own last error, when it has one, goes on a second line under the general
      // message.
      if (!WeatherLastError().empty()) error += QStringLiteral("\n") + Q(WeatherLastError());
      locations.clear();
    }
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    locations.clear();
  }
  for (const TWeatherLocationRecord& place : locations)
    cbLoc->addItem(Q(place.AreaName + "," + place.Country + " (" + place.Region + ")"));
  if (cbLoc->count() > 0)
    cbLoc->setCurrentIndex(0);
  else
    cbLoc->setEditText(QString());
  // The cursor is restored before the error box, so the message is not shown under an hourglass.
  wait.Restore();
  if (!error.isEmpty()) ErrorBox(error);
}

// A hook in the context, when set, replaces the system opener for every link this dialog opens.
void Tdlg_zentrix_Prefs::OpenLink(const char* url) const {
  if (FContext.OpenLink)
    FContext.OpenLink(url);
  else
    OpenAddress(url);
}

bool Tdlg_zentrix_Prefs::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release counts as a click; the event is always passed on to QDialog
  // afterwards.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Icon || watched == lTitle) OpenLink(kMakerSiteUrl);
    if (watched == Image1) OpenLink(kWeatherServiceSiteUrl);
  }
  return QDialog::eventFilter(watched, event);
}

void Tdlg_zentrix_Prefs::Fill(const TPrefsValues& values) {
  const TBarSettings& s = values.Settings;
  cbxAutoHide->setChecked(s.AH);
  cbxBold->setChecked(s.BL);
  // A monitor that is not connected now stays chosen.
  if (!s.MON.empty() && cbMON->findData(Q(s.MON)) < 0) cbMON->addItem(Q(s.MON), Q(s.MON));
  // If the stored monitor is not found, the first item, the primary monitor, is chosen.
  cbMON->setCurrentIndex(std::max(cbMON->findData(Q(s.MON)), 0));
  cbxStartup->setChecked(s.SAL);
  SetRadioIndex(rgWSU, s.WSU);
  SetRadioIndex(rgTU, s.TU);
  cbLoc->setEditText(Q(s.WL));
  // Only "keyed" selects the second service; any other stored value selects the first.
  cbWSV->setCurrentIndex(s.WSV == "keyed" ? 1 : 0);
  eWKY->setText(Q(s.WKY));
  eWKY->setEnabled(s.WSV == "keyed");
  seWRI->setValue(s.WRI);
  seST->setValue(s.ST);
  cbxSlide->setChecked(s.SE);
  SetRadioIndex(rgDF, s.DF);
  // One editor per hot-key slot, in the order of ShortCuts.
  for (std::size_t i = 0; i < HotKeys.size(); ++i) HotKeys[i]->SetCode(static_cast<std::uint16_t>(s.ShortCuts[i]));
  // One entry a line; the last line ends without a line break, so empty entries at the end stay.
  QStringList lines;
  for (const std::string& name : values.Names) lines << Q(name);
  // A file that could not be loaded is not edited here; the empty editor says why, without the
  // line highlight over it.
  const bool namesLoaded = values.NamesError.empty();
  // Joined with line breaks and no trailing one, so Store's split gives back the same list: names
  // "a" and "" become "a\n", which splits back to "a" and "".
  Memo->setPlainText(namesLoaded ? lines.join(QLatin1Char('\n')) : QString());
  Memo->setReadOnly(!namesLoaded);
  Memo->setEnabled(namesLoaded);
  Memo->setPlaceholderText(namesLoaded ? QString() : Q(DayNamesNotLoadedText(values.NamesError, Texts())));
  // Removes the line highlight so the placeholder explaining the load error reads clearly.
  if (!namesLoaded) Memo->setExtraSelections({});
  eRSS->setEditText(Q(s.RSS));
  cbxTicker->setChecked(s.DT);
  seRRI->setValue(s.RRI);
  seRSI->setValue(s.RSI);
  cbRFC->SetColourRef(s.RFC);
  cbxEC->setChecked(s.EC);
  eEN->setText(Q(s.EN));
  const QDateTime event = EventDateTime(s.EDT);
  eED->setDate(event.date());
  eET->setTime(event.time());
  // setChecked emits toggled only on a change, so both handlers are called here to set the
  // dependent widgets' enabled state in every case.
  cbxAutoHideClick();
  cbxTickerClick();
}

void Tdlg_zentrix_Prefs::Store(TPrefsValues& values) const {
  TBarSettings& s = values.Settings;
  // The shortcuts are stored first, each editor's code going back to its slot.
  for (std::size_t i = 0; i < HotKeys.size(); ++i) s.ShortCuts[i] = HotKeys[i]->Code();
  s.AH = cbxAutoHide->isChecked();
  s.BL = cbxBold->isChecked();
  s.MON = cbMON->currentData().toString().toStdString();
  s.SAL = cbxStartup->isChecked();
  s.WSU = RadioIndex(rgWSU);
  s.TU = RadioIndex(rgTU);
  // Only the place part of the location text is kept, without the bracketed region.
  s.WL = PlaceFromLocationText(cbLoc->currentText().toStdString());
  // The service's item data, "open-meteo" or "keyed", is what is saved.
  s.WSV = cbWSV->currentData().toString().toStdString();
  s.WKY = eWKY->text().trimmed().toStdString();
  s.WRI = seWRI->value();
  s.ST = seST->value();
  s.SE = cbxSlide->isChecked();
  s.DF = RadioIndex(rgDF);
  const QString text = Memo->toPlainText();
  // The names are replaced only when they were loaded; after a load error the read-only editor is
  // empty and the list received stays as it was.
  if (values.NamesError.empty()) values.Names.clear();
  // Empty text adds nothing, because splitting an empty string would yield one empty entry.
  if (!text.isEmpty())
    for (const QString& line : text.split(QLatin1Char('\n'))) values.Names.push_back(line.toStdString());
  s.RSS = eRSS->currentText().toStdString();
  s.DT = cbxTicker->isChecked();
  s.RRI = seRRI->value();
  s.RSI = seRSI->value();
  s.RFC = cbRFC->ColourRef();
  s.EC = cbxEC->isChecked();
  s.EN = eEN->text().toStdString();
  const QDate date = eED->date();
  const QTime time = eET->time();
  // The event's date and time are combined into a single value from the date editor and the time
  // editor, to the millisecond.
  s.EDT = EncodeDate(date.year(), date.month(), date.day()) +
          EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

bool ShowPreferences(QWidget* parent, int firstPage, TPrefsValues& values, const TPrefsContext& context) {
  Tdlg_zentrix_Prefs dialog(context, parent);
  // The page is selected before filling, as Fill does not change the page.
  dialog.SelectPage(firstPage);
  dialog.Fill(values);
  // Centres on the parent's screen, or on the primary screen when there is no parent or it has no
  // screen; with neither, the window system places the dialog.
  const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog.move(frame.topLeft());
  }
  // On Cancel or close, values is left exactly as it was passed in.
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Store(values);
  return true;
}

}  // namespace zentrix
