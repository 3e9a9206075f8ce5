#include <gtest/gtest.h>

#include <cmath>

#include "astro/DeltaT.h"
#include "astro/Moon.h"

namespace zentrix {
namespace {

struct TDeltaTCase {
  double Year;
  double Seconds;
  double Tolerance;
};

// The Espenak–Meeus polynomials at their own epochs, where the value is the leading coefficient,
// and in between, where it is summed by hand from the published terms.
TEST(DeltaTTest, PolynomialValues) {
  const TDeltaTCase cases[] = {
      {-1000, 25427.68, 0.01},  // long-term parabola
      {0, 10583.6, 1e-9},      {1000, 1574.2, 1e-9},  {1600, 120, 1e-9},   {1700, 8.83, 1e-9},  {1800, 13.72, 1e-9},
      {1860, 7.62, 1e-9},      {1900, -2.79, 1e-9},   {1920, 21.20, 1e-9}, {1950, 29.07, 1e-9}, {1975, 45.45, 1e-9},
      {2000, 63.86, 1e-9},     {2010, 66.7006, 1e-4},  // 62.92 + 0.32217·10 + 0.005589·100
      {2020, 71.599, 1e-4},                            // 62.92 + 0.32217·20 + 0.005589·400
      {2100, 202.74, 1e-4},                            // -20 + 32·2.8² − 0.5628·50
      {3000, 4435.68, 1e-4},                           // -20 + 32·11.8²
  };
  for (const TDeltaTCase& c : cases) EXPECT_NEAR(DeltaTSeconds(c.Year), c.Seconds, c.Tolerance) << c.Year;
}

// Observed ΔT at the start of the year (IERS and Stephenson–Morrison values); the polynomials were
// fitted to them within about a second, and after 2005 they are a prediction made in 2006.
TEST(DeltaTTest, NearTheObservedValues) {
  const TDeltaTCase cases[] = {
      {1900, -2.72, 1.0}, {1920, 21.16, 1.0}, {1950, 29.15, 1.0}, {1980, 50.54, 1.0},
      {2000, 63.83, 1.0}, {2010, 66.07, 1.0}, {2020, 69.36, 2.5},
  };
  for (const TDeltaTCase& c : cases) EXPECT_NEAR(DeltaTSeconds(c.Year), c.Seconds, c.Tolerance) << c.Year;
}

// Neighbouring pieces meet within a third of a second where they join (1600 is the widest, 0.25 s).
TEST(DeltaTTest, PiecesJoin) {
  for (const double year : {-500.0, 500.0, 1600.0, 1700.0, 1800.0, 1860.0, 1900.0, 1920.0, 1941.0, 1961.0, 1986.0,
                            2005.0, 2050.0, 2150.0}) {
    const double step = 1e-6 * std::max(1.0, std::fabs(year));
    EXPECT_NEAR(DeltaTSeconds(year - step), DeltaTSeconds(year + step), 0.3) << year;
  }
}

TEST(DeltaTTest, ConvertsAtTheMiddleOfTheMonth) {
  // 2013-03-20 is in the month whose middle is 2013 + 2.5/12.
  const TDateTime universal = CalendarToDay(2013, 3, 20) + 0.46;
  const TDateTime dynamical = UniversalToDynamical(universal);
  EXPECT_NEAR((dynamical - universal) * 86400, DeltaTSeconds(2013 + 2.5 / 12), 1e-6);
  EXPECT_NEAR(DynamicalToUniversal(dynamical), universal, 1e-9);
  // Far from today ΔT is many minutes (hours in year 2, days in 9999): the round trip still holds.
  for (const TDateTime day : {CalendarToDay(2, 6, 1), CalendarToDay(1000, 1, 1), CalendarToDay(9999, 12, 1)}) {
    EXPECT_GT(std::fabs(UniversalToDynamical(day) - day), 0.01) << day;
    EXPECT_NEAR(DynamicalToUniversal(UniversalToDynamical(day)), day, 1e-9) << day;
  }
}

}  // namespace
}  // namespace zentrix
