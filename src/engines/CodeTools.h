#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"

namespace zentrix {

// The code tools' converters, each a pair of texts: what the user types into one field and what
// its partner field shows.

// --- Shortcuts -------------------------------------------------------------------------------

// "0x%X" of the shortcut a text names ("Alt+Shift+C" -> "0xA043"); "0x0" when it names none.
std::string ShortcutCodeText(const std::string& shortcutText);
// A number as typed: decimal, or hexadecimal after "$" or "0x". 0 when it is no number or does
// not fit the 16 bits of a code.
std::uint16_t ParseShortcutNumber(std::string_view text);
// The shortcut text of a typed number ("27" -> "Esc"); empty when the code names no key.
std::string ShortcutNumberText(std::string_view text);

// --- Date-time and serial number -------------------------------------------------------------

// How the user's locale writes a date-time: strftime patterns of the short date and long time,
// the names %b, %B and %p stand for, and the decimal separator of numbers.
struct TLocaleDateFormat {
  std::string ShortDate = "%m/%d/%y";
  std::string LongTime = "%H:%M:%S";
  std::array<std::string, 12> Months;        // %B
  std::array<std::string, 12> ShortMonths;   // %b
  std::array<std::string, 7> Weekdays;       // %A, Sunday first
  std::array<std::string, 7> ShortWeekdays;  // %a
  std::string Am = "AM";
  std::string Pm = "PM";
  char DecimalSeparator = '.';
};

// The formats of a locale by name ("" is the user's, from LC_ALL, LC_TIME, LANG); the C locale's
// when the name is unknown.
TLocaleDateFormat LocaleDateFormat(const char* localeName = "");

// The short date, and the long time unless the value is midnight exactly. Values outside the
// years 1 to 9999 are shown as 0 (30 December 1899).
std::string FormatLocaleDateTime(TDateTime value, const TLocaleDateFormat& format);
// Reads a date, optionally followed by a time, as the locale writes them; a time alone is a
// time on day 0. Seconds and the AM/PM mark may be left out, names and marks in any case,
// blanks are loose. Nothing when the text is no such date-time.
std::optional<TDateTime> ParseLocaleDateTime(std::string_view text, const TLocaleDateFormat& format);

// A serial number in the general format: at most 15 significant digits, no trailing zeros, the
// given decimal separator ("36589.2563").
std::string SerialText(double value, char decimalSeparator = '.');
// A serial number with "." or "," as decimal point; nothing (ParseSerial: 0) when it is no
// finite number.
std::optional<double> TryParseSerial(std::string_view text);
double ParseSerial(std::string_view text);

// The partner texts of the two date-time fields.
std::string SerialOfDateTimeText(std::string_view text, const TLocaleDateFormat& format);
std::string DateTimeOfSerialText(std::string_view text, const TLocaleDateFormat& format);

// --- Security identifiers ---------------------------------------------------------------------

struct TSid {
  std::uint64_t Authority = 0;
  std::vector<std::uint32_t> SubAuthorities;
  bool operator==(const TSid&) const = default;
};

// "S-1-5-32-544": the first two fields are skipped, the third is the authority, each further
// field an unsigned 32-bit sub-authority (a field that is no such number counts as 0), at most
// 15 of them. Nothing when there is no authority field.
std::optional<TSid> ParseSid(std::string_view text);
std::string SidText(const TSid& sid);

// The account a SID names: a well-known SID's usual name ("Administrators"), or for
// S-1-22-1-UID and S-1-22-2-GID the user or group from the system's databases; empty when none.
std::string SidToAccount(std::string_view sidText);
// The other way round. A well-known name matches in any case and wins over a user or group of
// that name; "Unix User\name" and "Unix Group\name" ask for the user or the group only, and
// "BUILTIN\" or "NT AUTHORITY\" for the well-known names only. Empty when unknown.
std::string AccountToSid(std::string_view account);

// --- System error texts -----------------------------------------------------------------------

// The system's message for an errno value typed in decimal (no number reads as 0).
std::string ErrorCodeText(std::string_view codeText);
std::string SystemErrorText(int code);

}  // namespace zentrix
