// The tool windows on the offscreen platform: opening them, one calculator line evaluated and
// drawn, the calendar's month change. A window's first opening in a process is measured only by
// the benchmark that runs first: --benchmark_filter=CodeToolsWindowFirstOpen for that window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "settings/SettingsStore.h"
#include "tools/Tools_ASCIITable.h"
#include "tools/Tools_Calc.h"
#include "tools/Tools_Calendar.h"
#include "tools/Tools_CodeTools.h"
#include "widgets/TMCalendar.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_tools";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

struct TBenchBar {
  TBenchBar() : Store(std::filesystem::temp_directory_path() / "zentrix-bench-tools.ini") { Context.Store = &Store; }
  QApplication& Application = App();  // before any widget
  zentrix::TSettingsStore Store;
  zentrix::TToolContext Context;
  QWidget Owner;
};

// Created, shown and painted once, as the menu's first request does it.
template <typename TWindow = zentrix::Twnd_zentrix_Calculator>
void OpenAndPaint(TBenchBar& bar) {
  auto window = std::make_unique<TWindow>(&bar.Owner, bar.Context);
  window->ShowWindow();
  window->repaint();
  benchmark::DoNotOptimize(window.get());
  window->hide();
}

// The very first window of the process: fonts and styles are loaded on the way.
void BM_CalcWindowFirstOpen(benchmark::State& state) {
  TBenchBar bar;
  for (auto _ : state) OpenAndPaint(bar);
}
BENCHMARK(BM_CalcWindowFirstOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CalcWindowOpen(benchmark::State& state) {
  TBenchBar bar;
  for (auto _ : state) OpenAndPaint(bar);
}
BENCHMARK(BM_CalcWindowOpen)->Unit(benchmark::kMillisecond);

// Enter on a typical line: evaluated, four lines added, the list scrolled and painted.
void BM_CalcWindowLine(benchmark::State& state) {
  TBenchBar bar;
  zentrix::Twnd_zentrix_Calculator window(&bar.Owner, bar.Context);
  window.ShowWindow();
  const QString line = QStringLiteral("(12.5+3)*pi-7/2+2**3-(17%5)*$1F+150");
  for (auto _ : state) {
    window.ProcessInput(line);
    window.Box->viewport()->repaint();
    if (window.Box->count() > 4000) {
      state.PauseTiming();
      window.ProcessInput(QStringLiteral("cls"));
      state.ResumeTiming();
    }
  }
  state.SetLabel(line.toStdString());
}
BENCHMARK(BM_CalcWindowLine)->Unit(benchmark::kMicrosecond);

void BM_CodeToolsWindowFirstOpen(benchmark::State& state) {
  TBenchBar bar;
  for (auto _ : state) OpenAndPaint<zentrix::Twnd_zentrix_CodeTools>(bar);
}
BENCHMARK(BM_CodeToolsWindowFirstOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CodeToolsWindowOpen(benchmark::State& state) {
  TBenchBar bar;
  for (auto _ : state) OpenAndPaint<zentrix::Twnd_zentrix_CodeTools>(bar);
}
BENCHMARK(BM_CodeToolsWindowOpen)->Unit(benchmark::kMillisecond);

void BM_CalendarWindowFirstOpen(benchmark::State& state) {
  TBenchBar bar;
  for (auto _ : state) OpenAndPaint<zentrix::Twnd_zentrix_Calendar>(bar);
}
BENCHMARK(BM_CalendarWindowFirstOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CalendarWindowOpen(benchmark::State& state) {
  TBenchBar bar;
  for (auto _ : state) OpenAndPaint<zentrix::Twnd_zentrix_Calendar>(bar);
}
BENCHMARK(BM_CalendarWindowOpen)->Unit(benchmark::kMillisecond);

// The next month's button: the grid rebuilt, the title set and every cell painted at once.
void BM_CalendarMonthChange(benchmark::State& state) {
  TBenchBar bar;
  zentrix::Twnd_zentrix_Calendar window(&bar.Owner, bar.Context);
  window.ShowWindow();
  window.repaint();
  // Painted into an image: every cell drawn, whether or not the platform exposes the window.
  QImage image(window.Calendar->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    window.bNextMonthClick();
    window.Calendar->render(&image);
  }
  state.SetLabel(std::to_string(window.Calendar->width()) + "x" + std::to_string(window.Calendar->height()));
}
BENCHMARK(BM_CalendarMonthChange)->Unit(benchmark::kMillisecond);

void BM_ASCIITableWindowFirstOpen(benchmark::State& state) {
  TBenchBar bar;
  for (auto _ : state) OpenAndPaint<zentrix::Twnd_zentrix_ASCIITable>(bar);
}
BENCHMARK(BM_ASCIITableWindowFirstOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
