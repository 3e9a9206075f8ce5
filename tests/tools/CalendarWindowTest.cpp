// The calendar window: the month grids, the Hebrew band, the list of coming events and what a
// double-click on it does, and the calendar's moves between months.
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "TestLanguages.h"
#include "ToolWindowFixture.h"
#include "core/Clock.h"
#include "core/DayNames.h"
#include "core/LanguagePack.h"
#include "gui/LocalizationController.h"
#include "settings/DataFiles.h"
#include "tools/Tools_Calendar.h"
#include "widgets/TMCalendar.h"

namespace zentrix::test {
namespace {

class CalendarWindowTest : public TToolWindowTest {
 protected:
  void SetUp() override {
    TToolWindowTest::SetUp();
    // The folder must exist before copy_file, which with its default options also throws when the
    // target file is already there.
    std::filesystem::create_directories(DataFolder());
    std::filesystem::copy_file(std::filesystem::path(ZENTRIX_RESOURCES) / "Zentrix.en.dat",
                               NamesFilePath(DataFolder()));
  }

  // The context is filled before the window is built because the constructor takes it; every test
  // calls Open before touching Calendar or FWindow.
  Twnd_zentrix_Calendar& Open() {
    FContext.Store = &Store();
    FContext.Clock = &FClock;
    FContext.DataFolder = DataFolder();
    FWindow = new Twnd_zentrix_Calendar(Owner(), FContext);
    // CET is one hour ahead of UTC, with summer time from the last Sunday of March to the last
    // Sunday of October at 03:00; a zone with these changes is what puts the two time-change rows
    // into the event list.
    FWindow->SetZone(ParsePosixTZ("CET-1CEST,M3.5.0,M10.5.0/3"));
    FWindow->ShowWindow();
    return *FWindow;
  }
  TMCalendar& Calendar() const { return *FWindow->Calendar; }

  // The list's rows as "caption|shown date".
  std::vector<std::string> ListRows() const {
    // Each joined row also serves as a readable message when an expectation about the list fails.
    std::vector<std::string> rows;
    for (int row = 0; row < FWindow->List->rowCount(); ++row)
      rows.push_back(FWindow->List->item(row, 0)->text().toStdString() + "|" +
                     FWindow->List->item(row, 1)->text().toStdString());
    return rows;
  }
  // Returns the first row whose caption matches exactly, or -1 when none does; the tests use -1 to
  // show that an event was left out.
  int ListRowOf(const QString& caption) const {
    for (int row = 0; row < FWindow->List->rowCount(); ++row)
      if (FWindow->List->item(row, 0)->text() == caption) return row;
    return -1;
  }
  // Renders the calendar afresh and reads a pixel two points in from the cell's bottom-right
  // corner, so it lands inside the cell's fill rather than on its edge.
  QColor PixelOfCell(int col, int row) const {
    const QImage image = Calendar().grab().toImage();
    return image.pixelColor(Calendar().CellRect(col, row).bottomRight() - QPoint(2, 2));
  }

  // Noon on Monday 1 April 2013: the half day keeps the date from shifting under a zone offset of
  // an hour or two.
  TFixedClock FClock{EncodeDate(2013, 4, 1) + 0.5};
  TToolContext FContext;
  Twnd_zentrix_Calendar* FWindow = nullptr;
};

// 1 March 2013 is a Friday. With week numbers in column 0 and Monday in column 1, it falls at
// column 5 of week row 1, and Sunday 31 March falls at column 7 of row 5. Five week rows plus the
// header give six rows, and the weeks are ISO weeks 9 to 13.
TEST_F(CalendarWindowTest, March2013GridMondayFirst) {
  Open();
  Calendar().SetCalendarDate(EncodeDate(2013, 3, 15));
  ASSERT_EQ(Calendar().ColCount(), 8);
  EXPECT_EQ(Calendar().RowCount(), 6);
  // Cells before the 1st report day 0.
  for (int col = 1; col <= 4; ++col) EXPECT_EQ(Calendar().DayOfCell(col, 1), 0) << col;
  EXPECT_EQ(Calendar().DayOfCell(5, 1), 1);
  EXPECT_EQ(Calendar().DayOfCell(7, 5), 31);
  QStringList weeks;
  for (int row = 1; row < Calendar().RowCount(); ++row) weeks << Calendar().FixedCellText(0, row);
  EXPECT_EQ(weeks, (QStringList{"9", "10", "11", "12", "13"}));
  EXPECT_EQ(Calendar().FixedCellText(0, 0), "#");
  EXPECT_EQ(Calendar().FixedCellText(1, 0), QLocale().dayName(1, QLocale::LongFormat));
  EXPECT_EQ(Calendar().FixedCellText(7, 0), QLocale().dayName(7, QLocale::LongFormat));
  // The 15th is selected; empty cells, weekend days and other days have their own colours.
  EXPECT_EQ(Calendar().Col(), 5);
  EXPECT_EQ(Calendar().Row(), 3);
  EXPECT_EQ(PixelOfCell(1, 1), Calendar().EmptyColor());
  EXPECT_EQ(PixelOfCell(6, 1), Calendar().WeekendColor());  // Saturday the 2nd
  // Monday 4 March, an ordinary day, is painted in the palette's base colour; the selected 15th is
  // not.
  EXPECT_EQ(PixelOfCell(1, 2), Calendar().palette().color(QPalette::Base));
  EXPECT_NE(PixelOfCell(5, 3), Calendar().palette().color(QPalette::Base));
}

// 1 September 2013 is a Sunday, so it sits alone in the last column of week row 1, and the 30th
// spills into a sixth week row, giving seven rows. The 2nd opens ISO week 36.
TEST_F(CalendarWindowTest, September2013GridStartsOnSunday) {
  Open();
  Calendar().SetCalendarDate(EncodeDate(2013, 9, 5));
  EXPECT_EQ(Calendar().RowCount(), 7);
  for (int col = 1; col <= 6; ++col) EXPECT_EQ(Calendar().DayOfCell(col, 1), 0) << col;
  EXPECT_EQ(Calendar().DayOfCell(7, 1), 1);
  EXPECT_EQ(Calendar().DayOfCell(1, 2), 2);
  EXPECT_EQ(Calendar().FixedCellText(0, 1), "35");
  EXPECT_EQ(Calendar().FixedCellText(0, 2), "36");
  EXPECT_EQ(Calendar().MonthOffset(), -5);
  EXPECT_EQ(FWindow->Title->text(), QLocale().standaloneMonthName(9, QLocale::LongFormat) + " 2013");
}

// Today is taken from the window's clock when painting, so moving the fixed clock and repainting
// moves the highlight.
TEST_F(CalendarWindowTest, TodayIsBoldOnItsOwnColourButWeekendWins) {
  Open();
  // 1 April 2013 is a Monday: today's colour.
  Calendar().SetCalendarDate(EncodeDate(2013, 4, 20));
  EXPECT_EQ(PixelOfCell(1, 1), Calendar().TodayColor());
  FClock.Set(EncodeDate(2013, 4, 6) + 0.5);  // a Saturday
  // update only schedules a repaint; the grab in PixelOfCell renders the widget again with the new
  // clock anyway.
  Calendar().update();
  EXPECT_EQ(PixelOfCell(6, 1), Calendar().WeekendColor());
}

// Clicking a day selects it, and the label under the grid shows its Hebrew date: 5 September 2013
// is given as 1 Tishri 5774.
TEST_F(CalendarWindowTest, SelectingADayShowsItsHebrewDate) {
  Open();
  Calendar().SetCalendarDate(EncodeDate(2013, 9, 1));
  // Thursday the 5th: column 4 of the second week row.
  QTest::mouseClick(&Calendar(), Qt::LeftButton, {}, Calendar().CellRect(4, 2).center());
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2013, 9, 5));
  EXPECT_EQ(FWindow->JD->text(), "Jewish Date: Yom Chamishi, 1.Tishri 5774");
  // Empty cells cannot be selected; a read-only calendar keeps its day.
  QTest::mouseClick(&Calendar(), Qt::LeftButton, {}, Calendar().CellRect(2, 1).center());
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2013, 9, 5));
  Calendar().SetReadOnly(true);
  // Cell (1,3) is Monday 9 September, which a calendar accepting clicks would select.
  QTest::mouseClick(&Calendar(), Qt::LeftButton, {}, Calendar().CellRect(1, 3).center());
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2013, 9, 5));
}

// The test's handler wraps the window's own, copied into host, so the window's day names are still
// filled in. It checks that each cell arrives with empty text and word wrap on, and it records the
// text given for 8 March.
TEST_F(CalendarWindowTest, DayNamesUnderTheDayNumbers) {
  Open();
  std::vector<QString> texts;
  Calendar().OnGetCellParams = [&, host = Calendar().OnGetCellParams](TMCalendar& sender, int col, int row,
                                                                      TDateTime date, QColor& color, QColor& textColor,
                                                                      QString& text, bool& wordWrap) {
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(wordWrap);
    host(sender, col, row, date, color, textColor, text, wordWrap);
    if (date == EncodeDate(2013, 3, 8)) texts.push_back(text);
  };
  Calendar().SetCalendarDate(EncodeDate(2013, 3, 1));
  // grab paints every cell, and painting is what calls the handler.
  Calendar().grab();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "International Women's Day");

  // Names changed in the file (as the preferences save them) show at the next opening.
  std::vector<std::string> names = LoadDayNames(NamesFilePath(DataFolder()));
  // The names list is indexed by DayIndex less one; this entry replaces the name for 8 March.
  names[DayIndex(EncodeDate(2013, 3, 8)) - 1] = "68=Changed";
  SaveDayNames(NamesFilePath(DataFolder()), names);
  // Closing and showing again makes the window read the names file anew; the wrapping handler
  // stays installed, so the new text lands in texts.
  FWindow->close();
  FWindow->ShowWindow();
  Calendar().grab();
  EXPECT_EQ(texts.back(), "Changed");
}

// With the clock on 1 April 2013, that year's Easter Monday is today and heads the list, and the
// CET zone gives nine rows in all.
TEST_F(CalendarWindowTest, EventListOnEasterMondayAndTheDayAfter) {
  Open();
  const QString easter = QStringLiteral("Easter Monday");
  const auto shown = [](int y, int m, int d) { return QLocale().toString(QDate(y, m, d), QLocale::ShortFormat); };
  ASSERT_GE(ListRowOf(easter), 0);
  EXPECT_EQ(ListRowOf(easter), 0);
  EXPECT_EQ(FWindow->List->item(0, 1)->text(), shown(2013, 4, 1));
  EXPECT_EQ(FWindow->List->rowCount(), 9);

  // Shown again on a later day: the list is filled anew.
  FWindow->close();
  // The clock moves only while the window is hidden. The next show sees a new day, fills the list
  // again and records that day in FilledOn.
  FClock.Set(EncodeDate(2013, 4, 2) + 0.5);
  FWindow->ShowWindow();
  EXPECT_EQ(FWindow->FilledOn(), EncodeDate(2013, 4, 2));
  // Easter Monday 2013 has passed, so the next one, 21 April 2014, comes last.
  EXPECT_EQ(ListRowOf(easter), FWindow->List->rowCount() - 1);
  EXPECT_EQ(FWindow->List->item(ListRowOf(easter), 1)->text(), shown(2014, 4, 21));
  // Rows in the order of their moments, each keeping its own.
  const auto& events = FWindow->Events();
  ASSERT_EQ(static_cast<int>(events.size()), FWindow->List->rowCount());
  // The rows are ordered by their UTC moment, not by the shown text.
  for (std::size_t i = 1; i < events.size(); ++i) EXPECT_LE(events[i - 1].Utc, events[i].Utc);
  // The first row carries a clock time marked UTC; only its minutes and seconds are compared, in
  // the form the locale writes them.
  EXPECT_TRUE(FWindow->List->item(0, 1)->text().endsWith(" UTC")) << ListRows().front();
  EXPECT_TRUE(FWindow->List->item(0, 1)->text().contains(QLocale().toString(QTime(19, 57, 5), "mm:ss")))
      << ListRows().front();
}

// Double-clicking an event's date moves the calendar to that date and its month; Chinese New Year
// 2014 fell on 31 January.
TEST_F(CalendarWindowTest, DoubleClickOnChineseNewYearMovesToItsMonth) {
  Open();
  const int row = ListRowOf(QStringLiteral("Chinese New Year"));
  ASSERT_GE(row, 0);
  QTableWidget* list = FWindow->List;
  // Scrolling first keeps the row inside the viewport, so the computed click point lies on it.
  list->scrollToItem(list->item(row, 1));
  const QPoint at = list->visualRect(list->model()->index(row, 1)).center();
  // A single click before the double-click selects the row, as a user's clicks would.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2014, 1, 31));
  EXPECT_EQ(FWindow->Title->text(), QLocale().standaloneMonthName(1, QLocale::LongFormat) + " 2014");
  // Only the label's lead is checked here, not the Hebrew date itself.
  EXPECT_EQ(FWindow->JD->text().left(13), "Jewish Date: ");
}

// In a zone without summer time, the two time-change events are dropped, leaving seven of the nine
// rows.
TEST_F(CalendarWindowTest, ZoneWithoutDaylightSavingLeavesTheTimeChangesOut) {
  Open();
  FWindow->SetZone(ParsePosixTZ("UTC0"));
  EXPECT_EQ(FWindow->List->rowCount(), 7);
  EXPECT_EQ(ListRowOf("Daylight Time Start"), -1);
  EXPECT_EQ(ListRowOf("Standard Time Start"), -1);
  // Dropping them must leave no row dated 1899 behind.
  for (const std::string& row : ListRows()) EXPECT_EQ(row.find("1899"), std::string::npos) << row;
}

// A month or year move keeps the day when the target month has it, and otherwise takes that
// month's last day. For example, 31 January plus a month is 28 February, and 29 February 2012 less
// or plus a year is 28 February.
TEST_F(CalendarWindowTest, MonthAndYearMoves) {
  Open();
  const struct {
    TDateTime From;
    void (TMCalendar::*Move)();
    TDateTime To;
  } cases[] = {
      {EncodeDate(2013, 1, 31), &TMCalendar::NextMonth, EncodeDate(2013, 2, 28)},
      {EncodeDate(2012, 3, 31), &TMCalendar::PrevMonth, EncodeDate(2012, 2, 29)},
      {EncodeDate(2013, 12, 15), &TMCalendar::NextMonth, EncodeDate(2014, 1, 15)},
      {EncodeDate(2013, 1, 15), &TMCalendar::PrevMonth, EncodeDate(2012, 12, 15)},
      {EncodeDate(2012, 2, 29), &TMCalendar::PrevYear, EncodeDate(2011, 2, 28)},
      {EncodeDate(2012, 2, 29), &TMCalendar::NextYear, EncodeDate(2013, 2, 28)},
  };
  for (const auto& c : cases) {
    Calendar().SetCalendarDate(c.From);
    (Calendar().*c.Move)();
    // The dates are compared as ISO text, so a failure prints readable dates.
    EXPECT_EQ(FormatIsoDate(Calendar().CalendarDate()), FormatIsoDate(c.To));
  }
  Calendar().SetCalendarDate(EncodeDate(2013, 9, 5));
  QTest::mouseClick(FWindow->bPrevMonth, Qt::LeftButton);
  EXPECT_EQ(FWindow->Title->text(), QLocale().standaloneMonthName(8, QLocale::LongFormat) + " 2013");
  // Today returns to the clock's date, 1 April 2013.
  QTest::mouseClick(FWindow->bToday, Qt::LeftButton);
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2013, 4, 1));
  // Week 36 of 2013 begins on Monday 2 September; out-of-range values change nothing.
  Calendar().SetWeek(36);
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2013, 9, 2));
  // Setting a week picks a fixed date, so the calendar no longer follows the current date.
  EXPECT_FALSE(Calendar().UseCurrentDate());
  // Month 13, day 31 in September and week 54 are all out of range.
  Calendar().SetMonth(13);
  Calendar().SetDay(31);
  Calendar().SetWeek(54);
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2013, 9, 2));
}

// With Monday first, Sunday 1 September sits in the last column. Left from it reaches only empty
// cells, Down moves a week to the 8th, and Left from Sunday the 8th reaches Saturday the 7th, 3
// Tishri.
TEST_F(CalendarWindowTest, ArrowKeysMoveOverDaysOnly) {
  Open();
  Calendar().SetCalendarDate(EncodeDate(2013, 9, 1));
  Calendar().setFocus();
  QTest::keyClick(&Calendar(), Qt::Key_Left);  // only empty cells to the left
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2013, 9, 1));
  QTest::keyClick(&Calendar(), Qt::Key_Down);
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2013, 9, 8));
  QTest::keyClick(&Calendar(), Qt::Key_Left);
  EXPECT_EQ(Calendar().CalendarDate(), EncodeDate(2013, 9, 7));
  EXPECT_EQ(FWindow->JD->text(), "Jewish Date: Yom Shabbat, 3.Tishri 5774");
}

// Without week numbers there are seven columns. With Sunday first (start 0), 1 September 2013
// opens row 1 at column 0, the month needs five week rows, and Thursday the 5th is at column 4 of
// row 1.
TEST_F(CalendarWindowTest, WithoutWeekNumbersTheDaysStartInTheFirstColumn) {
  Open();
  Calendar().SetWeekNumbers(false);
  Calendar().SetStartOfWeek(0);
  Calendar().SetCalendarDate(EncodeDate(2013, 9, 5));
  EXPECT_EQ(Calendar().ColCount(), 7);
  EXPECT_EQ(Calendar().DayOfCell(0, 1), 1);  // a Sunday under Sunday
  EXPECT_EQ(Calendar().RowCount(), 6);
  // In QLocale's numbering, day 7 is Sunday.
  EXPECT_EQ(Calendar().FixedCellText(0, 0), QLocale().dayName(7, QLocale::LongFormat));
  EXPECT_EQ(Calendar().Col(), 4);
  EXPECT_EQ(Calendar().Row(), 1);
}

// At each size, the last cell's right and bottom edges lie within 10 pixels of the calendar's own,
// so the cells stretch with the widget instead of leaving a margin.
TEST_F(CalendarWindowTest, CellsFillTheGrid) {
  Open();
  for (const QSize size : {QSize(587, 445), QSize(900, 700), QSize(400, 300)}) {
    FWindow->resize(size);
    // Lets the resize and layout events reach the calendar before its cells are measured.
    QCoreApplication::processEvents();
    // Column 7 is the last one while week numbers are on.
    const QRect last = Calendar().CellRect(7, Calendar().RowCount() - 1);
    EXPECT_LE(last.right(), Calendar().width()) << size.width();
    EXPECT_GT(last.right(), Calendar().width() - 10) << size.width();
    EXPECT_LE(last.bottom(), Calendar().height()) << size.height();
    EXPECT_GT(last.bottom(), Calendar().height() - 10) << size.height();
  }
}

// Runs the language test once per language code given at instantiation.
class CalendarWindowLanguageTest : public CalendarWindowTest, public ::testing::WithParamInterface<const char*> {};

// With ZENTRIX_SCREENSHOT_DIR set, the window is saved there as a PNG picture.
TEST_P(CalendarWindowLanguageTest, TextsAreTranslatedAndShownWhole) {
  const QString language = QString::fromLatin1(GetParam());
  // The helper is made from the same context before Open; Set switches the shown window to the
  // language and reports whether that worked.
  TTestLanguages languages(FContext);
  Open();
  ASSERT_TRUE(languages.Set(FWindow, language));
  Calendar().SetCalendarDate(EncodeDate(2013, 9, 5));
  QCoreApplication::processEvents();

  // In other languages, the English title, button caption, Hebrew-date lead and event names must
  // all be gone.
  if (language != QStringLiteral("en")) {
    EXPECT_NE(FWindow->windowTitle(), "Calendar");
    EXPECT_NE(FWindow->bToday->text(), "Today");
    EXPECT_FALSE(FWindow->JD->text().startsWith("Jewish Date")) << FWindow->JD->text().toStdString();
    EXPECT_EQ(ListRowOf("Easter Monday"), -1);
  }
  // Each control is at least as wide as its size hint or its text, so nothing is cut off.
  EXPECT_GE(FWindow->bToday->width(), FWindow->bToday->sizeHint().width());
  EXPECT_GE(FWindow->Title->width(), FWindow->Title->sizeHint().width());
  EXPECT_GE(FWindow->JD->width(), FWindow->JD->fontMetrics().horizontalAdvance(FWindow->JD->text()));
  QTableWidget* list = FWindow->List;
  // Every list cell's column must leave 8 pixels beyond the width of the cell's text.
  for (int row = 0; row < list->rowCount(); ++row)
    for (int col = 0; col < 2; ++col)
      EXPECT_GE(list->columnWidth(col) - 8, list->fontMetrics().horizontalAdvance(list->item(row, col)->text()))
          << list->item(row, col)->text().toStdString();

  const QString folder = qEnvironmentVariable("ZENTRIX_SCREENSHOT_DIR");
  if (!folder.isEmpty()) {
    QDir().mkpath(folder);
    EXPECT_TRUE(FWindow->grab().save(QStringLiteral("%1/calendar-%2.png").arg(folder, language)));
  }
}

// English, Czech and Chinese.
INSTANTIATE_TEST_SUITE_P(Languages, CalendarWindowLanguageTest, ::testing::Values("en", "cs", "zh"));

}  // namespace
}  // namespace zentrix::test
