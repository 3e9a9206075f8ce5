// When the bar looks for a newer version: first after an interval, then after each retry
// interval, never again once a version was offered.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "feeds/UpdateSchedule.h"

namespace zentrix {
namespace {

using namespace std::chrono_literals;
using TMs = std::chrono::milliseconds;

// --- The schedule ----------------------------------------------------------------------------

constexpr TMs k15Min = 15min;
// Intervals the cases are built from: the first check falls 15 minutes after the schedule starts
// at time 0, and each later one falls 5 hours after the previous check finished.
constexpr TMs k5h = 5h;

// One event fed to the schedule at time At: either an attempt to start a check, whose result is
// compared with Expected, or the end of the running check with its Outcome.
struct TStep {
  TMs At;
  enum { stTry, stFinish } Kind;
  // Read only by stFinish steps; stTry rows carry kNone and it is ignored.
  TUpdateOutcome Outcome;
  bool Expected;  // stTry: whether a check starts
};

struct TScheduleCase {
  const char* Name;
  // Passed as the schedule's first constructor argument; NucNeverChecks shows that true keeps
  // every attempt from starting, even at 500 hours.
  bool Nuc;
  std::vector<TStep> Steps;
  // What NextCheck reports after the last step: nullopt in each case here that ends with a check
  // running, after an offer, or with Nuc set; otherwise the last finish plus 5 hours, so a finish
  // at 15 min gives 5 h 15 min.
  std::optional<TMs> NextAtEnd;
};

class UpdateScheduleTest : public ::testing::TestWithParam<TScheduleCase> {};

TEST_P(UpdateScheduleTest, FollowsTheSteps) {
  const TScheduleCase& c = GetParam();
  // The schedule starts at time 0, so every At below is measured from that start.
  TUpdateSchedule schedule(c.Nuc, TMs(0));
  for (std::size_t i = 0; i < c.Steps.size(); ++i) {
    const TStep& step = c.Steps[i];
    // Only stTry steps are checked; stFinish steps report the end of the running check.
    if (step.Kind == TStep::stTry)
      EXPECT_EQ(schedule.StartIfDue(step.At), step.Expected) << "step " << i;
    else
      schedule.Finished(step.Outcome, step.At);
  }
  EXPECT_EQ(schedule.NextCheck(), c.NextAtEnd);
}

constexpr auto kNone = TUpdateOutcome::uoNoUpdate;
constexpr auto kError = TUpdateOutcome::uoDownloadError;
constexpr auto kOffer = TUpdateOutcome::uoUpdateAvailable;

// NothingFound finishes at 15 min 3 s, so 1 ms before 5 h 15 min 3 s is still too early and that
// exact instant starts the next check; NeverTwoAtOnce refuses a second start 15 hours later
// because the first check never finished.
INSTANTIATE_TEST_SUITE_P(
    Schedule, UpdateScheduleTest,
    ::testing::Values(TScheduleCase{"FirstCheckAfterFifteenMinutesNotAtStart",
                                    false,
                                    {{TMs(0), TStep::stTry, kNone, false},
                                     {k15Min - 1ms, TStep::stTry, kNone, false},
                                     {k15Min, TStep::stTry, kNone, true}},
                                    std::nullopt},
                      TScheduleCase{"NothingFoundMeansFiveHoursFromTheEndOfTheCheck",
                                    false,
                                    {{k15Min, TStep::stTry, kNone, true},
                                     {k15Min + 3s, TStep::stFinish, kNone, false},
                                     {k15Min + 3s + k5h - 1ms, TStep::stTry, kNone, false},
                                     {k15Min + 3s + k5h, TStep::stTry, kNone, true}},
                                    std::nullopt},
                      TScheduleCase{"ADownloadErrorAlsoRetriesInFiveHours",
                                    false,
                                    {{k15Min, TStep::stTry, kNone, true}, {k15Min, TStep::stFinish, kError, false}},
                                    k15Min + k5h},
                      TScheduleCase{"AndEveryFiveHoursAfterThat",
                                    false,
                                    {{k15Min, TStep::stTry, kNone, true},
                                     {k15Min, TStep::stFinish, kError, false},
                                     {k15Min + k5h, TStep::stTry, kNone, true},
                                     {k15Min + k5h, TStep::stFinish, kNone, false}},
                                    k15Min + 2 * k5h},
                      TScheduleCase{
                          "NeverTwoAtOnce",
                          false,
                          {{k15Min, TStep::stTry, kNone, true}, {k15Min + k5h * 3, TStep::stTry, kNone, false}},
                          std::nullopt},
                      TScheduleCase{"AnOfferEndsTheChecksForThisRun",
                                    false,
                                    {{k15Min, TStep::stTry, kNone, true},
                                     {k15Min, TStep::stFinish, kOffer, false},
                                     {k15Min + k5h * 10, TStep::stTry, kNone, false}},
                                    std::nullopt},
                      TScheduleCase{"NucNeverChecks",
                                    true,
                                    {{k15Min, TStep::stTry, kNone, false}, {k5h * 100, TStep::stTry, kNone, false}},
                                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace zentrix
