/*
 * Formats dates, times and weekday names with a QLocale, for values decoded from the core's
 * TDateTime.
 */
#include "gui/LocaleTexts.h"

#include <QDate>
#include <QTime>

namespace zentrix {

QString LongTimeFormat(const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::LongFormat);
  QString result;
  bool quoted = false;
  for (const QChar c : format) {
    // A quote toggles literal mode before it is copied, so quotes are kept and a quoted 't' stays;
    // only an unquoted 't' is dropped. Then simplified() removes the space left behind: "h:mm:ss
    // AP t" becomes "h:mm:ss AP".
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (quoted || c != QLatin1Char('t')) result += c;
  }
  return result.simplified();
}

std::string LocaleDateTimeText(TDateTime value, const QLocale& locale) {
  if (value == 0) return {};
  const TDateParts p = DecodeDateTime(value);
  const QString date = locale.toString(QDate(p.Year, p.Month, p.Day), QLocale::ShortFormat);
  if (p.Hour == 0 && p.Minute == 0 && p.Second == 0) return date.toStdString();
  return (date + QLatin1Char(' ') + locale.toString(QTime(p.Hour, p.Minute, p.Second), LongTimeFormat(locale)))
      .toStdString();
}

// Sunday (1) becomes Qt's 7, and every other day shifts down one, so Monday (2) becomes Qt's 1.
std::string LocaleWeekdayName(int dayOfWeek, const QLocale& locale) {
  // Qt counts from Monday = 1.
  return locale.dayName(dayOfWeek == 1 ? 7 : dayOfWeek - 1, QLocale::LongFormat).toStdString();
}

}  // namespace zentrix
