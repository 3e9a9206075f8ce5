/*
 * Builds the header, message and icon index of each status balloon from power, CPU, date,
 * countdown, memory, system and time-zone data. Every label comes from texts.Get with an English
 * default, lines are joined with "\r\n", and dates go through caller-supplied text functions.
 * Small helpers label a value, trim blank edges and turn bytes into digit-grouped whole megabytes.
 */
#include "sysinfo/Balloons.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/FormatDuration.h"

namespace zentrix {
namespace {

constexpr const char* kCrLf = "\r\n";

std::string Labelled(const std::string& label, const std::string& value) { return label + ": " + value; }

// Strips spaces, tabs, CR and LF from both ends; DateBalloon uses it to drop its last line break.
std::string TrimBlanksAndBreaks(const std::string& text) {
  const auto junk = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && junk(text[begin])) ++begin;
  while (end > begin && junk(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string Megabytes(std::int64_t bytes, const std::string& separator) {
  // 1048576 bytes to the megabyte, rounded half away from zero: 1572864 bytes gives 2.
  return GroupThousands(std::llround(static_cast<double>(bytes) / 1048576.0), separator);
}

}  // namespace

std::string DefaultDateTimeText(TDateTime value) {
  // 0 stands for no date and gives empty text.
  if (value == 0) return {};
  const TDateParts p = DecodeDateTime(value);
  char text[48];
  // Milliseconds count towards the midnight test but are never printed.
  if (p.Hour == 0 && p.Minute == 0 && p.Second == 0 && p.Millisecond == 0)
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                  p.Second);
  return text;
}

std::string GroupThousands(long long value, const std::string& separator) {
  const bool negative = value < 0;
  // The sign is cut from the digit text rather than negating value, so the smallest long long
  // still works.
  std::string digits = std::to_string(value);
  if (negative) digits.erase(0, 1);
  std::string result;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit that has a multiple of three digits from it to the end:
    // in "1234567" before positions 1 and 4, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) result += separator;
    result += digits[i];
  }
  return negative ? "-" + result : result;
}

TBalloonText PowerBalloon(const TPowerStatus& status, const TInterfaceTexts& texts) {
  TBalloonText b;
  b.Header = texts.Get("lc_PowerInfo", "Power Information");
  b.Icon = 20;
  // Any ACLineStatus other than 1 reads as battery.
  std::string text =
      Labelled(texts.Get("lc_Power", "Power Supply"),
               status.ACLineStatus == 1 ? texts.Get("lc_AC", "AC") : texts.Get("lc_Battery", "Battery")) +
      kCrLf + kCrLf;
  const std::uint8_t flag = status.BatteryFlag;
  std::string words;
  // A flag of 0 alone means discharging; each set bit adds its own word, so several words can
  // appear.
  if (flag == 0) words += texts.Get("lc_Discharging", "Discharging") + ", ";
  if (flag & kPowerHigh) words += texts.Get("lc_Charged", "Charged") + ", ";
  if (flag & kPowerLow) words += texts.Get("lc_HalfCharged", "Half-charged") + ", ";
  if (flag & kPowerCritical) words += texts.Get("lc_Discharged", "Discharged") + ", ";
  if (flag & kPowerCharging) words += texts.Get("lc_Charging", "Charging") + ", ";
  if (flag & kPowerNoBattery) words += texts.Get("lc_NoBattery", "No Battery") + ", ";
  // Drops the trailing ", ", and leaves words empty when no listed bit is set.
  if (words.size() >= 2) words.erase(words.size() - 2);
  const bool battery = !(flag & kPowerNoBattery);
  // The percent is shown unless the no-battery bit is set, whatever other words precede it.
  if (battery) words += " (" + std::to_string(status.BatteryLifePercent) + "%)";
  text += Labelled(texts.Get("lc_Status", "Status"), words);
  // Only with a battery and a known time is the remaining-time line added, and the whole text then
  // also gains a leading line break.
  if (battery && status.BatteryLifeTime != kPowerUnknownTime)
    text = kCrLf + text + kCrLf +
           Labelled(texts.Get("lc_RemainTime", "Remaining Time"), FormatDuration(status.BatteryLifeTime));
  b.Message = text;
  return b;
}

TBalloonText CpuBalloon(const TValtri_CPU& cpu, const TInterfaceTexts& texts) {
  TBalloonText b;
  b.Header = texts.Get("lc_CPUInfo", "CPU Information");
  b.Icon = 10;
  // Without a CPU name the marketing name stands alone; otherwise the vendor's prefix goes in
  // front of the name.
  const std::string name =
      cpu.CPUName().empty() ? cpu.MarketingName() : std::string(VendorInfo(cpu.Vendor()).Prefix) + " " + cpu.CPUName();
  const TCPUCache& cache = cpu.Cache();
  std::string& m = b.Message;
  m = std::to_string(cpu.CPUPhysicalCount()) + " x " + name + " - " + std::to_string(cpu.Frequency()) + " Mhz" + kCrLf +
      kCrLf;
  m += Labelled(texts.Get("lc_CoreCount", "Core Count"), std::to_string(cpu.CoreCount())) + kCrLf;
  m += Labelled(texts.Get("lc_ThreadCount", "Thread Count"), std::to_string(cpu.ThreadCount())) + kCrLf + kCrLf;
  // The L1 total adds code and data sizes, then lists data before instruction.
  m += "Cache L1: " + std::to_string(cache.Level1Code.Size + cache.Level1Data.Size) + " KB (" +
       std::to_string(cache.Level1Data.Size) + " KB Data + " + std::to_string(cache.Level1Code.Size) +
       " KB Instruction)" + kCrLf;
  m += "Cache L2: " + std::to_string(cache.Level2.Size) + " KB" + kCrLf;
  m += "Cache L3: " + std::to_string(cache.Level3.Size) + " KB";
  return b;
}

TBalloonText DateBalloon(const TClock& clock, int dateFormat, const TDayText& dayName, const TDayText& hebrewDate,
                         const TInterfaceTexts& texts, const TWeekdayName& weekdayName) {
  TBalloonText b;
  b.Header = texts.Get("lc_DayNames", "Daynames");
  b.Icon = 3;
  const TDateTime today = DateOf(clock.NowLocal());
  std::string text;
  // Eight lines, from yesterday through six days ahead.
  for (int offset = -1; offset <= 6; ++offset) {
    const TDateTime d = today + offset;
    if (dateFormat == 0) {
      const TDateParts p = DecodeDateTime(d);
      // An unset dayName gives empty text, but weekdayName is called without a check and must be
      // set; dates read day.month.year without zero padding.
      text += (dayName ? dayName(d) : std::string()) + " - " + weekdayName(DayOfWeek(d)) + ", " +
              std::to_string(p.Day) + "." + std::to_string(p.Month) + "." + std::to_string(p.Year) + kCrLf;
    } else if (dateFormat == 1) {
      // An unset hebrewDate also gives empty text.
      text += (dayName ? dayName(d) : std::string()) + " - " + (hebrewDate ? hebrewDate(d) : std::string()) + kCrLf;
    }
  }
  // Any other dateFormat leaves text empty, and the message stays empty too.
  b.Message = TrimBlanksAndBreaks(text);
  return b;
}

TBalloonText CountdownBalloon(const std::string& eventName, TDateTime eventDate, const TDateTimeText& dateTimeText) {
  TBalloonText b;
  b.Header = eventName;
  b.Icon = 25;
  // An unset date (0 or less) leaves the message empty.
  if (eventDate > 0) b.Message = dateTimeText(eventDate);
  return b;
}

TBalloonText MemoryBalloon(const TMemoryStatus& memory, const TInterfaceTexts& texts,
                           const std::string& thousandsSeparator) {
  TBalloonText b;
  b.Header = texts.Get("lc_MemInfo", "Memory Information");
  b.Icon = 12;
  // The word for free is looked up once and shared by all three lines.
  const std::string free = texts.Get("lc_Free", "free");
  // Each line reads "label: total MB (available MB free)", with both sizes grouped by
  // thousandsSeparator.
  const auto line = [&](const std::string& label, std::int64_t total, std::int64_t available) {
    return label + ": " + Megabytes(total, thousandsSeparator) + " MB (" + Megabytes(available, thousandsSeparator) +
           " MB " + free + ")";
  };
  b.Message = line(texts.Get("lc_PhysMem", "Physical Memory"), memory.PhysicalTotal, memory.PhysicalFree) + kCrLf +
              line(texts.Get("lc_PageFile", "Paging File"), memory.PageFileTotal, memory.PageFileFree) + kCrLf +
              line(texts.Get("lc_VirtMem", "Virtual Memory"), memory.VirtualTotal, memory.VirtualFree);
  return b;
}

TBalloonText SystemBalloon(const TStartupValues& values, TDateTime systemStart, const std::string& ipAddresses,
                           const std::string& macAddresses, const TInterfaceTexts& texts,
                           const TDateTimeText& dateTimeText) {
  TBalloonText b;
  b.Header = values.OSNameText;
  b.Icon = 11;
  std::string& m = b.Message;
  // dateTimeText is called even for a zero date; DefaultDateTimeText then returns empty text.
  m = Labelled(texts.Get("lc_SystemStart", "System Start"), dateTimeText(systemStart)) + kCrLf;
  m += Labelled(texts.Get("lc_Installed", "Installed"), dateTimeText(values.InstallDate)) + kCrLf + kCrLf;
  m += Labelled(texts.Get("lc_MachineName", "Machine Name"), values.MachineName) + kCrLf;
  m += Labelled(texts.Get("lc_DomainName", "Domain Name"), values.DomainName) + kCrLf;
  m += Labelled(texts.Get("lc_User", "User"), values.UserName) + kCrLf + kCrLf;
  m += Labelled(texts.Get("lc_IPAddress", "IP Address"), ipAddresses) + kCrLf;
  m += Labelled(texts.Get("lc_MACAddress", "MAC Address"), macAddresses);
  return b;
}

TBalloonText TimeBalloon(const TValtri_TimeZone& zone, const TInterfaceTexts& texts,
                         const TDateTimeText& dateTimeText) {
  TBalloonText b;
  b.Header = texts.Get("lc_Timezone", "TimeZone");
  b.Icon = 7;
  b.Message = zone.DisplayName() + kCrLf + kCrLf;
  // Both starts at 0 mean the zone has no daylight saving; otherwise each of the two lines is
  // labelled with the zone's own name for that period.
  if (zone.StandardStart() == 0 && zone.DaylightStart() == 0)
    b.Message += texts.Get("lc_NoDaylightSaving", "This time zone has no daylight saving time.");
  else
    b.Message += Labelled(zone.StandardName(), dateTimeText(zone.StandardStart())) + kCrLf +
                 Labelled(zone.DaylightName(), dateTimeText(zone.DaylightStart()));
  return b;
}

}  // namespace zentrix
