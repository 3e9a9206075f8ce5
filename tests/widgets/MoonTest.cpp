// The moon picture: lit as much as the engine says, dark on the right side, turned the right way,
// the landing site marked only after the landing.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "astro/Moon.h"
#include "astro/MoonComp.h"
#include "widgets/Moon.h"

namespace zentrix {
namespace {

bool IsBlack(QRgb pixel) { return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0; }

// Pixels of the disc that are not black, against all pixels of the disc (the full moon's).
double LitFraction(const QImage& picture, const QImage& full) {
  int disc = 0, lit = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) {
      if (IsBlack(full.pixel(x, y))) continue;
      ++disc;
      if (!IsBlack(picture.pixel(x, y))) ++lit;
    }
  return double(lit) / disc;
}

// Lit pixels left and right of the centre column.
std::pair<int, int> LitHalves(const QImage& picture, int cx) {
  int left = 0, right = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (!IsBlack(picture.pixel(x, y))) (x < cx ? left : right)++;
  return {left, right};
}

struct TPhaseCase {
  const char* Name;
  int Phase;         // 0..7 of TMoonPhase, its instant near 2026-03-01
  double DayOffset;  // days after that instant
};

class MoonPhaseTest : public ::testing::TestWithParam<TPhaseCase> {};

TEST_P(MoonPhaseTest, LitPartFollowsTheEngineOnTheRightSide) {
  const TPhaseCase& c = GetParam();
  const TDateTime date = PhaseInstant(c.Phase, EncodeDate(2026, 3, 1)) + c.DayOffset;
  const double angle = MoonAngle(date);
  for (const TMoonSize size : {TMoonSize::ms64, TMoonSize::ms32}) {
    const QImage full = RenderMoon(size, TMoonStyle::msClassic, 0, false, TRotate::rot_none);
    const QImage picture = RenderMoon(size, TMoonStyle::msClassic, angle, false, TRotate::rot_none);
    // Pixel rows make the small picture coarser.
    const double tolerance = size == TMoonSize::ms64 ? 0.03 : 0.06;
    EXPECT_NEAR(LitFraction(picture, full), IlluminatedFraction(date), tolerance) << c.Name;
    const auto [left, right] = LitHalves(picture, MoonGeometry(size).Cx);
    const double illuminated = IlluminatedFraction(date);
    if (illuminated > 0.02 && illuminated < 0.98) {
      // Waxing moons are lit on the right, waning ones on the left.
      if (angle < 180) {
        EXPECT_GT(right, left) << c.Name;
      } else {
        EXPECT_GT(left, right) << c.Name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, MoonPhaseTest,
                         ::testing::Values(TPhaseCase{"new", 0, 0}, TPhaseCase{"waxing_crescent", 0, 3.5},
                                           TPhaseCase{"first_quarter", 2, 0}, TPhaseCase{"waxing_gibbous", 2, 4},
                                           TPhaseCase{"full", 4, 0}, TPhaseCase{"waning_gibbous", 4, 3.5},
                                           TPhaseCase{"last_quarter", 6, 0}, TPhaseCase{"waning_crescent", 6, 4.5}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MoonTest, FullAndNewMoonAreWholeAndDark) {
  const QImage full = RenderMoon(TMoonSize::ms64, TMoonStyle::msClassic, 0, false, TRotate::rot_none);
  EXPECT_DOUBLE_EQ(LitFraction(RenderMoon(TMoonSize::ms64, TMoonStyle::msClassic, 360, false, TRotate::rot_none), full),
                   1.0);
  EXPECT_DOUBLE_EQ(LitFraction(RenderMoon(TMoonSize::ms64, TMoonStyle::msClassic, 180, false, TRotate::rot_none), full),
                   0.0);
}

TEST(MoonTest, RotationsMovePixelsAsTurned) {
  // A waxing crescent with the landing site: nothing symmetric to hide a wrong turn.
  const double angle = 120;
  const QImage none = RenderMoon(TMoonSize::ms64, TMoonStyle::msColor, angle, true, TRotate::rot_none);
  const QImage r90 = RenderMoon(TMoonSize::ms64, TMoonStyle::msColor, angle, true, TRotate::rot_90);
  const QImage r180 = RenderMoon(TMoonSize::ms64, TMoonStyle::msColor, angle, true, TRotate::rot_180);
  const QImage r270 = RenderMoon(TMoonSize::ms64, TMoonStyle::msColor, angle, true, TRotate::rot_270);
  const int n = none.width();
  int mismatches = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const QRgb p = none.pixel(x, y);
      mismatches += r90.pixel(y, n - 1 - x) != p;
      mismatches += r180.pixel(n - 1 - x, n - 1 - y) != p;
      mismatches += r270.pixel(n - 1 - y, x) != p;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_NE(none, r180);
}

TEST(MoonTest, LandingSiteRedOnlyAfterTheLandingAndWhereLit) {
  TMoon moon;
  moon.SetMoonSize(TMoonSize::ms64);
  const TMoonGeometry& g = MoonGeometry(TMoonSize::ms64);
  const QRgb red = qRgb(255, 0, 0);
  // Full moons before and after the landing.
  moon.SetDate(PhaseAtOrBefore(4, EncodeDate(1969, 7, 15)));
  ASSERT_LT(moon.Date(), kApollo11Landing);
  EXPECT_NE(moon.Picture().pixel(g.ApolloX, g.ApolloY), red);
  moon.SetDate(PhaseAtOrAfter(4, EncodeDate(1969, 7, 21)));
  ASSERT_GT(moon.Date(), kApollo11Landing);
  EXPECT_EQ(moon.Picture().pixel(g.ApolloX, g.ApolloY), red);
  moon.SetShowApollo11(false);
  EXPECT_NE(moon.Picture().pixel(g.ApolloX, g.ApolloY), red);
  moon.SetShowApollo11(true);
  // A waning crescent darkens the east, where the site lies.
  moon.SetDate(PhaseInstant(6, EncodeDate(2026, 3, 1)) + 4);
  EXPECT_TRUE(IsBlack(moon.Picture().pixel(g.ApolloX, g.ApolloY)));
  moon.SetMoonSize(TMoonSize::ms32);
  moon.SetDate(PhaseInstant(4, EncodeDate(2026, 3, 1)));
  EXPECT_EQ(moon.Picture().pixel(MoonGeometry(TMoonSize::ms32).ApolloX, MoonGeometry(TMoonSize::ms32).ApolloY), red);
}

TEST(MoonTest, SizeAndStyleChooseThePicture) {
  TMoon moon;
  EXPECT_EQ(moon.size(), QSize(64, 64));
  moon.SetShowApollo11(false);
  moon.SetDate(PhaseInstant(4, EncodeDate(2026, 3, 1)));
  moon.SetMoonStyle(TMoonStyle::msColor);
  moon.SetMoonSize(TMoonSize::ms16);
  EXPECT_EQ(moon.size(), QSize(16, 16));
  EXPECT_EQ(moon.Picture(), RenderMoon(TMoonSize::ms16, TMoonStyle::msColor, 0, false, TRotate::rot_none));
  EXPECT_NE(moon.Picture(), RenderMoon(TMoonSize::ms16, TMoonStyle::msClassic, 0, false, TRotate::rot_none));
  // The colour picture is tinted, the classic one grey.
  const QRgb centre = moon.Picture().pixel(7, 7);
  EXPECT_GT(qRed(centre), qBlue(centre));
}

TEST(MoonTest, IconIsTheDrawingWithTransparentCorners) {
  TMoon moon;
  moon.SetDate(PhaseInstant(2, EncodeDate(2026, 3, 1)));
  const QImage icon = moon.Icon().toImage();
  const TMoonSize size = MoonSizeForIcon(icon.width());
  const TMoonGeometry& g = MoonGeometry(size);
  EXPECT_EQ(icon.width(), g.Side);
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(g.Cx, g.Cy)), 255);
  // First quarter: lit on the right, dark (but opaque) on the left.
  const QRgb leftPixel = icon.pixel(g.Cx - g.Radius / 2, g.Cy);
  EXPECT_EQ(qAlpha(leftPixel), 255);
  EXPECT_TRUE(IsBlack(leftPixel & 0xFFFFFF));
  EXPECT_FALSE(IsBlack(icon.pixel(g.Cx + g.Radius / 2, g.Cy)));
}

}  // namespace
}  // namespace zentrix
