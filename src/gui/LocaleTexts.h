#pragma once

#include <QLocale>
#include <QString>
#include <string>

#include "core/DateTime.h"

namespace zentrix {

// The user's long time format without its zone part ("h:mm:ss AP", not "h:mm:ss AP t"): the
// times the bar shows are wall-clock times, and a zone name of today would be wrong for them.
QString LongTimeFormat(const QLocale& locale = QLocale());

// A date-time in the user's short date and long time formats ("3/8/26 2:00:00 AM"); the date
// alone at midnight, nothing for 0 (no date). The parts are written as they are, never checked
// against the local zone, so a time-change instant that falls in a skipped hour still shows.
std::string LocaleDateTimeText(TDateTime value, const QLocale& locale = QLocale());

// The long name of a weekday (Sunday = 1, as DayOfWeek counts) in the user's language.
std::string LocaleWeekdayName(int dayOfWeek, const QLocale& locale = QLocale());

}  // namespace zentrix
