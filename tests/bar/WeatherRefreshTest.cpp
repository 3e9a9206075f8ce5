/*
 * Checks the weather refresh bookkeeping and the choice of service. A success stays fresh for one
 * place key for a limited time, failures space out the next attempt while keeping the last good
 * time, and the settings pick the provider and its key.
 */
#include <gtest/gtest.h>

#include "bar/WeatherRefresh.h"

namespace zentrix {
namespace {

// One minute as a fraction of a day, because date-time values count days.
constexpr double kMinute = 1.0 / 1440;
const TDateTime kNoon = EncodeDateTime({2026, 12, 13, 12, 0, 0, 0});

TEST(WeatherRefreshTest, AGoodAnswerStaysFreshForItsPlaceOnly) {
  TWeatherRefresh refresh;
  EXPECT_FALSE(refresh.Fresh(kNoon, "open-meteo|Prague,CZ"));
  refresh.Succeeded(kNoon, "open-meteo|Prague,CZ");
  EXPECT_TRUE(refresh.Fresh(kNoon + 14 * kMinute, "open-meteo|Prague,CZ"));
  // An answer counts as fresh only for less than 15 minutes after the success.
  EXPECT_FALSE(refresh.Fresh(kNoon + 15 * kMinute, "open-meteo|Prague,CZ"));
  EXPECT_FALSE(refresh.Fresh(kNoon + kMinute, "open-meteo|Brno,CZ")) << "another place";
  EXPECT_FALSE(refresh.Fresh(kNoon + kMinute, "keyed|Prague,CZ")) << "another service";
  EXPECT_FALSE(refresh.Fresh(kNoon - kMinute, "open-meteo|Prague,CZ")) << "a clock set back";
}

TEST(WeatherRefreshTest, FailuresBackOffAndKeepTheLastGoodAnswerStale) {
  TWeatherRefresh refresh;
  refresh.Succeeded(kNoon, "p");
  EXPECT_FALSE(refresh.Stale());
  struct TStep {
    int FailAt;     // minutes after noon
    int FreeAfter;  // minutes after that failure when asking is allowed again
  };
  for (const TStep& s :
       {TStep{60, 5}, TStep{65, 10}, TStep{75, 20}, TStep{95, 40}, TStep{135, 80}, TStep{215, 120}, TStep{335, 120}}) {
    const TDateTime at = kNoon + s.FailAt * kMinute;
    refresh.Failed(at);
    EXPECT_FALSE(refresh.MayAsk(at + (s.FreeAfter - 1) * kMinute)) << s.FailAt;
    EXPECT_TRUE(refresh.MayAsk(at + s.FreeAfter * kMinute)) << s.FailAt;
    EXPECT_TRUE(refresh.Stale());
    EXPECT_FALSE(refresh.Fresh(at, "p")) << "a failed refresh is not fresh";
  }
  // Failures leave the time of the last success unchanged.
  EXPECT_DOUBLE_EQ(refresh.LastGood(), kNoon);
  refresh.Succeeded(kNoon + 500 * kMinute, "p");
  EXPECT_FALSE(refresh.Stale());
  // A success clears both the back-off and the stale flag at once.
  EXPECT_TRUE(refresh.MayAsk(kNoon + 500 * kMinute));
}

TEST(WeatherRefreshTest, TheSettingsChooseTheServiceAndItsKey) {
  TBarSettings settings;
  EXPECT_EQ(BarWeatherService(settings).Provider, TWeatherProvider::wpOpenMeteo) << "keyless by default";
  EXPECT_TRUE(BarWeatherService(settings).Host.empty());
  settings.WSV = "keyed";
  EXPECT_EQ(BarWeatherService(settings).Provider, TWeatherProvider::wpKeyed);
  // With no key of its own in the settings, the built-in key is used; a non-empty WKY replaces it.
  EXPECT_EQ(BarWeatherKey(settings), kWeatherApiKey);
  settings.WKY = "abc123";
  EXPECT_EQ(BarWeatherKey(settings), "abc123");
}

}  // namespace
}  // namespace zentrix
