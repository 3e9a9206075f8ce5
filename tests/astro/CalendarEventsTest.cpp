// The calendar's list of coming events, its Hebrew band and its month grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/CalendarEvents.h"
#include "core/InterfaceTexts.h"
#include "support/RunProcess.h"

namespace zentrix {
namespace {

// Central Europe: daylight time from the last Sunday of March 02:00, standard time from the last
// Sunday of October 03:00.
TPosixTZ Prague() { return ParsePosixTZ("CET-1CEST,M3.5.0,M10.5.0/3"); }

// A row as the command line prints it.
std::vector<std::string> Rows(const std::vector<TCalendarEvent>& events) {
  std::vector<std::string> rows;
  // Rows framed as whole dates print only the calendar day held in When. Every other row prints
  // the universal instant Utc, so a time change shows its UTC moment here, not the local wall
  // clock.
  for (const TCalendarEvent& e : events)
    rows.push_back(e.Caption + "\t" + (e.Frame == cefDate ? FormatIsoDate(e.When) : FormatIsoUtc(e.Utc)));
  return rows;
}

// Published minutes (USNO): full moon 25 April 2013 19:57, solstices and equinoxes 2013-06-21
// 05:04, 2013-09-22 20:44, 2013-12-21 17:11, 2014-03-20 16:57; Chinese New Year 2014 on 31 January.
const std::vector<std::string> kAfterEasterMonday2013 = {"Full Moon\t2013-04-25T19:57:05Z",
                                                         "Summer Solstice\t2013-06-21T05:03:56Z",
                                                         "Autumn Equinox\t2013-09-22T20:44:07Z",
                                                         "Standard Time Start\t2013-10-27T01:00:00Z",
                                                         "Winter Solstice\t2013-12-21T17:10:59Z",
                                                         "Chinese New Year\t2014-01-31",
                                                         "Spring Equinox\t2014-03-20T16:57:04Z",
                                                         "Daylight Time Start\t2014-03-30T01:00:00Z",
                                                         "Easter Monday\t2014-04-21"};

// The list begins at the given day. On 1 April 2013 that year's Easter Monday leads the list. From
// 2 April it is gone and the 2014 Easter Monday closes the list instead.
TEST(CalendarEventsTest, EasterMondayStaysOnItsOwnDayAndMovesOnTheNext) {
  // The list for the day itself is the later list with the 2014 Easter Monday dropped and 2013's
  // put first, so both hold nine rows.
  std::vector<std::string> onTheDay = kAfterEasterMonday2013;
  onTheDay.pop_back();
  onTheDay.insert(onTheDay.begin(), "Easter Monday\t2013-04-01");
  // Late in the evening is still the day itself.
  EXPECT_EQ(Rows(CalendarEvents(EncodeDate(2013, 4, 1) + 0.99, Prague(), EnglishTexts())), onTheDay);
  // Midnight of the next day already excludes the holiday, even though the call above was only a
  // hundredth of a day earlier.
  EXPECT_EQ(Rows(CalendarEvents(EncodeDate(2013, 4, 2), Prague(), EnglishTexts())), kAfterEasterMonday2013);
}

TEST(CalendarEventsTest, RowsKeepTheirValueAsData) {
  const auto events = CalendarEvents(EncodeDate(2013, 4, 2), Prague(), EnglishTexts());
  // Rows must come in non-decreasing universal order; the caption names the first row that breaks
  // it.
  for (std::size_t i = 1; i < events.size(); ++i) EXPECT_LE(events[i - 1].Utc, events[i].Utc) << events[i].Caption;
  for (const TCalendarEvent& e : events) {
    if (e.Kind == cekDaylightStart) {
      // The wall clock of the change, an hour ahead of universal time in winter.
      EXPECT_EQ(FormatDateTimeText(e.When), "2014-03-30 02:00:00");
      EXPECT_EQ(e.Frame, cefLocal);
    }
    if (e.Kind == cekStandardStart) {
      // The Utc row reads 01:00Z, while daylight time (UTC+2) is still in force: 01:00 + 2 h gives
      // this 03:00 wall clock.
      EXPECT_EQ(FormatDateTimeText(e.When), "2013-10-27 03:00:00");
    }
    if (e.Kind == cekChineseNewYear) {
      // A date-framed row keeps midnight of its day in When.
      EXPECT_EQ(e.When, EncodeDate(2014, 1, 31));
    }
    // Only local-frame rows carry a shifted wall clock in When; every other frame stores the
    // universal instant twice.
    if (e.Frame != cefLocal) {
      EXPECT_EQ(e.When, e.Utc);
    }
  }
}

// Neither rule has a daylight part, so the rows are the Prague list minus its two "Time Start"
// rows.
TEST(CalendarEventsTest, ZoneWithoutDaylightSavingHasNoTimeChangeRows) {
  for (const char* rule : {"UTC0", "CST-8"}) {
    const auto events = CalendarEvents(EncodeDate(2013, 4, 2), ParsePosixTZ(rule), EnglishTexts());
    std::vector<std::string> expected = kAfterEasterMonday2013;
    std::erase_if(expected, [](const std::string& row) { return row.find("Time Start") != std::string::npos; });
    EXPECT_EQ(Rows(events), expected) << rule;
    // Even eight hours east of UTC, no row at or before midnight of 1 April leaks into a list
    // started on 2 April.
    for (const TCalendarEvent& e : events) EXPECT_GT(e.When, EncodeDate(2013, 4, 1)) << e.Caption;
  }
}

// Daylight time ends on the first Sunday of April at 03:00 AEDT (UTC+11): 7 April 2013 03:00 local
// is 6 April 16:00Z. It starts on the first Sunday of October at 02:00 AEST (UTC+10): 6 October
// 02:00 is 5 October 16:00Z.
TEST(CalendarEventsTest, SouthernZoneChangesInTheOtherHalfOfTheYear) {
  const auto events =
      CalendarEvents(EncodeDate(2013, 4, 2), ParsePosixTZ("AEST-10AEDT,M10.1.0,M4.1.0/3"), EnglishTexts());
  std::vector<std::string> changes;
  for (const std::string& row : Rows(events))
    if (row.find("Time Start") != std::string::npos) changes.push_back(row);
  EXPECT_EQ(changes, (std::vector<std::string>{"Standard Time Start\t2013-04-06T16:00:00Z",
                                               "Daylight Time Start\t2013-10-05T16:00:00Z"}));
}

TEST(CalendarEventsTest, CaptionsComeFromTheLanguage) {
  TInterfaceTexts texts;
  // Only two keys are set; each row's caption is looked up by its own key, and "mp_4" is the full
  // moon's phase number.
  texts.Apply({{"mp_4", "Úplněk"}, {"lc_EasterMonday", "Velikonoční pondělí"}});
  // A default-constructed zone; from 1 April the holiday is row 0 and the full moon row 1.
  const auto events = CalendarEvents(EncodeDate(2013, 4, 1), TPosixTZ{}, texts);
  EXPECT_EQ(events[0].Caption, "Velikonoční pondělí");
  EXPECT_EQ(events[1].Caption, "Úplněk");
}

TEST(CalendarEventsTest, JewishDateBand) {
  // 1 Tishri opens a new year, so the two dates on either side straddle 5773 and 5774. The caption
  // before the colon is the "lc_JewishDate" text.
  EXPECT_EQ(JewishDateText(EncodeDate(2013, 9, 5), EnglishTexts()), "Jewish Date: Yom Chamishi, 1.Tishri 5774");
  TInterfaceTexts texts;
  texts.Apply({{"lc_JewishDate", "Židovské datum"}});
  EXPECT_EQ(JewishDateText(EncodeDate(2013, 9, 4), texts), "Židovské datum: Yom Revi, 29.Elul 5773");
}

// One expected month layout, with Monday first (StartOfWeek 1) or Sunday first (0).
struct TGridCase {
  const char* Name;
  int Year, Month, StartOfWeek;
  // Row 0 is the header, so a month spanning five weeks has Rows 6.
  int Rows;                // with the header
  int FirstCol;            // of the 1st
  std::vector<int> Weeks;  // of rows 1 ...
};
void PrintTo(const TGridCase& c, std::ostream* os) { *os << c.Name; }

class MonthGridTest : public ::testing::TestWithParam<TGridCase> {};

TEST_P(MonthGridTest, Layout) {
  const TGridCase& c = GetParam();
  const TMonthGrid grid = MonthGrid(c.Year, c.Month, c.StartOfWeek);
  EXPECT_EQ(grid.Rows, c.Rows);
  // Cells before the 1st report day 0.
  for (int col = 0; col < c.FirstCol; ++col) EXPECT_EQ(grid.DayAt(col, 1), 0) << col;
  EXPECT_EQ(grid.DayAt(c.FirstCol, 1), 1);
  EXPECT_EQ(grid.ColOfDay(1), c.FirstCol);
  EXPECT_EQ(grid.RowOfDay(1), 1);
  // Every day of the month in exactly one cell, in order, within the rows.
  int expected = 1;
  // Row 0 is the header; day numbers start in row 1.
  for (int row = 1; row < grid.Rows; ++row)
    for (int col = 0; col < 7; ++col)
      if (const int day = grid.DayAt(col, row)) {
        EXPECT_EQ(day, expected++);
        EXPECT_EQ(grid.ColOfDay(day), col);
        EXPECT_EQ(grid.RowOfDay(day), row);
      }
  // The counter ends one past the last day only if each day appeared exactly once.
  EXPECT_EQ(expected, DaysInMonth(c.Year, c.Month) + 1);
  std::vector<int> weeks;
  // One week number per week row, compared with the expected list in full.
  for (int row = 1; row < grid.Rows; ++row) weeks.push_back(grid.WeekOfRow(row));
  EXPECT_EQ(weeks, c.Weeks);
}

INSTANTIATE_TEST_SUITE_P(
    Months, MonthGridTest,
    ::testing::Values(TGridCase{"March2013", 2013, 3, 1, 6, 4, {9, 10, 11, 12, 13}},
                      TGridCase{"September2013", 2013, 9, 1, 7, 6, {35, 36, 37, 38, 39, 40}},
                      TGridCase{"February2010StartsMonday", 2010, 2, 1, 5, 0, {5, 6, 7, 8}},
                      TGridCase{"January2010WeekOfPreviousYear", 2010, 1, 1, 6, 4, {53, 1, 2, 3, 4}},
                      // Sunday first: a 30-day month beginning on Saturday needs six week rows.
                      TGridCase{"June2013SundayFirst", 2013, 6, 0, 7, 6, {22, 22, 23, 24, 25, 26}},
                      TGridCase{"September2013SundayFirst", 2013, 9, 0, 6, 0, {35, 36, 37, 38, 39}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(IsoWeekTest, NumbersAndMondays) {
  const struct {
    int Y, M, D, Week;
  } cases[] = {{2013, 3, 1, 9},  {2013, 9, 1, 35},   {2008, 12, 29, 1},
               {2010, 1, 3, 53}, {2020, 12, 31, 53}, {2021, 1, 4, 1}};
  // 29 December 2008 is already in week 1 of 2009, and 3 January 2010 is still in week 53 of 2009.
  for (const auto& c : cases) EXPECT_EQ(IsoWeekNumber(EncodeDate(c.Y, c.M, c.D)), c.Week) << c.Y << c.M << c.D;
  EXPECT_EQ(FormatIsoDate(IsoWeekMonday(2013, 36)), "2013-09-02");
  EXPECT_EQ(FormatIsoDate(IsoWeekMonday(2009, 1)), "2008-12-29");
  EXPECT_EQ(FormatIsoDate(IsoWeekMonday(2020, 53)), "2020-12-28");
  // 2013 has 52 ISO weeks, so week 53 raises an error, as does week 0. 2020 has 53 weeks, so its
  // week 53 is accepted.
  EXPECT_THROW(IsoWeekMonday(2013, 53), EConvertError);
  EXPECT_THROW(IsoWeekMonday(2013, 0), EConvertError);
}

TEST(EventsCliTest, PrintsTheRowsOfTheZone) {
  // The zone reaches the process only through the TZ variable, here by zone name rather than a
  // POSIX rule.
  const auto run = [](const char* tz, const char* date) { return test::RunCli({"events", date}, {}, {{"TZ", tz}}); };
  std::string expected;
  for (const std::string& row : kAfterEasterMonday2013) expected += row + "\n";
  const test::TProcessResult prague = run("Europe/Prague", "2013-04-02");
  EXPECT_EQ(prague.ExitCode, 0) << prague.Err;
  // The Prague run must print exactly the rows computed from the POSIX rule, one per line.
  EXPECT_EQ(prague.Out, expected);

  const test::TProcessResult utc = run("Etc/UTC", "2013-04-01");
  EXPECT_EQ(utc.ExitCode, 0) << utc.Err;
  // From 1 April in UTC the list begins with that day's Easter Monday, has no time change rows and
  // ends before the next Easter Monday.
  EXPECT_EQ(utc.Out,
            "Easter Monday\t2013-04-01\nFull Moon\t2013-04-25T19:57:05Z\nSummer Solstice\t2013-06-21T05:03:56Z\n"
            "Autumn Equinox\t2013-09-22T20:44:07Z\nWinter Solstice\t2013-12-21T17:10:59Z\n"
            "Chinese New Year\t2014-01-31\nSpring Equinox\t2014-03-20T16:57:04Z\n");

  // A date not written as year-month-day makes the command exit with code 2.
  EXPECT_EQ(run("Etc/UTC", "1.4.2013").ExitCode, 2);
}

}  // namespace
}  // namespace zentrix
