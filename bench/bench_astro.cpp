#include <benchmark/benchmark.h>

#include <vector>

#include "astro/CalendarEvents.h"
#include "astro/MoonComp.h"
#include "astro/Reckonings.h"
#include "core/TimeZoneRule.h"

namespace {

using namespace zentrix;

void BM_SunPosition(benchmark::State& state) {
  TDateTime day = EncodeDate(2013, 3, 20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SunPosition(day));
    day += 0.001;
  }
}
BENCHMARK(BM_SunPosition);

void BM_MoonPosition(benchmark::State& state) {
  TDateTime day = EncodeDate(2013, 3, 20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MoonPosition(day));
    day += 0.001;
  }
}
BENCHMARK(BM_MoonPosition);

void BM_SeasonStart(benchmark::State& state) {
  int season = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SeasonStart(2013, season));
    season = (season + 1) % 4;
  }
}
BENCHMARK(BM_SeasonStart);

void BM_ChineseNewYearDate(benchmark::State& state) {
  int year = 2000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChineseNewYearDate(year));
    year = year == 2030 ? 2000 : year + 1;
  }
}
BENCHMARK(BM_ChineseNewYearDate);

// The calendar window's event list: each yearly event for this year, or for the next one when it
// has passed. Late December is the worst case: nearly every event is computed twice.
void BM_CalendarEventList(benchmark::State& state) {
  const TDateTime today = state.range(0) == 0 ? EncodeDate(2013, 6, 15) : EncodeDate(2013, 12, 30);
  const TPosixTZ zone = ParsePosixTZ("CET-1CEST,M3.5.0,M10.5.0/3");
  for (auto _ : state) benchmark::DoNotOptimize(CalendarEvents(today, zone, EnglishTexts()));
  state.SetLabel(state.range(0) == 0 ? "mid-June" : "late December (worst case)");
}
BENCHMARK(BM_CalendarEventList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The list as it stands on every day of a year, one after the other.
void BM_CalendarEventListYear(benchmark::State& state) {
  const TPosixTZ zone = ParsePosixTZ("CET-1CEST,M3.5.0,M10.5.0/3");
  for (auto _ : state)
    for (TDateTime day = EncodeDate(2013, 1, 1); day < EncodeDate(2014, 1, 1); day += 1)
      benchmark::DoNotOptimize(CalendarEvents(day, zone, EnglishTexts()));
  state.SetLabel("365 lists");
}
BENCHMARK(BM_CalendarEventListYear)->Unit(benchmark::kMillisecond);

}  // namespace
