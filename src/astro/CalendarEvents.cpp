/*
 * Builds the calendar's list of coming events with their captions, the Hebrew date band and the
 * layout of the month grid. CalendarEvents adds one row per event through a local helper that also
 * fetches the caption, picks this year's or next year's date through ComingYearly, then sorts by
 * the universal-time key. TMonthGrid keeps one offset from which DayAt, ColOfDay and RowOfDay
 * derive cells, and the ISO week functions serve its week numbers.
 */
#include "astro/CalendarEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "astro/MoonComp.h"
#include "astro/Reckonings.h"
#include "core/Exceptions.h"
#include "sysinfo/QDX_OS.h"

namespace zentrix {
namespace {

constexpr int kFullMoonPhase = 4;

// The first of this year's and next year's value that today has not passed.
template <typename F>
TDateTime ComingYearly(TDateTime today, int year, F valueOf) {
  const TDateTime value = valueOf(year);
  // today is a midnight, so an event later on the same day still counts as coming; only one before
  // that midnight moves to next year.
  return today > value ? valueOf(year + 1) : value;
}

}  // namespace

std::string CalendarEventCaption(TCalendarEventKind kind, const TInterfaceTexts& texts) {
  switch (kind) {
    case cekFullMoon:
      return MoonPhaseName(kFullMoonPhase, texts);
    case cekDaylightStart:
      return texts.Get("lc_DaylightTimeStart", "Daylight Time Start");
    case cekStandardStart:
      return texts.Get("lc_StandardTimeStart", "Standard Time Start");
    case cekEasterMonday:
      return texts.Get("lc_EasterMonday", "Easter Monday");
    case cekSpringEquinox:
      return texts.Get("lc_SpringEquinox", "Spring Equinox");
    case cekSummerSolstice:
      return texts.Get("lc_SummerSolstice", "Summer Solstice");
    case cekAutumnEquinox:
      return texts.Get("lc_AutumnEquinox", "Autumn Equinox");
    case cekWinterSolstice:
      return texts.Get("lc_WinterSolstice", "Winter Solstice");
    case cekChineseNewYear:
      return texts.Get("lc_ChineseNewYear", "Chinese New Year");
  }
  // Reached only for a value outside the enumeration, giving an empty caption.
  return {};
}

std::vector<TCalendarEvent> CalendarEvents(TDateTime nowLocal, const TPosixTZ& zone, const TInterfaceTexts& texts) {
  const TDateTime today = DateOf(nowLocal);
  const int year = DecodeDateTime(today).Year;
  std::vector<TCalendarEvent> events;
  const auto add = [&](TCalendarEventKind kind, TCalendarEventFrame frame, TDateTime when, TDateTime utc) {
    events.push_back({kind, CalendarEventCaption(kind, texts), frame, when, utc});
  };

  const TDateTime fullMoon = PhaseAtOrAfter(kFullMoonPhase, today);
  add(cekFullMoon, cefUniversal, fullMoon, fullMoon);

  if (zone.HasDst && zone.HasRules) {
    // The rule's times are wall-clock times of the time in force before the change.
    const TDateTime dayStart = ComingYearly(today, year, [&](int y) { return PosixTransition(zone.Start, y); });
    // The standard offset converts the start of daylight time and the daylight offset the start of
    // standard time, each the offset in force before its change; seconds become days through
    // kSecondsPerDay.
    add(cekDaylightStart, cefLocal, dayStart, dayStart + zone.StdOffset / kSecondsPerDay);
    const TDateTime stdStart = ComingYearly(today, year, [&](int y) { return PosixTransition(zone.End, y); });
    add(cekStandardStart, cefLocal, stdStart, stdStart + zone.DstOffset / kSecondsPerDay);
  }

  const TDateTime easterMonday = ComingYearly(today, year, [](int y) { return EasterSunday(y) + 1; });
  add(cekEasterMonday, cefDate, easterMonday, easterMonday);

  const std::pair<TCalendarEventKind, int> seasons[] = {
      {cekSpringEquinox, 1}, {cekSummerSolstice, 2}, {cekAutumnEquinox, 3}, {cekWinterSolstice, 0}};
  for (const auto& entry : seasons) {
    const int season = entry.second;
    const TDateTime instant = ComingYearly(today, year, [season](int y) { return SeasonStart(y, season); });
    add(entry.first, cefUniversal, instant, instant);
  }

  const TDateTime newYear = ComingYearly(today, year, ChineseNewYearDate);
  add(cekChineseNewYear, cefDate, newYear, newYear);

  std::stable_sort(events.begin(), events.end(),
                   [](const TCalendarEvent& a, const TCalendarEvent& b) { return a.Utc < b.Utc; });
  return events;
}

TPosixTZ LocalZoneRule() {
  const char* tz = std::getenv("TZ");
  TValtri_TimeZone zone({}, tz ? std::optional<std::string>(tz) : std::nullopt);
  try {
    zone.RefreshData();
  } catch (const EZentrixError&) {
    // Only the program's own exception family becomes a default rule; other exceptions propagate.
    return {};
  }
  return zone.Rule();
}

std::string JewishDateText(TDateTime day, const TInterfaceTexts& texts) {
  const THebrewDate h = HebrewDate(day);
  return texts.Get("lc_JewishDate", "Jewish Date") + ": " + HebrewWeekdayName(DayOfWeek(day), texts) + ", " +
         std::to_string(h.Day) + "." + HebrewMonthName(h.Month, texts) + " " + std::to_string(h.Year);
}

TMonthGrid MonthGrid(int year, int month, int startOfWeek) {
  TMonthGrid grid;
  grid.Year = year;
  grid.Month = month;
  grid.StartOfWeek = startOfWeek;
  const TDateTime first = EncodeDate(year, month, 1);
  const int w = (DayOfWeek(first) - startOfWeek + 7) % 7;
  // The 1st lands where col + Offset is 1: column w - 1, or column 6 when w is 0 and Offset is -5.
  grid.Offset = w == 0 ? -5 : 2 - w;
  // Rows enough for the column of the 1st plus the month's days, whatever day the week starts on.
  const int leading = 1 - grid.Offset;
  // With the 1st in column 6 of a 31-day month, leading is 6 and Rows is (6 + 31 + 6) / 7 + 1 = 7,
  // header included.
  grid.Rows = (leading + DaysInMonth(year, month) + 6) / 7 + 1;
  return grid;
}

int TMonthGrid::DayAt(int col, int row) const {
  const int day = col + Offset + 7 * row - 7;
  return day >= 1 && day <= DaysInMonth(Year, Month) ? day : 0;
}

int TMonthGrid::WeekOfRow(int row) const {
  // Scans from column 0, so a first row beginning before the 1st takes the week of the 1st.
  for (int col = 0; col < 7; ++col)
    if (const int day = DayAt(col, row)) return IsoWeekNumber(EncodeDate(Year, Month, day));
  return 0;
}

// Adding 49 keeps the operand positive; with Offset -5, day 1 gives column 55 % 7 = 6 and row (1 +
// 5 - 6) / 7 + 1 = 1.
int TMonthGrid::ColOfDay(int day) const { return (day - Offset + 7 * 7) % 7; }
int TMonthGrid::RowOfDay(int day) const { return (day - Offset - ColOfDay(day)) / 7 + 1; }

int IsoWeekNumber(TDateTime date) {
  // The week belongs to the year of its Thursday.
  const TDateTime thursday = DateOf(date) - IsoDayOfWeek(date) + 4;
  // A Thursday on day 10 of its year gives (10 - 1) / 7 + 1 = 2.
  return (DayOfYear(thursday) - 1) / 7 + 1;
}

TDateTime IsoWeekMonday(int year, int week) {
  const TDateTime jan4 = EncodeDate(year, 1, 4);
  // The week holding 4 January is week 1, so its Monday plus whole weeks gives the candidate.
  const TDateTime monday = jan4 - IsoDayOfWeek(jan4) + 1 + 7.0 * (week - 1);
  // Converting back catches a week past the year's last, such as 53 in a 52-week year.
  if (week < 1 || IsoWeekNumber(monday) != week) throw EConvertError("Invalid week");
  return monday;
}

}  // namespace zentrix
