/*
 * Checks the locale-dependent date, time and weekday texts. Date-times keep their seconds in each
 * locale, including a wall-clock hour that daylight time skips, while a pure date or a zero value
 * gives a shorter text. The long time format drops any zone part, and weekday names come out in
 * the locale's language.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <cstdlib>
#include <ctime>

#include "gui/LocaleTexts.h"

namespace zentrix {
namespace {

struct TDateTimeCase {
  const char* Locale;
  TDateTime Value;
  const char* Text;
};

// 2026-03-08 02:00 is the start of daylight time in New York: a wall-clock time that never
// happens there, and the time balloon shows exactly that one.
const TDateTime kSpringForward = EncodeDateTime({2026, 3, 8, 2, 0, 0, 0});

TEST(LocaleTextsTest, DateTimesKeepSecondsAndSurviveTheSkippedHour) {
  // Putting the process in New York time makes the skipped 02:00 hour real in the local zone, and
  // tzset makes the C library reread TZ.
  setenv("TZ", "America/New_York", 1);
  tzset();
  const TDateTimeCase cases[] = {
      {"en_US", EncodeDateTime({2013, 3, 20, 4, 20, 45, 0}), "3/20/13 4:20:45 AM"},
      {"en_US", kSpringForward, "3/8/26 2:00:00 AM"},
      {"cs_CZ", kSpringForward, "08.03.26 2:00:00"},
      {"zh_CN", kSpringForward, "2026/3/8 02:00:00"},
      {"en_US", EncodeDate(2026, 11, 1), "11/1/26"},
      {"en_US", 0, ""},
  };
  // Each case is checked in its own locale. A value from EncodeDate gives the date alone, and a
  // zero value gives an empty text.
  for (const TDateTimeCase& c : cases)
    EXPECT_EQ(LocaleDateTimeText(c.Value, QLocale(QString::fromLatin1(c.Locale))), c.Text) << c.Locale;
  // Clears TZ and reloads it, so later tests do not run in New York time.
  unsetenv("TZ");
  tzset();
}

TEST(LocaleTextsTest, LongTimeFormatDropsTheZone) {
  EXPECT_EQ(LongTimeFormat(QLocale(QStringLiteral("zh_CN"))), QStringLiteral("HH:mm:ss"));
  EXPECT_EQ(LongTimeFormat(QLocale(QStringLiteral("en_US"))), QStringLiteral("h:mm:ss AP"));
}

TEST(LocaleTextsTest, WeekdayNamesInTheUsersLanguage) {
  // Day numbers start at 1 for Sunday, so 2 is Monday in Czech and 7 is Saturday in Chinese.
  EXPECT_EQ(LocaleWeekdayName(1, QLocale(QStringLiteral("en_US"))), "Sunday");
  EXPECT_EQ(LocaleWeekdayName(2, QLocale(QStringLiteral("cs_CZ"))), "pondělí");
  EXPECT_EQ(LocaleWeekdayName(7, QLocale(QStringLiteral("zh_CN"))), "星期六");
}

}  // namespace
}  // namespace zentrix
