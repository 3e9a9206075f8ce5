/*
 * Keeps one date, FDate, and rebuilds the grid from it. Every setter ends in SetCalendarDate,
 * directly or through ChangeDate, and that runs UpdateCalendar: it lays out the month with
 * MonthGrid, sizes the grid and selects the day's cell. A click or arrow key accepted by the base
 * grid arrives through CellSelected in OnCellSelected, which writes the chosen day back to FDate.
 * FUpdating marks the selection UpdateCalendar makes itself, so that selection neither rewrites
 * the date nor is refused when read-only. LayoutCells stretches the cells over the control again
 * on each resize and font change.
 */
#include "widgets/TMCalendar.h"

#include <QDate>
#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <algorithm>
#include <utility>
#include <vector>

namespace zentrix {
namespace {

// Keeps the day when the month has it, else takes the month's last day: day 31 with February 2024
// gives 29 February 2024.
TDateTime DateOrLastDay(int year, int month, int day) {
  return EncodeDate(year, month, std::min(day, DaysInMonth(year, month)));
}

}  // namespace

// FClock is a reference to the given clock or to SystemClock(), so a clock passed in has to stay
// alive as long as the calendar.
TMCalendar::TMCalendar(QWidget* parent, const TClock* clock)
    : TMCustomDrawGrid(parent), FClock(clock ? *clock : SystemClock()) {
  FEmptyColor = palette().color(QPalette::Button);
  // Cleared here; UpdateCalendar sets both again once it has sized the grid.
  SetFixedRows(0);
  SetFixedCols(0);
  // Clicks and arrow keys that the base grid accepts arrive here as CellSelected.
  connect(this, &TMCustomDrawGrid::CellSelected, this, [this](int col, int row) { OnCellSelected(col, row); });
  FDate = Today();
  UpdateCalendar();
}

// Only the date part of the local time, so it compares equal to FDate, which is stored without a
// time.
TDateTime TMCalendar::Today() const { return DateOf(FClock.NowLocal()); }

int TMCalendar::Year() const { return DecodeDateTime(FDate).Year; }
int TMCalendar::Month() const { return DecodeDateTime(FDate).Month; }
int TMCalendar::Day() const { return DecodeDateTime(FDate).Day; }
int TMCalendar::Week() const { return IsoWeekNumber(FDate); }

// Always rebuilds and raises OnChange, even for the same day, and leaves FUseCurrentDate alone;
// ChangeDate is the filtered path.
void TMCalendar::SetCalendarDate(TDateTime date) {
  FDate = DateOf(date);
  UpdateCalendar();
  if (OnChange) OnChange(*this);
}

// The path of the public setters: drops a call for the day already shown and turns off following
// the current date.
void TMCalendar::ChangeDate(TDateTime date) {
  date = DateOf(date);
  if (date == FDate) return;
  FUseCurrentDate = false;
  SetCalendarDate(date);
}

// The range 1 to 9999 matches the stops of PrevYear and NextYear. From 29 February 2024, year 2023
// gives 28 February 2023.
void TMCalendar::SetYear(int year) {
  if (year < 1 || year > 9999) return;
  ChangeDate(DateOrLastDay(year, Month(), Day()));
}

void TMCalendar::SetMonth(int month) {
  if (month < 1 || month > 12) return;
  ChangeDate(DateOrLastDay(Year(), month, Day()));
}

// Unlike year and month, a day the month lacks is refused, not clamped.
void TMCalendar::SetDay(int day) {
  if (day < 1 || day > DaysInMonth(Year(), Month())) return;
  ChangeDate(EncodeDate(Year(), Month(), day));
}

// IsoWeekMonday throws EZentrixError for a week the year lacks, and that call is ignored. The
// Monday can fall in the previous year: ISO week 1 of 2025 starts on 30 December 2024.
void TMCalendar::SetWeek(int week) {
  TDateTime monday = 0;
  try {
    monday = IsoWeekMonday(Year(), week);
  } catch (const EZentrixError&) {
    return;
  }
  ChangeDate(monday);
}

// Goes through SetCalendarDate, so it does not clear UseCurrentDate and always raises OnChange.
// From 31 March 2023 it gives 28 February 2023.
void TMCalendar::PrevMonth() {
  const TDateParts d = DecodeDateTime(FDate);
  if (d.Year == 1 && d.Month == 1) return;
  SetCalendarDate(d.Month == 1 ? DateOrLastDay(d.Year - 1, 12, d.Day) : DateOrLastDay(d.Year, d.Month - 1, d.Day));
}

void TMCalendar::NextMonth() {
  const TDateParts d = DecodeDateTime(FDate);
  if (d.Year == 9999 && d.Month == 12) return;
  SetCalendarDate(d.Month == 12 ? DateOrLastDay(d.Year + 1, 1, d.Day) : DateOrLastDay(d.Year, d.Month + 1, d.Day));
}

void TMCalendar::PrevYear() {
  const TDateParts d = DecodeDateTime(FDate);
  if (d.Year > 1) SetCalendarDate(DateOrLastDay(d.Year - 1, d.Month, d.Day));
}

void TMCalendar::NextYear() {
  const TDateParts d = DecodeDateTime(FDate);
  if (d.Year < 9999) SetCalendarDate(DateOrLastDay(d.Year + 1, d.Month, d.Day));
}

// Changes which column each date falls into, so the month is laid out again.
void TMCalendar::SetStartOfWeek(int day) {
  if (day < 0 || day > 6 || day == FStartOfWeek) return;
  FStartOfWeek = day;
  UpdateCalendar();
}

// Only the text changes, so a repaint is enough. Week numbers, by contrast, add or remove a column
// and need UpdateCalendar.
void TMCalendar::SetLongDayNames(bool on) {
  FLongDayNames = on;
  update();
}

void TMCalendar::SetFullCellDate(bool on) {
  FFullCellDate = on;
  update();
}

void TMCalendar::SetWeekNumbers(bool on) {
  if (on == FWeekNumbers) return;
  FWeekNumbers = on;
  UpdateCalendar();
}

// Turning it off keeps the date shown; turning it on jumps to today.
void TMCalendar::SetUseCurrentDate(bool on) {
  FUseCurrentDate = on;
  if (on) SetCalendarDate(Today());
}

void TMCalendar::SetTodayColor(const QColor& color) {
  FTodayColor = color;
  update();
}
void TMCalendar::SetWeekendColor(const QColor& color) {
  FWeekendColor = color;
  update();
}
void TMCalendar::SetWeekNumberColor(const QColor& color) {
  FWeekNumberColor = color;
  update();
}
void TMCalendar::SetEmptyColor(const QColor& color) {
  FEmptyColor = color;
  update();
}

int TMCalendar::DayOfCell(int col, int row) const {
  // The header row and the week-number column hold no day. DayAt counts columns from the first day
  // column, and gives 0 for the padding cells before and after the month.
  if (row < 1 || col < FirstDayCol() || col >= ColCount()) return 0;
  return FGrid.DayAt(col - FirstDayCol(), row);
}

QString TMCalendar::FixedCellText(int col, int row) const {
  if (FWeekNumbers && col == 0) {
    if (row == 0) return QStringLiteral("#");
    const int week = FGrid.WeekOfRow(row);
    return week > 0 ? QString::number(week) : QString();
  }
  if (row != 0) return {};
  // Qt counts 1 = Monday ... 7 = Sunday.
  const int weekday = (FStartOfWeek + col - FirstDayCol() + 6) % 7 + 1;
  return QLocale().dayName(weekday, FLongDayNames ? QLocale::LongFormat : QLocale::ShortFormat);
}

void TMCalendar::UpdateCalendar() {
  // While set, CanSelectCell lets the selection through in read-only mode and OnCellSelected
  // leaves FDate as it is.
  FUpdating = true;
  const TDateParts d = DecodeDateTime(FDate);
  FGrid = MonthGrid(d.Year, d.Month, FStartOfWeek);
  // Counts come before the fixed counts, because SetFixedRows and SetFixedCols clamp to the
  // current counts.
  SetColCount(FWeekNumbers ? 8 : 7);
  SetRowCount(FGrid.Rows);
  SetFixedRows(1);
  SetFixedCols(FWeekNumbers ? 1 : 0);
  LayoutCells();
  // The day's cell again, even when it sits where the previous month's day did.
  const int col = FGrid.ColOfDay(d.Day) + FirstDayCol();
  const int row = FGrid.RowOfDay(d.Day);
  // SelectCell returns without emitting CellSelected when the cell is already current, so the
  // handler is called directly to still raise OnSelectCell.
  if (col == Col() && row == Row())
    OnCellSelected(col, row);
  else
    SelectCell(col, row);
  FUpdating = false;
  update();
}

void TMCalendar::LayoutCells() {
  const QFontMetrics metrics(font());
  const int line = GridLineWidth();
  // The week column is two digits wide plus 10 pixels of padding.
  const int weekWidth = FWeekNumbers ? metrics.horizontalAdvance(QStringLiteral("00")) + 10 : 0;
  const int headerHeight = metrics.height() + 10;
  const int dayCols = 7;
  // The width left after the week column and one grid line per column, shared by 7 days. With
  // width 570, week column 20 and 8 columns: (570 - 20 - 8) / 7 = 77.
  const int dayWidth = std::max(0, (width() - weekWidth - ColCount() * line) / dayCols);
  // The header takes a text line plus 10 pixels, and the day rows share the rest. max(1, ...)
  // avoids dividing by zero when there is only the header row.
  const int dayHeight = std::max(0, (height() - headerHeight - RowCount() * line) / std::max(1, RowCount() - 1));
  if (FWeekNumbers) SetColWidth(0, weekWidth);
  for (int col = FirstDayCol(); col < ColCount(); ++col) SetColWidth(col, dayWidth);
  SetRowHeight(0, headerHeight);
  for (int row = 1; row < RowCount(); ++row) SetRowHeight(row, dayHeight);
}

// Empty cells are never selectable. Read-only blocks the user but not UpdateCalendar's own
// selection.
bool TMCalendar::CanSelectCell(int col, int row) {
  if (DayOfCell(col, row) == 0) return false;
  return !FReadOnly || FUpdating;
}

// During an update the date is already FDate, so only OnSelectCell is raised, with the date
// unchanged.
void TMCalendar::OnCellSelected(int col, int row) {
  const int day = DayOfCell(col, row);
  if (day == 0) return;
  if (!FUpdating) {
    const TDateTime date = EncodeDate(Year(), Month(), day);
    if (date != FDate) {
      FUseCurrentDate = false;
      FDate = date;
      if (OnChange) OnChange(*this);
    }
  }
  if (OnSelectCell) OnSelectCell(*this, col, row, FDate);
}

void TMCalendar::DrawCell(QPainter& painter, int col, int row, const QRect& rect, int state) {
  const int day = DayOfCell(col, row);
  // Header and week-number cells get the base grid's gradient and their text, centred; week
  // numbers use their own colour.
  if ((state & gdsFixed) != 0) {
    DrawCellBackground(painter, col, row, rect, state);
    painter.setPen(FWeekNumbers && col == 0 && row > 0 ? FWeekNumberColor : palette().color(QPalette::ButtonText));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, FixedCellText(col, row));
    return;
  }
  QColor color = palette().color(QPalette::Base);
  QColor textColor = palette().color(QPalette::Text);
  QString text;
  bool wordWrap = true;
  QFont dayFont = font();
  TDateTime date = 0;
  if (day == 0) {
    color = FEmptyColor;
  } else {
    date = EncodeDate(Year(), Month(), day);
    if (date == Today()) {
      color = FTodayColor;
      dayFont.setBold(true);
    }
    const int weekday = DayOfWeek(date);
    // Weekend colour overrides today's colour; today still keeps its bold font.
    if (weekday == 1 || weekday == 7) color = FWeekendColor;
  }
  // The host sees the defaults chosen above and may change them or add text; empty cells arrive
  // with date 0.
  if (OnGetCellParams) OnGetCellParams(*this, col, row, date, color, textColor, text, wordWrap);
  // The current cell uses the highlight gradient, so the colour from the host does not show there.
  if ((state & gdsSelected) != 0)
    DrawCellBackground(painter, col, row, rect, state);
  else
    painter.fillRect(rect, color);
  // Empty cells get only their background.
  if (day == 0) return;

  // Either the day number or the whole date in the locale's short format, drawn 5 pixels in from
  // the top left.
  const QString number =
      FFullCellDate ? QLocale().toString(QDate(Year(), Month(), day), QLocale::ShortFormat) : QString::number(day);
  painter.setPen(textColor);
  painter.setFont(dayFont);
  const QFontMetrics dayMetrics(dayFont);
  const QRect numberRect(rect.left() + 5, rect.top() + 5, rect.width() - 5, dayMetrics.height());
  painter.drawText(numberRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, number);
  if (text.isEmpty()) return;
  painter.setFont(font());
  // The extra text starts below the day number and keeps 5 pixels from the left and 2 from the
  // right edge.
  const QRect textRect(rect.left() + 5, rect.top() + dayMetrics.height() + 5, rect.width() - 7,
                       rect.height() - dayMetrics.height() - 5);
  DrawExtraText(painter, textRect, text, wordWrap);
}

void TMCalendar::DrawExtraText(QPainter& painter, const QRect& rect, const QString& text, bool wordWrap) const {
  const QFontMetrics metrics(font());
  // Nothing is drawn when the area cannot hold even one line.
  if (rect.width() <= 0 || rect.height() < metrics.height()) return;
  if (!wordWrap) {
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     metrics.elidedText(text, Qt::ElideRight, rect.width()));
    return;
  }
  // Whole lines only; when the cell is too short for the text its last line ends in an ellipsis.
  QTextLayout layout(text, font());
  QTextOption option(Qt::AlignLeft);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  // The layout only serves to find where each line breaks; the lines are drawn one by one below.
  std::vector<std::pair<int, int>> lines;  // start and length
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(rect.width());
    lines.emplace_back(line.textStart(), line.textLength());
  }
  layout.endLayout();
  // Always at least one line. With height 40 and line spacing 14, 2 lines fit.
  const int fitting = std::max(1, rect.height() / metrics.lineSpacing());
  const int shown = std::min(fitting, static_cast<int>(lines.size()));
  for (int i = 0; i < shown; ++i) {
    QString line = text.mid(lines[static_cast<std::size_t>(i)].first, lines[static_cast<std::size_t>(i)].second);
    // On the last line that fits, when more text follows, the whole rest of the text is collapsed
    // to single spaces, an ellipsis is appended, and the result is elided to the width. So that
    // line always ends in an ellipsis.
    if (i == shown - 1 && shown < static_cast<int>(lines.size()))
      line = metrics.elidedText(text.mid(lines[static_cast<std::size_t>(i)].first).simplified() + QChar(0x2026),
                                Qt::ElideRight, rect.width());
    painter.drawText(QRect(rect.left(), rect.top() + i * metrics.lineSpacing(), rect.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line.trimmed());
  }
}

void TMCalendar::resizeEvent(QResizeEvent* event) {
  TMCustomDrawGrid::resizeEvent(event);
  // Cell sizes follow the size of the control.
  LayoutCells();
}

void TMCalendar::changeEvent(QEvent* event) {
  TMCustomDrawGrid::changeEvent(event);
  // The font sets the header height and the week column width.
  if (event->type() == QEvent::FontChange) LayoutCells();
}

}  // namespace zentrix
