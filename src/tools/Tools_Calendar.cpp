/*
 * The calendar window. A title bar holds Today and month buttons. Below it a TMCalendar grid shows
 * day names from FDayNames in its cells, a band shows JewishDateText for the selected day, and a
 * two-column table lists coming events. The title follows the grid through its OnChange hook, and
 * the button and list handlers also return focus to the grid. FillList computes events from the
 * clock, FZone and the texts and records the day it ran, so FormShow can refill once that day is
 * past. FormShow reloads the day names from the names file each time; a language change relabels,
 * retitles and refills everything.
 */
#include "tools/Tools_Calendar.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QSplitter>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>
#include <cmath>

#include "astro/CalendarEvents.h"
#include "core/DayNames.h"
#include "gui/LocalizationController.h"
#include "gui/PlainText.h"
#include "settings/DataFiles.h"
#include "widgets/TMCalendar.h"

namespace zentrix {
namespace {

constexpr int kTitleHeight = 28;
constexpr int kBandHeight = 23;
constexpr int kCaptionColumnWidth = 200;
// The list's height in whole rows within the window's design height.
constexpr int kListRows = 5;

// The time of day is dropped; only year, month and day reach the QDate.
QDate ToQDate(TDateTime value) {
  const TDateParts d = DecodeDateTime(value);
  return {d.Year, d.Month, d.Day};
}

// The locale's short date, with its long time when the value has a time of day. Times of the
// sky are universal time and say so; time changes are the zone's wall clock.
QString EventText(const TCalendarEvent& event) {
  const QLocale locale;
  if (event.Frame == cefDate) return locale.toString(ToQDate(event.When), QLocale::ShortFormat);
  // To the nearest second, as the command line gives it.
  const TDateTime when = std::round(event.When * kSecondsPerDay) / kSecondsPerDay;
  QString text = locale.toString(ToQDate(when), QLocale::ShortFormat);
  const TDateParts d = DecodeDateTime(when);
  // The long format may name a zone (" t"), which would be the process's, not the row's.
  QString format = locale.timeFormat(QLocale::LongFormat);
  // Removing " t" and then any 't' drops the zone letter. A format such as "h:mm:ss AP t" becomes
  // "h:mm:ss AP", and trimmed() strips what space is left.
  format.remove(QStringLiteral(" t")).remove(QLatin1Char('t'));
  text += QLatin1Char(' ') + locale.toString(QTime(d.Hour, d.Minute, d.Second), format.trimmed());
  if (event.Frame == cefUniversal) text += QStringLiteral(" UTC");
  return text;
}

}  // namespace

// Calendar and JD are created without a parent. Adding them to the upper page's layout, and that
// page to the splitter, reparents them into this window.
Twnd_zentrix_Calendar::Twnd_zentrix_Calendar(QWidget* owner, const TToolContext& context)
    : TToolWindow(owner, context, TToolKind::tkCalendar),
      CalTitle(new QWidget(this)),
      bToday(new QPushButton(CalTitle)),
      bPrevMonth(new QPushButton(QStringLiteral("<"), CalTitle)),
      bNextMonth(new QPushButton(QStringLiteral(">"), CalTitle)),
      Title(new QLabel(CalTitle)),
      Calendar(new TMCalendar(nullptr, context.Clock)),
      JD(new QLabel),
      Splitter(new QSplitter(Qt::Vertical, this)),
      List(new QTableWidget(0, 2, this)),
      FTexts(context.TextsOrDefaults()),
      FClock(context.ClockOrSystem()),
      FNamesFile(NamesFilePath(context.DataFolder)),
      FZone(LocalZoneRule()) {
  CalTitle->setObjectName(QStringLiteral("CalTitle"));
  bToday->setObjectName(QStringLiteral("bToday"));
  bPrevMonth->setObjectName(QStringLiteral("bPrevMonth"));
  bNextMonth->setObjectName(QStringLiteral("bNextMonth"));
  Title->setObjectName(QStringLiteral("Title"));
  Calendar->setObjectName(QStringLiteral("Calendar"));
  JD->setObjectName(QStringLiteral("JD"));
  Splitter->setObjectName(QStringLiteral("Splitter"));
  List->setObjectName(QStringLiteral("List"));

  CalTitle->setFixedHeight(kTitleHeight);
  QFont titleFont(QStringLiteral("Tahoma"));
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  Title->setFont(titleFont);
  Title->setTextFormat(Qt::PlainText);
  Title->setAlignment(Qt::AlignCenter);
  bToday->setMinimumSize(60, 22);
  bToday->setFixedHeight(22);
  bPrevMonth->setFixedSize(25, 22);
  bNextMonth->setFixedSize(25, 22);
  // The buttons take no focus, so a click leaves focus where RefreshTitle puts it.
  for (QPushButton* button : {bToday, bPrevMonth, bNextMonth}) button->setFocusPolicy(Qt::NoFocus);
  auto* titleLayout = new QHBoxLayout(CalTitle);
  titleLayout->setContentsMargins(3, 3, 3, 3);
  titleLayout->setSpacing(2);
  titleLayout->addWidget(bToday);
  titleLayout->addWidget(Title, 1);
  titleLayout->addWidget(bPrevMonth);
  titleLayout->addWidget(bNextMonth);
  connect(bToday, &QPushButton::clicked, this, [this] { bTodayClick(); });
  connect(bPrevMonth, &QPushButton::clicked, this, [this] { bPrevMonthClick(); });
  connect(bNextMonth, &QPushButton::clicked, this, [this] { bNextMonthClick(); });

  Calendar->SetLongDayNames(true);
  Calendar->SetStartOfWeek(1);
  Calendar->SetGradientEndColor(palette().color(QPalette::Button));
  // Only the cell text is set, to the day name for that date. A cell whose date is 0 keeps its
  // text.
  Calendar->OnGetCellParams = [this](TMCalendar&, int, int, TDateTime date, QColor&, QColor&, QString& text, bool&) {
    if (date != 0) text = QString::fromStdString(GetName(FDayNames, date, FTexts));
  };
  Calendar->OnSelectCell = [this](TMCalendar&, int, int, TDateTime date) { CalendarSelectCell(date); };
  // The title follows the calendar however its date changes.
  Calendar->OnChange = [this](TMCalendar&) { SetTitleText(); };

  JD->setFixedHeight(kBandHeight);
  JD->setTextFormat(Qt::PlainText);
  JD->setAlignment(Qt::AlignCenter);
  JD->setStyleSheet(QStringLiteral(
      "QLabel { color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 black, stop:1 #A0A0A0); }"));

  auto* upper = new QWidget;
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->setSpacing(0);
  upperLayout->addWidget(Calendar, 1);
  upperLayout->addWidget(JD);

  List->horizontalHeader()->hide();
  List->verticalHeader()->hide();
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setShowGrid(true);
  List->setColumnWidth(0, kCaptionColumnWidth);
  // Column 0 keeps its fixed caption width and the time column stretches over the rest, with no
  // horizontal scrolling.
  List->horizontalHeader()->setStretchLastSection(true);
  List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List->verticalHeader()->setDefaultSectionSize(List->fontMetrics().height() + 6);
  QPalette listPalette = List->palette();
  listPalette.setColor(QPalette::Base, listPalette.color(QPalette::ToolTipBase));
  listPalette.setColor(QPalette::Text, listPalette.color(QPalette::ToolTipText));
  List->setPalette(listPalette);
  connect(List, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ListDblClick(row); });

  Splitter->addWidget(upper);
  Splitter->addWidget(List);
  Splitter->setStretchFactor(0, 1);
  Splitter->setStretchFactor(1, 0);
  Splitter->setChildrenCollapsible(false);
  // Whole rows of the list at the design size; the calendar takes the rest.
  const int listHeight = kListRows * List->verticalHeader()->defaultSectionSize() + 2 * List->frameWidth();
  // Example: rows 20 pixels high and a frame of 1 give a list height of 5 × 20 + 2 = 102. The
  // calendar side gets the tool's design height, less the title, the handle and those 102 pixels.
  const int splitterHeight = ToolOf(TToolKind::tkCalendar).ClientHeight - kTitleHeight;
  Splitter->setSizes({splitterHeight - Splitter->handleWidth() - listHeight, listHeight});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(CalTitle);
  layout->addWidget(Splitter, 1);

  // The names are loaded before the first LangCtrlLanguageChanged, which repaints the cells with
  // them.
  FDayNames = LoadDayNames(FNamesFile);
  if (context.LangCtrl != nullptr)
    connect(context.LangCtrl, &TLocalizationController::LanguageChanged, this, [this] { LangCtrlLanguageChanged(); });

  // FormCreate: today, its title and the events as they stand now.
  Calendar->SetCalendarDate(FClock.NowLocal());
  LangCtrlLanguageChanged();
}

Twnd_zentrix_Calendar::~Twnd_zentrix_Calendar() = default;

// The zone decides the time-change rows, so the list is refilled at once.
void Twnd_zentrix_Calendar::SetZone(const TPosixTZ& zone) {
  FZone = zone;
  FillList();
}

void Twnd_zentrix_Calendar::FormShow() {
  TToolWindow::FormShow();
  // The list is as old as its filling: a later day may have passed some of its events.
  if (DateOf(FClock.NowLocal()) > FFilledOn) FillList();
  // The names as the file has them now: the preferences may have changed them since.
  FDayNames = LoadDayNames(FNamesFile);
  // Repaints the grid so the cells show the names just reloaded.
  Calendar->update();
}

// Today and the month buttons also call RefreshTitle, which sets the title and, when the window is
// visible, returns focus to the grid.
void Twnd_zentrix_Calendar::bTodayClick() {
  Calendar->SetCalendarDate(FClock.NowLocal());
  RefreshTitle();
}

void Twnd_zentrix_Calendar::bPrevMonthClick() {
  Calendar->PrevMonth();
  RefreshTitle();
}

void Twnd_zentrix_Calendar::bNextMonthClick() {
  Calendar->NextMonth();
  RefreshTitle();
}

// The event index is read from column 0's user data, as FillList stored it. A row out of range, or
// an index past FEvents, does nothing. Otherwise the grid jumps to that event's date.
void Twnd_zentrix_Calendar::ListDblClick(int row) {
  if (row < 0 || row >= List->rowCount()) return;
  const auto index = List->item(row, 0)->data(Qt::UserRole).toULongLong();
  if (index >= FEvents.size()) return;
  Calendar->SetCalendarDate(FEvents[index].When);
  RefreshTitle();
}

void Twnd_zentrix_Calendar::RefreshTitle() {
  SetTitleText();
  if (isVisible()) Calendar->setFocus();
}

// The standalone month name is the form meant for use without a day, followed by the year.
void Twnd_zentrix_Calendar::SetTitleText() {
  const QDate date = ToQDate(Calendar->CalendarDate());
  Title->setText(QLocale().standaloneMonthName(date.month(), QLocale::LongFormat) + QLatin1Char(' ') +
                 QString::number(date.year()));
}

// Setting the row count to 0 first drops every old item before the table is resized for the new
// events. Each caption is cut to kMaxCaptionLength and carries its index into FEvents, so a
// double-click can find its event.
void Twnd_zentrix_Calendar::FillList() {
  FFilledOn = DateOf(FClock.NowLocal());
  FEvents = CalendarEvents(FClock.NowLocal(), FZone, FTexts);
  List->setRowCount(0);
  List->setRowCount(static_cast<int>(FEvents.size()));
  for (std::size_t i = 0; i < FEvents.size(); ++i) {
    auto* caption = new QTableWidgetItem(Bounded(QString::fromStdString(FEvents[i].Caption), kMaxCaptionLength));
    caption->setData(Qt::UserRole, static_cast<qulonglong>(i));
    List->setItem(static_cast<int>(i), 0, caption);
    List->setItem(static_cast<int>(i), 1, new QTableWidgetItem(EventText(FEvents[i])));
  }
}

// Order: the Today caption, then the title, then the band for the grid's current date, then the
// list in the new texts, and finally a repaint so the cells pick up the new names.
void Twnd_zentrix_Calendar::LangCtrlLanguageChanged() {
  bToday->setText(QString::fromStdString(FTexts.Get("lc_Today", "Today")));
  RefreshTitle();
  CalendarSelectCell(Calendar->CalendarDate());
  FillList();
  Calendar->update();
}

void Twnd_zentrix_Calendar::CalendarSelectCell(TDateTime date) {
  JD->setText(QString::fromStdString(JewishDateText(date, FTexts)));
}

}  // namespace zentrix
