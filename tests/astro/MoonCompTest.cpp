/*
 * Checks the instants of lunar phases, solar terms and seasons, sunrise and sunset, and phase
 * names, against worked examples and an independent ephemeris. The functions return universal
 * time, while several references are dynamical; those cases pass results through
 * UniversalToDynamical before comparing. Each search and conversion must end in a typed error on a
 * bad phase, a term out of range, non-finite input or a polar day: E_OutOfAlgorithmRange,
 * E_NoRiseSet or EConvertError. Phases are counted in eighths of a lunation, 0 new to 7, and
 * seasons 0 to 3 as SeasonStart numbers them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/DeltaT.h"
#include "astro/MoonComp.h"
#include "core/InterfaceTexts.h"

namespace zentrix {
namespace {

// TDateTime counts days, so a minute is 1/1440 of one.
constexpr double kMinute = 1.0 / 1440;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TDateTime Day(int year, int month, int day, double hour = 0) { return EncodeDate(year, month, day) + hour / 24; }

// Only E_OutOfAlgorithmRange with this message passes. Any other exception escapes and fails the
// test, and a normal return is reported as a failure.
template <typename F>
void ExpectNoDateTime(F f) {
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const E_OutOfAlgorithmRange& e) {
    EXPECT_STREQ(e.what(), "No TDateTime possible");
  }
}

struct TPhaseCase {
  const char* Name;
  int Phase;
  // Day from which PhaseInstant looks for the phase.
  TDateTime Near;
  double ExpectedJD;
  double Tolerance;  // days
  bool Dynamical;    // the reference is given in dynamical time
};
void PrintTo(const TPhaseCase& c, std::ostream* os) { *os << c.Name; }

class PhaseInstantTest : public ::testing::TestWithParam<TPhaseCase> {};

TEST_P(PhaseInstantTest, MatchesTheKnownInstant) {
  const TPhaseCase& c = GetParam();
  const TDateTime universal = PhaseInstant(c.Phase, c.Near);
  // A dynamical-time reference is met by converting our universal result, not by moving the
  // reference.
  EXPECT_NEAR(DayToJD(c.Dynamical ? UniversalToDynamical(universal) : universal), c.ExpectedJD, c.Tolerance);
}

// Tolerances: 1e-5 day is about 0.86 s, and 2e-5 day (1.7 s) covers the 1.4 s from the other
// edition's lunation. Published minutes get three minutes.
INSTANTIATE_TEST_SUITE_P(Phases, PhaseInstantTest,
                         ::testing::Values(
                             // Worked examples of the phase algorithm, in dynamical time (JDE).
                             TPhaseCase{"NewMoon1977", 0, Day(1977, 2, 15), 2443192.65118, 1e-5, true},
                             // The book's later edition, whose mean lunation is 0.000000008 day longer: 1.4 s here.
                             TPhaseCase{"LastQuarter2044", 6, Day(2044, 1, 1), 2467636.49186, 2e-5, true},
                             // Published in universal time: 2013-01-27 04:38 and 2013-01-18 23:45.
                             TPhaseCase{"FullMoon2013", 4, Day(2013, 1, 15), DayToJD(Day(2013, 1, 27, 4 + 38.0 / 60)),
                                        3 * kMinute, false},
                             TPhaseCase{"FirstQuarter2013", 2, Day(2013, 1, 18),
                                        DayToJD(Day(2013, 1, 18, 23 + 45.0 / 60)), 3 * kMinute, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PhaseInstantTest, IntermediatePhasesHitTheirAge) {
  // Odd phases are the in-between quarters. At their dynamical instant the age must be phase ×
  // 29.530589 / 8, e.g. phase 3 gives 11.07397 days.
  for (int phase = 1; phase < 8; phase += 2) {
    for (TDateTime day = Day(2013, 1, 1); day < Day(2014, 1, 1); day += 11) {
      const TDateTime t = UniversalToDynamical(PhaseInstant(phase, day));
      EXPECT_NEAR(MoonAge(t), phase * 29.530589 / 8, 1e-6) << phase << ' ' << day;
    }
  }
}

// PhaseInstant answers an out-of-range phase with 0 instead of throwing, unlike the searches
// tested below.
TEST(PhaseInstantTest, InvalidPhaseGivesZero) {
  EXPECT_EQ(PhaseInstant(8, Day(2013, 1, 1)), 0);
  EXPECT_EQ(PhaseInstant(-1, Day(2013, 1, 1)), 0);
}

TEST(PhaseSearchTest, FindsTheNearestInstantOnTheRightSide) {
  for (int phase = 0; phase < 8; ++phase) {
    for (TDateTime day = Day(2012, 12, 1); day < Day(2014, 2, 1); day += 3.7) {
      SCOPED_TRACE(::testing::Message() << phase << ' ' << day);
      const TDateTime after = PhaseAtOrAfter(phase, day);
      EXPECT_GE(after, day);
      // 29.9 days is just over a synodic month, so each search finds the nearest instant on its
      // side, not one a lunation further.
      EXPECT_LT(after - day, 29.9);
      const TDateTime before = PhaseAtOrBefore(phase, day);
      EXPECT_LE(before, day);
      EXPECT_LT(day - before, 29.9);
    }
  }
  // An instant itself is at or after, and at or before, itself.
  const TDateTime full = PhaseInstant(4, Day(2013, 1, 27));
  // Exact equality: an instant found by PhaseInstant is its own bound from both sides.
  EXPECT_EQ(PhaseAtOrAfter(4, full), full);
  EXPECT_EQ(PhaseAtOrBefore(4, full), full);
}

// A bad phase, NaN, infinity or a day too large for a date must each raise the no-date error.
TEST(PhaseSearchTest, EndsWithAnErrorInsteadOfSearchingForever) {
  ExpectNoDateTime([] { PhaseAtOrAfter(8, Day(2013, 1, 1)); });
  ExpectNoDateTime([] { PhaseAtOrBefore(-1, Day(2013, 1, 1)); });
  ExpectNoDateTime([] { PhaseAtOrAfter(4, kNaN); });
  ExpectNoDateTime([] { PhaseAtOrBefore(0, std::numeric_limits<double>::infinity()); });
  ExpectNoDateTime([] { PhaseInstant(3, kNaN); });
  ExpectNoDateTime([] { PhaseAtOrAfter(1, 1e300); });
}

TEST(MoonPhaseNameTest, EnglishDefaultsAndLanguageTexts) {
  EXPECT_EQ(MoonPhaseName(0, EnglishTexts()), "New Moon");
  EXPECT_EQ(MoonPhaseName(1, EnglishTexts()), "Waxing Crescent");
  EXPECT_EQ(MoonPhaseName(7, EnglishTexts()), "Waning Crescent");
  // Phase 8 has no name and gives an empty string rather than an error.
  EXPECT_EQ(MoonPhaseName(8, EnglishTexts()), "");
  TInterfaceTexts german;
  german.Apply({{"mp_4", "Vollmond"}});
  EXPECT_EQ(MoonPhaseName(4, german), "Vollmond");
  // A language text replaces only its own key; "mp_6" is not set, so the English name remains.
  EXPECT_EQ(MoonPhaseName(6, german), "Last Quarter");
}

struct TRiseSetCase {
  const char* Name;
  double Latitude, LongitudeEast;
  TDateTime Date;
  TDateTime Rise, Set;  // universal time, from an independent ephemeris
};
void PrintTo(const TRiseSetCase& c, std::ostream* os) { *os << c.Name; }

class RiseSetTest : public ::testing::TestWithParam<TRiseSetCase> {};

TEST_P(RiseSetTest, WithinAMinuteOfTheEphemeris) {
  const TRiseSetCase& c = GetParam();
  // Both functions are called with the negated east longitude, i.e. positive west.
  EXPECT_NEAR(SunriseTime(-c.LongitudeEast, c.Latitude, c.Date), c.Rise, kMinute);
  EXPECT_NEAR(SunsetTime(-c.LongitudeEast, c.Latitude, c.Date), c.Set, kMinute);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RiseSetTest,
    ::testing::Values(TRiseSetCase{"London", 51.5074, -0.1278, Day(2013, 6, 21), Day(2013, 6, 21, 3 + 43.14 / 60),
                                   Day(2013, 6, 21, 20 + 21.48 / 60)},
                      // East of Greenwich the UT day holds the evening's sunrise of the next local day.
                      TRiseSetCase{"Sydney", -33.8688, 151.2093, Day(2013, 6, 21), Day(2013, 6, 21, 21 + 0.18 / 60),
                                   Day(2013, 6, 21, 6 + 53.79 / 60)},
                      TRiseSetCase{"NewYork", 40.7128, -74.006, Day(2013, 12, 21, 15),
                                   Day(2013, 12, 21, 12 + 16.64 / 60), Day(2013, 12, 21, 21 + 31.92 / 60)},
                      TRiseSetCase{"Quito", -0.1807, -78.4678, Day(2013, 3, 20), Day(2013, 3, 20, 11 + 17.96 / 60),
                                   Day(2013, 3, 20, 23 + 24.47 / 60)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RiseSetTest, PolarDayAndNightRaise) {
  const struct {
    double Latitude;
    TDateTime Date;
  } cases[] = {{80, Day(2013, 6, 25)}, {-80, Day(2013, 6, 25)}, {78, Day(2013, 12, 21)}, {90, Day(2013, 3, 1)}};
  for (const auto& c : cases) {
    try {
      SunriseTime(0, c.Latitude, c.Date);
      ADD_FAILURE() << c.Latitude;
    } catch (const E_NoRiseSet& e) {
      EXPECT_STREQ(e.what(), "No rises or sets calculable");
    }
    EXPECT_THROW(SunsetTime(0, c.Latitude, c.Date), E_NoRiseSet);
  }
  // A NaN coordinate is an error of range, not of a missing rise or set.
  ExpectNoDateTime([] { SunriseTime(0, kNaN, Day(2013, 6, 25)); });
  ExpectNoDateTime([] { SunsetTime(kNaN, 50, Day(2013, 6, 25)); });
}

// Seasons and principal phases against an independent ephemeris, PyEphem 4.1.4 (libastro: VSOP87
// and ELP 2000-82), to the second; each also agrees with the US Naval Observatory's published minute.
// The reference's own ΔT is given too: where ΔT is still a prediction (after 2024) the models part
// by up to half a minute by 2100, so there the dynamical instants are compared.
struct TReferenceCase {
  const char* Name;
  // 0 winter, 1 spring, 2 summer, 3 autumn, as the case names show.
  int Season;  // 0 to 3 as SeasonStart, or -1 for a phase
  int Phase;
  TDateTime Near;
  TDateTime Reference;     // universal time
  // The reference's ΔT in seconds, used to turn its universal instant into a dynamical one.
  double ReferenceDeltaT;  // seconds
};
void PrintTo(const TReferenceCase& c, std::ostream* os) { *os << c.Name; }

class ReferenceInstantTest : public ::testing::TestWithParam<TReferenceCase> {};

TDateTime At(int year, int month, int day, int hour, int minute, int second) {
  // Seconds are summed as integers and divided once, so 23:59:59 is 86399/86400 of a day.
  return Day(year, month, day) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

TEST_P(ReferenceInstantTest, WithinTenSeconds) {
  const TReferenceCase& c = GetParam();
  const TDateTime ours =
      c.Season >= 0 ? SeasonStart(DecodeDateTime(c.Near).Year, c.Season) : PhaseAtOrAfter(c.Phase, c.Near);
  constexpr double kSecond = 1.0 / 86400;
  // Winter2100: 227.61 s added gives the reference's dynamical instant, about 3 min 48 s later
  // than its universal one.
  const TDateTime referenceDynamical = c.Reference + c.ReferenceDeltaT * kSecond;
  EXPECT_NEAR(UniversalToDynamical(ours), referenceDynamical, 10 * kSecond) << FormatIsoUtc(ours);
  // Universal instants are compared only where ΔT is observed, before 2025.
  if (c.Reference < Day(2025, 1, 1)) {
    EXPECT_NEAR(ours, c.Reference, 10 * kSecond) << FormatIsoUtc(ours);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Published, ReferenceInstantTest,
    ::testing::Values(TReferenceCase{"Spring1900", 1, 0, Day(1900, 1, 1), At(1900, 3, 21, 1, 39, 8), -2.49},
                      TReferenceCase{"Winter1900", 0, 0, Day(1900, 1, 1), At(1900, 12, 22, 6, 41, 32), -1.58},
                      TReferenceCase{"Summer1950", 2, 0, Day(1950, 1, 1), At(1950, 6, 21, 23, 36, 12), 29.35},
                      TReferenceCase{"Autumn1950", 3, 0, Day(1950, 1, 1), At(1950, 9, 23, 14, 43, 38), 29.46},
                      TReferenceCase{"Spring2000", 1, 0, Day(2000, 1, 1), At(2000, 3, 20, 7, 35, 17), 63.89},
                      TReferenceCase{"Summer2000", 2, 0, Day(2000, 1, 1), At(2000, 6, 21, 1, 47, 51), 63.96},
                      TReferenceCase{"Autumn2000", 3, 0, Day(2000, 1, 1), At(2000, 9, 22, 17, 27, 35), 64.03},
                      TReferenceCase{"Winter2000", 0, 0, Day(2000, 1, 1), At(2000, 12, 21, 13, 37, 18), 64.08},
                      TReferenceCase{"Spring2020", 1, 0, Day(2020, 1, 1), At(2020, 3, 20, 3, 49, 34), 69.91},
                      TReferenceCase{"Winter2020", 0, 0, Day(2020, 1, 1), At(2020, 12, 21, 10, 2, 10), 70.30},
                      TReferenceCase{"Spring2050", 1, 0, Day(2050, 1, 1), At(2050, 3, 20, 10, 19, 6), 108.47},
                      TReferenceCase{"Winter2100", 0, 0, Day(2100, 1, 1), At(2100, 12, 21, 19, 49, 58), 227.61},
                      TReferenceCase{"NewMoon1900", -1, 0, Day(1900, 1, 1), At(1900, 1, 1, 13, 51, 59), -2.72},
                      TReferenceCase{"FullMoon1900", -1, 4, Day(1900, 1, 1), At(1900, 1, 15, 19, 7, 28), -2.68},
                      TReferenceCase{"NewMoon1950", -1, 0, Day(1950, 1, 1), At(1950, 1, 18, 7, 59, 30), 29.17},
                      TReferenceCase{"NewMoon2000", -1, 0, Day(2000, 1, 1), At(2000, 1, 6, 18, 13, 39), 63.83},
                      TReferenceCase{"FullMoon2000", -1, 4, Day(2000, 1, 15), At(2000, 1, 21, 4, 40, 27), 63.85},
                      // The new moons of the total solar eclipses of 2017 and 2024.
                      TReferenceCase{"NewMoon2017", -1, 0, Day(2017, 8, 15), At(2017, 8, 21, 18, 30, 10), 68.83},
                      TReferenceCase{"NewMoon2024", -1, 0, Day(2024, 4, 1), At(2024, 4, 8, 18, 20, 49), 72.41},
                      TReferenceCase{"FullMoon2050", -1, 4, Day(2050, 1, 1), At(2050, 1, 8, 1, 38, 29), 108.09},
                      TReferenceCase{"NewMoon2100", -1, 0, Day(2100, 1, 1), At(2100, 1, 10, 12, 55, 11), 225.39}),
    [](const auto& info) { return std::string(info.param.Name); });

// The published minute is 11:02 UT; two minutes allows for its rounding and our error.
TEST(SeasonTest, SpringEquinox2013) { EXPECT_NEAR(SeasonStart(2013, 1), Day(2013, 3, 20, 11 + 2.0 / 60), 2 * kMinute); }

TEST(SeasonTest, EveryTermReachesItsLongitudeAcrossTheYearRange) {
  for (const int year : {2, 1000, 1582, 1583, 2013, 5000, 9999}) {
    for (int n = 0; n < 24; ++n) {
      // In year 2, only the terms from 19 on are checked.
      if (year == 2 && n < 19) continue;
      SCOPED_TRACE(::testing::Message() << year << ' ' << n);
      const TDateTime t = UniversalToDynamical(SolarLongitudeTime(year, n));
      const double longitude = static_cast<double>(SunPosition(t).Longitude);
      // std::remainder maps the difference into ±180°, so a longitude just below 360 counts as a
      // hit on 0.
      EXPECT_NEAR(std::remainder(longitude - 15.0 * n, 360.0), 0, 1e-8);
    }
  }
  const char* kMessage = "Out of range of the algorithm";
  // Terms run 0 to 23 in 15° steps; either neighbour must raise the range error with its message.
  for (const int n : {-1, 24}) {
    try {
      SolarLongitudeTime(2013, n);
      ADD_FAILURE() << n;
    } catch (const E_OutOfAlgorithmRange& e) {
      EXPECT_STREQ(e.what(), kMessage);
    }
  }
  EXPECT_THROW(SeasonStart(2013, 4), E_OutOfAlgorithmRange);
  // Year 10000 fails as a date conversion, not as an algorithm range.
  EXPECT_THROW(SeasonStart(10000, 1), EConvertError);
  EXPECT_THROW(SolarLongitudeTime(1, 20), EConvertError);  // counted from the year before year 1
}

TEST(SeasonTest, SeasonsFollowTheirTerms) {
  // Index 0 is the December solstice of the same year, not the one that opened it.
  const TDateTime winter = SeasonStart(2013, 0);
  EXPECT_EQ(FormatIsoDate(winter), "2013-12-21");
  EXPECT_EQ(FormatIsoDate(SeasonStart(2013, 2)), "2013-06-21");
  EXPECT_EQ(FormatIsoDate(SeasonStart(2013, 3)), "2013-09-22");
}

TEST(MajorTermTest, BracketsEveryDay) {
  for (TDateTime day = Day(2012, 12, 1); day < Day(2014, 2, 1); day += 5.3) {
    SCOPED_TRACE(day);
    const TDateTime after = MajorTermAfter(day);
    const TDateTime before = MajorTermBefore(day);
    EXPECT_GE(after, day);
    // Before is strict and after is not, so a term falling exactly on day counts as after.
    EXPECT_LT(before, day);
    EXPECT_LT(after - before, 32);
    for (const TDateTime t : {after, before}) {
      const double longitude = static_cast<double>(SunPosition(UniversalToDynamical(t)).Longitude);
      // Major terms lie at multiples of 30° of solar longitude.
      EXPECT_NEAR(std::remainder(longitude, 30.0), 0, 1e-8);
    }
  }
  // The winter solstice is the major term of December.
  EXPECT_EQ(MajorTermAfter(Day(2013, 12, 15)), SeasonStart(2013, 0));
  // NaN fails as a date conversion, not as a range error.
  EXPECT_THROW(MajorTermAfter(kNaN), EConvertError);
}

}  // namespace
}  // namespace zentrix
