/*
 * Checks TransitionDate, which turns a time-zone change rule and a year into the moment of the
 * change as a day number with a fraction. The expected values are EncodeDate plus hours divided by
 * 24. Rules that name no real day must raise EConvertError.
 */
#include <gtest/gtest.h>

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/TimeZoneRule.h"

namespace zentrix {
namespace {

struct TRuleCase {
  const char* Name;
  TTimeZoneRule Rule;
  int Year;
  double Expected;
};

class TransitionDateTest : public ::testing::TestWithParam<TRuleCase> {};

TEST_P(TransitionDateTest, FindsTheDay) {
  EXPECT_DOUBLE_EQ(TransitionDate(GetParam().Rule, GetParam().Year), GetParam().Expected);
}

// As the expected values show, the fields after the first are month, week (5 for the last),
// weekday (0 for Sunday), hour and minute. A zero first field applies the rule to the year asked
// for.
const TTimeZoneRule kLastSundayOfMarch{0, 3, 5, 0, 2, 0, 0, 0};
const TTimeZoneRule kLastSundayOfOctober{0, 10, 5, 0, 3, 0, 0, 0};
const TTimeZoneRule kSecondSundayOfMarch{0, 3, 2, 0, 2, 0, 0, 0};

// An all-zero rule means no change and gives 0. A rule with its own year gives that fixed date
// whatever year is asked, with 1 h 30 min as 1.5 / 24.
INSTANTIATE_TEST_SUITE_P(
    Rules, TransitionDateTest,
    ::testing::Values(TRuleCase{"FifthSundayExists", kLastSundayOfMarch, 2013, EncodeDate(2013, 3, 31) + 2.0 / 24},
                      TRuleCase{"FallsBackToFourth", kLastSundayOfMarch, 2014, EncodeDate(2014, 3, 30) + 2.0 / 24},
                      TRuleCase{"LastSundayOfOctober", kLastSundayOfOctober, 2013, EncodeDate(2013, 10, 27) + 3.0 / 24},
                      TRuleCase{"SecondSunday", kSecondSundayOfMarch, 2013, EncodeDate(2013, 3, 10) + 2.0 / 24},
                      TRuleCase{"NoTransition", TTimeZoneRule{}, 2013, 0.0},
                      TRuleCase{"AbsoluteDate", TTimeZoneRule{2010, 4, 4, 0, 1, 30, 0, 0}, 2013,
                                EncodeDate(2010, 4, 4) + 1.5 / 24}),
    [](const auto& info) { return std::string(info.param.Name); });

// Week 6, month 13 and hour 25 are each out of range.
TEST(TransitionDateErrors, RaisesForRulesThatNameNoDay) {
  EXPECT_THROW(TransitionDate(TTimeZoneRule{0, 3, 6, 0, 2, 0, 0, 0}, 2013), EConvertError);
  EXPECT_THROW(TransitionDate(TTimeZoneRule{0, 13, 1, 0, 2, 0, 0, 0}, 2013), EConvertError);
  EXPECT_THROW(TransitionDate(TTimeZoneRule{0, 3, 1, 0, 25, 0, 0, 0}, 2013), EConvertError);
}

}  // namespace
}  // namespace zentrix
