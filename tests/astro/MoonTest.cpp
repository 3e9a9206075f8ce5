/*
 * Checks the conversion between calendar dates and Julian days over years 1 to 9999, with the
 * Julian calendar up to 4 October 1582 and the Gregorian from 15 October. It also checks nutation,
 * sidereal time, and the sun's and moon's positions against worked examples. Lunar phase angle,
 * lit fraction, age and degree normalisation are tested with their signs and edges. TDateTime
 * values are days, and 33706.0 and 33890.0 stand for the worked examples' dates in that count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/Moon.h"

namespace zentrix {
namespace {

// Angles are in degrees, so arc-second tolerances are built from this fraction.
constexpr double kArcsecond = 1.0 / 3600;

struct TJulianCase {
  const char* Name;
  int Year, Month, Day;
  double JD;
};
void PrintTo(const TJulianCase& c, std::ostream* os) { *os << c.Name; }

class JulianDayTest : public ::testing::TestWithParam<TJulianCase> {};

TEST_P(JulianDayTest, ConvertsBothWays) {
  const TJulianCase& c = GetParam();
  // Exact equality: dates map to Julian days ending in .5, the midnight that opens the day.
  EXPECT_EQ(CalendarToJD(c.Year, c.Month, c.Day), c.JD);
  const TCalendarDate back = JDToCalendar(c.JD);
  EXPECT_EQ(back.Year, c.Year);
  EXPECT_EQ(back.Month, c.Month);
  EXPECT_EQ(back.Day, c.Day);
  // Any time of that day lands on the same date.
  EXPECT_EQ(JDToCalendar(c.JD + 0.99).Day, c.Day);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, JulianDayTest,
    ::testing::Values(TJulianCase{"Y2000", 2000, 1, 1, 2451544.5}, TJulianCase{"LastJulianDay", 1582, 10, 4, 2299159.5},
                      TJulianCase{"FirstGregorianDay", 1582, 10, 15, 2299160.5},
                      TJulianCase{"Sputnik", 1957, 10, 4, 2436115.5}, TJulianCase{"Julian333", 333, 1, 27, 1842712.5},
                      TJulianCase{"Y1900", 1900, 1, 1, 2415020.5}, TJulianCase{"Y1600", 1600, 12, 31, 2305812.5},
                      TJulianCase{"Julian837", 837, 4, 10, 2026871.5},
                      TJulianCase{"JulianLeapCentury", 1500, 2, 29, 2268991.5},
                      TJulianCase{"FirstYear", 1, 1, 1, 1721423.5}, TJulianCase{"LastDay", 9999, 12, 31, 5373483.5}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TBadDateCase {
  const char* Name;
  int Year, Month, Day;
  const char* Message;
};
void PrintTo(const TBadDateCase& c, std::ostream* os) { *os << c.Name; }

class BadCalendarDateTest : public ::testing::TestWithParam<TBadDateCase> {};

TEST_P(BadCalendarDateTest, RaisesConversionError) {
  const TBadDateCase& c = GetParam();
  try {
    CalendarToJD(c.Year, c.Month, c.Day);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), c.Message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dates, BadCalendarDateTest,
    ::testing::Values(
        TBadDateCase{"YearZero", 0, 1, 1, "Invalid year"}, TBadDateCase{"Year10000", 10000, 1, 1, "Invalid year"},
        TBadDateCase{"Month13", 2000, 13, 1, "Invalid month"}, TBadDateCase{"Month0", 2000, 0, 1, "Invalid month"},
        TBadDateCase{"Day0", 2000, 1, 0, "Invalid day"}, TBadDateCase{"GregorianCentury", 1900, 2, 29, "Invalid day"},
        TBadDateCase{"CommonYear", 2001, 2, 29, "Invalid day"}, TBadDateCase{"April31", 2013, 4, 31, "Invalid day"},
        TBadDateCase{"DroppedFirst", 1582, 10, 5, "Date invalid due to calendar change"},
        TBadDateCase{"DroppedMiddle", 1582, 10, 10, "Date invalid due to calendar change"},
        TBadDateCase{"DroppedLast", 1582, 10, 14, "Date invalid due to calendar change"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(JulianDayTest, EveryDayRoundTrips) {
  // Every day from 1 January 1 to 31 December 9999, 3,652,061 in all. ASSERT stops at the first
  // mismatch instead of flooding the output.
  for (double jd = 1721423.5; jd <= 5373483.5; jd += 1) {
    const TCalendarDate d = JDToCalendar(jd);
    ASSERT_EQ(CalendarToJD(d.Year, d.Month, d.Day), jd) << d.Year << '-' << d.Month << '-' << d.Day;
  }
}

TEST(JulianDayTest, RejectsJulianDaysWithoutADate) {
  const struct {
    double JD;
    const char* Message;
  } cases[] = {{-0.5, "Negative julian dates not supported"},
               {-std::numeric_limits<double>::infinity(), "Negative julian dates not supported"},
               {std::numeric_limits<double>::quiet_NaN(), "Invalid julian date"},
               {std::numeric_limits<double>::infinity(), "Invalid year"},
               {1e300, "Invalid year"}};
  for (const auto& c : cases) {
    try {
      JDToCalendar(c.JD);
      ADD_FAILURE() << c.JD;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(EarthRotationTest, NutationAndSiderealTimeOfTheWorkedExample) {
  // 1987 April 10, 0h.
  const TDateTime day = JDToDay(2446895.5);
  // The book sums all 63 rows; the 31 we sum leave out 0.003".
  const TNutation n = Nutation(day);
  // The 0.004" tolerance covers the 0.003" left by the unsummed rows.
  EXPECT_NEAR(n.DeltaPsi, -3.788 * kArcsecond, 0.004 * kArcsecond);
  EXPECT_NEAR(n.Obliquity, 23 + 26.0 / 60 + 36.850 * kArcsecond, 0.004 * kArcsecond);
  // 13h10m46.1351s.
  EXPECT_NEAR(SiderealTime(day), (13 + 10.0 / 60 + 46.1351 / 3600) * 15, 1e-5);
}

TEST(SunPositionTest, WorkedExample) {
  // 1992 October 13.0 TD. The book's right ascension and declination; its abridged series
  // puts the longitude 0.27" east of the complete one, 199°54'21.818".
  const CelestialPos sun = SunPosition(33890.0);
  // The abridged series' 0.27" offset is subtracted, so the comparison is with what our series
  // should give.
  EXPECT_NEAR(static_cast<double>(sun.Longitude), 199 + 54.0 / 60 + 21.818 / 3600 - 0.27 / 3600, 1e-5);
  EXPECT_NEAR(static_cast<double>(sun.Latitude), 0.72 / 3600, 0.05 / 3600);
  EXPECT_NEAR(static_cast<double>(sun.RightAscension), (13 + 13.0 / 60 + 30.749 / 3600) * 15, 1e-4);
  EXPECT_NEAR(static_cast<double>(sun.Declination), -(7 + 47.0 / 60 + 1.74 / 3600), 1e-4);
  // Distance is in kilometres: the book's 0.9976085202 AU times 149597869 km.
  EXPECT_NEAR(static_cast<double>(sun.Distance), 0.9976085202 * 149597869, 1);
}

TEST(MoonPositionTest, WorkedExample) {
  // 1992 April 12.0 TD, with the 1991 polynomials of the mean elements. (The later edition's
  // polynomials give 133.162655 and -3.229126 from the same periodic terms.)
  const TDateTime day = 33706.0;
  const CelestialPos moon = MoonPosition(day);
  // Subtracting the nutation in longitude recovers the geometric longitude that the book gives
  // before nutation.
  EXPECT_NEAR(static_cast<double>(moon.Longitude) - Nutation(day).DeltaPsi, 133.162659, 1e-6);
  EXPECT_NEAR(static_cast<double>(moon.Latitude), -3.229127, 1e-6);
  EXPECT_NEAR(static_cast<double>(moon.Distance), 368409.7, 0.05);
  // After nutation, which we sum over 31 rows (about 1e-6 degree here).
  EXPECT_NEAR(static_cast<double>(moon.Longitude), 133.167269, 2e-6);
  EXPECT_NEAR(static_cast<double>(moon.RightAscension), 134.688473, 2e-6);
  EXPECT_NEAR(static_cast<double>(moon.Declination), 13.768366, 2e-6);
}

TEST(MoonPhaseQuantitiesTest, WorkedExampleAndSigns) {
  // 1992 April 12.0: phase angle 69.08 degrees, 68 % lit, waxing.
  EXPECT_NEAR(PhaseAngle(33706.0), 69.0756, 0.01);
  EXPECT_NEAR(IlluminatedFraction(33706.0), 0.6786, 0.0002);

  struct TPhaseCase {
    const char* Name;
    TDateTime Day;
    double MinFraction, MaxFraction;
    bool Waning;
  };
  const TPhaseCase cases[] = {
      {"FullMoon", 41301.0 + 4.0 / 24 + 38.0 / 1440, 0.99, 1.0, false},  // 2013-01-27 04:38
      {"NewMoon", 41285.0 + 19.0 / 24 + 44.0 / 1440, 0.0, 0.01, false},  // 2013-01-11 19:44
      {"AfterFull", 41305.0, 0.7, 0.95, true},                           // 2013-01-31
      {"BeforeFull", 41297.0, 0.7, 0.95, false},                         // 2013-01-23
  };
  for (const TPhaseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const double fraction = IlluminatedFraction(c.Day);
    EXPECT_GE(fraction, c.MinFraction);
    EXPECT_LE(fraction, c.MaxFraction);
    // The sign of the phase angle, negative when waning, is checked only away from new and full,
    // where the lit fraction is strictly between 0.01 and 0.99.
    if (fraction > 0.01 && fraction < 0.99) {
      EXPECT_EQ(PhaseAngle(c.Day) < 0, c.Waning);
    }
  }
  // The age runs from 0 at new moon to a synodic month.
  EXPECT_NEAR(MoonAge(41285.0 + 20.0 / 24 + 44.0 / 1440), 1.0 / 24, 0.01);
  EXPECT_NEAR(MoonAge(41301.0 + 4.0 / 24 + 38.0 / 1440), 29.530589 / 2, 0.01);
}

TEST(NormalizeDegreesTest, ReducesIntoOneTurn) {
  const struct {
    double In, Out;
  } cases[] = {{0, 0}, {360, 0}, {-90, 270}, {725, 5}, {-720.5, 359.5}, {1e20, std::fmod(1e20, 360.0)}};
  // Results lie in [0, 360): -90 becomes 270, -720.5 becomes 359.5, and 1e20 must match std::fmod
  // exactly.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NormalizeDegrees(c.In), c.Out) << c.In;
  // Infinity has no remainder and yields NaN.
  EXPECT_TRUE(std::isnan(NormalizeDegrees(std::numeric_limits<double>::infinity())));
}

}  // namespace
}  // namespace zentrix
