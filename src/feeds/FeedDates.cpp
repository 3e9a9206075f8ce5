/*
 * Parses feed dates, the RFC 822 form of RSS and the RFC 3339 form of Atom, into local TDateTime
 * values. Both parsers read the fields in order with a TCursor and take the zone as minutes east
 * of Greenwich. They then hand everything to ToLocal, which checks the date and time, shifts the
 * reading to UTC and converts it with UtcToLocal. The public functions turn a failed parse into
 * EConvertError quoting the text.
 */
#include "feeds/FeedDates.h"

#include <array>
#include <string_view>

#include "core/AsciiCase.h"
#include "core/Exceptions.h"

namespace zentrix {
namespace {

// Reads the text from left to right; every read leaves the position unchanged when it fails.
class TCursor {
 public:
  explicit TCursor(std::string_view text) : FText(text) {}

  bool AtEnd() const { return FPos == FText.size(); }
  // Gives '\0' at the end, so a Take or comparison there fails without a bounds check.
  char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
  void SkipBlanks() {
    while (!AtEnd() && (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\r' || FText[FPos] == '\n'))
      ++FPos;
  }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++FPos;
    return true;
  }
  // minDigits..maxDigits decimal digits; digits gives how many were read.
  bool Number(std::size_t minDigits, std::size_t maxDigits, int& value, std::size_t* digits = nullptr) {
    std::size_t n = 0;
    int v = 0;
    // Stops at maxDigits even when more digits follow: Number(1, 2) on "123" reads 12 and leaves
    // 3. The value builds in v, so a failure changes neither value nor position.
    while (n < maxDigits && FPos + n < FText.size() && FText[FPos + n] >= '0' && FText[FPos + n] <= '9')
      v = v * 10 + (FText[FPos + n++] - '0');
    if (n < minDigits) return false;
    FPos += n;
    value = v;
    if (digits) *digits = n;
    return true;
  }
  std::string_view Letters() {
    const std::size_t start = FPos;
    while (!AtEnd() && ((FText[FPos] >= 'A' && FText[FPos] <= 'Z') || (FText[FPos] >= 'a' && FText[FPos] <= 'z')))
      ++FPos;
    // Empty when no letter is at the position, which then stays where it was.
    return FText.substr(start, FPos - start);
  }
  std::size_t Pos() const { return FPos; }
  void Seek(std::size_t pos) { FPos = pos; }

 private:
  std::string_view FText;
  std::size_t FPos = 0;
};

constexpr std::array<std::string_view, 7> kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

struct TZoneName {
  std::string_view Name;
  int Minutes;  // east of Greenwich
};
// "GTM" is a slip some feeds make often enough to be worth reading.
constexpr std::array<TZoneName, 12> kZoneNames = {{{"UT", 0},
                                                   {"UTC", 0},
                                                   {"GMT", 0},
                                                   {"GTM", 0},
                                                   {"EST", -300},
                                                   {"EDT", -240},
                                                   {"CST", -360},
                                                   {"CDT", -300},
                                                   {"MST", -420},
                                                   {"MDT", -360},
                                                   {"PST", -480},
                                                   {"PDT", -420}}};

// A military letter as RFC 822 writes it: A..I and K..M west, N..Y east, Z Greenwich.
bool MilitaryZone(char letter, int& minutes) {
  // Clearing bit 0x20 folds a lower-case ASCII letter to upper case.
  const char c = static_cast<char>(letter & ~0x20);
  if (c == 'Z')
    minutes = 0;
  else if (c >= 'A' && c <= 'I')
    minutes = -60 * (c - 'A' + 1);
  else if (c >= 'K' && c <= 'M')
    minutes = -60 * (c - 'K' + 10);
  else if (c >= 'N' && c <= 'Y')
    minutes = 60 * (c - 'N' + 1);
  else
    return false;
  return true;
}

// "+hhmm" or "-hhmm" (with colon when colon is set: "+hh:mm").
bool NumericZone(TCursor& in, bool colon, int& minutes) {
  const std::size_t start = in.Pos();
  const char sign = in.Peek();
  if (sign != '+' && sign != '-') return false;
  in.Take(sign);
  int hours = 0, mins = 0;
  // Only minutes are bounded. On failure the cursor returns to the sign, so the caller can read a
  // zone name there instead.
  if (!in.Number(2, 2, hours) || (colon && !in.Take(':')) || !in.Number(2, 2, mins) || mins > 59) {
    in.Seek(start);
    return false;
  }
  // The sign covers the whole offset: -0530 is -(5*60+30) = -330 minutes.
  minutes = (sign == '-' ? -1 : 1) * (hours * 60 + mins);
  return true;
}

// Local time of a UTC wall-clock reading, within the range every caller can show.
bool ToLocal(int year, int month, int day, int hour, int minute, double second, int zoneMinutes, TDateTime& result) {
  TDateTime date = 0;
  if (!TryEncodeDate(year, month, day, date) || hour > 23 || minute > 59 || second >= 60) return false;
  // TDateTime counts days, so time and zone are fractions of a day: 12:00 at +0200 becomes 10:00
  // UTC.
  const double utc = date + (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay - zoneMinutes / 1440.0;
  static const TDateTime kFirst = EncodeDate(1, 1, 1);
  static const TDateTime kEnd = EncodeDate(9999, 12, 31) + 1;
  if (!(utc >= kFirst + 1 && utc < kEnd - 1)) return false;  // a day of margin for the local offset
  // The zone rules of the converted instant, not of today: a winter date read in summer must not
  // come out an hour off.
  result = UtcToLocal(utc);
  return true;
}

bool ParseRfc822(std::string_view text, TDateTime& result) {
  TCursor in(text);
  in.SkipBlanks();
  // [day-name ","]
  const std::size_t start = in.Pos();
  const std::string_view dayName = in.Letters();
  if (!dayName.empty()) {
    bool known = false;
    // Only the first three letters are compared, so "Tuesday" passes. The day name is never
    // checked against the date.
    for (std::string_view d : kDays) known = known || EqualNoCase(dayName.substr(0, 3), d);
    if (!known) return false;
    in.SkipBlanks();
    // The comma after a day name is optional.
    in.Take(',');
  } else {
    in.Seek(start);
  }
  in.SkipBlanks();
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!in.Number(1, 2, day)) return false;
  in.SkipBlanks();
  const std::string_view monthName = in.Letters();
  // The three-letter or the full English name, in any case. "Sept" matches neither and fails.
  for (std::size_t m = 0; m < kMonths.size(); ++m)
    if (EqualNoCase(monthName, kMonths[m]) || EqualNoCase(monthName, kMonthNames[m])) month = static_cast<int>(m) + 1;
  if (month == 0) return false;
  in.SkipBlanks();
  std::size_t digits = 0;
  // Three-digit years are refused; two digits map to 1950..2049: 49 gives 2049 and 50 gives 1950.
  if (!in.Number(2, 4, year, &digits) || digits == 3) return false;
  if (digits == 2) year += year < 50 ? 2000 : 1900;
  in.SkipBlanks();
  if (!in.Number(1, 2, hour) || !in.Take(':') || !in.Number(2, 2, minute)) return false;
  // Seconds are optional, but a colon must be followed by two digits.
  if (in.Take(':') && !in.Number(2, 2, second)) return false;
  in.SkipBlanks();

  int zone = 0;
  // A numeric offset is tried first, then letters; no letters at all means GMT.
  if (!NumericZone(in, false, zone)) {
    const std::string_view name = in.Letters();
    bool found = name.empty();
    for (const TZoneName& z : kZoneNames) {
      if (EqualNoCase(name, z.Name)) {
        zone = z.Minutes;
        found = true;
      }
    }
    // A one-letter name outside the table is read as a military letter, so "z" gives 0 and "R" +5
    // hours.
    if (!found && name.size() == 1) found = MilitaryZone(name[0], zone);
    if (!found) return false;
    // "GMT+0100": an offset from Greenwich written after its name.
    int offset = 0;
    // Tried only after a name of offset zero: "GMT+0100" gives +60, while "EST+0100" leaves
    // "+0100" unread and fails the end check.
    if (!name.empty() && zone == 0 && NumericZone(in, false, offset)) zone = offset;
  }
  in.SkipBlanks();
  // A comment such as "(CET)" may close the date.
  if (in.Take('(')) {
    while (!in.AtEnd() && in.Peek() != ')') in.Seek(in.Pos() + 1);
    // Everything up to the first ')' is skipped; a comment left open rejects the date.
    if (!in.Take(')')) return false;
    in.SkipBlanks();
  }
  // Any other trailing text rejects the date.
  return in.AtEnd() && ToLocal(year, month, day, hour, minute, second, zone, result);
}

bool ParseRfc3339(std::string_view text, TDateTime& result) {
  TCursor in(text);
  in.SkipBlanks();
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  if (!in.Number(4, 4, year) || !in.Take('-') || !in.Number(2, 2, month) || !in.Take('-') || !in.Number(2, 2, day))
    return false;
  double fraction = 0;
  int zone = 0;
  // Without a time part, zone stays 0, so the date is read as midnight UTC.
  if (in.Take('T') || in.Take('t') || in.Take(' ')) {
    if (!in.Number(2, 2, hour) || !in.Take(':') || !in.Number(2, 2, minute)) return false;
    if (in.Take(':')) {
      if (!in.Number(2, 2, second)) return false;
      if (in.Take('.')) {
        // Each further digit adds a tenth of the previous place: ".25" gives 0.2 + 0.05. Any
        // number of digits is read.
        double scale = 0.1;
        int digit = 0;
        if (!in.Number(1, 1, digit)) return false;
        do {
          fraction += digit * scale;
          scale /= 10;
        } while (in.Number(1, 1, digit));
      }
    }
    // A time must carry a zone: Z in either case, or +hh:mm / -hh:mm with the colon.
    if (!in.Take('Z') && !in.Take('z') && !NumericZone(in, true, zone)) return false;
  }
  in.SkipBlanks();
  // Blanks may surround the date; nothing else may follow it.
  return in.AtEnd() && ToLocal(year, month, day, hour, minute, second + fraction, zone, result);
}

}  // namespace

TDateTime RFC822ToDateTime(const std::string& text) {
  TDateTime result = 0;
  if (!ParseRfc822(text, result)) throw EConvertError("\"" + text + "\" is not valid RFC822 datetime");
  return result;
}

TDateTime RFC3339ToDateTime(const std::string& text) {
  TDateTime result = 0;
  if (!ParseRfc3339(text, result)) throw EConvertError("\"" + text + "\" is not valid RFC3339 datetime");
  return result;
}

}  // namespace zentrix
