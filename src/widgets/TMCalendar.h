#pragma once

#include <QColor>
#include <QString>
#include <functional>

#include "astro/CalendarEvents.h"
#include "core/Clock.h"
#include "core/DateTime.h"
#include "widgets/TMCustomDrawGrid.h"

namespace zentrix {

class TMCalendar;

// Asked for every cell before it is drawn: text arrives empty and wordWrap true; the host may
// give an extra text shown under the day number and change the colours.
using TOnCalendarGetCellParams = std::function<void(TMCalendar& sender, int col, int row, TDateTime date, QColor& color,
                                                    QColor& textColor, QString& text, bool& wordWrap)>;
// Raised after a day cell has been selected.
using TOnCalendarSelectCell = std::function<void(TMCalendar& sender, int col, int row, TDateTime date)>;

// A month grid: one header row of weekday names, a week-number column when shown, and the days
// of the month in the columns of their weekdays. The cell of the calendar's date is selected.
class TMCalendar : public TMCustomDrawGrid {
  Q_OBJECT

 public:
  explicit TMCalendar(QWidget* parent = nullptr, const TClock* clock = nullptr);

  TDateTime CalendarDate() const { return FDate; }
  void SetCalendarDate(TDateTime date);

  int Year() const;
  int Month() const;
  int Day() const;
  int Week() const;
  // Ignored when unchanged or out of range; each clears UseCurrentDate. A week selects its Monday.
  void SetYear(int year);
  void SetMonth(int month);
  void SetDay(int day);
  void SetWeek(int week);

  // The day of the month keeps when the target month has it, else that month's last day.
  void PrevMonth();
  void NextMonth();
  // 29 February becomes 28 first.
  void PrevYear();
  void NextYear();

  int StartOfWeek() const { return FStartOfWeek; }  // 0 = Sunday ... 6 = Saturday
  void SetStartOfWeek(int day);
  bool LongDayNames() const { return FLongDayNames; }
  void SetLongDayNames(bool on);
  bool FullCellDate() const { return FFullCellDate; }
  void SetFullCellDate(bool on);
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool on);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool on) { FReadOnly = on; }
  bool UseCurrentDate() const { return FUseCurrentDate; }
  void SetUseCurrentDate(bool on);

  QColor TodayColor() const { return FTodayColor; }
  QColor WeekendColor() const { return FWeekendColor; }
  QColor WeekNumberColor() const { return FWeekNumberColor; }
  QColor EmptyColor() const { return FEmptyColor; }
  void SetTodayColor(const QColor& color);
  void SetWeekendColor(const QColor& color);
  void SetWeekNumberColor(const QColor& color);
  void SetEmptyColor(const QColor& color);

  // The layout of the month shown; the number added to a position to give its day.
  const TMonthGrid& Grid() const { return FGrid; }
  int MonthOffset() const { return FGrid.Offset; }
  // The first day column (1 with week numbers).
  int FirstDayCol() const { return FWeekNumbers ? 1 : 0; }
  // The day in a cell, 0 for empty, header and week-number cells.
  int DayOfCell(int col, int row) const;
  // The text of a header or week-number cell as drawn.
  QString FixedCellText(int col, int row) const;

  TOnCalendarGetCellParams OnGetCellParams;
  TOnCalendarSelectCell OnSelectCell;
  std::function<void(TMCalendar& sender)> OnChange;

 protected:
  bool CanSelectCell(int col, int row) override;
  void DrawCell(QPainter& painter, int col, int row, const QRect& rect, int state) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ChangeDate(TDateTime date);
  void UpdateCalendar();
  void LayoutCells();
  void OnCellSelected(int col, int row);
  // The host's text under the day number, kept inside the cell.
  void DrawExtraText(QPainter& painter, const QRect& rect, const QString& text, bool wordWrap) const;
  TDateTime Today() const;

  const TClock& FClock;
  TDateTime FDate = 0;
  TMonthGrid FGrid;
  int FStartOfWeek = 1;
  bool FLongDayNames = false;
  bool FFullCellDate = false;
  bool FWeekNumbers = true;
  bool FReadOnly = false;
  bool FUseCurrentDate = true;
  bool FUpdating = false;
  QColor FTodayColor{0xFF, 0xFB, 0xF0};
  QColor FWeekendColor{0xF0, 0xFB, 0xFF};
  QColor FWeekNumberColor{0x80, 0x80, 0x80};
  QColor FEmptyColor;
};

}  // namespace zentrix
