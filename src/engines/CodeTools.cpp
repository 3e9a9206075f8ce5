/*
 * Converts between text forms for several tools: keyboard shortcut codes, date-times and serial
 * numbers, security identifiers and account names, and system error codes. Date-time patterns come
 * from a POSIX locale through LocaleDateFormat. Pattern expands them into flat items, which
 * AppendFormatted writes and TDateReader reads. ParseLocaleDateTime first tries a date with an
 * optional time, and then a time alone. Identifiers are split into an authority and
 * sub-authorities. They are matched against a fixed table of well-known identifiers, or mapped to
 * local users and groups through the passwd and group databases.
 */
#include "engines/CodeTools.h"

#include <grp.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/Exceptions.h"
#include "platform/ShortcutCodes.h"

namespace zentrix {
namespace {

// The casts to unsigned char keep std::isspace defined for bytes above 127.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  // An empty prefix never matches. Without this, an empty AM string or month name from the locale
  // would match any text.
  return !prefix.empty() && text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// All of text as an unsigned number of the base, or nothing.
template <typename T>
std::optional<T> WholeNumber(std::string_view text, int base = 10) {
  T value{};
  if (text.empty()) return std::nullopt;
  // from_chars for an unsigned T accepts no sign, so "-1" and "+1" both fail. A value too large
  // for T reports an error and gives nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be consumed: "12a" gives nothing rather than 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// --- strftime patterns ---

// One step of a date-time pattern: a literal character or a field. Composite conversions (%D,
// %T, %r, %R, %F) are expanded, so readers and writers see only these.
struct TPatternItem {
  char Conversion = 0;  // 0 for a literal
  char Literal = 0;
  // With 0, numbers are written at their natural width. Otherwise they are padded with this
  // character up to the field width.
  char Pad = '0';  // '0', ' ' or 0 for none
};

// depth limits the expansion of composites. Composite patterns hold only plain conversions, so one
// level of recursion is enough.
void ExpandPattern(std::string_view pattern, std::vector<TPatternItem>& items, int depth = 0) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A lone '%' at the end of the pattern is kept as a literal character.
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      items.push_back({0, pattern[i], 0});
      continue;
    }
    char pad = 0;
    bool padGiven = false;
    ++i;
    // Flags, a width and the E and O modifiers of glibc.
    while (i < pattern.size() && std::strchr("-_0^#", pattern[i]) != nullptr) {
      // '-' turns padding off, '_' pads with blanks and '0' with zeros. Of several flags, the last
      // one decides whether the pad counts as given.
      pad = pattern[i] == '-' ? 0 : pattern[i] == '_' ? ' ' : pattern[i] == '0' ? '0' : pad;
      padGiven = pattern[i] != '^' && pattern[i] != '#';
      ++i;
    }
    // Widths and the E and O modifiers are skipped, so "%4Y" reads and writes like "%Y".
    while (i < pattern.size() &&
           (std::isdigit(static_cast<unsigned char>(pattern[i])) || pattern[i] == 'E' || pattern[i] == 'O'))
      ++i;
    // A pattern that ends inside a conversion, such as "%_", loses that conversion.
    if (i == pattern.size()) break;
    const char c = pattern[i];
    const char* composite = c == 'D'   ? "%m/%d/%y"
                            : c == 'T' ? "%H:%M:%S"
                            : c == 'r' ? "%I:%M:%S %p"
                            : c == 'R' ? "%H:%M"
                            : c == 'F' ? "%Y-%m-%d"
                                       : nullptr;
    if (composite != nullptr) {
      // Flags given to a composite are dropped; its parts use their own default pads.
      if (depth < 2) ExpandPattern(composite, items, depth + 1);
      continue;
    }
    // A newline or tab conversion becomes a blank literal, which the reader treats as any run of
    // blanks.
    if (c == 'n' || c == 't') {
      items.push_back({0, ' ', 0});
      continue;
    }
    if (c == '%') {
      items.push_back({0, '%', 0});
      continue;
    }
    // Day, 24-hour and 12-hour fields written e, k and l are blank-padded by default, as in
    // strftime; all others are zero-padded.
    const char defaultPad = (c == 'e' || c == 'k' || c == 'l') ? ' ' : '0';
    items.push_back({c, 0, padGiven ? pad : defaultPad});
  }
}

std::vector<TPatternItem> Pattern(std::string_view pattern) {
  std::vector<TPatternItem> items;
  ExpandPattern(pattern, items);
  return items;
}

// Pads up to width and never truncates. Day 5 with pad '0' gives "05"; with pad 0 it gives "5".
void AppendNumber(std::string& out, int value, int width, char pad) {
  std::string digits = std::to_string(value);
  if (pad != 0 && static_cast<int>(digits.size()) < width)
    digits.insert(digits.begin(), static_cast<std::size_t>(width) - digits.size(), pad);
  out += digits;
}

void AppendFormatted(std::string& out, const std::vector<TPatternItem>& items, const TDateParts& p, int weekday,
                     const TLocaleDateFormat& format) {
  // Maps hours 0 and 12 to 12 and hours 13 to 23 onto 1 to 11.
  const int hour12 = p.Hour % 12 == 0 ? 12 : p.Hour % 12;
  for (const TPatternItem& item : items) {
    switch (item.Conversion) {
      case 0:
        out += item.Literal;
        break;
      case 'd':
      case 'e':
        AppendNumber(out, p.Day, 2, item.Pad);
        break;
      case 'm':
        AppendNumber(out, p.Month, 2, item.Pad);
        break;
      case 'y':
        AppendNumber(out, p.Year % 100, 2, item.Pad);
        break;
      case 'Y':
        AppendNumber(out, p.Year, 4, item.Pad);  // "0045", so that it does not read back as 2045
        break;
      case 'C':
        AppendNumber(out, p.Year / 100, 2, item.Pad);
        break;
      case 'H':
      case 'k':
        AppendNumber(out, p.Hour, 2, item.Pad);
        break;
      case 'I':
      case 'l':
        AppendNumber(out, hour12, 2, item.Pad);
        break;
      case 'M':
        AppendNumber(out, p.Minute, 2, item.Pad);
        break;
      case 'S':
        AppendNumber(out, p.Second, 2, item.Pad);
        break;
      case 'p':
        out += p.Hour < 12 ? format.Am : format.Pm;
        break;
      case 'P': {
        std::string mark = p.Hour < 12 ? format.Am : format.Pm;
        std::transform(mark.begin(), mark.end(), mark.begin(), Lower);
        out += mark;
        break;
      }
      case 'b':
      case 'h':
        // Month must be 1 to 12, and weekday 1 to 7 counting from Sunday, as nl_langinfo orders
        // DAY_1 onward.
        out += format.ShortMonths[static_cast<std::size_t>(p.Month - 1)];
        break;
      case 'B':
        out += format.Months[static_cast<std::size_t>(p.Month - 1)];
        break;
      case 'a':
        out += format.ShortWeekdays[static_cast<std::size_t>(weekday - 1)];
        break;
      case 'A':
        out += format.Weekdays[static_cast<std::size_t>(weekday - 1)];
        break;
      default:
        break;  // what a short date or long time does not use is left out
    }
  }
}

// Reads text against a pattern, field by field.
class TDateReader {
 public:
  // Keeps a view of text and a reference to format, so both must outlive the reader.
  TDateReader(std::string_view text, const TLocaleDateFormat& format) : FText(text), FFormat(format) {}

  std::size_t Position() const { return FPos; }
  void SetPosition(std::size_t position) { FPos = position; }
  void SkipBlanks() {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  }
  bool AtEnd() const { return FPos == FText.size(); }

  // Reads the items into parts. timePart: the text may end once hour and minute were read,
  // and the AM/PM mark may be missing.
  bool Read(const std::vector<TPatternItem>& items, bool timePart) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::size_t before = FPos;
      // Once the minute has been read in a time part, the text may end here. "10:30" against
      // "%H:%M:%S" succeeds with Second left at 0.
      if (timePart && FMinuteRead) {
        SkipBlanks();
        if (AtEnd()) return true;
        // Restores the position because the following item may itself need the blanks just
        // skipped.
        FPos = before;
      }
      if (ReadItem(items[i], timePart)) continue;
      // "10:30 PM" against "%I:%M:%S %p": the seconds are left out, the mark follows.
      if (!timePart || !FMinuteRead) return false;
      const auto mark = std::find_if(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, items.end(),
                                     [](const TPatternItem& m) { return m.Conversion == 'p' || m.Conversion == 'P'; });
      if (mark == items.end()) return false;
      // Jumps to the AM/PM item. i is set one before it, because the loop's ++i lands on the mark.
      FPos = before;
      i = static_cast<std::size_t>(mark - items.begin()) - 1;
    }
    return true;
  }

  // Year, Month and Day stay -1 when the pattern never reads them, which ParseLocaleDateTime
  // rejects. Time fields default to 0.
  int Year = -1, Month = -1, Day = -1, Hour = 0, Minute = 0, Second = 0;
  bool YearShort = false;
  int Mark = 0;  // 1 AM, 2 PM
  bool Hour12 = false;

 private:
  bool ReadItem(const TPatternItem& item, bool timePart) {
    switch (item.Conversion) {
      case 0:
        // A blank in the pattern matches any run of blanks, including none.
        if (std::isspace(static_cast<unsigned char>(item.Literal))) {
          SkipBlanks();
          return true;
        }
        if (FPos < FText.size() && Lower(FText[FPos]) == Lower(item.Literal)) {
          ++FPos;
          return true;
        }
        return false;
      case 'd':
      case 'e':
        return Number(2, Day);
      case 'm':
        return Number(2, Month);
      case 'y':
        YearShort = true;
        return Number(2, Year);
      case 'Y': {
        const std::size_t start = FPos;
        // Up to four digits. SkipDigitsCount then marks one or two typed digits as a short year,
        // so "45" becomes 2045, while "0045" stays 45.
        if (!Number(4, Year)) return false;
        SkipDigitsCount(start);
        return true;
      }
      case 'H':
      case 'k':
        return Number(2, Hour);
      case 'I':
      case 'l':
        Hour12 = true;
        return Number(2, Hour);
      case 'M':
        // Records whether a minute was read, because Read only allows early ends and the
        // skipped-seconds jump after that.
        FMinuteRead = Number(2, Minute);
        return FMinuteRead;
      case 'S':
        return Number(2, Second);
      case 'p':
      case 'P': {
        SkipBlanks();
        const std::string_view rest = FText.substr(FPos);
        // AM is tried before PM. StartsNoCase never matches an empty name, so locales without
        // marks fall through.
        if (StartsNoCase(rest, FFormat.Am)) {
          FPos += FFormat.Am.size();
          Mark = 1;
        } else if (StartsNoCase(rest, FFormat.Pm)) {
          FPos += FFormat.Pm.size();
          Mark = 2;
        } else if (!timePart && !FFormat.Am.empty()) {
          return false;
        }
        return true;
      }
      case 'b':
      case 'h':
      case 'B': {
        // The longest name that fits, so "June" is not read as "Jun" and an "e" left over.
        int found = -1;
        std::size_t length = 0;
        const std::string_view rest = FText.substr(FPos);
        for (int m = 0; m < 12; ++m)
          for (const std::string* name :
               {&FFormat.Months[static_cast<std::size_t>(m)], &FFormat.ShortMonths[static_cast<std::size_t>(m)]})
            if (name->size() > length && StartsNoCase(rest, *name)) found = m, length = name->size();
        if (found < 0) return false;
        FPos += length;
        Month = found + 1;
        return true;
      }
      case 'a':
      case 'A': {
        std::size_t length = 0;
        const std::string_view rest = FText.substr(FPos);
        for (std::size_t d = 0; d < 7; ++d)
          for (const std::string* name : {&FFormat.Weekdays[d], &FFormat.ShortWeekdays[d]})
            if (name->size() > length && StartsNoCase(rest, *name)) length = name->size();
        // The weekday name is consumed and checked, but not stored; the date comes from the day,
        // month and year fields.
        if (length == 0) return false;
        FPos += length;
        return true;
      }
      // Conversions the reader does not know consume nothing and succeed.
      default:
        return true;
    }
  }

  // One to maxDigits digits after optional blanks.
  bool Number(int maxDigits, int& value) {
    SkipBlanks();
    int digits = 0;
    // value is reset even when no digit follows. Reading stops at maxDigits, so "123" with two
    // digits gives 12 and leaves the "3".
    value = 0;
    while (FPos < FText.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
      value = value * 10 + (FText[FPos] - '0');
      ++FPos;
      ++digits;
    }
    return digits > 0;
  }
  // A four-digit year typed with two digits is read as a short one.
  void SkipDigitsCount(std::size_t start) {
    std::size_t begin = start;
    while (begin < FPos && !std::isdigit(static_cast<unsigned char>(FText[begin]))) ++begin;
    if (FPos - begin <= 2) YearShort = true;
  }

  std::string_view FText;
  const TLocaleDateFormat& FFormat;
  std::size_t FPos = 0;
  bool FMinuteRead = false;
};

// The POSIX rule for two-digit years: 69 to 99 are 1969 to 1999, the rest this century.
int FullYear(int shortYear) { return shortYear >= 69 ? 1900 + shortYear : 2000 + shortYear; }

// With a mark the hour must be 1 to 12: 12 AM gives 0, 12 PM gives 12 and 6 PM gives 18. The
// result is the seconds since midnight divided by kSecondsPerDay; 18:30:00 gives 66600 of them.
std::optional<TDateTime> TimeValue(const TDateReader& r) {
  int hour = r.Hour;
  if (r.Mark != 0) {
    if (hour < 1 || hour > 12) return std::nullopt;
    hour = hour % 12 + (r.Mark == 2 ? 12 : 0);
  }
  if (hour > 23 || r.Minute > 59 || r.Second > 59) return std::nullopt;
  return (hour * 3600.0 + r.Minute * 60.0 + r.Second) / kSecondsPerDay;
}

std::string NameFromLocale(locale_t locale, nl_item item) {
  // nl_langinfo_l is never called without a locale, and a null result becomes an empty string.
  const char* text = locale != nullptr ? nl_langinfo_l(item, locale) : nullptr;
  return text != nullptr ? text : "";
}

// --- SIDs ---

struct TWellKnownSid {
  std::uint64_t Authority;
  std::vector<std::uint32_t> SubAuthorities;
  std::string_view Name;
  bool Builtin;  // in the BUILTIN domain, else in NT AUTHORITY or none
};

// Built once on first use. Lookups scan it in order and return the first entry that matches.
const std::vector<TWellKnownSid>& WellKnownSids() {
  static const std::vector<TWellKnownSid> sids = {
      {0, {0}, "NULL SID", false},
      {1, {0}, "Everyone", false},
      {2, {0}, "LOCAL", false},
      {2, {1}, "CONSOLE LOGON", false},
      {3, {0}, "CREATOR OWNER", false},
      {3, {1}, "CREATOR GROUP", false},
      {3, {2}, "CREATOR OWNER SERVER", false},
      {3, {3}, "CREATOR GROUP SERVER", false},
      {3, {4}, "OWNER RIGHTS", false},
      {5, {1}, "DIALUP", false},
      {5, {2}, "NETWORK", false},
      {5, {3}, "BATCH", false},
      {5, {4}, "INTERACTIVE", false},
      {5, {6}, "SERVICE", false},
      {5, {7}, "ANONYMOUS LOGON", false},
      {5, {8}, "PROXY", false},
      {5, {9}, "ENTERPRISE DOMAIN CONTROLLERS", false},
      {5, {10}, "SELF", false},
      {5, {11}, "Authenticated Users", false},
      {5, {12}, "RESTRICTED", false},
      {5, {13}, "TERMINAL SERVER USER", false},
      {5, {14}, "REMOTE INTERACTIVE LOGON", false},
      {5, {15}, "This Organization", false},
      {5, {17}, "IUSR", false},
      {5, {18}, "SYSTEM", false},
      {5, {19}, "LOCAL SERVICE", false},
      {5, {20}, "NETWORK SERVICE", false},
      {5, {32, 544}, "Administrators", true},
      {5, {32, 545}, "Users", true},
      {5, {32, 546}, "Guests", true},
      {5, {32, 547}, "Power Users", true},
      {5, {32, 548}, "Account Operators", true},
      {5, {32, 549}, "Server Operators", true},
      {5, {32, 550}, "Print Operators", true},
      {5, {32, 551}, "Backup Operators", true},
      {5, {32, 552}, "Replicator", true},
      {5, {32, 554}, "Pre-Windows 2000 Compatible Access", true},
      {5, {32, 555}, "Remote Desktop Users", true},
      {5, {32, 556}, "Network Configuration Operators", true},
      {5, {32, 557}, "Incoming Forest Trust Builders", true},
      {5, {32, 558}, "Performance Monitor Users", true},
      {5, {32, 559}, "Performance Log Users", true},
      {5, {32, 560}, "Windows Authorization Access Group", true},
      {5, {32, 561}, "Terminal Server License Servers", true},
      {5, {32, 562}, "Distributed COM Users", true},
      {5, {32, 568}, "IIS_IUSRS", true},
      {5, {32, 569}, "Cryptographic Operators", true},
      {5, {32, 573}, "Event Log Readers", true},
      {5, {32, 574}, "Certificate Service DCOM Access", true},
      {5, {32, 575}, "RDS Remote Access Servers", true},
      {5, {32, 576}, "RDS Endpoint Servers", true},
      {5, {32, 577}, "RDS Management Servers", true},
      {5, {32, 578}, "Hyper-V Administrators", true},
      {5, {32, 579}, "Access Control Assistance Operators", true},
      {5, {32, 580}, "Remote Management Users", true},
  };
  return sids;
}

// Samba's mapping of local accounts: S-1-22-1-UID users, S-1-22-2-GID groups.
constexpr std::uint64_t kUnixAuthority = 22;
constexpr std::uint32_t kUnixUsers = 1;
constexpr std::uint32_t kUnixGroups = 2;
// ParseSid keeps at most this many sub-authorities and ignores any further fields.
constexpr std::size_t kMaxSubAuthorities = 15;

// Calls a getpw*_r or getgr*_r lookup with a buffer that grows as the database asks.
template <typename TRecord>
std::optional<TRecord> Lookup(const std::function<int(TRecord*, char*, std::size_t, TRecord**)>& call,
                              std::vector<char>& buffer) {
  // Starts at 1024 bytes and grows fourfold on each ERANGE: 1024, 4096, …, 1048576. A further
  // ERANGE at that size ends the lookup with nothing.
  buffer.resize(1024);
  for (;;) {
    TRecord record{};
    TRecord* result = nullptr;
    const int error = call(&record, buffer.data(), buffer.size(), &result);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    // A missing entry gives no error but a null result; both cases return nothing.
    if (error != 0 || result == nullptr) return std::nullopt;
    // The record's strings point into buffer, which the caller owns and must keep while using
    // them.
    return record;
  }
}

std::string UserName(std::uint32_t uid) {
  std::vector<char> buffer;
  const auto record = Lookup<passwd>(
      [uid](passwd* r, char* b, std::size_t n, passwd** out) { return getpwuid_r(uid, r, b, n, out); }, buffer);
  // Unknown IDs and null names both give an empty string.
  return record && record->pw_name ? record->pw_name : "";
}

std::string GroupName(std::uint32_t gid) {
  std::vector<char> buffer;
  const auto record = Lookup<group>(
      [gid](group* r, char* b, std::size_t n, group** out) { return getgrgid_r(gid, r, b, n, out); }, buffer);
  return record && record->gr_name ? record->gr_name : "";
}

std::optional<std::uint32_t> UserId(const std::string& name) {
  std::vector<char> buffer;
  const auto record = Lookup<passwd>(
      [&name](passwd* r, char* b, std::size_t n, passwd** out) { return getpwnam_r(name.c_str(), r, b, n, out); },
      buffer);
  if (!record) return std::nullopt;
  return static_cast<std::uint32_t>(record->pw_uid);
}

std::optional<std::uint32_t> GroupId(const std::string& name) {
  std::vector<char> buffer;
  const auto record = Lookup<group>(
      [&name](group* r, char* b, std::size_t n, group** out) { return getgrnam_r(name.c_str(), r, b, n, out); },
      buffer);
  if (!record) return std::nullopt;
  return static_cast<std::uint32_t>(record->gr_gid);
}

// glibc's strerror_r returns the text; the XSI one fills the buffer.
[[maybe_unused]] std::string ErrorResult(const char* text, const char*) { return text != nullptr ? text : ""; }
// Overload resolution picks one of the two ErrorResult functions by strerror_r's return type: a
// char pointer for the GNU form, an int status for the XSI form.
[[maybe_unused]] std::string ErrorResult(int status, const char* buffer) { return status == 0 ? buffer : ""; }

}  // namespace

// --- Shortcuts ---

std::string ShortcutCodeText(const std::string& shortcutText) {
  char text[8];
  // Uppercase hexadecimal without padding, after surrounding blanks are trimmed.
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(ShortcutFromText(std::string(Trimmed(shortcutText)))));
  return text;
}

std::uint16_t ParseShortcutNumber(std::string_view text) {
  text = Trimmed(text);
  std::optional<std::uint16_t> value;
  // Accepts "$1F", "0x1F" or decimal. Signs, other text and values beyond 16 bits all give 0, and
  // so does a bare "0x", which falls through to the decimal branch.
  if (!text.empty() && text.front() == '$')
    value = WholeNumber<std::uint16_t>(text.substr(1), 16);
  else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    value = WholeNumber<std::uint16_t>(text.substr(2), 16);
  else
    value = WholeNumber<std::uint16_t>(text);
  return value.value_or(0);
}

std::string ShortcutNumberText(std::string_view text) { return ShortcutToText(ParseShortcutNumber(text)); }

// --- Date-time ---

TLocaleDateFormat LocaleDateFormat(const char* localeName) {
  TLocaleDateFormat format;
  // Loads only the time and numeric categories. An unknown locale name falls back to "C", and if
  // that fails too the defaults of TLocaleDateFormat are returned.
  locale_t locale = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr))
    locale = newlocale(LC_TIME_MASK | LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return format;
  // An empty date or time pattern keeps the default, so Pattern never gets an empty one.
  if (const std::string d = NameFromLocale(locale, D_FMT); !d.empty()) format.ShortDate = d;
  if (const std::string t = NameFromLocale(locale, T_FMT); !t.empty()) format.LongTime = t;
  // These may be empty in 24-hour locales; the reader then accepts times without a mark.
  format.Am = NameFromLocale(locale, AM_STR);
  format.Pm = NameFromLocale(locale, PM_STR);
  for (int m = 0; m < 12; ++m) {
    format.Months[static_cast<std::size_t>(m)] = NameFromLocale(locale, static_cast<nl_item>(MON_1 + m));
    format.ShortMonths[static_cast<std::size_t>(m)] = NameFromLocale(locale, static_cast<nl_item>(ABMON_1 + m));
  }
  for (int d = 0; d < 7; ++d) {
    format.Weekdays[static_cast<std::size_t>(d)] = NameFromLocale(locale, static_cast<nl_item>(DAY_1 + d));
    format.ShortWeekdays[static_cast<std::size_t>(d)] = NameFromLocale(locale, static_cast<nl_item>(ABDAY_1 + d));
  }
  // Numbers of more than one byte's separator are written with a point.
  if (const std::string radix = NameFromLocale(locale, RADIXCHAR); radix.size() == 1)
    format.DecimalSeparator = radix[0];
  // Every name was already copied into a std::string, so freeing the locale leaves format intact.
  freelocale(locale);
  return format;
}

std::string FormatLocaleDateTime(TDateTime value, const TLocaleDateFormat& format) {
  TDateParts parts;
  // Used only when the value cannot be decoded and serial 0 is shown instead.
  int weekday = 7;  // 30 December 1899 was a Saturday
  try {
    parts = DecodeDateTime(value);
    weekday = DayOfWeek(value);
  } catch (const EConvertError&) {
    parts = DecodeDateTime(0);
  }
  std::string text;
  AppendFormatted(text, Pattern(format.ShortDate), parts, weekday, format);
  // Midnight values are written as a date alone.
  if (parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0) {
    text += ' ';
    AppendFormatted(text, Pattern(format.LongTime), parts, weekday, format);
  }
  return text;
}

std::optional<TDateTime> ParseLocaleDateTime(std::string_view text, const TLocaleDateFormat& format) {
  const std::vector<TPatternItem> date = Pattern(format.ShortDate);
  const std::vector<TPatternItem> time = Pattern(format.LongTime);

  // The whole text is read as a date, optionally followed by a time. If the date pattern does not
  // read, a new reader starts over with the time alone, so "14:30" gives only the fraction of a
  // day.
  TDateReader reader(text, format);
  reader.SkipBlanks();
  if (reader.Read(date, false)) {
    int year = reader.Year;
    // Rejects patterns that lack a day, month or year field.
    if (year < 0 || reader.Month < 0 || reader.Day < 0) return std::nullopt;
    if (reader.YearShort) year = FullYear(year);
    TDateTime day = 0;
    if (!TryEncodeDate(year, reader.Month, reader.Day, day)) return std::nullopt;
    reader.SkipBlanks();
    if (reader.AtEnd()) return day;
    if (!reader.Read(time, true)) return std::nullopt;
    reader.SkipBlanks();
    if (!reader.AtEnd()) return std::nullopt;
    const auto timeOfDay = TimeValue(reader);
    if (!timeOfDay) return std::nullopt;
    return day + *timeOfDay;  // floor semantics before 1899-12-30 too, as DecodeDateTime reads it
  }

  TDateReader timeOnly(text, format);
  timeOnly.SkipBlanks();
  if (!timeOnly.Read(time, true)) return std::nullopt;
  timeOnly.SkipBlanks();
  if (!timeOnly.AtEnd()) return std::nullopt;
  return TimeValue(timeOnly);
}

std::string SerialText(double value, char decimalSeparator) {
  // Negative zero, NaN and infinities are all written as "0".
  if (value == 0 || !std::isfinite(value)) value = 0;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  std::replace(text.begin(), text.end(), '.', decimalSeparator);
  return text;
}

std::optional<double> TryParseSerial(std::string_view text) {
  std::string number(Trimmed(text));
  // Both ',' and '.' are taken as the decimal point, so "1,5" reads as 1.5. A '+' is stripped
  // because from_chars rejects it, while a leading '-' is accepted.
  std::replace(number.begin(), number.end(), ',', '.');
  std::string_view digits = number;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

double ParseSerial(std::string_view text) { return TryParseSerial(text).value_or(0); }

std::string SerialOfDateTimeText(std::string_view text, const TLocaleDateFormat& format) {
  // A text that does not parse gives the serial "0".
  return SerialText(ParseLocaleDateTime(text, format).value_or(0), format.DecimalSeparator);
}

std::string DateTimeOfSerialText(std::string_view text, const TLocaleDateFormat& format) {
  return FormatLocaleDateTime(ParseSerial(text), format);
}

// --- SIDs ---

std::optional<TSid> ParseSid(std::string_view text) {
  text = Trimmed(text);
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t dash = text.find('-', start);
    // Splits at every '-': "S-1-5-18" gives the fields "S", "1", "5" and "18". The second field is
    // never checked, and SidText always writes 1 there.
    fields.push_back(text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  if (fields.size() < 3 || !EqualNoCase(fields[0], "S")) return std::nullopt;
  // The authority is six bytes; written in decimal below 2^32, in hexadecimal (0x...) above.
  std::optional<std::uint64_t> authority;
  if (fields[2].size() > 2 && fields[2][0] == '0' && (fields[2][1] == 'x' || fields[2][1] == 'X'))
    authority = WholeNumber<std::uint64_t>(fields[2].substr(2), 16);
  else
    authority = WholeNumber<std::uint64_t>(fields[2]);
  // The authority must fit in 48 bits.
  if (!authority || *authority >= (std::uint64_t{1} << 48)) return std::nullopt;
  TSid sid;
  sid.Authority = *authority;
  for (std::size_t i = 3; i < fields.size() && sid.SubAuthorities.size() < kMaxSubAuthorities; ++i)
    sid.SubAuthorities.push_back(WholeNumber<std::uint32_t>(fields[i]).value_or(0));
  return sid;
}

std::string SidText(const TSid& sid) {
  std::string text = "S-1-";
  // Decimal below 2^32, otherwise twelve hex digits, the 48-bit width.
  if (sid.Authority < (std::uint64_t{1} << 32)) {
    text += std::to_string(sid.Authority);
  } else {
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%012llX", static_cast<unsigned long long>(sid.Authority));
    text += hex;
  }
  for (const std::uint32_t sub : sid.SubAuthorities) text += "-" + std::to_string(sub);
  return text;
}

std::string SidToAccount(std::string_view sidText) {
  const auto sid = ParseSid(sidText);
  if (!sid) return {};
  // Authority and the whole sub-authority list must match exactly. An identifier with any extra
  // field finds no table entry.
  for (const TWellKnownSid& known : WellKnownSids())
    if (known.Authority == sid->Authority && known.SubAuthorities == sid->SubAuthorities)
      return std::string(known.Name);
  // The Unix mapping needs exactly two sub-authorities: kind and ID.
  if (sid->Authority == kUnixAuthority && sid->SubAuthorities.size() == 2) {
    if (sid->SubAuthorities[0] == kUnixUsers) return UserName(sid->SubAuthorities[1]);
    if (sid->SubAuthorities[0] == kUnixGroups) return GroupName(sid->SubAuthorities[1]);
  }
  return {};
}

std::string AccountToSid(std::string_view account) {
  account = Trimmed(account);
  bool wellKnown = true, users = true, groups = true;
  if (const std::size_t slash = account.find('\\'); slash != std::string_view::npos) {
    const std::string_view domain = account.substr(0, slash);
    account = account.substr(slash + 1);
    // Either domain name searches the whole table. "Unix User" and "Unix Group" restrict the
    // search to their database, and any other domain disables all three searches. Without a
    // prefix, the table, users and groups are tried in that order.
    wellKnown = EqualNoCase(domain, "BUILTIN") || EqualNoCase(domain, "NT AUTHORITY");
    users = EqualNoCase(domain, "Unix User");
    groups = EqualNoCase(domain, "Unix Group");
  }
  if (account.empty()) return {};
  if (wellKnown)
    for (const TWellKnownSid& known : WellKnownSids())
      if (EqualNoCase(known.Name, account)) return SidText({known.Authority, known.SubAuthorities});
  const std::string name(account);
  // An embedded NUL would cut the name at c_str and look up a different account.
  if (name.find('\0') != std::string::npos) return {};
  if (users)
    if (const auto uid = UserId(name)) return SidText({kUnixAuthority, {kUnixUsers, *uid}});
  if (groups)
    if (const auto gid = GroupId(name)) return SidText({kUnixAuthority, {kUnixGroups, *gid}});
  return {};
}

// --- Error texts ---

std::string SystemErrorText(int code) {
  // Zeroed so that the buffer holds an empty string even if strerror_r writes nothing.
  char buffer[256] = {};
  return ErrorResult(strerror_r(code, buffer, sizeof buffer), buffer);
}

std::string ErrorCodeText(std::string_view codeText) {
  std::string_view digits = Trimmed(codeText);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int code = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
  // Signed decimal with an optional '+'. Anything that does not parse or does not fit in an int
  // falls back to code 0.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) code = 0;
  return SystemErrorText(code);
}

}  // namespace zentrix
