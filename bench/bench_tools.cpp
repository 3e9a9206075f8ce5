// The calculator and code tools windows on the offscreen platform: opening them, and one
// calculator line evaluated and drawn. A window's first opening in a process is measured only by
// the benchmark that runs first: --benchmark_filter=CodeToolsWindowFirstOpen for that window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <filesystem>
#include <memory>

#include "settings/SettingsStore.h"
#include "tools/Tools_Calc.h"
#include "tools/Tools_CodeTools.h"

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

}  // namespace
