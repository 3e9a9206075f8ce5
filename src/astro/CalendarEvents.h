#pragma once

#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/InterfaceTexts.h"
#include "sysinfo/TZif.h"

namespace zentrix {

enum TCalendarEventKind {
  cekFullMoon,
  cekDaylightStart,
  cekStandardStart,
  cekEasterMonday,
  cekSpringEquinox,
  cekSummerSolstice,
  cekAutumnEquinox,
  cekWinterSolstice,
  cekChineseNewYear
};

// How a row's value reads: a calendar day, an instant of the sky in universal time, or a time
// change at the zone's wall-clock time.
enum TCalendarEventFrame { cefDate, cefUniversal, cefLocal };

// One row of the calendar's list of coming events. The value is kept as data: the list is sorted
// and the calendar jumps by it, never by the text shown.
struct TCalendarEvent {
  TCalendarEventKind Kind = cekFullMoon;
  std::string Caption;
  TCalendarEventFrame Frame = cefDate;
  TDateTime When = 0;  // what the row shows, in its frame
  TDateTime Utc = 0;   // the same moment in universal time (a date: its midnight); the sort key
};

// The caption of an event kind, replaceable by a language ("lc_EasterMonday" ...; the full
// moon is the phase name "mp_4").
std::string CalendarEventCaption(TCalendarEventKind kind, const TInterfaceTexts& texts);

// The coming events as seen on the local day of `nowLocal`: each yearly event of this year, or of
// the next once its day has passed, and the next full moon; earliest first. The time changes
// come from the zone's rule; a zone without daylight saving has no such rows. Raises
// E_OutOfAlgorithmRange where the astronomy cannot answer.
std::vector<TCalendarEvent> CalendarEvents(TDateTime nowLocal, const TPosixTZ& zone, const TInterfaceTexts& texts);

// The rule of the process's time zone (TZ, else /etc/localtime); a zone file that cannot be
// read counts as a zone without daylight saving.
TPosixTZ LocalZoneRule();

// The band under the calendar: "Jewish Date: Yom Chamishi, 1.Tishri 5774".
std::string JewishDateText(TDateTime day, const TInterfaceTexts& texts);

// The calendar's month grid with day columns starting on `startOfWeek` (0 = Sunday ... 6 =
// Saturday), one header row and rows counted from 1 below it.
struct TMonthGrid {
  int Year = 0, Month = 0, StartOfWeek = 1;
  int Offset = 0;  // added to a position to give the day of the month
  int Rows = 0;    // with the header row

  // Day of the month in day column `col` (from 0) of row `row` (from 1); 0 for an empty cell.
  int DayAt(int col, int row) const;
  // The ISO week of the first day of the month shown in the row; 0 for a row without one.
  int WeekOfRow(int row) const;
  // Where a day of the month sits.
  int ColOfDay(int day) const;
  int RowOfDay(int day) const;
};
TMonthGrid MonthGrid(int year, int month, int startOfWeek);

// ISO 8601 week number (1 to 53) of a date.
int IsoWeekNumber(TDateTime date);
// The Monday of an ISO week; raises EConvertError for a week the year does not have.
TDateTime IsoWeekMonday(int year, int week);

}  // namespace zentrix
