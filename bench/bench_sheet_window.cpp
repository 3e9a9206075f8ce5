// The spreadsheet window on the offscreen platform: how long the interface is held by an edit
// that recalculates the sheet and the repaint of what the view shows afterwards (the goal: a
// frame, 16 ms). The engine alone is timed in bench_sheet.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>
#include <utility>
#include <vector>

#include "settings/SettingsStore.h"
#include "sheet/Sheet.h"
#include "tools/SheetModel.h"
#include "tools/Tools_Spreadsheet.h"

namespace {

using zentrix::sheet::CellName;
using zentrix::sheet::kColumns;
using zentrix::sheet::kRows;
using zentrix::sheet::TCellRef;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_sheet_window";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

struct TBench {
  QApplication& Application = App();
  zentrix::TSettingsStore Store{"/dev/null"};
  zentrix::TToolContext Context;
  QWidget Owner;
  zentrix::Twnd_zentrix_SS* Window;
  TBench() {
    Context.Store = &Store;
    Window = new zentrix::Twnd_zentrix_SS(&Owner, Context);
    Window->ShowWindow();
    QCoreApplication::processEvents();
  }
  // Every cell in one chain, row by row: A1 then each cell the previous + 1.
  void FillChain() {
    std::vector<std::pair<TCellRef, std::string>> inputs;
    TCellRef previous{0, 0};
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        inputs.emplace_back(TCellRef{col, row}, row == 0 && col == 0 ? "1" : "=" + CellName(previous) + "+1");
        previous = {col, row};
      }
    Window->Model().ClearAll();
    Window->Model().SetInputs(inputs);
  }
  // A1 read by 1000 cells of column B.
  void FillReaders() {
    std::vector<std::pair<TCellRef, std::string>> inputs{{TCellRef{0, 0}, "1"}};
    for (int row = 0; row < 1000; ++row) inputs.emplace_back(TCellRef{1, row}, "=A$1*" + std::to_string(row));
    Window->Model().ClearAll();
    Window->Model().SetInputs(inputs);
  }
  // The edit as the entry line makes it, and the frame that shows it.
  void EditA1(int value) {
    Window->Model().SetInput({0, 0}, QString::number(value));
    Window->Sheet->viewport()->repaint();
  }
};

TBench& Bench() {
  static TBench bench;
  return bench;
}

void BM_EditHeadOfChainOf26000AndRepaint(benchmark::State& state) {
  TBench& bench = Bench();
  bench.FillChain();
  int value = 0;
  for (auto _ : state) bench.EditA1(++value);
}
BENCHMARK(BM_EditHeadOfChainOf26000AndRepaint)->Unit(benchmark::kMillisecond);

void BM_EditCellRead1000TimesAndRepaint(benchmark::State& state) {
  TBench& bench = Bench();
  bench.FillReaders();
  int value = 0;
  for (auto _ : state) bench.EditA1(++value);
}
BENCHMARK(BM_EditCellRead1000TimesAndRepaint)->Unit(benchmark::kMillisecond);

// The frame alone, for comparison with the two above.
void BM_RepaintFullView(benchmark::State& state) {
  TBench& bench = Bench();
  bench.FillChain();
  for (auto _ : state) bench.Window->Sheet->viewport()->repaint();
}
BENCHMARK(BM_RepaintFullView)->Unit(benchmark::kMillisecond);

}  // namespace
