// The code tools' converters: shortcut codes, date-time serials in a locale's formats, SIDs and
// accounts, system error texts.
#include <gtest/gtest.h>

#include <string>

#include "engines/CodeTools.h"

namespace zentrix {
namespace {

// --- Shortcuts ---

struct TShortcutCase {
  const char* Name;
  const char* Text;  // typed into the shortcut text field
  const char* Code;  // what the code field shows
};

class ShortcutCodeTest : public ::testing::TestWithParam<TShortcutCase> {};

TEST_P(ShortcutCodeTest, TextGivesCode) { EXPECT_EQ(ShortcutCodeText(GetParam().Text), GetParam().Code); }

// The key code sits in the low byte and each modifier sets its own high bit, so the order of
// typing doesn't matter: "Alt+Shift+C" and "Shift+Alt+C" both give 0xA043. From the cases, Shift
// is 0x2000, Ctrl 0x4000 and Alt 0x8000. Key names match in any case and surrounding blanks are
// skipped. Text that names no usable key gives 0x0: empty text, a modifier with nothing after it,
// or a key outside the known names.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShortcutCodeTest,
    ::testing::Values(TShortcutCase{"AltShiftC", "Alt+Shift+C", "0xA043"},
                      TShortcutCase{"MenuOrder", "Shift+Alt+C", "0xA043"},
                      TShortcutCase{"AnyCase", "ctrl+alt+g", "0xC047"}, TShortcutCase{"Escape", "Esc", "0x1B"},
                      TShortcutCase{"KeypadPlus", "Ctrl+Num +", "0x406B"},
                      TShortcutCase{"Blanks", "  Alt+F4 ", "0x8073"}, TShortcutCase{"ModifierAlone", "Ctrl+", "0x0"},
                      TShortcutCase{"UnknownKey", "Alt+Shift+Ü", "0x0"}, TShortcutCase{"Empty", "", "0x0"}),
    [](const auto& info) { return info.param.Name; });

struct TShortcutNumberCase {
  const char* Name;
  const char* Number;
  const char* Text;
};

class ShortcutNumberTest : public ::testing::TestWithParam<TShortcutNumberCase> {};

TEST_P(ShortcutNumberTest, NumberGivesText) { EXPECT_EQ(ShortcutNumberText(GetParam().Number), GetParam().Text); }

// The number may be decimal, "$" hex or "0x" hex in any case. 41027 is 0xA043 written in decimal
// (40960 + 67), so it gives the same text. Modifiers come out in the order Shift, Ctrl, Alt. The
// result is empty for zero, for bits that are no modifier (0x1000), for values above 0xFFFF such
// as 65627, for negatives and for non-numbers. Bare hex such as "1B" is empty too, because it is
// neither prefixed nor decimal.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ShortcutNumberTest,
    ::testing::Values(TShortcutNumberCase{"Decimal27", "27", "Esc"},
                      TShortcutNumberCase{"Dollar", "$A043", "Shift+Alt+C"},
                      TShortcutNumberCase{"ZeroX", "0xc047", "Ctrl+Alt+G"},
                      TShortcutNumberCase{"DecimalOfCode", "41027", "Shift+Alt+C"},
                      TShortcutNumberCase{"NoKey", "0", ""}, TShortcutNumberCase{"UnknownBits", "0x1043", ""},
                      TShortcutNumberCase{"Beyond16Bits", "65627", ""}, TShortcutNumberCase{"Negative", "-27", ""},
                      TShortcutNumberCase{"NotANumber", "Esc", ""}, TShortcutNumberCase{"HexWithoutPrefix", "1B", ""}),
    [](const auto& info) { return info.param.Name; });

// --- Date-time and serial ---

// The formats glibc's locales give (D_FMT, T_FMT), so the tests need no installed locale.
TLocaleDateFormat Format(const char* date, const char* time, char separator = '.') {
  // Starts from the C locale's record, so every field not set below keeps its C value, the month
  // names included.
  TLocaleDateFormat format = LocaleDateFormat("C");
  format.ShortDate = date;
  format.LongTime = time;
  format.DecimalSeparator = separator;
  return format;
}
// kC has two-digit years, kEnUs a 12-hour time through %r, kCs a day and month without leading
// zeros and a comma as separator, and kZh literal characters between the fields.
const TLocaleDateFormat kC = Format("%m/%d/%y", "%H:%M:%S");
const TLocaleDateFormat kEnUs = Format("%m/%d/%Y", "%r");
const TLocaleDateFormat kCs = Format("%-d.%-m.%Y", "%H:%M:%S", ',');
const TLocaleDateFormat kZh = Format("%Y年%m月%d日", "%H时%M分%S秒");

struct TSerialCase {
  const char* Name;
  // Points at one of the formats above, which live for the whole run, so the parameter may hold
  // the address.
  const TLocaleDateFormat* Format;
  const char* Serial;    // typed into the serial field
  const char* DateTime;  // what the date-time field shows
};

class SerialToDateTimeTest : public ::testing::TestWithParam<TSerialCase> {};

TEST_P(SerialToDateTimeTest, InTheLocaleFormat) {
  EXPECT_EQ(DateTimeOfSerialText(GetParam().Serial, *GetParam().Format), GetParam().DateTime);
}

// The integer part counts days from 30.12.1899 (serial 0) and the fraction is the time of day. For
// example, 0.2563 × 86400 is 22144.32 seconds, shown as 06:09:04. A whole day prints the date
// alone. Either '.' or ',' is read as the point, whatever the locale. Text that is no number,
// empty, infinite or past the year 9999 counts as 0. Before the epoch, time runs forward from the
// floored day: -1.25 is day -2 (28.12.1899) plus 0.75, which is 18:00.
INSTANTIATE_TEST_SUITE_P(
    Serials, SerialToDateTimeTest,
    ::testing::Values(TSerialCase{"C", &kC, "36589.2563", "03/04/00 06:09:04"},
                      TSerialCase{"CommaIsAPointToo", &kC, "36589,2563", "03/04/00 06:09:04"},
                      TSerialCase{"EnUsTwelveHours", &kEnUs, "36589.2563", "03/04/2000 06:09:04 AM"},
                      TSerialCase{"EnUsAfternoon", &kEnUs, "36589.75", "03/04/2000 06:00:00 PM"},
                      TSerialCase{"EnUsNoon", &kEnUs, "36589.5", "03/04/2000 12:00:00 PM"},
                      TSerialCase{"Czech", &kCs, "36589,2563", "4.3.2000 06:09:04"},
                      TSerialCase{"Chinese", &kZh, "36589.2563", "2000年03月04日 06时09分04秒"},
                      TSerialCase{"MidnightHasNoTime", &kCs, "36589", "4.3.2000"},
                      TSerialCase{"NotANumberIsZero", &kCs, "abc", "30.12.1899"},
                      TSerialCase{"EmptyIsZero", &kCs, "", "30.12.1899"},
                      TSerialCase{"BeyondYear9999IsZero", &kCs, "1e10", "30.12.1899"},
                      TSerialCase{"InfinityIsZero", &kCs, "inf", "30.12.1899"},
                      TSerialCase{"BeforeTheEpochCountsForward", &kCs, "-1.25", "28.12.1899 18:00:00"},
                      TSerialCase{"Blanks", &kC, " 36589 ", "03/04/00"}),
    [](const auto& info) { return info.param.Name; });

struct TDateTimeCase {
  const char* Name;
  const TLocaleDateFormat* Format;
  const char* DateTime;  // typed into the date-time field
  const char* Serial;    // what the serial field shows
};

class DateTimeToSerialTest : public ::testing::TestWithParam<TDateTimeCase> {};

TEST_P(DateTimeToSerialTest, GeneralFormat) {
  EXPECT_EQ(SerialOfDateTimeText(GetParam().DateTime, *GetParam().Format), GetParam().Serial);
}

// Reading follows the locale's pattern but leniently: leading zeros and seconds may be left out,
// am/pm may be in any case, and a 12-hour pattern also takes a 24-hour time with no mark. Years
// 00–68 are 20xx and 69–99 are 19xx, so 01/01/68 is 61363 and 01/01/69 is 25204. The serial prints
// to 15 significant digits with the locale's separator: 22144 / 86400 gives 36589.2562962963. A
// time alone is a fraction of day 0. Impossible values, trailing text, another locale's field
// order or empty text give "0".
INSTANTIATE_TEST_SUITE_P(
    Texts, DateTimeToSerialTest,
    ::testing::Values(TDateTimeCase{"C", &kC, "03/04/00 06:09:04", "36589.2562962963"},
                      TDateTimeCase{"DateAlone", &kC, "03/04/00", "36589"},
                      TDateTimeCase{"TwoDigitYearsBefore69AreThisCentury", &kC, "01/01/68", "61363"},
                      TDateTimeCase{"TwoDigitYearsFrom69AreTheLast", &kC, "01/01/69", "25204"},
                      TDateTimeCase{"SecondsLeftOut", &kC, "03/04/00 18:00", "36589.75"},
                      TDateTimeCase{"EnUsPm", &kEnUs, "3/4/2000 6:00:00 PM", "36589.75"},
                      TDateTimeCase{"EnUsPmWithoutSeconds", &kEnUs, "3/4/2000 6:00 pm", "36589.75"},
                      TDateTimeCase{"EnUsTwelveAm", &kEnUs, "3/4/2000 12:00:00 AM", "36589"},
                      TDateTimeCase{"EnUsWithoutMarkIs24Hours", &kEnUs, "3/4/2000 18:00:00", "36589.75"},
                      TDateTimeCase{"CzechWithCommaSerial", &kCs, "4.3.2000 6:00:00", "36589,25"},
                      TDateTimeCase{"CzechTwoDigitYear", &kCs, "4.3.00", "36589"},
                      TDateTimeCase{"Chinese", &kZh, "2000年3月4日 6时9分", "36589.25625"},
                      TDateTimeCase{"TimeAlone", &kC, "06:00:00", "0.25"},
                      TDateTimeCase{"BeforeTheEpoch", &kCs, "29.12.1899 6:00:00", "-0,75"},
                      TDateTimeCase{"NoSuchDay", &kC, "02/30/00", "0"},
                      TDateTimeCase{"NoSuchHour", &kC, "03/04/00 24:00:00", "0"},
                      TDateTimeCase{"ThirteenPm", &kEnUs, "3/4/2000 13:00:00 PM", "0"},
                      TDateTimeCase{"TrailingText", &kC, "03/04/00 06:09:04 x", "0"},
                      TDateTimeCase{"OtherLocale", &kCs, "03/04/00", "0"}, TDateTimeCase{"Empty", &kC, "", "0"}),
    [](const auto& info) { return info.param.Name; });

TEST(LocaleDateTimeTest, RoundTripsEverySecondPattern) {
  // Written and read back in each format, over days from 1900 to 2068 and times of the day.
  for (const TLocaleDateFormat* format : {&kEnUs, &kCs, &kZh}) {
    // The step of 997 days spreads the dates. The expression int(day) × 7919 mod 86400 gives each
    // date its own second of the day, and the product stays below 2^31 for days under 61000.
    for (double day = 1; day < 61000; day += 997.0) {
      const double value = day + (static_cast<int>(day) * 7919 % 86400) / kSecondsPerDay;
      const auto read = ParseLocaleDateTime(FormatLocaleDateTime(value, *format), *format);
      ASSERT_TRUE(read.has_value()) << FormatLocaleDateTime(value, *format);
      // Each value holds whole seconds, so a read-back within half a second means the same second
      // was written and read.
      EXPECT_NEAR(*read, value, 0.5 / kSecondsPerDay) << FormatLocaleDateTime(value, *format);
    }
  }
}

TEST(LocaleDateTimeTest, NamesOfMonthsAndTheCLocale) {
  // Index 5 is June because the name arrays start at January as 0 (ShortMonths[2] is "Mar" below).
  // 36687 is 98 days after 36589 (4.3.2000): 27 to the end of March, 30 for April, 31 for May and
  // 10 into June. %b is read from either the full or the short name, in any case.
  TLocaleDateFormat format = Format("%d %b %Y", "%H:%M:%S");
  format.Months[5] = "June";
  format.ShortMonths[5] = "Jun";
  EXPECT_EQ(FormatLocaleDateTime(36687, format), "10 Jun 2000");
  EXPECT_EQ(ParseLocaleDateTime("10 june 2000", format), 36687.0);
  EXPECT_EQ(ParseLocaleDateTime("10 JUN 2000", format), 36687.0);

  const TLocaleDateFormat c = LocaleDateFormat("C");
  EXPECT_EQ(c.ShortDate, "%m/%d/%y");
  EXPECT_EQ(c.LongTime, "%H:%M:%S");
  EXPECT_EQ(c.DecimalSeparator, '.');
  EXPECT_EQ(c.ShortMonths[2], "Mar");
  // A locale the machine lacks falls back to C.
  EXPECT_EQ(LocaleDateFormat("xx_NOWHERE.UTF-8").ShortDate, "%m/%d/%y");
}

TEST(SerialTextTest, FifteenSignificantDigits) {
  // SerialText keeps at most 15 significant digits and drops trailing zeros. Negative zero prints
  // as "0", and the optional second argument sets the separator. ParseSerial accepts a leading
  // '+', but a second point or "nan" gives 0.
  EXPECT_EQ(SerialText(36589.2563), "36589.2563");
  EXPECT_EQ(SerialText(1.0 / 3.0), "0.333333333333333");
  EXPECT_EQ(SerialText(-0.0), "0");
  EXPECT_EQ(SerialText(36589.5, ','), "36589,5");
  EXPECT_EQ(ParseSerial("+1.5"), 1.5);
  EXPECT_EQ(ParseSerial("1.5.5"), 0);
  EXPECT_EQ(ParseSerial("nan"), 0);
}

// --- SIDs ---

struct TSidCase {
  const char* Name;
  const char* Sid;
  const char* Account;  // both ways
};

class SidAccountTest : public ::testing::TestWithParam<TSidCase> {};

// Each case must convert both ways, so every account must map back to exactly its SID. Under
// S-1-22-1 the last field is the numeric user ID, as 0 for root and 65534 for nobody.
TEST_P(SidAccountTest, BothWays) {
  EXPECT_EQ(SidToAccount(GetParam().Sid), GetParam().Account);
  EXPECT_EQ(AccountToSid(GetParam().Account), GetParam().Sid);
}

INSTANTIATE_TEST_SUITE_P(Accounts, SidAccountTest,
                         ::testing::Values(TSidCase{"Everyone", "S-1-1-0", "Everyone"},
                                           TSidCase{"System", "S-1-5-18", "SYSTEM"},
                                           TSidCase{"Administrators", "S-1-5-32-544", "Administrators"},
                                           TSidCase{"Users", "S-1-5-32-545", "Users"},
                                           TSidCase{"RemoteDesktopUsers", "S-1-5-32-555", "Remote Desktop Users"},
                                           TSidCase{"RootUser", "S-1-22-1-0", "root"},
                                           TSidCase{"Nobody", "S-1-22-1-65534", "nobody"}),
                         [](const auto& info) { return info.param.Name; });

// A SID under S-1-22-2 gives a group name, but a bare name resolves as a user first, so "root"
// alone comes back as S-1-22-1-0 (see RootUser). A "domain\" prefix chooses the authority and must
// fit the name: root is no NT AUTHORITY account, and Administrators is no Unix user. Names ignore
// case, and SIDs ignore both case and surrounding blanks.
TEST(SidAccountTest, GroupsDomainsAndUnknowns) {
  EXPECT_EQ(SidToAccount("S-1-22-2-0"), "root");
  EXPECT_EQ(AccountToSid("Unix Group\\root"), "S-1-22-2-0");
  EXPECT_EQ(AccountToSid("Unix User\\root"), "S-1-22-1-0");
  EXPECT_EQ(AccountToSid("BUILTIN\\administrators"), "S-1-5-32-544");
  EXPECT_EQ(AccountToSid("NT AUTHORITY\\root"), "");
  EXPECT_EQ(AccountToSid("Unix User\\Administrators"), "");
  EXPECT_EQ(AccountToSid("administrators"), "S-1-5-32-544");
  EXPECT_EQ(SidToAccount(" s-1-5-32-544 "), "Administrators");
  // Each of these must give "": a domain account, a user ID without a name, a third S-1-22 kind,
  // one field too many, too few fields, an authority with no names (256), a wrong prefix, empty
  // text and garbage.
  for (const char* unknown : {"S-1-5-21-1004336348-1177238915-682003330-500", "S-1-22-1-4294967290", "S-1-22-3-0",
                              "S-1-22-1-0-0", "S-1-5", "S-1", "", "garbage", "S-1-256-0", "X-1-1-0"})
    EXPECT_EQ(SidToAccount(unknown), "") << unknown;
  // Each of these must give "": an unknown name, empty text, a domain with no name after it, and
  // an unknown domain.
  for (const char* unknown : {"no-such-account-zentrix", "", "Unix User\\", "Nowhere\\root"})
    EXPECT_EQ(AccountToSid(unknown), "") << unknown;
}

TEST(SidTest, SubAuthoritiesAreUnsigned32Bit) {
  // A field that is no number ("x"), or that does not fit 32 bits (4294967296), becomes 0 instead
  // of failing the parse, while 4294967295 is kept as it is.
  const auto sid = ParseSid("S-1-5-21-3000000000-4294967295-x-4294967296-1000");
  ASSERT_TRUE(sid.has_value());
  EXPECT_EQ(sid->Authority, 5u);
  EXPECT_EQ(sid->SubAuthorities, (std::vector<std::uint32_t>{21, 3000000000u, 4294967295u, 0, 0, 1000}));
  EXPECT_EQ(SidText(*sid), "S-1-5-21-3000000000-4294967295-0-0-1000");

  // Six authority bytes; sixteen fields keep the first fifteen.
  EXPECT_EQ(SidText(*ParseSid("S-1-0x123456789ABC-1")), "S-1-0x123456789ABC-1");
  // 0x1000000000000 is 2^48, one past the largest six-byte authority, so the parse refuses it.
  EXPECT_FALSE(ParseSid("S-1-0x1000000000000-1").has_value());
  EXPECT_EQ(ParseSid("S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16")->SubAuthorities.size(), 15u);
}

// --- Error texts ---

TEST(ErrorTextTest, SystemMessages) {
  struct TCase {
    const char* Code;
    const char* Text;
  };
  // Codes are read as decimal after blanks and an optional '+'. Text that is no number, or that
  // lies past the int range, counts as 0, whose text is "Success". A negative code gets the
  // system's "Unknown error" text with its number.
  for (const TCase& c : {TCase{"2", "No such file or directory"}, TCase{" 13", "Permission denied"},
                         TCase{"+2", "No such file or directory"}, TCase{"abc", "Success"}, TCase{"", "Success"},
                         TCase{"99999999999", "Success"}, TCase{"-1", "Unknown error -1"}})
    EXPECT_EQ(ErrorCodeText(c.Code), c.Text) << c.Code;
}

}  // namespace
}  // namespace zentrix
