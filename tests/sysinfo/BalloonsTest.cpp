/*
 * Checks the text builders of the system-information balloons. Each builder takes a measured state
 * or a clock plus a set of interface texts, and returns a header, an icon number and a message
 * whose lines are joined by CRLF. Inputs come from fixed values, from recorded system trees under
 * SysFixture, or from a TFixedClock, so every expected message is exact. The last test builds the
 * same balloons with English and with each shipped language pack, and checks that no label is left
 * in English.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "Fixtures.h"
#include "core/Clock.h"
#include "core/LanguagePack.h"
#include "sysinfo/Balloons.h"
#include "sysinfo/SysText.h"

namespace zentrix {
namespace {

using test::SysFixture;

// One power case: its gtest name, the status given to PowerBalloon and the exact message expected.
struct TPowerBalloonCase {
  const char* Name;
  TPowerStatus Status;
  const char* Message;
};

class PowerBalloonTest : public ::testing::TestWithParam<TPowerBalloonCase> {};

// Every power state shares the English header and icon 20; only the message differs.
TEST_P(PowerBalloonTest, Text) {
  const TBalloonText b = PowerBalloon(GetParam().Status, EnglishTexts());
  EXPECT_EQ(b.Header, "Power Information");
  EXPECT_EQ(b.Icon, 20);
  EXPECT_EQ(b.Message, GetParam().Message);
}

// The OnBattery message starts with an empty line and shows 8100 seconds as 02:15:00, since 8100 /
// 3600 = 2.25 hours. The last case has no words for its state, which leaves two blanks before
// "(50%)".
INSTANTIATE_TEST_SUITE_P(
    States, PowerBalloonTest,
    ::testing::Values(
        TPowerBalloonCase{"DesktopWithoutBattery",
                          {1, 128, 255, 0, kPowerUnknownTime, kPowerUnknownTime},
                          "Power Supply: AC\r\n\r\nStatus: No Battery"},
        TPowerBalloonCase{
            "OnBattery",
            {0, 0, 57, 0, 8100, kPowerUnknownTime},
            "\r\nPower Supply: Battery\r\n\r\nStatus: Discharging (57%)\r\nRemaining Time: 00.00.00 02:15:00"},
        TPowerBalloonCase{"ChargingHigh",
                          {1, 9, 80, 0, kPowerUnknownTime, kPowerUnknownTime},
                          "Power Supply: AC\r\n\r\nStatus: Charged, Charging (80%)"},
        TPowerBalloonCase{"LineUnknownReadsBattery",
                          {255, 2, 20, 0, kPowerUnknownTime, kPowerUnknownTime},
                          "Power Supply: Battery\r\n\r\nStatus: Half-charged (20%)"},
        TPowerBalloonCase{"NoWordsForUnusedBits",
                          {1, 16, 50, 0, kPowerUnknownTime, kPowerUnknownTime},
                          "Power Supply: AC\r\n\r\nStatus:  (50%)"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The recorded laptop tree reads back as the same state as the OnBattery case and gives the same
// message.
TEST(PowerBalloonTest, FromTheLaptopTree) {
  EXPECT_EQ(PowerBalloon(ReadPowerStatus(SysFixture("laptop")), EnglishTexts()).Message,
            "\r\nPower Supply: Battery\r\n\r\nStatus: Discharging (57%)\r\nRemaining Time: 00.00.00 02:15:00");
}

// Only the applied keys change; "Status" stays English because no key for it is given.
TEST(PowerBalloonTest, TakesTheLanguagesTexts) {
  TInterfaceTexts czech;
  czech.Apply({{"lc_PowerInfo", "Napájení"}, {"lc_Power", "Zdroj"}, {"lc_AC", "Síť"}, {"lc_NoBattery", "Bez baterie"}});
  const TBalloonText b = PowerBalloon({1, 128, 255, 0, kPowerUnknownTime, kPowerUnknownTime}, czech);
  EXPECT_EQ(b.Header, "Napájení");
  EXPECT_EQ(b.Message, "Zdroj: Síť\r\n\r\nStatus: Bez baterie");
}

// The frequency comes from the lambda, so "3400 Mhz" is fixed. Level 1 adds data and instruction:
// 32 + 32 = 64 KB.
TEST(CpuBalloonTest, IntelWithBrandString) {
  const TRecordedCpuid dump = TRecordedCpuid::Parse(*systext::ReadFile(SysFixture("cpuid/intel-core-i7-2600.txt")));
  TValtri_CPU cpu(dump, SysFixture("empty"), [](int) { return 3400u; });
  cpu.RefreshData();
  const TBalloonText b = CpuBalloon(cpu, EnglishTexts());
  EXPECT_EQ(b.Header, "CPU Information");
  EXPECT_EQ(b.Icon, 10);
  EXPECT_EQ(b.Message,
            "1 x Intel Core i7-2600 - 3400 Mhz\r\n\r\nCore Count: 4\r\nThread Count: 8\r\n\r\n"
            "Cache L1: 64 KB (32 KB Data + 32 KB Instruction)\r\nCache L2: 256 KB\r\nCache L3: 8192 KB");
}

// Without any name, the line still keeps both separators: "1 x ", an empty name, then " - 1833
// Mhz".
TEST(CpuBalloonTest, NoNameAtAll) {
  const TRecordedCpuid dump = TRecordedCpuid::Parse(*systext::ReadFile(SysFixture("cpuid/intel-pentium-iii.txt")));
  TValtri_CPU cpu(dump, SysFixture("empty"), [](int) { return 1833u; });
  cpu.RefreshData();
  EXPECT_EQ(CpuBalloon(cpu, EnglishTexts()).Message.substr(0, 19), "1 x  - 1833 Mhz\r\n\r\n");
}

// Day namers that show in each line which date the balloon passed: the day of the year, or the day
// of the month.
const TDayText kDayName = [](TDateTime d) { return "Name" + std::to_string(DayOfYear(d)); };
const TDayText kHebrew = [](TDateTime d) { return "H" + std::to_string(DecodeDateTime(d).Day); };

// The list starts the day before the clock's date and runs for eight days. From 1 March 2013 it
// goes from 28 February (day 59) to 7 March (day 66).
TEST(DateBalloonTest, WeekdayDates) {
  const TFixedClock clock(EncodeDateTime({2013, 3, 1, 15, 30, 0, 0}));
  const TBalloonText b = DateBalloon(clock, 0, kDayName, kHebrew, EnglishTexts());
  EXPECT_EQ(b.Header, "Daynames");
  EXPECT_EQ(b.Icon, 3);
  EXPECT_EQ(b.Message,
            "Name59 - Thursday, 28.2.2013\r\nName60 - Friday, 1.3.2013\r\nName61 - Saturday, 2.3.2013\r\n"
            "Name62 - Sunday, 3.3.2013\r\nName63 - Monday, 4.3.2013\r\nName64 - Tuesday, 5.3.2013\r\n"
            "Name65 - Wednesday, 6.3.2013\r\nName66 - Thursday, 7.3.2013");
}

// Format 1 puts the second namer in place of weekday and date. From 31 December it runs from 30
// December (day 364, H30) across the year's end to 6 January (day 6, H6). Format 2 gives an empty
// message.
TEST(DateBalloonTest, HebrewAndOtherFormats) {
  const TFixedClock clock(EncodeDate(2013, 12, 31));
  const std::string hebrew = DateBalloon(clock, 1, kDayName, kHebrew, EnglishTexts()).Message;
  EXPECT_EQ(hebrew.substr(0, 15), "Name364 - H30\r\n");
  EXPECT_EQ(hebrew.substr(hebrew.size() - 10), "Name6 - H6");
  EXPECT_EQ(DateBalloon(clock, 2, kDayName, kHebrew, EnglishTexts()).Message, "");
}

// A time of exactly midnight prints the date alone; a zero time gives the header with an empty
// message.
TEST(CountdownBalloonTest, WithAndWithoutDate) {
  TBalloonText b = CountdownBalloon("Holiday", EncodeDateTime({2013, 7, 1, 8, 30, 0, 0}));
  EXPECT_EQ(b.Header, "Holiday");
  EXPECT_EQ(b.Icon, 25);
  EXPECT_EQ(b.Message, "2013-07-01 08:30:00");
  EXPECT_EQ(CountdownBalloon("Holiday", EncodeDate(2013, 7, 1)).Message, "2013-07-01");
  b = CountdownBalloon("Holiday", 0);
  EXPECT_EQ(b.Header, "Holiday");
  EXPECT_EQ(b.Message, "");
}

// Bytes become whole megabytes, with groups of three digits joined by the given "." separator. So
// 8 000.5 MB shows as 8.001, 0.99999 MB as 1, and 140 737 488 347 136 bytes as 134.217.728.
TEST(MemoryBalloonTest, WholeMegabytesWithSeparators) {
  TMemoryStatus m;
  m.PhysicalTotal = 16384000LL * 1024;         // 16 000 MB
  m.PhysicalFree = 8192000LL * 1024 + 524288;  // 8 000.5 MB
  m.PageFileTotal = 18481152LL * 1024;
  m.PageFileFree = 1048575;          // 0.99999 MB
  m.VirtualTotal = 140737488347136;  // 128 TiB
  m.VirtualFree = 0;
  const TBalloonText b = MemoryBalloon(m, EnglishTexts(), ".");
  EXPECT_EQ(b.Header, "Memory Information");
  EXPECT_EQ(b.Icon, 12);
  EXPECT_EQ(b.Message,
            "Physical Memory: 16.000 MB (8.001 MB free)\r\nPaging File: 18.048 MB (1 MB free)\r\n"
            "Virtual Memory: 134.217.728 MB (0 MB free)");
}

// The header is the PRETTY_NAME value without its quotes plus the machine type. The host name
// appears upper-cased as both Machine Name and Domain Name, and the start time, IP and MAC strings
// pass through as given.
TEST(SystemBalloonTest, WorkgroupMachine) {
  TSystemFacts facts;
  facts.OsRelease = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"";
  facts.Machine = "x86_64";
  facts.HostName = "office-pc";
  facts.UserName = "anna";
  facts.SambaConf = "[global]\nworkgroup=OFFICE\n";
  const TStartupValues values = BuildStartupValues(facts);
  const TBalloonText b = SystemBalloon(values, EncodeDateTime({2013, 3, 20, 7, 15, 0, 0}), "192.168.1.5,10.0.0.7",
                                       "00-1A-2B-3C-4D-5E", EnglishTexts());
  EXPECT_EQ(b.Header, "Debian GNU/Linux 12 (bookworm) x86_64");
  EXPECT_EQ(b.Icon, 11);
  EXPECT_EQ(b.Message,
            "System Start: 2013-03-20 07:15:00\r\nInstalled: \r\n\r\nMachine Name: OFFICE-PC\r\n"
            "Domain Name: OFFICE-PC\r\nUser: anna\r\n\r\nIP Address: 192.168.1.5,10.0.0.7\r\n"
            "MAC Address: 00-1A-2B-3C-4D-5E");
}

// With the clock in January 2013, the message names the zone and both switches of that year: into
// CET on 27 October and into CEST on 31 March.
TEST(TimeBalloonTest, ZoneWithDaylightSaving) {
  const TFixedClock clock(EncodeDate(2013, 1, 15));
  TValtri_TimeZone zone(SysFixture("desktop"), std::nullopt, clock);
  zone.RefreshData();
  const TBalloonText b = TimeBalloon(zone, EnglishTexts());
  EXPECT_EQ(b.Header, "TimeZone");
  EXPECT_EQ(b.Icon, 7);
  EXPECT_EQ(b.Message, "Europe/Prague\r\n\r\nCET: 2013-10-27 03:00:00\r\nCEST: 2013-03-31 02:00:00");
}

TEST(TimeBalloonTest, ZoneWithoutDaylightSaving) {
  TValtri_TimeZone zone(SysFixture("laptop"));
  zone.RefreshData();
  // Not two labels with empty dates: one line that says why there are none.
  EXPECT_EQ(TimeBalloon(zone, EnglishTexts()).Message, "Asia/Tokyo\r\n\r\nThis time zone has no daylight saving time.");
}

// Here the weekday namer receives 1 for Sunday: from 4 March the first line is 3 March, a Sunday,
// shown as "neděle". The 28 bytes reach the line break because the accented letter takes two bytes
// in UTF-8.
TEST(DateBalloonTest, WeekdaysInTheGivenLanguage) {
  const TFixedClock clock(EncodeDate(2013, 3, 4));
  const TWeekdayName czech = [](int day) { return std::string(day == 1 ? "neděle" : "jiný"); };
  const std::string text = DateBalloon(clock, 0, kDayName, kHebrew, EnglishTexts(), czech).Message;
  EXPECT_EQ(text.substr(0, 28), "Name62 - neděle, 3.3.2013\r\n");
}

// Every label the balloons write has a text in each shipped language: the English label of a
// line must not show through in Czech or Chinese. ("Cache L1" and the like are fixed formats.)
TEST(BalloonLanguagesTest, ShippedLanguagesTranslateEveryLabel) {
  // The labels of a balloon, and with words also the values (which then are words too).
  const auto labels = [](const TBalloonText& b, bool words = false) {
    // The header is the first entry, so it is compared as well.
    std::vector<std::string> result{b.Header};
    std::size_t start = 0;
    // Lines are split on CRLF, and a line without ": " adds nothing, such as a blank line or the
    // CPU's first line. After the last line, start becomes size + 2 and the loop ends.
    while (start < b.Message.size()) {
      std::size_t end = b.Message.find("\r\n", start);
      if (end == std::string::npos) end = b.Message.size();
      const std::string line = b.Message.substr(start, end - start);
      const std::size_t colon = line.find(": ");
      // Cache lines are skipped because their labels are fixed formats.
      if (colon != std::string::npos && line.rfind("Cache ", 0) != 0) {
        result.push_back(line.substr(0, colon));
        const std::string value = line.substr(colon + 2);
        // A value that starts with a digit is a number rather than a word, so values such as
        // "00.00.00 02:15:00" stay out.
        if (words && !value.empty() && !std::isdigit(static_cast<unsigned char>(value[0]))) result.push_back(value);
      }
      start = end + 2;
    }
    return result;
  };
  // The laptop zone has no daylight saving time, so its message is the one sentence that has to be
  // translated.
  TValtri_TimeZone zone(SysFixture("laptop"));
  zone.RefreshData();
  // Zero memory and default startup values still produce every label.
  TMemoryStatus memory;
  const TStartupValues system;
  const TFixedClock clock(EncodeDate(2013, 3, 4));
  const auto balloons = [&](const TInterfaceTexts& texts) {
    // Four power states cover both supplies and several status words, and their values are
    // compared too.
    std::vector<std::vector<std::string>> all = {
        labels(PowerBalloon({0, 0, 57, 0, 8100, kPowerUnknownTime}, texts), true),
        labels(PowerBalloon({1, 9, 80, 0, kPowerUnknownTime, kPowerUnknownTime}, texts), true),
        labels(PowerBalloon({1, 6, 30, 0, kPowerUnknownTime, kPowerUnknownTime}, texts), true),
        labels(PowerBalloon({1, 128, 255, 0, kPowerUnknownTime, kPowerUnknownTime}, texts), true),
        labels(MemoryBalloon(memory, texts), true),
        labels(SystemBalloon(system, 0, "", "", texts)),  // its header is the system's name
        {TimeBalloon(zone, texts).Header, TimeBalloon(zone, texts).Message},
        {DateBalloon(clock, 0, kDayName, kHebrew, texts).Header}};
    // The CPU balloon is compared without words, since the values in its lines are names and
    // numbers.
    const TRecordedCpuid dump = TRecordedCpuid::Parse(*systext::ReadFile(SysFixture("cpuid/intel-core-i7-2600.txt")));
    TValtri_CPU cpu(dump, SysFixture("empty"), [](int) { return 3400u; });
    cpu.RefreshData();
    all.push_back(labels(CpuBalloon(cpu, texts)));
    return all;
  };
  const auto english = balloons(EnglishTexts());
  for (const char* code : {"cs", "zh"}) {
    TInterfaceTexts texts;
    // Each pack is loaded from the resource folders and applied over the defaults of a fresh
    // TInterfaceTexts.
    texts.Apply(TLanguagePack({ZENTRIX_RESOURCES}).Load(code).Texts);
    const auto translated = balloons(texts);
    // Matching counts of balloons and of entries per balloon let entries be compared by position;
    // ASSERT stops the test when the layouts differ.
    ASSERT_EQ(translated.size(), english.size());
    for (std::size_t b = 0; b < english.size(); ++b) {
      ASSERT_EQ(translated[b].size(), english[b].size()) << code << " balloon " << b;
      for (std::size_t i = 0; i < english[b].size(); ++i)
        if (!english[b][i].empty()) {
          EXPECT_NE(translated[b][i], english[b][i]) << code << " balloon " << b;
        }
    }
  }
}

}  // namespace
}  // namespace zentrix
