// The code tools' readers of typed text: date-times in a locale's patterns, serial numbers, SIDs
// and shortcut numbers. The first byte chooses the patterns (some of them the fuzzer's own
// bytes); whatever is read back must be a valid day number that writes and reads again to the
// same second, and a SID must survive its own text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engines/CodeTools.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  static const char* const kPatterns[][2] = {
      {"%m/%d/%y", "%H:%M:%S"},         {"%m/%d/%Y", "%r"},       {"%-d.%-m.%Y", "%H:%M:%S"},
      {"%Y年%m月%d日", "%H时%M分%S秒"}, {"%d %b %Y", "%l:%M %P"}, {"%F", "%T"},
  };
  zentrix::TLocaleDateFormat format = zentrix::LocaleDateFormat("C");
  const std::size_t choice = data[0] % 8;
  if (choice < 6) {
    format.ShortDate = kPatterns[choice][0];
    format.LongTime = kPatterns[choice][1];
  } else {
    // Patterns from the input itself: the locale's files are outside input too.
    const std::size_t split = text.find('\n');
    format.ShortDate = std::string(text.substr(0, split));
    format.LongTime = split == std::string_view::npos ? "" : std::string(text.substr(split + 1, 40));
  }

  if (const auto value = zentrix::ParseLocaleDateTime(text, format)) {
    if (!std::isfinite(*value) || *value < -693594 || *value > 2958466) std::abort();
    // Four-digit years and no names: what is written reads back to the same second.
    if (choice == 1 || choice == 2 || choice == 5) {
      const std::string written = zentrix::FormatLocaleDateTime(*value, format);
      const auto again = zentrix::ParseLocaleDateTime(written, format);
      if (!again || std::fabs(*again - *value) > 1.0 / 86400) std::abort();
    }
  }
  (void)zentrix::SerialOfDateTimeText(text, format);
  (void)zentrix::DateTimeOfSerialText(text, format);
  if (const auto serial = zentrix::TryParseSerial(text))
    if (!std::isfinite(*serial)) std::abort();

  if (const auto sid = zentrix::ParseSid(text)) {
    const auto again = zentrix::ParseSid(zentrix::SidText(*sid));
    if (!again || !(*again == *sid)) std::abort();
  }
  (void)zentrix::ParseShortcutNumber(text);
  (void)zentrix::ShortcutCodeText(std::string(text));
  return 0;
}
