// Arbitrary doubles and years into the date conversions and reckonings: every call must end
// (each iteration is bounded) with a result or one of the engine's own errors.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "astro/MoonComp.h"
#include "astro/Reckonings.h"
#include "core/Exceptions.h"

namespace {

using namespace zentrix;

class TInput {
 public:
  TInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

  double Real() {
    double value = 0;
    Take(&value, sizeof value);
    return value;
  }
  // Mostly plausible day numbers, sometimes any bit pattern.
  double Day() {
    // One kind byte in four (divisible by 4) passes the raw double on. Otherwise the magnitude is
    // folded into [-700000, 3000000); for example, 5e6 gives 600000. A NaN or infinite real stays
    // NaN through fmod.
    const std::uint8_t kind = Byte();
    if (kind % 4 == 0) return Real();
    return -700000.0 + std::fmod(std::fabs(Real()), 3700000.0);
  }
  int Year() {
    std::int32_t value = 0;
    Take(&value, sizeof value);
    // The four value bytes are taken before the choosing byte. An even byte keeps any int32, and
    // an odd one folds it into 1..10200. For example, -1 read as unsigned is 4294967295, which
    // leaves 2295, giving 2296.
    return Byte() % 2 == 0 ? value : 1 + static_cast<int>(static_cast<std::uint32_t>(value) % 10200u);
  }
  std::uint8_t Byte() {
    std::uint8_t value = 0;
    Take(&value, 1);
    return value;
  }

 private:
  void Take(void* out, std::size_t n) {
    const std::size_t k = n < FSize ? n : FSize;
    std::memcpy(out, FData, k);
    FData += k;
    FSize -= k;
  }
  const std::uint8_t* FData;
  std::size_t FSize;
};

// Aborting is how a failed check reaches the fuzzer as a crash.
void Check(bool ok) {
  if (!ok) std::abort();
}

template <typename F>
void Guarded(F f) {
  // Only the engine's own error is swallowed; any other exception escapes and the fuzzer reports
  // it.
  try {
    f();
  } catch (const EZentrixError&) {
    // An engine error with its message is the expected answer to bad input.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TInput in(data, size);
  const std::uint8_t op = in.Byte();
  // Case 13 falls to the default. A byte's 256 values don't split evenly over 14, so cases 0 to 3
  // come up once more than the rest.
  switch (op % 14) {
    case 0:
      Guarded([&] {
        // The declarators run in order, so the year's bytes come before month and day. Month 0..13
        // and day 0..32 include impossible dates. These pass only if CalendarToJD refuses them
        // with an engine error, since anything it accepts must come back unchanged.
        const int y = in.Year(), m = in.Byte() % 14, d = in.Byte() % 33;
        const double jd = CalendarToJD(y, m, d);
        const TCalendarDate back = JDToCalendar(jd);
        Check(back.Year == y && back.Month == m && back.Day == d);
      });
      break;
    case 1:
      Guarded([&] {
        const TCalendarDate d = JDToCalendar(in.Real());
        Check(d.Month >= 1 && d.Month <= 12 && d.Day >= 1 && d.Day <= 31);
      });
      break;
    case 2:
      Guarded([&] {
        const int phase = in.Byte() % 10;
        const double day = in.Day();
        const TDateTime t = in.Byte() % 2 ? PhaseAtOrAfter(phase, day) : PhaseAtOrBefore(phase, day);
        Check(std::isfinite(t));
      });
      break;
    case 3:
      Guarded([&] { PhaseInstant(in.Byte() % 10, in.Day()); });
      break;
    case 4:
      Guarded([&] {
        const double lon = in.Real(), lat = in.Real(), day = in.Day();
        const TDateTime t = in.Byte() % 2 ? SunriseTime(lon, lat, day) : SunsetTime(lon, lat, day);
        Check(std::isfinite(t));
      });
      break;
    case 5:
      Guarded([&] {
        // The signed byte keeps the remainder's sign, giving -25..25; for example, byte 200 is
        // -56, and -56 % 26 is -4.
        const TDateTime t = SolarLongitudeTime(in.Year(), static_cast<std::int8_t>(in.Byte()) % 26);
        Check(std::isfinite(t));
      });
      break;
    case 6:
      Guarded([&] { SeasonStart(in.Year(), in.Byte() % 5); });
      break;
    case 7:
      Guarded([&] {
        const double day = in.Day();
        const TDateTime t = in.Byte() % 2 ? MajorTermAfter(day) : MajorTermBefore(day);
        Check(std::isfinite(t));
      });
      break;
    case 8:
      Guarded([&] {
        const double day = in.Day();
        const double f = IlluminatedFraction(day);
        // The raw path may give a NaN or huge day, so the fraction is held to 0..1 only for finite
        // days below 1e7 in magnitude.
        if (std::isfinite(day) && std::fabs(day) < 1e7) Check(f >= 0 && f <= 1);
        MoonAge(day);
        SiderealTime(day);
      });
      break;
    case 9:
      Guarded([&] { PassoverDate(in.Year()); });
      Guarded([&] { HebrewYearType(in.Year()); });
      break;
    case 10:
      Guarded([&] {
        const THebrewDate h = HebrewDate(in.Day());
        Check(h.Month >= 1 && h.Month <= 13 && h.Day >= 1 && h.Day <= 30);
        // A second day is drawn for the text, independent of the one checked above.
        HebrewDateText(in.Day(), EnglishTexts());
      });
      break;
    case 11:
      Guarded([&] { ChineseNewYearDate(in.Year()); });
      break;
    case 12:
      Guarded([&] { EasterSunday(in.Year()); });
      break;
    default:
      Guarded([&] {
        const double t = in.Real();
        FromBeijingTime(ToBeijingTime(t));
      });
      break;
  }
  return 0;
}
